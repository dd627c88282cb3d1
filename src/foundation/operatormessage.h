#pragma once

#include <QChar>
#include <QString>

namespace balvora {

// What a part without a screen (the scale reader, the label printer) has to tell the operator:
// the station's own text and the kind of dialog it goes in ('I' information, 'S' success,
// 'C' warning: the input is to be checked, 'E' error: a part or a database failed). The part
// returns it with its outcome; the screen or recording that called it shows it, with "Ok",
// through Dialogs::tell.
struct OperatorMessage
{
    QString text;
    QChar kind = u'I';

    static OperatorMessage notice(const QString &text) { return {text, u'I'}; }
    static OperatorMessage success(const QString &text) { return {text, u'S'}; }
    static OperatorMessage warning(const QString &text) { return {text, u'C'}; }
    static OperatorMessage error(const QString &text) { return {text, u'E'}; }

    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const OperatorMessage &) const = default;
};

} // namespace balvora
