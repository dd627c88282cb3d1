/*
 * Tests the fingerprint engine against a virtual reader that listens on a socket in a temporary
 * folder; each test queues the reader's commands first and then makes the engine call that
 * consumes them. The usual path is that enrolTemplate enrols a finger in one engine and returns
 * template text, and a second engine takes that text through addTemplate, opens, captures a touch
 * and runs identify. Reader faults, deadlines and unreadable templates each map to their own
 * FingerprintCode, and the reader is rebuilt in init and dropped in cleanup so every test starts
 * fresh.
 */
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "devices/fprintengine.h"
#include "devices/virtualfingerreader.h"

using namespace balvora;
using balvora::test::VirtualFingerReader;

// The libfprint engine against libfprint's own virtual reader with storage and identification.
class TestFingerprintEngine : public QObject
{
    Q_OBJECT

private:
    // Holds the reader's socket for every test; init checks it is usable before building a reader
    // in it.
    QTemporaryDir m_dir;
    // Tests that need another reader reset this first, so the old reader is destroyed before the
    // new one is built.
    std::unique_ptr<VirtualFingerReader> m_reader;

    // Returns null when no engine can be made and logs why; the test that checks that failure
    // calls FprintEngine::create itself to read the error.
    std::unique_ptr<FprintEngine> newEngine(FprintDeadlines deadlines = {})
    {
        QString error;
        auto engine = FprintEngine::create(deadlines, &error);
        if (!engine)
            qWarning() << "no engine:" << error;
        return engine;
    }

    // Enrols a finger (every enrolment stage sees it) and gives back the template text.
    QString enrolTemplate(const QString &finger, int userId)
    {
        // Uses its own engine, separate from the one the test later checks, so the template has to
        // travel as text.
        auto engine = newEngine();
        // An engine that cannot be made or opened yields an empty string, which callers test with
        // isEmpty.
        if (!engine || engine->open() != FingerprintCode::Ok)
            return {};
        QStringList scans;
        for (int i = 0; i < 5; ++i)   // the virtual reader's number of enrolment stages
            scans << QStringLiteral("SCAN ") + finger;
        // The commands are queued before enrol, which consumes them while it runs.
        m_reader->send(scans);
        const FingerprintCode code = engine->enrol(userId);
        m_reader->finish();
        engine->close();
        // The template is read after close, so it outlives the reader being closed; any code other
        // than Ok gives an empty string.
        return code == FingerprintCode::Ok ? engine->enrolledTemplate() : QString();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Every test gets a new reader on the same socket name.
        m_reader = std::make_unique<VirtualFingerReader>(m_dir.filePath(QStringLiteral("reader.sock")));
    }
    void cleanup() { m_reader.reset(); }

    void noReaderNamesWhatIsMissing()
    {
        // With the reader gone, create must fail, and its message must name both libfprint and the
        // reader.
        m_reader.reset();   // no virtual reader announced, and none plugged in here
        QString error;
        auto engine = FprintEngine::create({}, &error);
        QVERIFY(!engine);
        QVERIFY2(error.contains(QStringLiteral("libfprint")) && error.contains(QStringLiteral("leitor")), qPrintable(error));
    }

    void enrolThenIdentifyInAFreshEngine()
    {
        const QString text = enrolTemplate(QStringLiteral("ana-right"), 7);
        QVERIFY(!text.isEmpty());
        // The text must be strict base64 that decodes to at least one byte.
        QVERIFY(!QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).decoded.isEmpty());

        auto engine = newEngine();
        QVERIFY(engine);
        QCOMPARE(engine->searchStatus(), FingerprintCode::Ok);
        QCOMPARE(engine->addTemplate(text, 7), FingerprintCode::Ok);
        QCOMPARE(engine->lastAdded()->userId, 7);
        // The sample number is text: the first template added gives "1", and a second one for the
        // same user gives "2", as the next test checks.
        QCOMPARE(engine->lastAdded()->sampleNumber, QStringLiteral("1"));
        QCOMPARE(engine->open(), FingerprintCode::Ok);
        m_reader->touch(QStringLiteral("ana-right"));
        QCOMPARE(engine->capture(), FingerprintCode::Ok);
        // One touch shows up as two consumed commands.
        QCOMPARE(m_reader->finish(), 2);
        // The reader is closed before identify, so identify works from the print kept by capture.
        QCOMPARE(engine->close(), FingerprintCode::Ok);
        int userId = 0;
        QCOMPARE(engine->identify(&userId), FingerprintCode::Ok);
        QCOMPARE(userId, 7);
    }

    void matchAmongTwoTemplatesGivesItsUser()
    {
        const QString right = enrolTemplate(QStringLiteral("ana-right"), 7);
        const QString left = enrolTemplate(QStringLiteral("ana-left"), 7);
        auto engine = newEngine();
        QCOMPARE(engine->addTemplate(right, 7), FingerprintCode::Ok);
        QCOMPARE(engine->addTemplate(left, 7), FingerprintCode::Ok);
        QCOMPARE(engine->lastAdded()->sampleNumber, QStringLiteral("2"));
        QCOMPARE(engine->open(), FingerprintCode::Ok);
        m_reader->touch(QStringLiteral("ana-left"));
        QCOMPARE(engine->capture(), FingerprintCode::Ok);
        // Here identify runs without close, so it does not depend on the reader being closed.
        m_reader->finish();
        int userId = 0;
        QCOMPARE(engine->identify(&userId), FingerprintCode::Ok);
        QCOMPARE(userId, 7);
    }

    void differentFingerIsNoMatch()
    {
        const QString text = enrolTemplate(QStringLiteral("ana-right"), 7);
        auto engine = newEngine();
        QCOMPARE(engine->addTemplate(text, 7), FingerprintCode::Ok);
        QCOMPARE(engine->open(), FingerprintCode::Ok);
        m_reader->touch(QStringLiteral("bruno-right"));
        QCOMPARE(engine->capture(), FingerprintCode::Ok);
        m_reader->finish();
        QCOMPARE(engine->close(), FingerprintCode::Ok);
        // Starts at -1 so the check below proves NoMatch leaves the output untouched.
        int userId = -1;
        QCOMPARE(engine->identify(&userId), FingerprintCode::NoMatch);
        QCOMPARE(userId, -1);
    }

    void identifyWithoutCaptureIsNotCaptured()
    {
        auto engine = newEngine();
        int userId = 0;
        // Without open, identify reports NotCaptured and capture reports NotOpen.
        QCOMPARE(engine->identify(&userId), FingerprintCode::NotCaptured);
        QCOMPARE(engine->capture(), FingerprintCode::NotOpen);
    }

    void noFingerEndsAtTheDeadlineAndLeavesTheReaderOpen()
    {
        FprintDeadlines deadlines;
        // No commands are queued, so capture can only end at this 300 ms deadline, and the detail
        // has to quote it.
        deadlines.captureMs = 300;
        auto engine = newEngine(deadlines);
        QCOMPARE(engine->open(), FingerprintCode::Ok);
        QCOMPARE(engine->capture(), FingerprintCode::NoFinger);
        QVERIFY(engine->lastErrorDetail().contains(QStringLiteral("300 ms")));
        // A timed-out capture keeps the reader open, so a second open gives AlreadyOpen.
        QCOMPARE(engine->open(), FingerprintCode::AlreadyOpen);
        QCOMPARE(engine->close(), FingerprintCode::Ok);
    }

    void readerFaultsDuringCapture_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<FingerprintCode>("expected");
        QTest::newRow("device error") << QStringLiteral("ERROR 0") << FingerprintCode::DeviceError;
        // Both error numbers map to DeviceError.
        QTest::newRow("protocol error") << QStringLiteral("ERROR 5") << FingerprintCode::DeviceError;
        QTest::newRow("unplugged") << QStringLiteral("UNPLUG") << FingerprintCode::DeviceRemoved;
        QTest::newRow("poor scan") << QStringLiteral("RETRY 0") << FingerprintCode::PoorScan;
    }
    void readerFaultsDuringCapture()
    {
        QFETCH(QString, command);
        QFETCH(FingerprintCode, expected);
        auto engine = newEngine();
        QCOMPARE(engine->open(), FingerprintCode::Ok);
        m_reader->send({command});
        QCOMPARE(engine->capture(), expected);
        // Exactly the one queued command is consumed.
        QCOMPARE(m_reader->finish(), 1);
        QVERIFY(!engine->lastErrorDetail().isEmpty());
        int userId = 0;
        // A failed capture leaves nothing for identify.
        QCOMPARE(engine->identify(&userId), FingerprintCode::NotCaptured);
    }

    void readerThatCannotOpen()
    {
        // The driver cannot create its socket in a folder that does not exist: the reader
        // does not open.
        m_reader.reset();
        // The engine can still be created, but open fails, and close then reports NotOpen.
        m_reader = std::make_unique<VirtualFingerReader>(m_dir.filePath(QStringLiteral("missing/reader.sock")));
        auto engine = newEngine();
        QVERIFY(engine);
        QCOMPARE(engine->open(), FingerprintCode::OpenFailed);
        QVERIFY(!engine->lastErrorDetail().isEmpty());
        QCOMPARE(engine->close(), FingerprintCode::NotOpen);
    }

    void readerThatOnlyVerifiesTriesEachTemplate()
    {
        // Made before the swap so a template from the other reader model is available for the
        // rejection check below.
        const QString other = enrolTemplate(QStringLiteral("ana-right"), 7);   // made by the identifying reader
        m_reader.reset();
        // A reader without identification on its own socket; the engine has to try the templates
        // one by one.
        m_reader = std::make_unique<VirtualFingerReader>(m_dir.filePath(QStringLiteral("plain.sock")),
                                                         VirtualFingerReader::VerifyOnly);
        const QString first = enrolTemplate(QStringLiteral("v-first"), 3);
        const QString second = enrolTemplate(QStringLiteral("v-second"), 4);
        QVERIFY(!first.isEmpty() && !second.isEmpty());

        auto engine = newEngine();
        QCOMPARE(engine->searchStatus(), FingerprintCode::Ok);
        // A template from the identifying reader is refused as InvalidTemplate.
        QCOMPARE(engine->addTemplate(other, 7), FingerprintCode::InvalidTemplate);   // another reader model
        QCOMPARE(engine->addTemplate(first, 3), FingerprintCode::Ok);
        QCOMPARE(engine->addTemplate(second, 4), FingerprintCode::Ok);
        QCOMPARE(engine->open(), FingerprintCode::Ok);
        // One scan per template tried: the first does not match, the second does.
        m_reader->send({QStringLiteral("SCAN v-second"), QStringLiteral("SCAN v-second")});
        QCOMPARE(engine->capture(), FingerprintCode::Ok);
        // Both scans are used because the matching template is second: tried against first (no
        // match), then second (match).
        QCOMPARE(m_reader->finish(), 2);
        QCOMPARE(engine->close(), FingerprintCode::Ok);
        int userId = 0;
        QCOMPARE(engine->identify(&userId), FingerprintCode::Ok);
        QCOMPARE(userId, 4);

        QCOMPARE(engine->open(), FingerprintCode::Ok);
        // A stranger uses up one scan per template and matches neither.
        m_reader->send({QStringLiteral("SCAN stranger"), QStringLiteral("SCAN stranger")});
        QCOMPARE(engine->capture(), FingerprintCode::Ok);
        QCOMPARE(m_reader->finish(), 2);
        QCOMPARE(engine->identify(&userId), FingerprintCode::NoMatch);
    }

    void unreadableTemplates_data()
    {
        QTest::addColumn<QString>("text");
        // Rows cover empty text, text that is not base64, and valid base64 that holds no template.
        QTest::newRow("empty") << QString();
        QTest::newRow("not base64") << QStringLiteral("%%% not a template %%%");
        QTest::newRow("base64 of rubbish") << QString::fromLatin1(QByteArray("no print in here").toBase64());
    }
    void unreadableTemplates()
    {
        QFETCH(QString, text);
        auto engine = newEngine();
        QCOMPARE(engine->addTemplate(text, 7), FingerprintCode::InvalidTemplate);
        // After a refused template, lastAdded stays null.
        QVERIFY(!engine->lastAdded());
    }

    void enrolmentWithoutFingerFailsAndHandsBackNoTemplate()
    {
        FprintDeadlines deadlines;
        // No finger is queued, so enrol ends at this 300 ms deadline.
        deadlines.enrolMs = 300;
        auto engine = newEngine(deadlines);
        QCOMPARE(engine->open(), FingerprintCode::Ok);
        QCOMPARE(engine->enrol(7), FingerprintCode::NoFinger);
        // A failed enrolment leaves no template to read.
        QVERIFY(engine->enrolledTemplate().isEmpty());
        QCOMPARE(engine->close(), FingerprintCode::Ok);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestFingerprintEngine)
#include "tst_fingerprintengine.moc"
