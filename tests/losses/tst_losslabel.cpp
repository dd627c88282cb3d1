// The loss label, byte for byte as the printer receives it.
#include "devices/zpllabel.h"
#include "losses/losslabel.h"

#include <QTest>

using namespace balvora;

namespace {

// The origin description is longer than a label line. The expected PROD ORIG text below keeps its
// first 30 characters, trailing space included.
LossLabelData sample()
{
    LossLabelData d;
    d.prodOrigem = QStringLiteral("FIO DE RÁFIA BRANCO 1200 DTEX PARA TECELAGEM CIRCULAR");
    d.codOrigem = QStringLiteral("FIO-RAF-BR-01");
    d.qtdOrigem = QStringLiteral("1234,50");
    d.localOrigem = QStringLiteral("01");
    d.prodDest = QStringLiteral("APARA DE PP MOÍDA");
    d.codDest = QStringLiteral("APARA-PP-MOIDA");
    d.qtdDest = QStringLiteral("1234,50");
    d.localDest = QStringLiteral("01");
    d.lote = QStringLiteral("ZQ0000042");
    d.nome = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    d.maquina = QStringLiteral("EXT001");
    d.turma = QStringLiteral("C");
    d.turno = QStringLiteral("1");
    d.data = QStringLiteral("05/03/26");
    d.hora = QStringLiteral("14:07");
    return d;
}

QStringList field(int x, int y, const char *font, int size, const QString &data)
{
    // One rotated text field as five commands, in this order. For example, field(560, 50, "R", 15,
    // "NERB") gives "^FO560,50", "^FWR", "^AR,R,15,15", "^FDNERB", "^FS", with the same size for
    // height and width.
    return {QStringLiteral("^FO%1,%2").arg(x).arg(y), QStringLiteral("^FWR"),
            QStringLiteral("^A%1,R,%2,%2").arg(QLatin1String(font)).arg(size), QStringLiteral("^FD") + data,
            QStringLiteral("^FS")};
}

} // namespace

class TestLossLabel : public QObject
{
    Q_OBJECT

private slots:
    void wholeLabel_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("copyLine");
        // Two copies expect "^PQ2" just before "^XZ". A count of 0 expects no copy command at all.
        QTest::newRow("two copies") << 2 << "^PQ2";
        QTest::newRow("no copy count") << 0 << "";
    }
    void wholeLabel()
    {
        QFETCH(int, copies);
        QFETCH(QString, copyLine);
        LossLabelData d = sample();
        d.copies = copies;
        // The label opens with these commands and two boxes, then the fields in the fixed order
        // below.
        QStringList expected{"^XA", "^CI28", "^FO550,21", "^GB60,1120,8,B,0", "^FS", "^FO50,21", "^GB510,1120,8,B,0", "^FS"};
        expected += field(560, 50, "R", 15, "NERB");
        expected += field(460, 50, "V", 70, "ORIGEM");
        expected += field(480, 420, "T", 25, "LOTE: ZQ0000042");
        expected += field(460, 810, "V", 25, "MOTIVO");
        expected += field(416, 50, "T", 25, QStringLiteral("PROD ORIG: FIO-RAF-BR-01 - FIO DE RÁFIA BRANCO 1200 DTEX "));
        expected += field(364, 50, "T", 25, QStringLiteral("QUANT (KG): 1234,50"));
        expected += field(312, 50, "T", 25, QStringLiteral("LOCAL ORIG: 01"));
        expected += field(312, 610, "T", 25, QStringLiteral("NOME: JOSÉ DA CONCEIÇÃO"));
        expected += field(260, 610, "T", 25, QStringLiteral("EQUIP: EXT001"));
        expected += field(208, 610, "T", 25, QStringLiteral("TURMA / TURNO: C / 1"));
        expected += field(220, 50, "V", 70, "DESTINO");
        expected += field(160, 50, "T", 25, QStringLiteral("PROD DEST: APARA-PP-MOIDA - APARA DE PP MOÍDA"));
        expected += field(108, 50, "T", 25, QStringLiteral("QUANT (KG): 1234,50"));
        expected += field(56, 50, "T", 25, QStringLiteral("LOC DEST: 01"));
        // Date and time are taken as given in the data, not formatted from a clock.
        expected += field(56, 610, "T", 25, QStringLiteral("05/03/26 14:07"));
        if (!copyLine.isEmpty())
            expected << copyLine;
        expected << "^XZ";
        const QStringList lines = LossLabel::GerarEtiqueta(d);
        QCOMPARE(lines, expected);
        // The text sent to the printer is the lines joined with CRLF and no separator after "^XZ".
        // It is compared as UTF-8 bytes, so the accented letters must match exactly.
        QCOMPARE(ZplLabel::labelText(lines).toUtf8(), expected.join(QStringLiteral("\r\n")).toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestLossLabel)
#include "tst_losslabel.moc"
