// The label preview against pictures of the station's own labels and against a bar code reader.
//
// The golden pictures in tests/devices/zplpreview/ were drawn by this renderer and checked by eye
// against the layouts. After a deliberate change of the drawing (or of the labels), draw them
// again and look at every one before committing:
//     BALVORA_WRITE_GOLDENS=1 build/tests/devices_tst_zplpreview
// which writes <label>.png and the label's bytes as <label>.zpl (the input of
// `balvora-admin preview`, which the test also runs) into that folder, then copy the pictures to
// docs/ (docs/labels.md shows them).
#include "devices/zplpreview.h"
#include "production/productionlabel.h"
#include "losses/losslabel.h"
#include "records/weighingsummary.h"
#include "devices/zpllabel.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zbar.h>

using namespace zbar;   // its C interface, as C++ sees it

#include <memory>

using namespace balvora;

namespace {

QString goldenFolder()
{
    return QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).filePath(QStringLiteral("devices/zplpreview"));
}

bool writingGoldens()
{
    return qEnvironmentVariableIntValue("BALVORA_WRITE_GOLDENS") == 1;
}

// A weighing of an extrusion order on 13/12/2026 at 14:05 with accented text.
ProductionLabelData weighing()
{
    ProductionLabelData d;
    d.momento = QDateTime(QDate(2026, 12, 13), QTime(14, 5));
    d.b1Cod = QStringLiteral("PR0001");
    d.b1Desc = QStringLiteral("SACO DE RÁFIA LAMINADO COM IMPRESSÃO");
    d.b1Referen = QStringLiteral("CLIENTE AÇÚCAR UNIÃO 50KG");
    d.op = QStringLiteral("00123401001");
    d.h1Codigo = QStringLiteral("EXT01");
    d.c2Local = QStringLiteral("01");
    d.etiquetaOrv = QStringLiteral("ZQ0000042");
    d.c2Um = QStringLiteral("KG");
    d.qtdProd = 1229.3;
    d.pesoBruto = 1250.5;
    d.pesoLiq = 1229.3;
    d.divergencia = 0.98;
    d.copies = 2;
    return d;
}

// A loss of the same order shared to its scrap, and a summary of that day's weighings.
QByteArray otherLabelBytes(const QString &kind)
{
    if (kind == QLatin1String("loss")) {
        LossLabelData d;
        d.prodOrigem = QStringLiteral("SACO DE RÁFIA LAMINADO COM IMPRESSÃO");
        d.codOrigem = QStringLiteral("PR0001");
        d.qtdOrigem = d.qtdDest = QStringLiteral("12,50");
        d.localOrigem = QStringLiteral("01");
        d.prodDest = QStringLiteral("APARA DE PP MOÍDA");
        d.codDest = QStringLiteral("AP0002");
        d.localDest = QStringLiteral("01");
        d.lote = QStringLiteral("ZQ0000043");
        d.nome = QStringLiteral("JOSÉ DA CONCEIÇÃO");
        d.maquina = QStringLiteral("EXT01");
        d.turma = QStringLiteral("B");
        d.turno = QStringLiteral("1");
        d.data = QStringLiteral("13/12/26");
        d.hora = QStringLiteral("14:05");
        d.copies = 1;
        return ZplLabel::labelText(LossLabel::GerarEtiqueta(d)).toUtf8();
    }
    QList<WeighingSummary::Row> rows;
    for (int i = 1; i <= 6; ++i)
        rows << WeighingSummary::Row{QStringLiteral("PR%1").arg(i, 4, 10, QLatin1Char('0')),
                                     QStringLiteral("SACO DE RÁFIA LAMINADO %1").arg(40 + 10 * i), 1250.5 * i,
                                     QStringLiteral("3101")};
    const WeighingSummary::Period p{QDate(2026, 12, 1), QDate(2026, 12, 13), QTime(0, 0), QTime(23, 59)};
    return ZplLabel::labelText(WeighingSummary::labels(WeighingSummary::Kind::Production, rows, p, QStringLiteral("01"),
                                                       QStringLiteral("Todos"))
                                   .first())
        .toUtf8();
}

QByteArray labelBytes(const QString &kind)
{
    if (kind == QLatin1String("loss") || kind == QLatin1String("summary"))
        return otherLabelBytes(kind);
    ProductionLabelData d = weighing();
    if (kind == QLatin1String("tare")) {
        d.tipoTara = 1;   // Extrusão, a box and its tubes
        d.caixa = {20.2, 0, 1};
        d.tubete = {0.1, 0, 10};
    } else if (kind == QLatin1String("laboratory")) {
        d.status = QStringLiteral("L");
    }
    return ZplLabel::labelText(ProductionLabel::build(d)).toUtf8();
}

// Dots that differ, out of all.
double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 differ = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int col = 0; col < x.width(); ++col)
            differ += (p[col] < 128) != (q[col] < 128);
    }
    return double(differ) / (qint64(x.width()) * x.height());
}

// Font versions draw a glyph a dot wider or narrower; a moved field or a missing bar is far more.
constexpr double Tolerance = 0.003;

// The Code 128 symbols zbar reads in the picture.
QStringList decoded(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray raw;
    raw.reserve(grey.width() * grey.height());
    for (int row = 0; row < grey.height(); ++row)
        raw.append(reinterpret_cast<const char *>(grey.constScanLine(row)), grey.width());
    std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(zbar_image_scanner_create(),
                                                                                       &zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_CODE128, ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> image(zbar_image_create(), &zbar_image_destroy);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), unsigned(grey.width()), unsigned(grey.height()));
    zbar_image_set_data(image.get(), raw.constData(), unsigned(raw.size()), nullptr);
    QStringList found;
    if (zbar_scan_image(scanner.get(), image.get()) > 0) {
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image.get()); s; s = zbar_symbol_next(s)) {
            if (zbar_symbol_get_type(s) == ZBAR_CODE128)
                found.append(QString::fromUtf8(zbar_symbol_get_data(s)));
        }
    }
    return found;
}

// The dots drawn, in the printer's layout (the picture turned back).
QRect inked(const ZplPreview::Label &label)
{
    const QImage dots = label.image.transformed(QTransform().rotate(-90 * label.quarterTurns)).convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < dots.height(); ++y) {
        const uchar *line = dots.constScanLine(y);
        for (int x = 0; x < dots.width(); ++x) {
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

ZplPreview::Label only(const ZplPreview::Result &r)
{
    if (r.labels.size() != 1 || !r.unsupported.isEmpty())
        qWarning() << r.labels.size() << "labels;" << r.unsupported;
    return r.labels.value(0);
}

} // namespace

class TestZplPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without a font every glyph would be an empty box, silently.
        QVERIFY(!QFontDatabase::families().isEmpty());
    }

    void stationLabels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("barcodes");
        QTest::newRow("production") << QStringLiteral("production") << QStringList{"ZQ0000042", "ZQ0000042"};
        QTest::newRow("tare") << QStringLiteral("tare") << QStringList{"ZQ0000042", "ZQ0000042"};
        QTest::newRow("laboratory") << QStringLiteral("laboratory") << QStringList{};
        QTest::newRow("loss") << QStringLiteral("loss") << QStringList{};
        QTest::newRow("summary") << QStringLiteral("summary") << QStringList{};
    }

    void stationLabels()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, barcodes);
        const QByteArray bytes = labelBytes(kind);
        const ZplPreview::Result result = ZplPreview().render(bytes);
        QVERIFY2(result.unsupported.isEmpty(), qPrintable(result.unsupported.join(u'\n')));
        QCOMPARE(result.labels.size(), 1);
        const ZplPreview::Label &label = result.labels.first();
        // Printed turned: read with the head's edge at the bottom, a long label lying down.
        QCOMPARE(label.quarterTurns, 3);
        QCOMPARE(label.image.size(), ZplPreview::DefaultLabelDots.transposed());
        QCOMPARE(label.copies, kind == QLatin1String("production") || kind == QLatin1String("tare") ? 2 : 1);
        // One bar code on each half of the label, read apart (a reader reports equal symbols once).
        const QImage &picture = label.image;
        const int half = picture.width() / 2;
        QCOMPARE(decoded(picture.copy(0, 0, half, picture.height())) + decoded(picture.copy(half, 0, picture.width() - half, picture.height())),
                 barcodes);

        const QString golden = QDir(goldenFolder()).filePath(kind + QStringLiteral(".png"));
        if (writingGoldens()) {
            QVERIFY(QDir().mkpath(goldenFolder()));
            QVERIFY(label.image.save(golden, "PNG"));
            QFile zpl(QDir(goldenFolder()).filePath(kind + QStringLiteral(".zpl")));
            QVERIFY(zpl.open(QIODevice::WriteOnly) && zpl.write(bytes) == bytes.size());
            QSKIP("golden written");
        }
        const QImage expected(golden);
        QVERIFY2(!expected.isNull(), qPrintable(golden));
        const double differ = difference(label.image, expected);
        QVERIFY2(differ <= Tolerance, qPrintable(QStringLiteral("%1 of the dots differ from %2").arg(differ).arg(golden)));
    }

    // The command plant IT runs, on the label files beside the goldens.
    void previewCommand()
    {
        if (writingGoldens())
            QSKIP("goldens are being written");
        QTemporaryDir out;
        for (const char *kindName : {"production", "tare", "laboratory", "loss", "summary"}) {
            const QString kind = QString::fromLatin1(kindName);
            QProcess admin;
            const QString picture = out.filePath(kind + QStringLiteral(".png"));
            admin.start(QStringLiteral(BALVORA_ADMIN),
                        {QStringLiteral("preview"), QDir(goldenFolder()).filePath(kind + QStringLiteral(".zpl")), picture});
            QVERIFY(admin.waitForFinished(30000));
            QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
            const double differ = difference(QImage(picture), QImage(QDir(goldenFolder()).filePath(kind + QStringLiteral(".png"))));
            QVERIFY2(differ <= Tolerance, qPrintable(QStringLiteral("%1: %2 of the dots differ").arg(kind).arg(differ)));
        }
        // Something it cannot draw: the picture still, the reason on the error stream, exit 1.
        QFile odd(out.filePath(QStringLiteral("odd.zpl")));
        QVERIFY(odd.open(QIODevice::WriteOnly));
        odd.write("^XA^FO10,10^FR^A0N,30,30^FDX^FS^XZ");
        odd.close();
        QProcess admin;
        admin.start(QStringLiteral(BALVORA_ADMIN), {QStringLiteral("preview"), odd.fileName(), out.filePath(QStringLiteral("odd.png"))});
        QVERIFY(admin.waitForFinished(30000));
        QCOMPARE(admin.exitCode(), 1);
        QVERIFY(admin.readAllStandardError().contains("^FR"));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("odd.png"))));
    }

    void reportsWhatItDoesNotDraw_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<QString>("reported");
        QTest::newRow("reverse field") << QByteArray("^XA^FO10,10^FR^AR,R,15,15^FDX^FS^XZ") << "^FR";
        QTest::newRow("another character set") << QByteArray("^XA^CI0^XZ") << "^CI0";
        QTest::newRow("another bar code") << QByteArray("^XA^FO10,10^BQN,2,5^FDQA,X^FS^XZ") << "^BQ";
        QTest::newRow("interpretation line") << QByteArray("^XA^FO10,10^BCN,50,Y,N,N^FDX1^FS^XZ") << "interpretation line";
        QTest::newRow("bar code mode") << QByteArray("^XA^FO10,10^BCN,50,N,N,N,A^FDX1^FS^XZ") << "mode A";
        QTest::newRow("a downloaded font") << QByteArray("^XA^FO10,10^AZN,30,30^FDX^FS^XZ") << "font Z";
        QTest::newRow("a control command") << QByteArray("^XA~JA^XZ") << "~JA";
        QTest::newRow("before the label") << QByteArray("^FO1,1^XA^XZ") << "outside a label";
        QTest::newRow("label never ended") << QByteArray("^XA^FO1,1^AR,R,15,15^FDX^FS") << "no ^XZ";
        QTest::newRow("field ended by ^XZ") << QByteArray("^XA^FO10,10^A0N,40,40^FDX^XZ") << "without ^FS";
        QTest::newRow("box beyond the printer's range") << QByteArray("^XA^FO0,0^GB2147483647,2147483647,2147483647,B,8^FS^XZ")
                                                        << "^GB width 2147483647 beyond the printer's range";
        QTest::newRow("origin with too many digits") << QByteArray("^XA^FO99999999999999999999,0^GB10,10,1^FS^XZ") << "^FO x";
    }

    void reportsWhatItDoesNotDraw()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(QString, reported);
        const ZplPreview::Result r = ZplPreview().render(zpl);
        QVERIFY2(r.unsupported.join(u'\n').contains(reported), qPrintable(r.unsupported.join(u'\n')));
    }

    // Where the fields land, in the printer's dots.
    void placesFields_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<QRect>("dots");
        QTest::newRow("box") << QByteArray("^XA^FO10,20^GB100,50,5,B,0^FS^XZ") << QRect(10, 20, 100, 50);
        // Text within the height asked for from its origin, and no longer than its characters at
        // their width each.
        QTest::newRow("text turned right") << QByteArray("^XA^FO100,200^FWR^AR,R,15,15^FDWW^FS^XZ") << QRect(100, 200, 15, 30);
        QTest::newRow("text upright, ^A as the manual writes it") << QByteArray("^XA^FO30,40^AUN,118,106^FDMW^FS^XZ") << QRect(30, 40, 212, 118);
        QTest::newRow("text without a size: the font's matrix") << QByteArray("^XA^FO30,40^AUN^FDMW^FS^XZ") << QRect(30, 40, 106, 59);
        const int modules = int(ZplPreview::code128Modules("ZQ0000042").size());
        QTest::newRow("bar code turned right") << QByteArray("^XA^FO100,100^BY3,4,0^BCR,100,N,N,N,N^FDZQ0000042^FS^XZ")
                                               << QRect(100, 100, 100, modules * 3);
        QTest::newRow("bar code upright") << QByteArray("^XA^FO50,60^BY2^BCN,80,N,N,N,N^FDZQ0000042^FS^XZ")
                                          << QRect(50, 60, modules * 2, 80);
    }

    void placesFields()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(QRect, dots);
        const QRect drawn = inked(only(ZplPreview().render(zpl)));
        // Text stays inside its field and fills most of its height; bars and boxes fill theirs exactly.
        if (zpl.contains("^A"))
            QVERIFY2(dots.contains(drawn) && drawn.width() > dots.width() / 2 && drawn.height() > dots.height() / 2,
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
        else
            QCOMPARE(drawn, dots);
    }

    // A field the label's end cuts short is drawn as if ^FS had closed it, text and bar code alike.
    void fieldEndedByXzIsDrawn_data()
    {
        QTest::addColumn<QByteArray>("cut");
        QTest::addColumn<QByteArray>("closed");
        QTest::newRow("text") << QByteArray("^XA^FO30,40^A0N,60,60^FDBALVORA^XZ") << QByteArray("^XA^FO30,40^A0N,60,60^FDBALVORA^FS^XZ");
        QTest::newRow("bar code") << QByteArray("^XA^FO50,60^BY2^BCN,80,N,N,N,N^FDZQ0000042^XZ")
                                  << QByteArray("^XA^FO50,60^BY2^BCN,80,N,N,N,N^FDZQ0000042^FS^XZ");
    }

    void fieldEndedByXzIsDrawn()
    {
        QFETCH(QByteArray, cut);
        QFETCH(QByteArray, closed);
        const ZplPreview::Result r = ZplPreview().render(cut);
        QCOMPARE(r.labels.size(), 1);
        QVERIFY(!inked(r.labels.first()).isEmpty());
        QCOMPARE(r.labels.first().image, ZplPreview().render(closed).labels.first().image);
        QCOMPARE(r.unsupported.size(), 1);
        QVERIFY(r.unsupported.first().contains("without ^FS"));
    }

    // A box as large as the numbers go covers the label, no more.
    void hugeBoxFillsTheLabel()
    {
        const ZplPreview::Result r = ZplPreview().render(QByteArray("^XA^FO0,0^GB2147483647,2147483647,2147483647^FS^XZ"));
        QCOMPARE(r.labels.size(), 1);
        QCOMPARE(inked(r.labels.first()), QRect(QPoint(0, 0), ZplPreview::DefaultLabelDots));
    }

    // A file of many empty labels costs at most the budget: the labels past it are not drawn and
    // the list says so once; a list of many unknown commands stops at its bound and counts the rest.
    void oneFileCostsAtMostItsBudget()
    {
        QByteArray labels;
        for (int i = 0; i < 10000; ++i)
            labels += "^XA^XZ\n";
        const ZplPreview::Result r = ZplPreview().render(labels);
        QCOMPARE(r.labels.size(), ZplPreview::MaxLabelsPerFile);
        QCOMPARE(r.unsupported.size(), 1);
        QVERIFY2(r.unsupported.first().startsWith(QStringLiteral("label %1 and the ones after it not drawn").arg(ZplPreview::MaxLabelsPerFile + 1)),
                 qPrintable(r.unsupported.first()));

        QByteArray unknown = "^XA";
        for (int i = 0; i < 5000; ++i)
            unknown += "^XX";
        unknown += "^XZ";
        const ZplPreview::Result listed = ZplPreview().render(unknown);
        QCOMPARE(listed.labels.size(), 1);
        QCOMPARE(listed.unsupported.size(), ZplPreview::MaxListed + 1);
        QVERIFY2(listed.unsupported.last().startsWith("… and 4000 more not listed"), qPrintable(listed.unsupported.last()));
    }

    void hexEscapesDrawTheirCharacters()
    {
        const ZplPreview::Label escaped = only(ZplPreview().render(QByteArray("^XA^CI28^FO10,10^A0N,40,40^FH^FD_41_C3_A7_5F^FS^XZ")));
        const ZplPreview::Label plain = only(ZplPreview().render(QByteArray("^XA^CI28^FO10,10^A0N,40,40^FDAç_^FS^XZ")));
        QCOMPARE(escaped.image, plain.image);
        QVERIFY(!inked(plain).isEmpty());
    }

    void barcodeModules()
    {
        // Start B, the data, the check symbol and the stop: 11 modules each, the stop 13.
        QCOMPARE(ZplPreview::code128Modules("ZQ0000042").size(), 11 * (1 + 9 + 1) + 13);
        QString error;
        QVERIFY(ZplPreview::code128Modules("", &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestZplPreview)
#include "tst_zplpreview.moc"
