#pragma once

#include <QList>
#include <QString>

namespace balvora {

// How the station's message dialog shows one message: which picture, which caption, which buttons
// where. Kept apart from the widgets so the rules are tested headless.
struct MessageLayout
{
    enum class Picture { Questao, Cuidado, Informacao, Erro, Sucesso };
    struct Button
    {
        int code;   // BtnSim, BtnNao or BtnOk
        int x;      // pixels from the left edge of the button panel
    };

    Picture picture = Picture::Informacao;
    QString caption;
    QList<Button> buttons;

    // `previousCaption` is the caption of the last dialog shown; a kind outside C, E, I, Q keeps it.
    static MessageLayout forMessage(QChar kind, const QList<int> &buttonCodes, const QString &previousCaption);

    // The caption before any dialog was shown.
    static QString initialCaption() { return QStringLiteral("Balvora"); }
};

} // namespace balvora
