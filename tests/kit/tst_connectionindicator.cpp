/*
 * Checks that a ConnectionIndicator, built with a caption under a parent widget, shows the remote
 * database's state once showState is called. Connected, the label sLabel18 reads Conectado in dark
 * green; disconnected, it reads Desconectado in red. Only the matching picture of sImage1 and
 * sImage2 is visible. Every check finds its child by object name, so renaming a child inside the
 * indicator breaks these lookups.
 */
#include "kit/connectionindicator.h"

#include <QLabel>
#include <QTest>

using namespace balvora;

// The header's state of the remote database, as the operator reads it.
class TestConnectionIndicator : public QObject
{
    Q_OBJECT

private slots:
    void showsTheStateInItsColour_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("picture");
        QTest::newRow("on line") << true << QStringLiteral("Conectado") << QColor(Qt::darkGreen) << QStringLiteral("sImage1");
        QTest::newRow("off line") << false << QStringLiteral("Desconectado") << QColor(Qt::red) << QStringLiteral("sImage2");
    }

    void showsTheStateInItsColour()
    {
        QFETCH(bool, connected);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(QString, picture);
        QWidget top;
        auto *indicator = new ConnectionIndicator(QStringLiteral("Banco Nerb"), &top);
        // The top widget is shown first because isVisible is false for any child of a hidden
        // window, so only then does it reflect the indicator's own choice.
        top.show();
        indicator->showState(connected);
        auto *label = top.findChild<QLabel *>(QStringLiteral("sLabel18"));
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        auto *shown = top.findChild<QLabel *>(picture);
        QVERIFY(shown && shown->isVisible());
        const QString other = connected ? QStringLiteral("sImage2") : QStringLiteral("sImage1");
        QVERIFY(!top.findChild<QLabel *>(other)->isVisible());
    }
};

QTEST_MAIN(TestConnectionIndicator)
#include "tst_connectionindicator.moc"
