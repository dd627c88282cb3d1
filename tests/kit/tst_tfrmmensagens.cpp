/*
 * Tests the station's message dialog at two levels. MessageLayout::forMessage is checked as plain
 * data: the picture, the caption and the button x positions for each kind letter. WidgetDialogs is
 * then driven through real modal dialogs. Each modal test registers a callback with
 * test::whenModalShown before the call that opens the dialog, because that call blocks until the
 * dialog closes. The callback inspects the dialog and then presses a button or closes it, and the
 * shared flag shows afterwards whether it ran.
 */
#include "kit/messagelayout.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"
#include "kit/tfrmmensagens.h"
#include "support/modalwindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace balvora;

namespace {

// Presses a button of the next station dialog once it is on screen; false when no station dialog
// with that button came.
std::shared_ptr<bool> pressWhenShown(const QString &button, QString *captionSeen = nullptr, QStringList *picturesSeen = nullptr)
{
    // The callback captures by value, so a shared_ptr lets the callback and the caller see the
    // same flag after this function has returned.
    auto pressed = std::make_shared<bool>(false);
    (void)test::whenModalShown<TfrmMensagens>([=](TfrmMensagens *dialog) {
        if (captionSeen)
            *captionSeen = dialog->windowTitle();
        if (picturesSeen)
            for (auto *picture : dialog->findChildren<QLabel *>())
                if (picture->objectName().startsWith(QStringLiteral("img")) && picture->isVisible())
                    picturesSeen->append(picture->objectName());
        // Only a visible button is pressed; a hidden or absent one leaves the flag false, so the
        // caller's QVERIFY(*pressed) fails.
        auto *b = dialog->findChild<QPushButton *>(button);
        if (b && b->isVisible()) {
            *pressed = true;
            QTest::mouseClick(b, Qt::LeftButton);
        }
    });
    return pressed;
}

} // namespace

class TestMensagens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fails early when the platform offers no font families, before the tests below that lay out
    // and grab the dialog.
    void fontsAreInstalled() { QVERIFY(!QFontDatabase::families().isEmpty()); }

    void layout_data()
    {
        QTest::addColumn<QChar>("kind");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("positions");
        using P = MessageLayout::Picture;
        QTest::newRow("question") << QChar(u'Q') << QList<int>{0, 1} << int(P::Questao) << "Confirmação" << QList<int>{288, 498};
        QTest::newRow("warning ok") << QChar(u'C') << QList<int>{2} << int(P::Cuidado) << "Aviso!" << QList<int>{408};
        QTest::newRow("error") << QChar(u'E') << QList<int>{2} << int(P::Erro) << "Erro" << QList<int>{408};
        QTest::newRow("information") << QChar(u'I') << QList<int>{2} << int(P::Informacao) << "Informação" << QList<int>{408};
        QTest::newRow("success") << QChar(u'S') << QList<int>{2} << int(P::Sucesso) << "Informação" << QList<int>{408};
        // An unknown kind letter shows the information picture and hands back the caption passed
        // in as the previous one.
        QTest::newRow("other kind keeps caption") << QChar(u'X') << QList<int>{7} << int(P::Informacao) << "previous" << QList<int>{408};
        // Positions depend on the whole button list, not on each code alone: two buttons sit at
        // 288 and 498, but with code 2 first the first two share 408 and the third goes to 67.
        QTest::newRow("ok first then yes no") << QChar(u'Q') << QList<int>{2, 0, 1} << int(P::Questao) << "Confirmação"
                                              << QList<int>{408, 408, 67};
    }
    void layout()
    {
        QFETCH(QChar, kind);
        QFETCH(QList<int>, buttons);
        QFETCH(QList<int>, positions);
        // The third argument is the caption in use before this message; only the unknown-kind row
        // expects it back.
        const MessageLayout l = MessageLayout::forMessage(kind, buttons, QStringLiteral("previous"));
        QTEST(int(l.picture), "picture");
        QTEST(l.caption, "caption");
        QList<int> xs;
        for (const auto &b : l.buttons)
            xs.append(b.x);
        QCOMPARE(xs, positions);
    }

    void answersAndCaptionsThroughTheRealDialog()
    {
        WidgetDialogs dialogs;
        QString caption;
        QStringList pictures;

        {
            const auto pressed = pressWhenShown(QStringLiteral("BtnOk"), &caption, &pictures);
            // An unknown kind 'Z' on the first message shows the information picture under the
            // caption Balvora, and pressing Ok makes mensagem return false.
            QCOMPARE(dialogs.mensagem(QStringLiteral("primeiro"), u'Z', {BtnOk}), false);
            QVERIFY(*pressed);
        }
        QCOMPARE(caption, QStringLiteral("Balvora"));
        QCOMPARE(pictures, QStringList{"imgInformacao"});

        {
            const auto pressed = pressWhenShown(QStringLiteral("BtnSim"));
            // ask returns true when Sim is pressed and false when Não is pressed.
            QCOMPARE(dialogs.ask(QStringLiteral("Confirma?")), true);
            QVERIFY(*pressed);
        }
        {
            const auto pressed = pressWhenShown(QStringLiteral("BtnNao"));
            QCOMPARE(dialogs.ask(QStringLiteral("Confirma?")), false);
            QVERIFY(*pressed);
        }

        pictures.clear();
        {
            const auto pressed = pressWhenShown(QStringLiteral("BtnOk"), &caption, &pictures);
            dialogs.mensagem(QStringLiteral("falhou"), u'E', {BtnOk});
            QVERIFY(*pressed);
        }
        QCOMPARE(caption, QStringLiteral("Erro"));
        QCOMPARE(pictures, QStringList{"imgErro"});

        pictures.clear();
        {
            const auto pressed = pressWhenShown(QStringLiteral("BtnOk"), &caption, &pictures);
            // After an Erro message, the unknown kind '?' keeps the caption Erro while its picture
            // returns to information, so the same WidgetDialogs carries the caption from one call
            // to the next.
            dialogs.mensagem(QStringLiteral("depois"), u'?', {BtnOk});
            QVERIFY(*pressed);
        }
        QCOMPARE(caption, QStringLiteral("Erro"));
        QCOMPARE(pictures, QStringList{"imgInformacao"});
    }

    void textWithCarriageReturnsIsShownOnSeveralLines()
    {
        TfrmMensagens dialog;
        // A lone carriage return and a carriage return before a newline each become a single line
        // break in the label.
        dialog.apply(QStringLiteral("um\rdois\r\ntrês"), MessageLayout::forMessage(u'I', {BtnOk}, {}));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblMensagem"));
        QCOMPARE(label->text(), QStringLiteral("um\ndois\ntrês"));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        // Sized to its text, inside the screen.
        QVERIFY(label->width() >= label->sizeHint().width());
        // After apply sizes the dialog to its text, the dialog must still fit the screen's
        // available area.
        QVERIFY(dialog.screen()->availableGeometry().contains(dialog.geometry()));
        QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("BtnOk"))->isVisibleTo(&dialog));
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("BtnSim"))->isVisibleTo(&dialog));
    }

    // The box of a refused second start keeps its caption, text and single button, drawn as the
    // station's dialogs are: framed in its kind's colour, with a button of touch size.
    void systemBoxInTheStationStyle()
    {
        WidgetDialogs dialogs;
        QString caption;
        QString text;
        QSize ok;
        QString sheet;
        // Registered before systemMessage, which blocks until the box closes; the callback reads
        // the box and then clicks Ok so that the call returns.
        const auto seen = test::whenModalShown<QMessageBox>([&](QMessageBox *box) {
            caption = box->windowTitle();
            text = box->text();
            ok = box->button(QMessageBox::Ok)->size();
            sheet = box->styleSheet();
            box->button(QMessageBox::Ok)->click();
        });
        dialogs.systemMessage(QStringLiteral("Atenção!"),
                              QStringLiteral("ORV Software\rO Aplicativo \"Balvora v1.0\" já está sendo executado.\rVerifique!"),
                              SystemIcon::Information);
        QVERIFY(*seen);
        QCOMPARE(caption, QStringLiteral("Atenção!"));
        // Carriage returns in the text reach the box as newlines.
        QCOMPARE(text, QStringLiteral("ORV Software\nO Aplicativo \"Balvora v1.0\" já está sendo executado.\nVerifique!"));
        QVERIFY2(ok.height() >= TouchMetrics::MinimumTarget && ok.width() >= TouchMetrics::MinimumTarget, qPrintable(QString::number(ok.height())));
        // The style sheet must name TouchPalette's information colour, matching the icon passed to
        // systemMessage.
        QVERIFY(sheet.contains(TouchPalette::colour(TouchPalette::Kind::Information).name()));
    }

    // Each kind of message is told apart by colour at a glance: the dialog's frame, its picture and
    // its buttons' border are drawn green for a success, amber for a warning, red for an error and
    // blue for an information, with the kind's caption and the text unchanged.
    void eachKindInItsColours_data()
    {
        QTest::addColumn<QChar>("kind");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("hueLow");    // degrees
        QTest::addColumn<int>("hueHigh");
        QTest::newRow("success green") << QChar(u'S') << "imgSucesso" << "Informação" << 90 << 150;
        QTest::newRow("warning amber") << QChar(u'C') << "imgCuidado" << "Aviso!" << 25 << 50;
        QTest::newRow("error red") << QChar(u'E') << "imgErro" << "Erro" << -15 << 10;
        QTest::newRow("information blue") << QChar(u'I') << "imgInformacao" << "Informação" << 190 << 230;
    }
    void eachKindInItsColours()
    {
        QFETCH(QChar, kind);
        QFETCH(QString, picture);
        QFETCH(int, hueLow);
        QFETCH(int, hueHigh);
        const QString text = QStringLiteral("Lançamento inserido com sucesso!");
        // Maps hues into -30..330 so the red band -15..10 is contiguous; for example, hue 355
        // becomes -5.
        const auto hueOf = [](const QColor &c) {
            const int h = c.toHsv().hsvHue();
            return h > 180 + 150 ? h - 360 : h;   // reds near 360 count as just below 0
        };
        const auto inRange = [&](const QColor &c) {
            // A saturation above 100 of 255 rejects greys and whites, whose hue carries no meaning
            // and is -1 in Qt when there is no colour.
            return c.toHsv().hsvSaturation() > 100 && hueOf(c) >= hueLow && hueOf(c) <= hueHigh;
        };

        WidgetDialogs dialogs;
        QString caption;
        QString shownText;
        QStringList pictures;
        QColor frame;
        QColor drawnPicture;
        QColor buttonBorder;
        const auto seen = test::whenModalShown<TfrmMensagens>([&](TfrmMensagens *dialog) {
            // Waits until the window is exposed so that grab() captures painted pixels and not an
            // unpainted surface.
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            caption = dialog->windowTitle();
            shownText = dialog->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
            for (auto *label : dialog->findChildren<QLabel *>())
                if (label->objectName().startsWith(QStringLiteral("img")) && label->isVisible())
                    pictures.append(label->objectName());
            // What the screen shows: the frame's left edge half way down, the picture's disc above
            // its glyph, the border of "Ok".
            const QImage shot = dialog->grab().toImage();
            // Two pixels in from the left edge, half way down, is read as the frame.
            frame = shot.pixelColor(2, shot.height() / 2);
            if (auto *shown = dialog->findChild<QLabel *>(picture)) {
                const QImage image = shown->grab().toImage();
                // Sampled on the picture's vertical centre line, a sixth of the way down.
                drawnPicture = image.pixelColor(image.width() / 2, image.height() / 6);
            }
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"));
            const QImage button = ok->grab().toImage();
            buttonBorder = button.pixelColor(1, button.height() / 2);
            // Pressed only after every sample is taken, so that mensagem returns and the checks
            // below can run.
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        dialogs.mensagem(text, kind, {BtnOk});
        QVERIFY(*seen);
        QTEST(caption, "caption");
        QCOMPARE(shownText, text);
        QCOMPARE(pictures, QStringList{picture});
        QVERIFY2(inRange(frame), qPrintable(QStringLiteral("frame drawn in %1").arg(frame.name())));
        QVERIFY2(inRange(drawnPicture), qPrintable(QStringLiteral("picture drawn in %1").arg(drawnPicture.name())));
        QVERIFY2(inRange(buttonBorder), qPrintable(QStringLiteral("button drawn in %1").arg(buttonBorder.name())));
    }

    void closingWithoutAButtonReturnsFalse()
    {
        WidgetDialogs dialogs;
        // Closing the window without pressing any button must make ask return false, the same
        // answer as Não.
        const auto closed = test::whenModalShown<TfrmMensagens>([](TfrmMensagens *dialog) { dialog->close(); });
        QCOMPARE(dialogs.ask(QStringLiteral("Sair?")), false);
        QVERIFY(*closed);
    }
};

QTEST_MAIN(TestMensagens)
#include "tst_tfrmmensagens.moc"
