#pragma once

#include "records/ui/recordscreen.h"

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace balvora {

class ChoiceButton;
class TransferRecording;
struct TransferCostCentre;
struct TransferWarehouse;

// "Transferência de Produtos": a labelled product moves to a cost centre and a warehouse.
//
//   0 Operador                the record screens' operator page (RecordScreen)
//   1 Transferência Estoque   label field sEdit1 (at most 10 characters, aqua while it has the
//                             focus) with the letter keypad sTouchKeyboard1 (labels read
//                             "DM0000001"), cost centre sDBLookupComboBox1 and warehouse
//                             sDBLookupComboBox2 as the kit's choice buttons; "Confirmar"
//                             sBitBtn3, "Anterior" sBitBtn4 (back to page 0), "Fechar" sBitBtn5
//
// Connection state: sImage4 (connected), sImage3 (disconnected), sLabel4.
class TTransferenciaFrm : public RecordScreen
{
    Q_OBJECT
public:
    enum Page { PageOperador, PageTransferencia };

    TTransferenciaFrm(StationContext &context, FingerprintEngineFactory fingerprints, QWidget *parent = nullptr);
    ~TTransferenciaFrm() override;

    static QString closeQuestion();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTransferPage();
    void operatorProximo();
    void fillChoices();
    std::optional<TransferCostCentre> chosenCostCentre() const;
    std::optional<TransferWarehouse> chosenWarehouse() const;
    void confirmar();

    std::unique_ptr<TransferRecording> m_recording;
    QueryRowsModel *m_costCentreRows = nullptr;
    QueryRowsModel *m_warehouseRows = nullptr;
    QLineEdit *m_etiqueta = nullptr;
    ChoiceButton *m_costCentre = nullptr;
    ChoiceButton *m_warehouse = nullptr;
};

} // namespace balvora
