#pragma once

#include "records/ui/recordscreen.h"

#include <memory>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace balvora {

class CheckList;
class ServiceRequestRecording;

// "Solicitação de Serviços": maintenance work asked for an asset of the machine's cost centres.
//
//   0 Operador      the record screens' operator page (RecordScreen)
//   1 Solicitação   "Data:" sDateEdit1 (dd/mm/aaaa on the keypad sTouchKeyboard1), choice
//                   sRadioGroup1 " Tipo de Manutenção " (sRadioGroup1_Preventiva and
//                   sRadioGroup1_Corretiva, neither chosen at start); "Anterior" sBitBtn3,
//                   "Próximo" sBitBtn4, off until a kind is chosen
//   2 Área          sDBGrid2 + sDBNavigator2; "Anterior" sBitBtn5, "Próximo" sBitBtn6
//   3 Bem           sDBGrid3 + sDBNavigator3; "Anterior" sBitBtn7, "Próximo" sBitBtn8
//   4 Serviço       sDBGrid4 + sDBNavigator4; "Anterior" sBitBtn9, "Próximo" sBitBtn10
//   5 Tarefa        check list sListView1; "Anterior" sBitBtn11, "Confirmar" sBitBtn12,
//                   "Fechar" sBitBtn13
//
// Connection state: sImage2 (connected), sImage1 (disconnected), sLabel7.
class TSolicitServicosFrm : public RecordScreen
{
    Q_OBJECT
public:
    enum Page { PageOperador, PageSolicitacao, PageArea, PageBem, PageServico, PageTarefa };

    TSolicitServicosFrm(StationContext &context, FingerprintEngineFactory fingerprints, QWidget *parent = nullptr);
    ~TSolicitServicosFrm() override;

    static QString closeQuestion();
    static QString invalidDateMessage();

private:
    void buildPages();
    QTableView *addListPage(const QString &caption, const QString &header, QueryRowsModel *model, int number,
                            const char *backName, const char *nextName, Page back, void (TSolicitServicosFrm::*next)());
    void operatorProximo();
    void requestProximo();
    void areaProximo();
    void assetProximo();
    void serviceProximo();
    void confirmar();

    std::unique_ptr<ServiceRequestRecording> m_recording;
    QLineEdit *m_dataSolicitacao = nullptr;
    QButtonGroup *m_tipo = nullptr;
    QueryRowsModel *m_areas = nullptr;
    QueryRowsModel *m_assets = nullptr;
    QueryRowsModel *m_services = nullptr;
    QueryRowsModel *m_tasks = nullptr;
    QTableView *m_areaGrid = nullptr;
    QTableView *m_assetGrid = nullptr;
    QTableView *m_serviceGrid = nullptr;
    CheckList *m_taskList = nullptr;
};

} // namespace balvora
