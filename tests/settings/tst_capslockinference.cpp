// The Caps Lock state told by the keys typed, where the platform cannot be asked (Wayland, VNC).
#include "settings/capslockinference.h"

#include <QTest>

using namespace balvora;

class TestCapsLockInference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is one key press into a fresh inference: the letter's case against Shift tells the
    // state, and keys that carry no letter leave it unknown.
    void fromOneKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("state");   // -1 unknown, 0 off, 1 on
        const int none = Qt::NoModifier;
        QTest::newRow("small letter") << int(Qt::Key_A) << "a" << none << 0;
        QTest::newRow("capital without Shift") << int(Qt::Key_A) << "A" << none << 1;
        QTest::newRow("capital with Shift") << int(Qt::Key_A) << "A" << int(Qt::ShiftModifier) << 0;
        QTest::newRow("small letter with Shift") << int(Qt::Key_A) << "a" << int(Qt::ShiftModifier) << 1;
        QTest::newRow("accented capital") << int(Qt::Key_Ccedilla) << "Ç" << none << 1;
        QTest::newRow("digit") << int(Qt::Key_1) << "1" << none << -1;
        QTest::newRow("sign with Shift") << int(Qt::Key_Exclam) << "!" << int(Qt::ShiftModifier) << -1;
        // Control marks a shortcut, so even a capital letter tells nothing about Caps Lock here.
        QTest::newRow("shortcut") << int(Qt::Key_A) << "A" << int(Qt::ControlModifier) << -1;
        // With no state known yet, pressing Caps Lock has nothing to turn over, so the state stays
        // unknown.
        QTest::newRow("Caps Lock before any letter") << int(Qt::Key_CapsLock) << "" << none << -1;
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << "" << int(Qt::ShiftModifier) << -1;
    }

    void fromOneKey()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(int, state);
        CapsLockInference caps;
        caps.keyPressed(key, text, Qt::KeyboardModifiers(modifiers));
        // An unknown state is compared as -1, so the optional's empty case fits the same int
        // column as off and on.
        QCOMPARE(caps.on().has_value() ? int(*caps.on()) : -1, state);
    }

    // Caps Lock turns a known state over; the next letter has the last word.
    void capsLockKeyTurnsItOver()
    {
        CapsLockInference caps;
        caps.keyPressed(Qt::Key_B, QStringLiteral("b"), Qt::NoModifier);
        QCOMPARE(caps.on(), std::optional<bool>(false));
        caps.keyPressed(Qt::Key_CapsLock, QString(), Qt::NoModifier);
        QCOMPARE(caps.on(), std::optional<bool>(true));
        // A second press turns it back to off.
        caps.keyPressed(Qt::Key_CapsLock, QString(), Qt::NoModifier);
        QCOMPARE(caps.on(), std::optional<bool>(false));
        // A capital without Shift shows Caps Lock on, overriding the off that the two presses
        // left.
        caps.keyPressed(Qt::Key_B, QStringLiteral("B"), Qt::NoModifier);
        QCOMPARE(caps.on(), std::optional<bool>(true));
    }
};

// Runs without a GUI application, since only key values and text are fed in.
QTEST_GUILESS_MAIN(TestCapsLockInference)
#include "tst_capslockinference.moc"
