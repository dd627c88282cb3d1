#pragma once

#include "records/ui/recordscreen.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace balvora {

class CheckList;
class UnproductiveHoursRecording;

// "Horas Improdutivas": the periods in which machines stood still, with the reason.
//
//   0 Operador   the record screens' operator page (RecordScreen)
//   1 Período    "Data de:" sDateEdit1, "até:" sDateEdit2, "Hora de:" sTimeEdit1, "até:"
//                sTimeEdit2 (dd/mm/aaaa and hh:mm, typed on the keypad sTouchKeyboard1);
//                "Anterior" sBitBtn3, "Próximo" sBitBtn4
//   2 Motivo     sDBGrid2 + sDBNavigator2; "Anterior" sBitBtn5, "Próximo" sBitBtn6
//   3 Recurso    check list sListView1; "Anterior" sBitBtn7, "Confirmar" sBitBtn8, "Fechar" sBitBtn9
//
// Connection state: sImage2 (connected), sImage1 (disconnected), sLabel3.
class THorasImprodFrm : public RecordScreen
{
    Q_OBJECT
public:
    enum Page { PageOperador, PagePeriodo, PageMotivo, PageRecurso };

    THorasImprodFrm(StationContext &context, FingerprintEngineFactory fingerprints, QWidget *parent = nullptr);
    ~THorasImprodFrm() override;

    static QString closeQuestion();
    static QString invalidPeriodMessage();

private:
    void buildPages();
    void resetPeriod();
    void operatorProximo();
    void periodProximo();
    void reasonProximo();
    void confirmar();

    std::unique_ptr<UnproductiveHoursRecording> m_recording;
    QLineEdit *m_dataIni = nullptr;
    QLineEdit *m_dataFim = nullptr;
    QLineEdit *m_horaIni = nullptr;
    QLineEdit *m_horaFim = nullptr;
    QueryRowsModel *m_reasons = nullptr;
    QTableView *m_reasonGrid = nullptr;
    QueryRowsModel *m_resources = nullptr;
    CheckList *m_resourceList = nullptr;
};

} // namespace balvora
