/*
 * Builds the loss label as a list of ZPL command lines. It starts a label, draws two bordered
 * boxes and places each text at a fixed position through one helper. It ends the label with the
 * copy count taken from the data. Every printed value comes from LossLabelData; only the captions
 * are fixed here.
 */
#include "losses/losslabel.h"

#include "devices/zpllabel.h"

namespace balvora {

QStringList LossLabel::GerarEtiqueta(const LossLabelData &d)
{
    ZplLabel zpl;
    zpl.Inicia_Etiqueta();
    zpl.Caixa_ZPL(550, 21, 60, QStringLiteral("B"), 8, 0, 1120);   // around the firm name
    zpl.Caixa_ZPL(50, 21, 510, QStringLiteral("B"), 8, 0, 1120);   // around the body
    // The helper passes the size twice, the same "R" and false to every text, so only position,
    // font, size and value differ between lines.
    const auto text = [&zpl](int x, int y, const char *font, int size, const QString &value) {
        zpl.Texto_ZPL(x, y, value, size, size, QString::fromLatin1(font), QStringLiteral("R"), false);
    };
    text(560, 50, "R", 15, QStringLiteral("NERB"));
    text(460, 50, "V", 70, QStringLiteral("ORIGEM"));
    text(480, 420, "T", 25, QStringLiteral("LOTE: ") + d.lote);
    text(460, 810, "V", 25, QStringLiteral("MOTIVO"));
    // Only the product descriptions are cut, to their first 30 characters; codes and the other
    // values print whole.
    text(416, 50, "T", 25, QStringLiteral("PROD ORIG: ") + d.codOrigem + QStringLiteral(" - ") + d.prodOrigem.left(30));
    text(364, 50, "T", 25, QStringLiteral("QUANT (KG): ") + d.qtdOrigem);
    text(312, 50, "T", 25, QStringLiteral("LOCAL ORIG: ") + d.localOrigem);
    text(312, 610, "T", 25, QStringLiteral("NOME: ") + d.nome);
    text(260, 610, "T", 25, QStringLiteral("EQUIP: ") + d.maquina);
    text(208, 610, "T", 25, QStringLiteral("TURMA / TURNO: ") + d.turma + QStringLiteral(" / ") + d.turno);
    text(220, 50, "V", 70, QStringLiteral("DESTINO"));
    text(160, 50, "T", 25, QStringLiteral("PROD DEST: ") + d.codDest + QStringLiteral(" - ") + d.prodDest.left(30));
    text(108, 50, "T", 25, QStringLiteral("QUANT (KG): ") + d.qtdDest);
    text(56, 50, "T", 25, QStringLiteral("LOC DEST: ") + d.localDest);
    text(56, 610, "T", 25, d.data + QStringLiteral(" ") + d.hora);
    // The copy count is passed as given, including 0.
    return zpl.Finaliza_Etiqueta(d.copies);
}

} // namespace balvora
