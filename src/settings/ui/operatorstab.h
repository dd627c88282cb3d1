#pragma once

#include "data/stationcontext.h"
#include "devices/fingerprintengine.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace balvora {

class FingerprintEnrolment;
class OperatorList;
class OperatorRecord;

// The tab " Operador " of "Configurações Gerais": the station's operators in `sDBGrid1` with the
// navigator `sDBNavigator1` below ("Incluir", "Alterar", "Gravar", "Cancelar", "Excluir", named
// `sDBNavigator1_Insert`, `_Edit`, `_Post`, `_Cancel`, `_Delete`), and beside it the record panel
// `sPanel2`: "Nome:" `DBEdit1`, "Ativo" `sDBCheckBox1`, and the hand buttons "  Mão Direita"
// `sBitBtn6` and "  Mão Esquerda" `sBitBtn7`, which enrol a finger while the record is edited.
// The panel takes entries only while a record is inserted or edited.
class OperatorsTab : public QWidget
{
    Q_OBJECT
public:
    OperatorsTab(StationContext &context, FingerprintEngineFactory fingerprints, QWidget *parent = nullptr);
    ~OperatorsTab() override;

    // When the screen is created: lists the operators, then readies the fingerprint reader.
    void open();
    // When the screen closes: lets the reader go.
    void release();

private:
    void openOperators();
    void setOperatorPanelEnabled(bool enabled);
    void showOperatorRecord();
    int currentOperatorCode() const;
    void navigatorClick(const QString &button);
    void handButton(bool right);

    StationContext &m_context;
    FingerprintEngineFactory m_fingerprints;
    std::unique_ptr<FingerprintEnrolment> m_enrolment;
    std::unique_ptr<OperatorList> m_operators;
    std::unique_ptr<OperatorRecord> m_record;
    QStandardItemModel *m_operatorModel = nullptr;
    QTableView *m_operatorGrid = nullptr;
    QWidget *m_operatorPanel = nullptr;
    QLineEdit *m_operatorName = nullptr;
    QCheckBox *m_operatorEnabled = nullptr;
    QPushButton *m_rightHand = nullptr;
    QPushButton *m_leftHand = nullptr;
};

} // namespace balvora
