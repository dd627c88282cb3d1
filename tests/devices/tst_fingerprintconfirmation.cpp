/*
 * Exercises OperatorConfirmation, the check behind "Próximo", against an OperatorList read from a
 * real SQLite station database and libfprint's virtual reader, checking its result, the current
 * operator afterwards and the dialogs shown. initTestCase enrols three fingerprints once on one
 * socket and inserts five operators. init then gives each test a fresh reader on another socket,
 * clears the scripted dialogs, zeroes the engine count and writes Impressao_Digital 0, which turns
 * the fingerprint check on. Engines come from a factory that counts its calls, so a test can tell
 * whether and how often an engine was created. A test queues reader commands with touch or send
 * before calling proximo and collects them with finish afterwards.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "devices/fingerprintfixture.h"
#include "devices/fingerprintmessages.h"
#include "devices/operatorconfirmation.h"
#include "devices/operatorlist.h"
#include "foundation/stationconfig.h"
#include "support/teststation.h"
#include "support/waitfor.h"

using namespace balvora;
using namespace balvora::test;

// Registers FingerprintScreen as a metatype so it can be a QTest data column in
// readerThatDoesNotOpen_data.
Q_DECLARE_METATYPE(FingerprintScreen)

namespace {

// Counts the presses that reach it.
class PressCounter : public QObject
{
public:
    // Counts only presses that reach event(); a press stopped before delivery leaves it unchanged.
    int presses = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        // Every event is passed on to QObject, so counting changes nothing else.
        return QObject::event(e);
    }
};

} // namespace

// "Próximo" on a shop-floor screen's operator page, end to end: the operators of a real SQLite
// station database, libfprint's virtual reader, and the texts the operator sees.
class TestFingerprintConfirmation : public QObject
{
    Q_OBJECT

private:
    // Declared first, so the references and pointers below bind to members that already exist.
    FingerprintStation m_station;
    QTemporaryDir &m_dir = m_station.dir;
    std::unique_ptr<VirtualFingerReader> &m_reader = m_station.reader;
    // Templates enrolled once in initTestCase and stored in several operator rows.
    QString m_anaRight, m_anaLeft, m_brunoLeft;

    ScriptedDialogs &m_dialogs = m_station.dialogs;
    StationConfig *m_config = &m_station.config;
    Connection *m_local = &m_station.local;
    // Number of engines created through factory() since the last init.
    int m_factoryCalls = 0;

    // Returns an engine factory that counts each call and creates an FprintEngine with the given
    // deadlines, the defaults unless a test shortens one.
    FingerprintEngineFactory factory(FprintDeadlines deadlines = {})
    {
        return [this, deadlines](QString *error) -> std::unique_ptr<FingerprintEngine> {
            ++m_factoryCalls;
            return FprintEngine::create(deadlines, error);
        };
    }

    // Builds the operator list with the query for this screen and the local engine. An open error
    // is only logged, so a test sees it as a wrong count or a failed select.
    std::unique_ptr<OperatorList> operators(FingerprintScreen screen)
    {
        auto list = std::make_unique<OperatorList>(m_local->database(), operatorQuery(screen, m_local->engine()));
        QString error;
        if (!list->open(&error))
            qWarning() << error;
        return list;
    }

    // Makes the first row with that name current and returns setCurrentIndex's result; false when
    // no row has that name.
    static bool select(OperatorList &list, const QString &nome)
    {
        for (int i = 0; i < list.count(); ++i)
            if (list.row(i).nome == nome)
                return list.setCurrentIndex(i);
        return false;
    }


private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Enrolment uses its own socket, and init replaces this reader before each test.
        m_station.useReader(QStringLiteral("enrol.sock"));
        // Ana's two fingers are enrolled under user 7 and Bruno's left under 8; each call sends
        // one scan per enrolment stage.
        m_anaRight = enrolOnVirtualReader(*m_reader, QStringLiteral("ana-right"), 7);
        m_anaLeft = enrolOnVirtualReader(*m_reader, QStringLiteral("ana-left"), 7);
        m_brunoLeft = enrolOnVirtualReader(*m_reader, QStringLiteral("bruno-left"), 8);
        QVERIFY(!m_anaRight.isEmpty() && !m_anaLeft.isEmpty() && !m_brunoLeft.isEmpty());

        QString error;
        QVERIFY2(m_station.openLocal(&error), qPrintable(error));
        QSqlDatabase db = m_local->database();
        // A default QVariant binds as NULL.
        const QVariant null;
        // Eva: USERID "012" with Ana's right template. Bruno: only a left template. Ana: both of
        // hers. Carla: Ana's right template and no USERID. Duda: the same template, but disabled.
        QVERIFY(insertOperator(db, {QStringLiteral("Eva"), QStringLiteral("012"), m_anaRight, null}) > 0);
        QVERIFY(insertOperator(db, {QStringLiteral("Bruno"), QStringLiteral("8"), null, m_brunoLeft}) > 0);
        QVERIFY(insertOperator(db, {QStringLiteral("Ana"), QStringLiteral("7"), m_anaRight, m_anaLeft}) > 0);
        QVERIFY(insertOperator(db, {QStringLiteral("Carla"), null, m_anaRight, null}) > 0);
        QVERIFY(insertOperator(db, {QStringLiteral("Duda"), QStringLiteral("9"), m_anaRight, null, false}) > 0);
    }

    void init()
    {
        // A fresh reader per test, so commands a test left queued cannot reach the next one.
        m_station.useReader(QStringLiteral("reader.sock"));
        m_dialogs.clear();
        m_factoryCalls = 0;
        // 0 turns the fingerprint check on; tests that want it off write 1 themselves.
        QVERIFY(m_config->writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 0));
    }

    void operatorListsPerScreen()
    {
        auto ordered = operators(FingerprintScreen::Production);
        QCOMPARE(ordered->count(), 4);   // Duda is not active
        QStringList names;
        for (const OperatorRow &row : ordered->rows())
            names << row.nome;
        // The production list is ordered by name.
        QCOMPARE(names, (QStringList{"Ana", "Bruno", "Carla", "Eva"}));
        // Carla's row, index 2, has no USERID.
        QVERIFY(!ordered->row(2).userId);
        // Bruno's row, index 1, carries only the left template.
        QVERIFY(!ordered->row(1).textEncodeFir && ordered->row(1).textEncodeFir2);
        // Transfer shows the same four operators, in no set order.
        QCOMPARE(operators(FingerprintScreen::Transfer)->count(), 4);

        // The expected text for SQL Server: production and loss order by name, the other four
        // screens do not.
        const QString byName = QStringLiteral("select * from vw_usuario_integracaobalanca where enabled = 1 order by nome");
        const QString plain = QStringLiteral("select * from vw_usuario_integracaobalanca where enabled = 1");
        QCOMPARE(operatorQuery(FingerprintScreen::Production, Engine::SqlServer), byName);
        QCOMPARE(operatorQuery(FingerprintScreen::Loss, Engine::SqlServer), byName);
        for (FingerprintScreen other : {FingerprintScreen::Transfer, FingerprintScreen::UnproductiveHours,
                                        FingerprintScreen::ServiceRequests, FingerprintScreen::Settings})
            QCOMPARE(operatorQuery(other, Engine::SqlServer), plain);
    }

    void proximo_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("finger");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("currentAfter");
        const QStringList none;
        // The one text shown when identification fails; rows that refuse without a dialog expect
        // none.
        const QStringList identify{fingerprinttexts::identifyFailure()};
        QTest::newRow("right hand") << "Ana" << "ana-right" << true << none << "Ana";
        QTest::newRow("left hand") << "Ana" << "ana-left" << true << none << "Ana";
        QTest::newRow("another operator's finger") << "Ana" << "bruno-left" << false << identify << "Ana";
        QTest::newRow("finger nobody enrolled") << "Ana" << "stranger" << false << identify << "Ana";
        QTest::newRow("only the left template") << "Bruno" << "bruno-left" << true << none << "Bruno";
        QTest::newRow("only the left template, right finger of another") << "Bruno" << "ana-right" << false << identify
                                                                          << "Bruno";
        // Carla's row holds a template but no USERID: nothing is loaded, nothing can match.
        QTest::newRow("null USERID") << "Carla" << "ana-right" << false << identify << "Carla";
        // Eva's USERID "012" loads as 12, and no row's USERID is exactly "12": refused, silently.
        QTest::newRow("identified user not in the list") << "Eva" << "ana-right" << false << none << "Eva";
    }
    void proximo()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, finger);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, texts);
        QFETCH(QString, currentAfter);

        auto list = operators(FingerprintScreen::Production);
        OperatorConfirmation screen(FingerprintScreen::Production, m_dialogs, *m_config, factory(), *list);
        // createForScreen succeeds while the reader is present.
        QVERIFY(screen.createForScreen());
        QVERIFY(select(*list, chosen));
        // The finger is queued before proximo, which then opens the reader and captures it.
        m_reader->touch(finger);
        QCOMPARE(screen.proximo(), confirmed);
        // Both queued commands were used in every row, whether the finger was accepted or not.
        QCOMPARE(m_reader->finish(), 2);
        QCOMPARE(m_dialogs.texts(), texts);
        // Each dialog shown is of kind C with a single OK button.
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown()) {
            QCOMPARE(shown.kind, QChar(u'C'));
            QCOMPARE(shown.buttons, QList<int>{BtnOk});
        }
        // The chosen operator stays current even when refused.
        QCOMPARE(list->current()->nome, currentAfter);
    }

    void identifiedOperatorBecomesCurrent()
    {
        // The templates loaded are the chosen row's, but the identified USERID is looked up in
        // the whole list: the first row carrying it becomes current.
        QSqlDatabase db = m_local->database();
        // Aaron shares USERID 7 with Ana but has no templates; sorted by name, he comes before
        // Ana.
        const int id = insertOperator(db, {QStringLiteral("Aaron"), QStringLiteral("7"), QVariant(), QVariant()});
        auto list = operators(FingerprintScreen::Production);
        OperatorConfirmation screen(FingerprintScreen::Production, m_dialogs, *m_config, factory(), *list);
        QVERIFY(select(*list, QStringLiteral("Ana")));
        m_reader->touch(QStringLiteral("ana-left"));
        const bool confirmed = screen.proximo();
        m_reader->finish();
        // Removed before the checks, so a failed check still leaves the shared database as the
        // other tests expect.
        QSqlQuery(db).exec(QStringLiteral("delete from usuario where COD_USUARIO = %1").arg(id));
        QVERIFY(confirmed);
        // Ana's template matched, yet Aaron's row, the first with USERID 7, became current.
        QCOMPARE(list->current()->nome, QStringLiteral("Aaron"));
    }

    void secondConfirmationStartsFromAFreshGallery()
    {
        auto list = operators(FingerprintScreen::Loss);
        OperatorConfirmation screen(FingerprintScreen::Loss, m_dialogs, *m_config, factory(), *list);
        QVERIFY(screen.createForScreen());
        QVERIFY(select(*list, QStringLiteral("Ana")));
        m_reader->touch(QStringLiteral("ana-right"));
        QVERIFY(screen.proximo());
        m_reader->finish();

        // Back on the operator page, Bruno is chosen and Ana lays her finger again.
        QVERIFY(select(*list, QStringLiteral("Bruno")));
        m_reader->touch(QStringLiteral("ana-right"));
        // Bruno's only template is his left finger, so Ana's right finger is refused: the second
        // load took Bruno's templates instead of keeping Ana's.
        QVERIFY(!screen.proximo());
        QCOMPARE(m_reader->finish(), 2);
        QCOMPARE(m_dialogs.texts(), QStringList{fingerprinttexts::identifyFailure()});
        QCOMPARE(list->current()->nome, QStringLiteral("Bruno"));
        QCOMPARE(m_factoryCalls, 3);   // the screen's own, then one per load
    }

    void readerFaults_data()
    {
        QTest::addColumn<QString>("command");
        // Each command makes the capture fail in its own way; all three end in the same
        // capture-failure text.
        QTest::newRow("device error") << QStringLiteral("ERROR 0");
        QTest::newRow("unplugged") << QStringLiteral("UNPLUG");
        QTest::newRow("unusable scan") << QStringLiteral("RETRY 0");
    }
    void readerFaults()
    {
        QFETCH(QString, command);
        auto list = operators(FingerprintScreen::Transfer);
        OperatorConfirmation screen(FingerprintScreen::Transfer, m_dialogs, *m_config, factory(), *list);
        QVERIFY(select(*list, QStringLiteral("Ana")));
        m_reader->send({command});
        QVERIFY(!screen.proximo());
        // Only the single command was used.
        QCOMPARE(m_reader->finish(), 1);
        QCOMPARE(m_dialogs.texts(), QStringList{fingerprinttexts::captureFailure()});
        // Shown as kind E, unlike the identification failure's C.
        QCOMPARE(m_dialogs.shown().first().kind, QChar(u'E'));
    }

    void readerThatNeverSeesAFinger()
    {
        FprintDeadlines deadlines;
        // A 300 ms capture deadline with no finger queued makes the first proximo time out.
        deadlines.captureMs = 300;
        auto list = operators(FingerprintScreen::ServiceRequests);
        OperatorConfirmation screen(FingerprintScreen::ServiceRequests, m_dialogs, *m_config, factory(deadlines), *list);
        QVERIFY(select(*list, QStringLiteral("Ana")));
        QVERIFY(!screen.proximo());
        QCOMPARE(m_dialogs.texts(), QStringList{fingerprinttexts::captureFailure()});

        // The failed capture left the reader open; identifying again on the same engine accepts
        // that and goes on. The open reader takes the finger from the event loop before the
        // capture starts, so the capture's short deadline cannot run out while it comes.
        m_dialogs.clear();
        m_reader->send({QStringLiteral("INSERT ana-left"), QStringLiteral("SCAN ana-left")});
        // Waits, up to 20 s, until both commands have reached the open reader.
        QVERIFY(waitFor([&] { return m_reader->delivered() == 2; }, 20000));
        // Verifica_Digital identifies again on the engine the failed proximo left open, and
        // succeeds without a dialog.
        QVERIFY(screen.Verifica_Digital());
        m_reader->finish();
        QVERIFY(m_dialogs.texts().isEmpty());
    }

    void readerThatDoesNotOpen_data()
    {
        QTest::addColumn<FingerprintScreen>("screen");
        QTest::addColumn<QString>("text");
        // The texts differ only in their last character: a full stop for production, an
        // exclamation mark for loss, none for the other screens.
        QTest::newRow("production") << FingerprintScreen::Production << QStringLiteral("Erro ao abrir dispositivo biométrico.");
        QTest::newRow("loss") << FingerprintScreen::Loss << QStringLiteral("Erro ao abrir dispositivo biométrico!");
        QTest::newRow("transfer") << FingerprintScreen::Transfer << QStringLiteral("Erro ao abrir dispositivo biométrico");
        QTest::newRow("unproductive hours") << FingerprintScreen::UnproductiveHours
                                            << QStringLiteral("Erro ao abrir dispositivo biométrico");
        QTest::newRow("service requests") << FingerprintScreen::ServiceRequests
                                          << QStringLiteral("Erro ao abrir dispositivo biométrico");
    }
    void readerThatDoesNotOpen()
    {
        QFETCH(FingerprintScreen, screen);
        QFETCH(QString, text);
        // The virtual reader cannot open where its socket's folder does not exist.
        m_station.useReader(QStringLiteral("missing/reader.sock"));
        auto list = operators(screen);
        OperatorConfirmation confirmation(screen, m_dialogs, *m_config, factory(), *list);
        QVERIFY(select(*list, QStringLiteral("Ana")));
        QVERIFY(!confirmation.proximo());
        QCOMPARE(m_dialogs.texts(), QStringList{text});
        QCOMPARE(m_dialogs.shown().first().kind, QChar(u'E'));
        // A single error dialog with one OK button.
        QCOMPARE(m_dialogs.shown().first().buttons, QList<int>{BtnOk});
    }

    void noReaderAtAll()
    {
        m_reader.reset();   // no reader announced to libfprint
        auto list = operators(FingerprintScreen::Production);
        OperatorConfirmation screen(FingerprintScreen::Production, m_dialogs, *m_config, factory(), *list);
        // Without any reader, createForScreen already fails.
        QVERIFY(!screen.createForScreen());
        QVERIFY(select(*list, QStringLiteral("Ana")));
        QVERIFY(!screen.proximo());
        // Two dialogs, after createForScreen and proximo both failed, each a system error with the
        // error icon and a text mentioning libfprint.
        QCOMPARE(m_dialogs.shown().size(), 2);
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown()) {
            QVERIFY(shown.system);
            QCOMPARE(shown.icon, SystemIcon::Error);
            QVERIFY2(shown.text.contains(QStringLiteral("libfprint")), qPrintable(shown.text));
        }
    }

    void fingerprintCheckOffSkipsTheReader_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("enrolled operator") << QStringLiteral("Ana");
        QTest::newRow("operator without templates") << QStringLiteral("Carla");
    }
    void fingerprintCheckOffSkipsTheReader()
    {
        QFETCH(QString, chosen);
        m_reader.reset();   // not even a reader
        // 1 turns the check off.
        QVERIFY(m_config->writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1));
        auto list = operators(FingerprintScreen::UnproductiveHours);
        OperatorConfirmation screen(FingerprintScreen::UnproductiveHours, m_dialogs, *m_config, factory(), *list);
        QVERIFY(screen.createForScreen());
        QVERIFY(select(*list, chosen));
        QVERIFY(screen.proximo());
        // No engine was created, so neither the missing reader nor Carla's missing USERID matters.
        QCOMPARE(m_factoryCalls, 0);
        QVERIFY(m_dialogs.shown().isEmpty());
        // The chosen operator passes as chosen.
        QCOMPARE(list->current()->nome, chosen);
    }

    void screenStaysStillWhileTheReaderWaits()
    {
        // libfprint runs the main loop while it waits for the finger: a second "Próximo" and any
        // touch on the screen arrive meanwhile and must not act.
        auto list = operators(FingerprintScreen::Production);
        OperatorConfirmation screen(FingerprintScreen::Production, m_dialogs, *m_config, factory(), *list);
        QVERIFY(select(*list, QStringLiteral("Ana")));
        PressCounter counter;
        bool secondPress = true;
        bool fired = false;
        // A zero-delay timer fires only when an event loop runs; here that is the loop libfprint
        // runs while proximo waits for the finger.
        QTimer::singleShot(0, &counter, [&] {
            fired = true;
            // The nested proximo must return false at once.
            secondPress = screen.proximo();
            QEvent press(QEvent::MouseButtonPress);
            // A press sent during the wait must not reach the counter.
            QCoreApplication::sendEvent(&counter, &press);
            // The finger arrives only now, letting the first proximo finish.
            m_reader->touch(QStringLiteral("ana-right"));
        });
        QVERIFY(screen.proximo());
        QCOMPARE(m_reader->finish(), 2);
        // fired proves the timer ran during the wait, which is what gives the checks below their
        // meaning.
        QVERIFY(fired);
        QVERIFY(!secondPress);
        QCOMPARE(counter.presses, 0);
        QVERIFY(m_dialogs.shown().isEmpty());

        // Afterwards input flows again.
        QEvent press(QEvent::MouseButtonPress);
        QCoreApplication::sendEvent(&counter, &press);
        // Once proximo has returned, the same press reaches the counter.
        QCOMPARE(counter.presses, 1);
    }

    void settingReadAtEachPress()
    {
        auto list = operators(FingerprintScreen::Production);
        OperatorConfirmation screen(FingerprintScreen::Production, m_dialogs, *m_config, factory(), *list);
        QVERIFY(select(*list, QStringLiteral("Ana")));
        // Written after the screen was built; the next press still sees the new value.
        QVERIFY(m_config->writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1));
        QVERIFY(screen.proximo());
        // With the check off, the operator passes and no engine is created.
        QCOMPARE(m_factoryCalls, 0);
        // A value that is neither would switch the check off unasked: nobody passes, and the
        // operator is told which key of which file to correct.
        QVERIFY(m_config->writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 2));
        // 2 refuses the operator, shows one dialog naming the key and creates no engine.
        QVERIFY(!screen.proximo());
        QCOMPARE(m_factoryCalls, 0);
        QCOMPARE(m_dialogs.shown().size(), 1);
        QVERIFY(m_dialogs.texts().first().contains(QStringLiteral("Impressao_Digital")));
        m_dialogs.clear();
        // Back at 0, the engine is created again and a stranger's finger is refused with the
        // identification text.
        QVERIFY(m_config->writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 0));
        m_reader->touch(QStringLiteral("stranger"));
        QVERIFY(!screen.proximo());
        m_reader->finish();
        QCOMPARE(m_factoryCalls, 1);
        QCOMPARE(m_dialogs.texts(), QStringList{fingerprinttexts::identifyFailure()});
    }
};

QTEST_GUILESS_MAIN(TestFingerprintConfirmation)
#include "tst_fingerprintconfirmation.moc"
