/*
 * Checks which notice each fingerprint screen shows, and whether it appears as a system dialog or
 * as the station's own box, for reader states the virtual reader cannot produce. A scripted engine
 * factory gives OperatorConfirmation or FingerprintEnrolment an engine whose search status and
 * close result the test chooses. initTestCase opens the station's local database once and inserts
 * one operator. init then empties the scripted dialogs before every test, so each comparison sees
 * only that test's notices.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "devices/fingerprintenrolment.h"
#include "devices/fingerprintfixture.h"
#include "devices/fingerprintmessages.h"
#include "devices/operatorconfirmation.h"
#include "devices/operatorlist.h"
#include "foundation/stationconfig.h"
#include "support/teststation.h"

using namespace balvora;
using namespace balvora::test;

Q_DECLARE_METATYPE(FingerprintScreen)

namespace {

// Stands in for a reader in the two states libfprint's virtual reader cannot be put in on demand:
// a reader that can neither identify nor verify, and one that fails to close. Every other step
// answers as a reader that identified user 7.
class FaultyEngine : public FingerprintEngine
{
public:
    // Reported by searchStatus on every call; NotSupported makes the screens report a failed
    // search module.
    FingerprintCode search = FingerprintCode::Ok;
    // Reported by close; DeviceError makes proximo fail on closing the reader.
    FingerprintCode closing = FingerprintCode::Ok;

    FingerprintCode searchStatus() const override { return search; }
    FingerprintCode open() override { return FingerprintCode::Ok; }
    FingerprintCode close() override { return closing; }
    FingerprintCode addTemplate(const QString &, int) override { return FingerprintCode::Ok; }
    std::optional<FingerprintTemplateInfo> lastAdded() const override { return std::nullopt; }
    void prepareEnrolment() override {}
    FingerprintCode capture() override { return FingerprintCode::Ok; }
    // Writes 7 through userId without a null check, so any caller must pass a valid pointer.
    FingerprintCode identify(int *userId) override
    {
        *userId = 7;
        return FingerprintCode::Ok;
    }
    // Enrolment never succeeds with this engine.
    FingerprintCode enrol(int) override { return FingerprintCode::DeviceError; }
    QString enrolledTemplate() const override { return {}; }
    QString lastErrorDetail() const override { return QStringLiteral("scripted"); }
};

// Each call of the returned factory builds a new engine from the two codes captured by value, so
// one factory can serve several screens. Its QString pointer argument is ignored.
FingerprintEngineFactory faulty(FingerprintCode search, FingerprintCode closing = FingerprintCode::Ok)
{
    return [search, closing](QString *) -> std::unique_ptr<FingerprintEngine> {
        auto engine = std::make_unique<FaultyEngine>();
        engine->search = search;
        engine->closing = closing;
        return engine;
    };
}

} // namespace

// Which notice each screen shows, and where, for the reader states the virtual reader cannot
// produce.
class TestFingerprintNotices : public QObject
{
    Q_OBJECT

private:
    FingerprintStation m_station;
    // These members are declared after m_station and so are initialised after it, which makes
    // binding them to its members valid.
    QTemporaryDir &m_dir = m_station.dir;
    ScriptedDialogs &m_dialogs = m_station.dialogs;
    StationConfig *m_config = &m_station.config;
    Connection *m_local = &m_station.local;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_station.openLocal(&error), qPrintable(error));
        QVERIFY(insertOperator(m_local->database(), {QStringLiteral("Ana"), QStringLiteral("7"), QStringLiteral("x"), QVariant()}) > 0);
    }
    // Without this, texts() would still hold the notices of earlier rows and tests.
    void init() { m_dialogs.clear(); }

    void searchModuleNotice_data()
    {
        QTest::addColumn<FingerprintScreen>("screen");
        // True when the notice raised by createForScreen is the station's box rather than a system
        // dialog (the test compares against !system). For example, Production expects a station
        // box on create and a system dialog on load.
        QTest::addColumn<bool>("stationDialogOnCreate");
        QTest::addColumn<bool>("stationDialogOnLoad");
        QTest::newRow("production") << FingerprintScreen::Production << true << false;
        QTest::newRow("loss") << FingerprintScreen::Loss << false << false;
        QTest::newRow("transfer") << FingerprintScreen::Transfer << false << false;
        QTest::newRow("unproductive hours") << FingerprintScreen::UnproductiveHours << false << true;
        QTest::newRow("service requests") << FingerprintScreen::ServiceRequests << false << true;
    }
    void searchModuleNotice()
    {
        QFETCH(FingerprintScreen, screen);
        QFETCH(bool, stationDialogOnCreate);
        QFETCH(bool, stationDialogOnLoad);
        OperatorList list(m_local->database(), operatorQuery(screen, m_local->engine()));
        QVERIFY(list.open());
        OperatorConfirmation confirmation(screen, m_dialogs, *m_config, faulty(FingerprintCode::NotSupported), list);
        QVERIFY(confirmation.createForScreen());   // the screen goes on
        QVERIFY(confirmation.Carregar_Dados_Digital());
        // One notice comes from createForScreen and one from Carregar_Dados_Digital, with
        // identical text.
        QCOMPARE(m_dialogs.texts(), (QStringList{"Search module init failed !", "Search module init failed !"}));
        QCOMPARE(!m_dialogs.shown().at(0).system, stationDialogOnCreate);
        QCOMPARE(!m_dialogs.shown().at(1).system, stationDialogOnLoad);
        // System dialogs must carry the Information icon. Station boxes must be kind 'E' with only
        // an OK button.
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown()) {
            if (shown.system) {
                QCOMPARE(shown.icon, SystemIcon::Information);
            } else {
                QCOMPARE(shown.kind, QChar(u'E'));
                QCOMPARE(shown.buttons, QList<int>{BtnOk});
            }
        }
    }

    void settingsScreenNoticeIsAPlainBox()
    {
        // The settings screen raises exactly one notice, and it is always a system dialog.
        FingerprintEnrolment settings(m_dialogs, faulty(FingerprintCode::NotSupported));
        QVERIFY(settings.createForScreen());
        QCOMPARE(m_dialogs.texts(), QStringList{"Search module init failed !"});
        QVERIFY(m_dialogs.shown().first().system);
    }

    void readerThatDoesNotClose()
    {
        OperatorList list(m_local->database(), operatorQuery(FingerprintScreen::Loss, m_local->engine()));
        QVERIFY(list.open());
        OperatorConfirmation confirmation(FingerprintScreen::Loss, m_dialogs, *m_config,
                                          faulty(FingerprintCode::Ok, FingerprintCode::DeviceError), list);
        QVERIFY(m_config->writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 0));
        // proximo reports failure when the reader will not close.
        QVERIFY(!confirmation.proximo());
        QCOMPARE(m_dialogs.texts(),
                 QStringList{QString::fromUtf8("Erro ao fechar Dispositivo Biométrico, favor informar a ORV Software")});
        QCOMPARE(m_dialogs.shown().first().kind, QChar(u'E'));
    }
};

// Runs without a GUI. The moc include is needed because Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFingerprintNotices)
#include "tst_fingerprintnotices.moc"
