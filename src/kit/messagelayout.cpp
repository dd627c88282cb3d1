#include "kit/messagelayout.h"

#include "foundation/dialogs.h"

namespace balvora {

MessageLayout MessageLayout::forMessage(QChar kind, const QList<int> &buttonCodes, const QString &previousCaption)
{
    MessageLayout layout;
    switch (kind.unicode()) {
    case u'C':
        layout.picture = Picture::Cuidado;
        layout.caption = QStringLiteral("Aviso!");
        break;
    case u'E':
        layout.picture = Picture::Erro;
        layout.caption = QStringLiteral("Erro");
        break;
    case u'I':
        layout.picture = Picture::Informacao;
        layout.caption = QStringLiteral("Informação");
        break;
    // What the operator asked for was done: an information in the colour of success.
    case u'S':
        layout.picture = Picture::Sucesso;
        layout.caption = QStringLiteral("Informação");
        break;
    case u'Q':
        layout.picture = Picture::Questao;
        layout.caption = QStringLiteral("Confirmação");
        break;
    default:
        layout.picture = Picture::Informacao;
        layout.caption = previousCaption;
        break;
    }
    // Base positions by place in the list; a fourth or later button continues to the right.
    static constexpr int Base[] = {408, 528, 97};
    for (qsizetype k = 0; k < buttonCodes.size(); ++k) {
        const int base = k < 3 ? Base[k] : 648 + int(k - 3) * 120;
        const int code = buttonCodes[k];
        if (code == BtnSim)
            layout.buttons.append({BtnSim, base - 120});
        else if (code == BtnNao)
            layout.buttons.append({BtnNao, base - 30});
        else
            layout.buttons.append({BtnOk, base});
    }
    return layout;
}

} // namespace balvora
