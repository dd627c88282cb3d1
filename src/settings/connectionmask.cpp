/*
 * Masks and restores the password parts of a connection text. Each function works on the parts
 * connectionParts finds, keeping only those whose name secrettext::isPasswordKey accepts.
 * Replacements run from the last part back, so the offsets of earlier parts stay valid when a
 * replacement changes the text's length. A caller asks otherConnectionPart first: unmasked is
 * meant only for an empty answer, which means the same connection.
 */
#include "settings/connectionmask.h"

#include "data/connectionparts.h"
#include "data/connectiontext.h"

#include <QList>

#include <algorithm>

namespace balvora::connectionmask {

namespace {

QList<ConnectionPart> passwordParts(const QString &text)
{
    QList<ConnectionPart> parts = connectionParts(text);
    parts.removeIf([](const ConnectionPart &p) { return !secrettext::isPasswordKey(p.name); });
    return parts;
}

bool isMask(const QString &text, const ConnectionPart &part)
{
    // Spaces around the value are ignored, so " *** " (with spaces) still reads as the mask.
    return QStringView(text).mid(part.valueStart, part.valueLength).trimmed() == Mask;
}

} // namespace

QString masked(const QString &text)
{
    QString out = text;
    const QList<ConnectionPart> parts = passwordParts(text);
    // A blank password value is left as it is, so a connection without a password never shows a
    // mask.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (!QStringView(text).mid(it->valueStart, it->valueLength).trimmed().isEmpty())
            out.replace(it->valueStart, it->valueLength, Mask);
    return out;
}

bool showsMask(const QString &shown)
{
    const QList<ConnectionPart> parts = passwordParts(shown);
    return std::any_of(parts.cbegin(), parts.cend(), [&shown](const ConnectionPart &p) { return isMask(shown, p); });
}

QString otherConnectionPart(const QString &shown, const QString &stored)
{
    QString ignored;
    const std::optional<ConnectionText> now = ConnectionText::parse(shown, &ignored);
    const std::optional<ConnectionText> before = ConnectionText::parse(stored, &ignored);
    // Either text failing to parse makes the whole text the difference, not any single field.
    if (!now || !before)
        return QStringLiteral("texto de conexão");
    if (now->engine != before->engine)
        return QStringLiteral("Provider Name");
    if (now->dataSource != before->dataSource)
        return QStringLiteral("Data Source");
    if (now->port != before->port)
        return QStringLiteral("Port");
    if (now->catalog != before->catalog)
        return QStringLiteral("Initial Catalog");
    if (now->user != before->user)
        return QStringLiteral("User ID");
    // The password is not compared: the answer is empty when the five fields match, even if the
    // passwords differ.
    return {};
}

QString unmasked(const QString &shown, const QString &stored)
{
    // Each mask takes the stored password in its place; where the parts no longer pair up, the
    // password the connection used (the last part, as the parser reads it).
    const QList<ConnectionPart> storedParts = passwordParts(stored);
    const QList<ConnectionPart> parts = passwordParts(shown);
    const auto storedPassword = [&](qsizetype index) {
        if (storedParts.isEmpty())
            return QString();
        // Parts pair by position only when both texts hold the same number of them. For example,
        // with two masked parts shown and one stored part, both masks take that one stored value.
        const ConnectionPart &p = storedParts.size() == parts.size() ? storedParts.at(index) : storedParts.last();
        return stored.mid(p.valueStart, p.valueLength);
    };
    QString out = shown;
    // A mask whose stored text has no password part becomes empty.
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        if (isMask(shown, parts.at(i)))
            out.replace(parts.at(i).valueStart, parts.at(i).valueLength, storedPassword(i));
    return out;
}

} // namespace balvora::connectionmask
