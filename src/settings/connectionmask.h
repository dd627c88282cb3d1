#pragma once

#include <QString>

namespace balvora {

// Connection texts on the settings screen: the value of "Password=" is shown as a mask, and a
// field whose password still reads as the mask keeps the stored password when it is saved. The
// rest of the text (server, database, user) is shown and edited as it is.
namespace connectionmask {

inline const QString Mask = QStringLiteral("********");

// The text with the value of every "Password" part (quoted or not) replaced by the mask.
QString masked(const QString &text);

// The text to store for a field showing `shown`: where its password reads as the mask, the
// password of `stored` (as written there, quotes included) takes its place.
QString unmasked(const QString &shown, const QString &stored);

} // namespace connectionmask

} // namespace balvora
