/*
 * Tests operator fingerprint enrolment from the settings screen, using a shared FingerprintStation
 * that holds the temporary folder, the virtual reader, scripted dialogs and the station database.
 * Pressing a hand button while an OperatorRecord is being edited enrols through the reader and
 * writes USERID, FINGERID, SAMPLENUMBER and the template into the record; the second sample goes
 * into TEXTENCODEFIR2. Nothing reaches the database until post. Failures show up as scripted
 * dialogs, checked by text, kind and buttons, and a successfully enrolled operator is then
 * identified by the shop-floor OperatorConfirmation screen.
 */
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "devices/fingerprintenrolment.h"
#include "devices/fingerprintfixture.h"
#include "devices/fingerprintmessages.h"
#include "devices/operatorconfirmation.h"
#include "devices/operatorlist.h"
#include "devices/operatorrecord.h"
#include "foundation/stationconfig.h"
#include "support/teststation.h"

using namespace balvora;
using namespace balvora::test;

// Lets Hand be used as a data column and in QFETCH.
Q_DECLARE_METATYPE(Hand)

// Enrolment on the settings screen's operator tab, against libfprint's virtual reader and a real
// station database: the template and the reader's identifiers stay in the record until it is
// posted, and an operator enrolled so is then confirmed on a shop-floor screen.
class TestFingerprintEnrolment : public QObject
{
    Q_OBJECT

private:
    // Declared before the references below so the fixture exists when they bind to its members.
    FingerprintStation m_station;
    QTemporaryDir &m_dir = m_station.dir;
    std::unique_ptr<VirtualFingerReader> &m_reader = m_station.reader;
    ScriptedDialogs &m_dialogs = m_station.dialogs;
    Connection *m_local = &m_station.local;
    // Code of the operator that init inserts again before every test.
    int m_gabi = 0;

    static QStringList scans(const QString &finger)
    {
        QStringList list;
        for (int i = 0; i < 5; ++i)   // the virtual reader's number of enrolment stages
            list << QStringLiteral("SCAN ") + finger;
        return list;
    }

    // A missing row gives the text "<no row>" rather than a null, so an isNull check fails when
    // the row is absent instead of passing.
    QVariant stored(int cod, const QString &column)
    {
        QSqlQuery q(m_local->database());
        q.exec(QStringLiteral("select %1 from vw_usuario_integracaobalanca where COD_USUARIO = %2").arg(column).arg(cod));
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
    }


private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        // The database is opened once for the whole run; init only clears its rows.
        QVERIFY2(m_station.openLocal(&error), qPrintable(error));
    }

    void init()
    {
        // Puts a new reader on the default socket, replacing the one a previous test may have
        // swapped.
        m_station.useReader(QStringLiteral("reader.sock"));
        m_dialogs.clear();
        // Clears operators so each test starts with Gabi as the only one.
        QSqlQuery(m_local->database()).exec(QStringLiteral("delete from usuario"));
        // Only the name is given; the other three fields are null. The returned code must be
        // positive.
        m_gabi = insertOperator(m_local->database(), {QStringLiteral("Gabi"), QVariant(), QVariant(), QVariant()});
        QVERIFY(m_gabi > 0);
    }

    void enrolledHandStaysInTheRecordUntilPosted()
    {
        FingerprintEnrolment settings(m_dialogs, FprintEngine::factory());
        QVERIFY(settings.createForScreen());
        OperatorRecord record(m_local->database());
        QVERIFY(record.load(m_gabi));
        // Enrolment is accepted only in edit mode; handButtonOutsideEditing checks both browse and
        // insert.
        record.edit();

        m_reader->send(scans(QStringLiteral("gabi-right")));
        QVERIFY(settings.handButtonPressed(Hand::Right, record));
        // All five enrolment scans are consumed.
        QCOMPARE(m_reader->finish(), 5);
        QVERIFY(m_dialogs.shown().isEmpty());
        // The pressed hand's button is disabled after enrolling, and the other hand's stays
        // enabled.
        QVERIFY(!settings.isHandButtonEnabled(Hand::Right));
        QVERIFY(settings.isHandButtonEnabled(Hand::Left));

        QCOMPARE(record.state(), OperatorRecord::State::Edit);
        // USERID is the operator's own code as text.
        QCOMPARE(record.value("USERID").toString(), QString::number(m_gabi));
        QCOMPARE(record.value("FINGERID").toString(), QStringLiteral("0"));   // the reader does not tell the finger
        QCOMPARE(record.value("SAMPLENUMBER").toString(), QStringLiteral("1"));
        const QString right = record.value("TEXTENCODEFIR").toString();
        QVERIFY(!right.isEmpty());
        QVERIFY(record.value("TEXTENCODEFIR2").isNull());
        // The database still holds nulls before post: the enrolment lives only in the record.
        QVERIFY(stored(m_gabi, "USERID").isNull());
        QVERIFY(stored(m_gabi, "TEXTENCODEFIR").isNull());

        // The left hand on the same screen: a second sample of the same user.
        m_reader->send(scans(QStringLiteral("gabi-left")));
        QVERIFY(settings.handButtonPressed(Hand::Left, record));
        m_reader->finish();
        QCOMPARE(record.value("SAMPLENUMBER").toString(), QStringLiteral("2"));
        QVERIFY(!record.value("TEXTENCODEFIR2").toString().isEmpty());
        // The second sample leaves the first template untouched.
        QCOMPARE(record.value("TEXTENCODEFIR").toString(), right);

        QString error;
        // Posting writes every enrolled column and returns the record to Browse.
        QVERIFY2(record.post(&error), qPrintable(error));
        QCOMPARE(record.state(), OperatorRecord::State::Browse);
        QCOMPARE(stored(m_gabi, "USERID").toString(), QString::number(m_gabi));
        QCOMPARE(stored(m_gabi, "TEXTENCODEFIR").toString(), right);
        QCOMPARE(stored(m_gabi, "SAMPLENUMBER").toString(), QStringLiteral("2"));
        // Posting the fingerprint columns leaves the operator's name intact.
        QCOMPARE(stored(m_gabi, "NOME").toString(), QStringLiteral("Gabi"));
    }

    void enrolledOperatorIsConfirmedOnAShopFloorScreen_data()
    {
        QTest::addColumn<Hand>("hand");
        QTest::newRow("right hand") << Hand::Right;
        QTest::newRow("left hand") << Hand::Left;
    }
    void enrolledOperatorIsConfirmedOnAShopFloorScreen()
    {
        QFETCH(Hand, hand);
        {
            FingerprintEnrolment settings(m_dialogs, FprintEngine::factory());
            QVERIFY(settings.createForScreen());
            OperatorRecord record(m_local->database());
            QVERIFY(record.load(m_gabi));
            record.edit();
            m_reader->send(scans(QStringLiteral("gabi-finger")));
            QVERIFY(settings.handButtonPressed(hand, record));
            m_reader->finish();
            QVERIFY(record.post());
        }   // the settings screen closes

        StationConfig &config = m_station.config;
        QVERIFY(config.writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 0));
        // The list of operators the shop-floor screen searches, built with the Production screen's
        // query.
        OperatorList list(m_local->database(), operatorQuery(FingerprintScreen::Production, m_local->engine()));
        QVERIFY(list.open());
        OperatorConfirmation screen(FingerprintScreen::Production, m_dialogs, config, FprintEngine::factory(), list);
        QVERIFY(screen.createForScreen());
        m_reader->touch(QStringLiteral("gabi-finger"));
        // With the enrolled finger touched, proximo must show no dialog and make Gabi the current
        // operator.
        QVERIFY(screen.proximo());
        m_reader->finish();
        QVERIFY(m_dialogs.shown().isEmpty());
        QCOMPARE(list.current()->codUsuario, m_gabi);
    }

    void handButtonOutsideEditing_data()
    {
        // false leaves the loaded record browsing; true switches it to insert mode.
        QTest::addColumn<bool>("inserting");
        QTest::newRow("browsing") << false;
        QTest::newRow("inserting") << true;
    }
    void handButtonOutsideEditing()
    {
        QFETCH(bool, inserting);
        FingerprintEnrolment settings(m_dialogs, FprintEngine::factory());
        QVERIFY(settings.createForScreen());
        OperatorRecord record(m_local->database());
        QVERIFY(record.load(m_gabi));
        if (inserting)
            record.insert();
        QVERIFY(!settings.handButtonPressed(Hand::Right, record));
        QCOMPARE(m_dialogs.texts(), QStringList{QString::fromUtf8("A impressão digital só pode ser cadastrada quando\r\n"
                                                                  "o registro estiver sendo alterado.")});
        // The refusal is a 'C' dialog with only an OK button, not a system error.
        QCOMPARE(m_dialogs.shown().first().kind, QChar(u'C'));
        QCOMPARE(m_dialogs.shown().first().buttons, QList<int>{BtnOk});
        // On this refusal the button stays enabled, unlike after a failed enrolment.
        QVERIFY(settings.isHandButtonEnabled(Hand::Right));
        QVERIFY(!record.hasPendingChanges());
    }

    void failedEnrolment_data()
    {
        QTest::addColumn<QString>("socket");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("readerLeftOpen");
        QTest::addColumn<QString>("text");
        // The enrolment's deadline: short only where no finger comes, so that a fault the reader
        // sends never races it on a busy machine.
        QTest::addColumn<int>("enrolMs");
        const QString capture = QStringLiteral("Erro de captura.");
        const QString open = QString::fromUtf8("Falha na operação.");
        // Each row gives the socket, the queued commands, whether the test opens the reader first,
        // the expected message and the deadline. Reader faults and a missing finger show the
        // capture message; failing to open shows the operation message.
        QTest::newRow("reader error") << "reader.sock" << QStringList{"SCAN g", "ERROR 0"} << false << capture << 30000;
        QTest::newRow("unplugged") << "reader.sock" << QStringList{"UNPLUG"} << false << capture << 30000;
        QTest::newRow("no finger") << "reader.sock" << QStringList{} << false << capture << 500;
        QTest::newRow("reader does not open") << "missing/reader.sock" << QStringList{} << false << open << 500;
        QTest::newRow("reader already open") << "reader.sock" << QStringList{} << true << open << 500;
    }
    void failedEnrolment()
    {
        QFETCH(QString, socket);
        QFETCH(QStringList, commands);
        QFETCH(bool, readerLeftOpen);
        QFETCH(QString, text);
        QFETCH(int, enrolMs);
        m_station.useReader(socket);
        FprintDeadlines deadlines;
        deadlines.enrolMs = enrolMs;
        FingerprintEnrolment settings(m_dialogs, FprintEngine::factory(deadlines));
        QVERIFY(settings.createForScreen());
        if (readerLeftOpen)
            QCOMPARE(settings.engine()->open(), FingerprintCode::Ok);
        OperatorRecord record(m_local->database());
        QVERIFY(record.load(m_gabi));
        record.edit();
        if (!commands.isEmpty())
            m_reader->send(commands);
        QVERIFY(!settings.handButtonPressed(Hand::Left, record));
        // Every queued command is used, including none for the rows that queue nothing.
        QCOMPARE(m_reader->finish(), commands.size());
        QCOMPARE(m_dialogs.texts(), QStringList{text});
        // Failures use a system dialog.
        QVERIFY(m_dialogs.shown().first().system);
        QVERIFY(!record.hasPendingChanges());
        QVERIFY(!settings.isHandButtonEnabled(Hand::Left));   // disabled whatever the outcome
        // Only the pressed hand's button is disabled.
        QVERIFY(settings.isHandButtonEnabled(Hand::Right));
    }

    void settingsScreenWithoutReader()
    {
        // With no reader, createForScreen fails without a dialog; the error is shown only when a
        // hand button is pressed.
        m_reader.reset();   // no reader announced to libfprint
        FingerprintEnrolment settings(m_dialogs, FprintEngine::factory());
        QVERIFY(!settings.createForScreen());
        QVERIFY(m_dialogs.shown().isEmpty());   // the rest of the settings screen is usable

        OperatorRecord record(m_local->database());
        QVERIFY(record.load(m_gabi));
        record.edit();
        // The press then shows exactly one system error dialog that names libfprint, and the
        // button is disabled.
        QVERIFY(!settings.handButtonPressed(Hand::Right, record));
        QCOMPARE(m_dialogs.shown().size(), 1);
        QVERIFY(m_dialogs.shown().first().system);
        QCOMPARE(m_dialogs.shown().first().icon, SystemIcon::Error);
        QVERIFY2(m_dialogs.shown().first().text.contains(QStringLiteral("libfprint")), qPrintable(m_dialogs.texts().join('|')));
        QVERIFY(!record.hasPendingChanges());
        QVERIFY(!settings.isHandButtonEnabled(Hand::Right));
    }

    void cancelDiscardsTheEnrolment()
    {
        FingerprintEnrolment settings(m_dialogs, FprintEngine::factory());
        QVERIFY(settings.createForScreen());
        OperatorRecord record(m_local->database());
        QVERIFY(record.load(m_gabi));
        record.edit();
        m_reader->send(scans(QStringLiteral("gabi-right")));
        // Called directly instead of through handButtonPressed; the enrolment still lands in the
        // record.
        QVERIFY(settings.Cadastra_Digital(Hand::Right, record));
        m_reader->finish();
        // Cancel drops the enrolled values, so the post below writes no template and no USERID.
        record.cancel();
        QVERIFY(record.value("TEXTENCODEFIR").isNull());
        QVERIFY(record.post());
        QVERIFY(stored(m_gabi, "TEXTENCODEFIR").isNull());
        QVERIFY(stored(m_gabi, "USERID").isNull());
    }

    void newOperatorIsPostedFirstThenEnrolled()
    {
        const QDateTime now(QDate(2026, 3, 9), QTime(7, 30));
        // A fixed clock, so the ULTATUAL stamp written on post can be compared exactly.
        OperatorRecord record(m_local->database(), [now] { return now; });
        record.insert();
        QVERIFY(record.setValue("NOME", QStringLiteral("Hugo")));
        QVERIFY(record.setValue("ENABLED", true));
        // The code cannot be set by hand; post fills it from the database, giving a value above
        // Gabi's.
        QVERIFY(!record.setValue("COD_USUARIO", 99));   // the database numbers operators
        QString error;
        QVERIFY2(record.post(&error), qPrintable(error));
        const int hugo = record.value("COD_USUARIO").toInt();
        QVERIFY(hugo > m_gabi);
        QCOMPARE(stored(hugo, "ULTATUAL").toDateTime(), now);
        // A true ENABLED is stored as 1.
        QCOMPARE(stored(hugo, "ENABLED").toInt(), 1);

        FingerprintEnrolment settings(m_dialogs, FprintEngine::factory());
        QVERIFY(settings.createForScreen());
        // The new record is posted first and then edited, because insert mode refuses enrolment.
        record.edit();
        m_reader->send(scans(QStringLiteral("hugo-right")));
        QVERIFY(settings.handButtonPressed(Hand::Right, record));
        m_reader->finish();
        QVERIFY(record.post());
        // USERID takes the code the database assigned.
        QCOMPARE(stored(hugo, "USERID").toString(), QString::number(hugo));
    }
};

QTEST_GUILESS_MAIN(TestFingerprintEnrolment)
#include "tst_fingerprintenrolment.moc"
