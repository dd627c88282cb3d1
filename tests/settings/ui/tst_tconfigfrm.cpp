// "Configurações Gerais" driven through its named controls: loading the configuration file,
// saving only what changed, refusing bad entries and an unwritable file without losing them, the
// schedule page, the tare panel, the remote check of "Integração", the scale test against the
// simulator on a PTY and enrolment on libfprint's virtual reader.
#include "data/pesagemtable.h"
#include "support/rowfactory.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"
#include "data/tdm1.h"
#include "devices/fingerprintfixture.h"
#include "devices/indicatorlibrary.h"
#include "foundation/profilefile.h"
#include "foundation/textutils.h"
#include "records/transferrecording.h"
#include "settings/resendtexts.h"
#include "settings/ui/tconfigfrm.h"
#include "support/pgpasswordstandin.h"
#include "support/scalepty.h"
#include "support/datastation.h"
#include "support/screencontrols.h"
#include "support/waitfor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace balvora;
using namespace balvora::test;

namespace {

struct Station : DataStation<FingerprintStation>
{
    IndicatorLibrary indicator{IndicatorLibrary::defaultFileName()};

    QPointer<TConfigFrm> open(FingerprintEngineFactory fingerprints = {})
    {
        auto *w = new TConfigFrm(context, SettingsScreenDevices{std::move(fingerprints), indicator});
        w->show();
        return w;
    }

    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QLineEdit *edit(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }

void setText(QWidget *w, const char *name, const QString &text)
{
    QLineEdit *e = edit(w, name);
    e->selectAll();
    e->clear();
    QTest::keyClicks(e, text);
}

} // namespace

class TestConfigFrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheFile()
    {
        Station s;
        QVERIFY(s.openLocal());
        QVERIFY(s.config.writeString("MAQUINA", "CENTRO_CUSTO2", "3102"));
        QVERIFY(s.config.writeString("BALANCA", "PortName", "COM4"));
        QVERIFY(s.config.writeInteger("MAQUINA", "TARA", 4));
        QPointer<TConfigFrm> w = s.open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Configurações Gerais"));
        auto *tabs = child<QTabWidget>(w, "sPageControl1");
        QCOMPARE(tabs->count(), 8);
        QCOMPARE(tabs->tabText(0), QStringLiteral(" Base de Dados "));
        QCOMPARE(tabs->tabText(6), QStringLiteral("Integração"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(edit(w, "sEdit3")->text(), "3");
        QCOMPARE(edit(w, "sEdit12")->text(), "3102");
        QCOMPARE(edit(w, "sCurrencyEdit1")->text(), "5,00");
        QCOMPARE(child<QComboBox>(w, "sComboBox1")->currentText(), "COM4");
        QVERIFY(child<QRadioButton>(w, "sRadioGroup6_Outro")->isChecked());
        QVERIFY(!child<QWidget>(w, "sPanel4")->isHidden());
        // Secrets are masked: the settings password and the connection texts' passwords.
        QCOMPARE(edit(w, "sEdit10")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit(w, "sEdit10")->text(), "60718");
        QVERIFY(edit(w, "sEdit1")->text().endsWith("Password=********"));
        QVERIFY(!edit(w, "sEdit11")->text().contains("8207916"));
        QVERIFY(!child<QCheckBox>(w, "sCheckBox2")->isEnabled());
        QVERIFY(child<QCheckBox>(w, "sCheckBox7")->isHidden());
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }

    // The build that runs is shown at the foot of the screen, as the program was told it.
    void showsTheVersion()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.42+g0123abcde"));
        Station s;
        QVERIFY(s.openLocal());
        QPointer<TConfigFrm> w = s.open();
        QCOMPARE(child<QLabel>(w, "VersaoLabel")->text(), QStringLiteral("Versão 1.0.42+g0123abcde"));
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }

    // A changed ID_MAQUINA is written, and only it: every other line of the file stays.
    void savesOnlyWhatChanged()
    {
        Station s;
        QVERIFY(s.openLocal());
        QPointer<TConfigFrm> w = s.open();
        const QByteArray before = s.bytes();
        setText(w, "sEdit4", "K7");
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn1"));
        QCOMPARE(s.dialogs.texts().last(), QStringLiteral("Deseja Salvar as Configurações?"));
        QVERIFY(waitFor([&] { return w.isNull(); }));
        QByteArray expected = before;
        expected.replace("ID_MAQUINA=ZQ", "ID_MAQUINA=K7");
        QCOMPARE(s.bytes(), expected);
        // What the weighing screens read at their next weighing.
        QCOMPARE(s.config.readString("MAQUINA", "ID_MAQUINA", {}), "K7");
    }

    // Opening the screen and pressing "Salvar" without touching anything leaves the file byte for
    // byte as it was, values the controls cannot show exactly included (three decimals behind a
    // two-decimal field, a thousands point, a code longer than its two-character field).
    void salvarUntouchedKeepsTheFileByteForByte()
    {
        Station s;
        QVERIFY(s.openLocal());
        QVERIFY(s.config.writeString("MAQUINA", "DESVIO_PADRAO", "0,125"));
        QVERIFY(s.config.writeString("BALANCA", "Peso_Minimo", "5,005"));
        QVERIFY(s.config.writeString("MAQUINA", "LIM_QTD_APONT", "1.000,5"));
        QVERIFY(s.config.writeString("MAQUINA", "ID_MAQUINA", "ZQ1"));
        QVERIFY(s.config.writeString("BANCO_DADOS", "ConnectString_Remoto",
                                     "Provider Name=SQL Server;Data Source=erp.plant;Port=5432;User ID=sa;Pwd=S3nhaERP"));
        const QByteArray before = s.bytes();
        QPointer<TConfigFrm> w = s.open();
        QCOMPARE(edit(w, "sCurrencyEdit5")->text(), "0,13");
        QCOMPARE(edit(w, "sEdit4")->text(), "ZQ");
        QVERIFY(!edit(w, "sEdit2")->text().contains("S3nhaERP"));
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn1"));
        QVERIFY(waitFor([&] { return w.isNull(); }));
        QCOMPARE(s.dialogs.texts(), QStringList{"Deseja Salvar as Configurações?"});
        QCOMPARE(s.bytes(), before);
    }

    // The ERP host and port changed on the screen with the password still masked: "Salvar" is
    // refused with the field named, the file stays as it was and the stand-in server the new text
    // points at hears nothing, then or at the station's next connection.
    void maskedPasswordIsNotSentToAnotherHost()
    {
        Station s;
        QVERIFY(s.openLocal());
        PgPasswordStandIn standIn;
        QVERIFY(standIn.listening());
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 closedPort = closed.serverPort();
        closed.close();
        const QString stored = QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=erp;"
                                              "User ID=balvora;Password=Armazenada1")
                                   .arg(closedPort);
        QVERIFY(s.config.writeString("BANCO_DADOS", "ConnectString_Remoto", stored));
        const QByteArray before = s.bytes();
        QPointer<TConfigFrm> w = s.open();
        QString shown = edit(w, "sEdit2")->text();
        QVERIFY(shown.endsWith(";Password=********"));
        QVERIFY(shown.contains(QStringLiteral("Data Source=127.0.0.1;Port=%1").arg(closedPort)));
        shown.replace(QStringLiteral("Data Source=127.0.0.1;Port=%1").arg(closedPort),
                      QStringLiteral("Data Source=localhost;Port=%1").arg(standIn.port()));
        setText(w, "sEdit2", shown);
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn1"));
        QVERIFY(!w.isNull());
        const ScriptedDialogs::Shown &refusal = s.dialogs.shown().last();
        QCOMPARE(refusal.kind, u'E');
        QVERIFY2(refusal.text.contains("Connection String Banco Nerb (Remoto):") && refusal.text.contains("\"Data Source\"")
                     && refusal.text.contains("Digite a senha novamente"),
                 qPrintable(refusal.text));
        QCOMPARE(s.bytes(), before);
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));

        // The station's next connection (start-up, reconnect, resend) reads the file.
        s.dm.UniConnection_Remoto.setConnectionText(s.config.readString("BANCO_DADOS", "ConnectString_Remoto", {}));
        s.dm.UniConnection_Remoto.setLoginTimeout(2);
        QVERIFY(!s.dm.UniConnection_Remoto.open());
        QCOMPARE(standIn.connections(), 0);
        QCOMPARE(standIn.passwords(), QStringList());
    }

    // The script folder's chooser browses and chooses, and nothing else: no new folder, no
    // renaming, no deleting, no dropping into it.
    void folderChooserOnlyChooses()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("scripts")));
        QPointer<QFileDialog> dialog = TConfigFrm::scriptFolderChooser(nullptr, root.path());
        QVERIFY(dialog->testOption(QFileDialog::ReadOnly));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        QVERIFY(model->isReadOnly());
        const QModelIndex scripts = model->index(root.filePath(QStringLiteral("scripts")));
        QVERIFY(!(model->flags(scripts) & Qt::ItemIsEditable));
        QVERIFY(!(model->flags(model->index(root.path())) & Qt::ItemIsDropEnabled));
        auto *newFolder = dialog->findChild<QWidget *>(QStringLiteral("newFolderButton"));
        QVERIFY(newFolder);
        QVERIFY(!newFolder->isEnabled());
        for (const char *name : {"qt_new_folder_action", "qt_rename_action", "qt_delete_action"}) {
            auto *action = dialog->findChild<QAction *>(QLatin1String(name));
            QVERIFY2(action, name);
            QVERIFY2(!action->isEnabled(), name);
        }
        QVERIFY(!dialog->findChild<QAction *>(QStringLiteral("qt_new_folder_action"))->isVisible());
        dialog->close();
        QVERIFY(waitFor([&] { return dialog.isNull(); }));
        QCOMPARE(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"scripts"});
    }

    void salvarAnsweredNaoClosesWithoutWriting()
    {
        Station s;
        QVERIFY(s.openLocal());
        QPointer<TConfigFrm> w = s.open();
        const QByteArray before = s.bytes();
        setText(w, "sEdit4", "K7");
        s.dialogs.answer({false});
        QVERIFY(click(w, "sBitBtn1"));
        QVERIFY(waitFor([&] { return w.isNull(); }));
        QCOMPARE(s.bytes(), before);
    }

    // A bad "Nº Leitura" used to stop the save half-way and close the window: now nothing is
    // written, the message names the field and the window stays with the entries.
    void badEntryKeepsTheWindow()
    {
        Station s;
        QVERIFY(s.openLocal());
        QPointer<TConfigFrm> w = s.open();
        const QByteArray before = s.bytes();
        setText(w, "sEdit4", "K7");
        setText(w, "sEdit3", "tres");
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn1"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(s.dialogs.texts().last().contains("\"Nº Leitura:\""));
        QCOMPARE(s.dialogs.shown().last().kind, QChar(u'E'));
        QCOMPARE(child<QTabWidget>(w, "sPageControl1")->currentIndex(), int(TConfigFrm::TabBalanca));
        QCOMPARE(s.bytes(), before);
        QCOMPARE(edit(w, "sEdit4")->text(), "K7");
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }

    void unwritableFileKeepsTheWindow()
    {
        Station s;
        QVERIFY(s.openLocal());
        QPointer<TConfigFrm> w = s.open();
        setText(w, "sEdit4", "K7");
        QVERIFY(QFile::remove(s.path()));
        QVERIFY(QDir().mkdir(s.path()));
        s.dialogs.clear();
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn1"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY2(s.dialogs.texts().last().contains(s.path()), qPrintable(s.dialogs.texts().join(" | ")));
        QCOMPARE(edit(w, "sEdit4")->text(), "K7");
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }

    void cancelarReloads()
    {
        Station s;
        QVERIFY(s.openLocal());
        QPointer<TConfigFrm> w = s.open();
        setText(w, "sEdit4", "K7");
        s.dialogs.answer({false});
        QVERIFY(click(w, "sBitBtn2"));
        QCOMPARE(edit(w, "sEdit4")->text(), "K7");
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn2"));
        QCOMPARE(s.dialogs.texts().last(), QStringLiteral("Deseja Cancelar as Configurações?"));
        QCOMPARE(edit(w, "sEdit4")->text(), "ZQ");
        QVERIFY(w->isVisible());
        QVERIFY(click(w, "sBitBtn3"));
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }

    void corteHidesAndUnticksOutro()
    {
        Station s;
        QVERIFY(s.openLocal());
        QVERIFY(s.config.writeInteger("MAQUINA", "TARA", 4));
        QVERIFY(s.config.writeBool("MAQUINA_TARA_OUTRO", "CAIXA", true));
        QPointer<TConfigFrm> w = s.open();
        QVERIFY(child<QCheckBox>(w, "sCheckBox3")->isChecked());
        QVERIFY(click(w, "sRadioGroup6_Corte"));
        QVERIFY(child<QWidget>(w, "sPanel4")->isHidden());
        QVERIFY(!child<QCheckBox>(w, "sCheckBox3")->isChecked());
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn1"));
        QVERIFY(waitFor([&] { return w.isNull(); }));
        QCOMPARE(s.config.readString("MAQUINA_TARA_OUTRO", "CAIXA", {}), "0");
        QCOMPARE(s.config.readString("MAQUINA", "TARA", {}), "3");
    }

    // "Atualizar Tabelas" with the folder as saved: a missing folder is told, an empty one does
    // nothing, "Não" does nothing, "Sim" runs the scripts, tells the success and closes.
    void atualizarTabelas()
    {
        Station s;
        QVERIFY(s.openLocal());
        const QString folder = s.dir.filePath("scripts") + QLatin1Char('/');
        QVERIFY(s.config.writeString("BANCO_DADOS", "Caminho_Script", folder));
        QPointer<TConfigFrm> w = s.open();
        QVERIFY(click(w, "sBitBtn5"));
        QCOMPARE(s.dialogs.texts().last(), QStringLiteral("O Diretório selecionado nas configurações não existe.\r\n"
                                                          "Favor verificar as configurações e tente novamente."));
        QVERIFY(QDir().mkpath(folder));
        s.dialogs.clear();
        QVERIFY(click(w, "sBitBtn5"));
        QVERIFY(s.dialogs.shown().isEmpty());
        QFile script(folder + "01.sql");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("create table novo_t (id integer); insert into novo_t values (7);");
        script.close();
        s.dialogs.answer({false});
        QVERIFY(click(w, "sBitBtn5"));
        QVERIFY(QFile::exists(folder + "01.sql"));
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn5"));
        QCOMPARE(s.dialogs.texts().last(), QStringLiteral("O banco de dados foi atualizado com sucesso!"));
        QVERIFY(waitFor([&] { return w.isNull(); }));
        QSqlQuery q(s.dm.UniConnection_Local.database());
        QVERIFY(q.exec("select id from novo_t") && q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        QCOMPARE(QDir(folder + "movido").entryList(QDir::Files).size(), 1);
    }

    // "Atualizar Tabelas" with a script that fails inside its own transaction: the failure is told
    // with the script's name, the screen stays, and a weighing the station stores afterwards is
    // still in station.db after the station is restarted.
    void atualizarTabelasFailedScriptKeepsLaterWeighings()
    {
        Station s;
        QVERIFY(s.openLocal());
        const QString folder = s.dir.filePath("scripts") + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(s.config.writeString("BANCO_DADOS", "Caminho_Script", folder));
        QFile script(folder + "01.sql");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("BEGIN; create table t1(x int); insert into no_such_table values (1); COMMIT;");
        script.close();
        QPointer<TConfigFrm> w = s.open();
        s.dialogs.answer({true});
        QVERIFY(click(w, "sBitBtn5"));
        QCOMPARE(s.dialogs.texts().mid(1), (QStringList{"Falha na operação.\r\nScript 01.sql: o banco de dados recusou um dos comandos.",
                                                       "A atualização do banco de dados não foi concluída: 1 de 1 scripts falharam.\r\n"
                                                       "Verifique os scripts e tente novamente."}));
        QVERIFY(!w.isNull());

        PesagemTable(s.dm.UniConnection_Local.database())
            .insert(fullRow(PesagemTable::layout(), {{QStringLiteral("ETIQUETA_ORV"), QStringLiteral("ZQ0000001")},
                                                     {QStringLiteral("CCUSTO"), QStringLiteral("3101     ")}}));
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
        s.dm.UniConnection_Local.close();   // the station ends
        QVERIFY(s.openLocal());              // and starts again
        QSqlQuery q(s.dm.UniConnection_Local.database());
        QVERIFY(q.exec("select count(*) from pesagem_orv where etiqueta_orv = 'ZQ0000001'") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(!q.exec("select count(*) from t1"));
    }

    void schedulePage()
    {
        Station s;
        QVERIFY(s.openLocal());
        QVERIFY(s.config.writeBool("Quarta", "05:00", true));
        QPointer<TConfigFrm> w = s.open();
        auto *pages = child<QStackedWidget>(w, "sPageControl2");
        QVERIFY(click(w, "sBitBtn8"));
        QCOMPARE(pages->currentIndex(), 1);
        auto *day = child<QComboBox>(w, "sComboBox3");
        auto *hours = child<QListWidget>(w, "sCheckListBox1");
        QCOMPARE(day->currentIndex(), -1);
        QCOMPARE(hours->count(), 24);
        QVERIFY(click(w, "sBitBtn10"));   // no weekday chosen: told, nothing written
        QVERIFY(s.dialogs.texts().last().contains("dia da semana"));
        day->setCurrentIndex(3);          // Quarta
        QCOMPARE(hours->item(5)->checkState(), Qt::Checked);
        QCOMPARE(hours->item(6)->checkState(), Qt::Unchecked);
        hours->item(22)->setCheckState(Qt::Checked);
        QVERIFY(click(w, "sBitBtn10"));
        QCOMPARE(s.config.readString("Quarta", "22:00", {}), "1");
        QCOMPARE(s.config.readString("Quinta", "22:00", {}), "0");
        day->setCurrentIndex(4);
        QCOMPARE(hours->item(22)->checkState(), Qt::Unchecked);
        QVERIFY(click(w, "sBitBtn9"));
        QCOMPARE(pages->currentIndex(), 0);
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }

    void integrationTab()
    {
        Station s;
        QVERIFY(s.openLocal());
        QPointer<TConfigFrm> w = s.open();
        auto *tabs = child<QTabWidget>(w, "sPageControl1");
        // Off line: the message and back to the first tab.
        tabs->setCurrentIndex(TConfigFrm::TabIntegracao);
        QCOMPARE(s.dialogs.texts().last(), TConfigFrm::remoteOfflineMessage());
        QCOMPARE(tabs->currentIndex(), 0);
        // On line: the tab stays, with its two sub-tabs and their resend panels.
        s.dm.UniConnection_Remoto.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=%1/erp.db").arg(s.dir.path()));
        QVERIFY(s.dm.UniConnection_Remoto.open());
        s.dialogs.clear();
        tabs->setCurrentIndex(TConfigFrm::TabIntegracao);
        QCOMPARE(tabs->currentIndex(), int(TConfigFrm::TabIntegracao));
        QVERIFY(s.dialogs.shown().isEmpty());
        QWidget *producao = w->integrationPage(ResendTable::Producao);
        QWidget *perdas = w->integrationPage(ResendTable::Perdas);
        QCOMPARE(producao->objectName(), "integracaoProducao");
        QCOMPARE(perdas->objectName(), "integracaoPerdas");
        QVERIFY(qobject_cast<QVBoxLayout *>(producao->layout()));
        QVERIFY(qobject_cast<QVBoxLayout *>(perdas->layout()));
        auto *inner = child<QTabWidget>(w, "sPageControl3");
        QCOMPARE(inner->tabText(0), QStringLiteral(" Produção "));
        QCOMPARE(inner->tabText(1), QStringLiteral(" Perdas "));
        QCOMPARE(inner->tabText(2), QStringLiteral(" Transferências "));
        QCOMPARE(inner->tabText(3), QStringLiteral(" Horas Improdutivas "));
        QCOMPARE(inner->tabText(4), QStringLiteral(" Solicitações "));
        QCOMPARE(w->integrationPage(ResendTable::Transferencias)->objectName(), "integracaoTransferencias");
        QCOMPARE(w->integrationPage(ResendTable::HorasImprodutivas)->objectName(), "integracaoHorasImprodutivas");
        QCOMPARE(w->integrationPage(ResendTable::Solicitacoes)->objectName(), "integracaoSolicitacoes");
        // The filter takes the fields as they stand, saved or not.
        setText(w, "sEdit8", "02");
        setText(w, "sEdit4", "K7");
        const ResendFilter filter = w->unsavedResendFilter();
        QCOMPARE(filter.filial, "02");
        QCOMPARE(filter.idMaquina, "K7");
        QCOMPARE(filter.centro1, "3101");
        // Empty centres go to the list as written; the list binds them as the resend command does.
        QCOMPARE(filter.centro2, "");
        QCOMPARE(filter.centro3, "");
        // Each sub-tab's panel lists by those unsaved fields; the rows carry the cost centre as the
        // ERP's order list gives it, padded to nine characters.
        for (const QString idMaquina : {"K7", "Z9"}) {
            PesagemTable(s.dm.UniConnection_Local.database())
                .insert(fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", idMaquina + "00001"}, {"FILIAL", "02"},
                                                       {"ID_MAQUINA", idMaquina}, {"CCUSTO", "3101     "}, {"STATUS_BD", 0}}));
        }
        QVERIFY(click(w, "sButton5"));
        auto *grid = child<QTableView>(producao, "sDBGrid2");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("K700001"));
        QVERIFY(child<QTableView>(perdas, "sDBGrid3"));

        // " Transferências ": a transfer kept pending when its remote copy failed is listed by the
        // unsaved fields and sent with its own moment.
        QSqlDatabase erp = s.dm.UniConnection_Remoto.database();
        QString error;
        QVERIFY2(LocalSchema::ensure(erp, &error), qPrintable(error));
        TransferInputs in;
        in.costCentre = TransferCostCentre{QStringLiteral("310101001"), QStringLiteral("EXTRUSÃO")};
        in.warehouse = TransferWarehouse{QStringLiteral("01"), QStringLiteral("310101002"), QStringLiteral("03"),
                                         QStringLiteral("EXPEDIÇÃO"), QStringLiteral("ARMAZÉM 03")};
        in.operador = QStringLiteral("JOÃO");
        const QDateTime moment(QDate(2026, 12, 12), QTime(22, 10, 0));
        for (const QString idMaquina : {"K7", "Z9"}) {
            in.etiqueta = idMaquina + "00042";
            QVariantHash row = TransferRecording::row(in, QStringLiteral("02"), idMaquina, moment);
            row.insert(QStringLiteral("STATUS_BD"), QStringLiteral("0"));
            TableWriter(s.dm.UniConnection_Local.database(), tables::transferenciaOrv()).insert(row);
        }
        inner->setCurrentIndex(2);
        QWidget *transfers = w->integrationPage(ResendTable::Transferencias);
        QVERIFY(click(w, "sButton9"));
        auto *transferGrid = child<QTableView>(transfers, "sDBGrid5");
        QCOMPARE(transferGrid->model()->rowCount(), 1);
        QCOMPARE(transferGrid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Etiqueta"));
        QCOMPARE(transferGrid->model()->index(0, 0).data().toString(), QStringLiteral("K700042"));
        s.dialogs.clear();
        QVERIFY(click(w, "sButton10"));
        QCOMPARE(s.dialogs.texts(), QStringList{resendtexts::Success});
        QSqlQuery copy(erp);
        QVERIFY(copy.exec(QStringLiteral("select ETIQUETA, ID_MAQUINA, ULTATUAL, STATUS_BD from transferencia_orv")));
        QVERIFY(copy.next());
        QCOMPARE(copy.value(0).toString(), QStringLiteral("K700042"));
        QCOMPARE(copy.value(2).toDateTime(), moment);
        QCOMPARE(copy.value(3).toString(), QStringLiteral("3"));
        QVERIFY(!copy.next());
        QSqlQuery marked(s.dm.UniConnection_Local.database());
        QVERIFY(marked.exec(QStringLiteral("select ID_MAQUINA, STATUS_BD from transferencia_orv order by ID_MAQUINA")));
        QVERIFY(marked.next());
        QCOMPARE(marked.value(1).toString(), QStringLiteral("3"));
        QVERIFY(marked.next());
        QCOMPARE(marked.value(1).toString(), QStringLiteral("0"));   // the other station's
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }

    // "Checar Balança" with the screen's values against the scale simulator on a PTY.
    void scaleTest()
    {
        Station s;
        QVERIFY(s.openLocal());
        ScalePty pty;
        QVERIFY2(pty.start(), qPrintable(pty.error()));
        QVERIFY2(pty.startSimulator({"--model", "0", "--weight", "125", "--precisao", "2", "--rate", "20"}), qPrintable(pty.error()));
        QVERIFY(s.config.writeString("BALANCA", "PortName", pty.stationEnd()));
        QPointer<TConfigFrm> w = s.open();
        QCOMPARE(child<QComboBox>(w, "sComboBox1")->currentText(), pty.stationEnd());
        // Unsaved values count: the precision chosen on the screen, two readings.
        QVERIFY(click(w, "sRadioGroup4_DISPLAY x 0.1"));
        setText(w, "sEdit3", "2");
        QVERIFY(click(w, "sButton1"));
        QCOMPARE(edit(w, "sCurrencyEdit6")->text(), "125");
        QVERIFY2(s.dialogs.shown().isEmpty(), qPrintable(s.dialogs.texts().join(" | ")));

        // A cycle count the station would refuse reads nothing.
        setText(w, "sEdit3", "x");
        QVERIFY(click(w, "sButton1"));
        QVERIFY(edit(w, "sCurrencyEdit6")->text().isEmpty());
        QVERIFY(s.dialogs.texts().last().contains("Nº Leitura:"));

        // A port that does not open.
        s.dialogs.clear();
        setText(w, "sEdit3", "1");
        child<QComboBox>(w, "sComboBox1")->setCurrentText("COM9");
        child<QComboBox>(w, "sComboBox1")->setCurrentIndex(8);
        QVERIFY(click(w, "sButton1"));
        QCOMPARE(s.dialogs.texts(), QStringList{"Porta não identificada.\n\rVerifique as configurações da balança!"});
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }

    // The operator tab: insert and post a new operator, then edit it and enrol the right hand on
    // the virtual reader; the template reaches the database when the record is posted.
    void operatorsAndEnrolment()
    {
        Station s;
        QVERIFY(s.openLocal());
        s.useReader(QStringLiteral("reader.sock"));
        QPointer<TConfigFrm> w = s.open(FprintEngine::factory());
        auto *grid = child<QTableView>(w, "sDBGrid1");
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(!child<QWidget>(w, "sPanel2")->isEnabled());

        QVERIFY(click(w, "sDBNavigator1_Insert"));
        QVERIFY(child<QWidget>(w, "sPanel2")->isEnabled());
        setText(w, "DBEdit1", "Gabi");
        // While inserting, a hand button only tells that the record must be edited.
        QVERIFY(click(w, "sBitBtn6"));
        QVERIFY(s.dialogs.texts().last().startsWith("A impressão digital só pode ser cadastrada"));
        QVERIFY(click(w, "sDBNavigator1_Post"));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), "Gabi");
        QVERIFY(!child<QWidget>(w, "sPanel2")->isEnabled());

        QVERIFY(click(w, "sDBNavigator1_Edit"));
        QStringList scans;
        for (int i = 0; i < 5; ++i)
            scans << QStringLiteral("SCAN gabi-right");
        s.reader->send(scans);
        QVERIFY(click(w, "sBitBtn6"));
        s.reader->finish();
        QVERIFY(!child<QAbstractButton>(w, "sBitBtn6")->isEnabled());
        QVERIFY(child<QAbstractButton>(w, "sBitBtn7")->isEnabled());
        QSqlQuery q(s.dm.UniConnection_Local.database());
        QVERIFY(q.exec("select TEXTENCODEFIR from usuario") && q.next());
        QVERIFY(q.value(0).isNull());   // pending until posted
        QVERIFY(click(w, "sDBNavigator1_Post"));
        QVERIFY(q.exec("select TEXTENCODEFIR, USERID, COD_USUARIO from usuario") && q.next());
        QVERIFY(!q.value(0).toString().isEmpty());
        QCOMPARE(q.value(1).toString(), q.value(2).toString());

        // Removal asks first.
        s.dialogs.answer({true});
        QVERIFY(click(w, "sDBNavigator1_Delete"));
        QVERIFY(s.dialogs.texts().last().contains("Gabi"));
        QCOMPARE(grid->model()->rowCount(), 0);
        w->close();
        QVERIFY(waitFor([&] { return w.isNull(); }));
    }
};

QTEST_MAIN(TestConfigFrm)
#include "tst_tconfigfrm.moc"
