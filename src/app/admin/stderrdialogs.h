#pragma once

#include "foundation/dialogs.h"

#include <QTextStream>

namespace balvora::admin {

// The station's dialogs on a terminal without a screen: each message text goes to the error
// stream, one per line, and every question is answered "Não" (nobody is there to say "Sim").
class StderrDialogs : public Dialogs
{
public:
    explicit StderrDialogs(QTextStream &err)
        : m_err(err)
    {
    }

    bool mensagem(const QString &text, QChar kind, const QList<int> &) override
    {
        m_err << '[' << kind << "] " << oneLine(text) << '\n';
        m_err.flush();
        return false;
    }

    void systemMessage(const QString &caption, const QString &text, SystemIcon) override
    {
        m_err << caption << ": " << oneLine(text) << '\n';
        m_err.flush();
    }

private:
    // The station's texts carry CR and LF for its dialog; a terminal line reads better without.
    static QString oneLine(QString text)
    {
        text.replace(QLatin1String("\n\r"), QLatin1String(" "));
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        return text;
    }

    QTextStream &m_err;
};

} // namespace balvora::admin
