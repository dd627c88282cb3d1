#pragma once

#include "foundation/secrettext.h"

#include <QString>

namespace balvora {

// Connection texts on the settings screen: every password part (any spelling of
// secrettext::passwordKeyNames) is shown as a mask. A field whose password still reads as the mask
// keeps the stored password when it is saved, but only for the connection that password belongs
// to: once the provider, server, port, database or user changes, the password must be typed again,
// so the stored one is never sent to another server.
namespace connectionmask {

inline const QString &Mask = secrettext::Mask;

// The text with the value of every password part (quoted or not) replaced by the mask.
QString masked(const QString &text);

// Whether a password part of `shown` reads as the mask.
bool showsMask(const QString &shown);

// What makes `shown` another connection than `stored`, as the supervisor reads it on the screen
// ("Data Source", "Port", …); empty when both name the same provider, server, port, database and
// user. A text that cannot be read names no connection: "texto de conexão".
QString otherConnectionPart(const QString &shown, const QString &stored);

// The text to store for a field showing `shown`: where its password reads as the mask, the
// password of `stored` (as written there, quotes included) takes its place. Only for the same
// connection (otherConnectionPart empty).
QString unmasked(const QString &shown, const QString &stored);

} // namespace connectionmask

} // namespace balvora
