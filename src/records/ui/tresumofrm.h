#pragma once

#include "records/weighingsummary.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

namespace balvora {

class ChoiceGroup;
class LabelPreview;
class StatusLine;
struct StationContext;

// The twin summary windows "Resumo Apontamento" (production) and "Resumo Apontamento Perdas"
// (losses): "Período:" with "De:" sDateEdit1 / sTimeEdit1 and "Até:" sDateEdit2 / sTimeEdit2,
// "Centro de Custo:" sRadioGroup1 ("Todos" and the station's cost centres, each once), "Pesquisar"
// sBitBtn1, the panel "Resultado" with the grid sDBGrid1 and the total sLabel1, "Imprimir" sBitBtn2
// (after a search), "Fechar" sBitBtn3 and the picture of the first summary label imgPreview. The
// labels go out through `print`: the printer of the weighing screen that opened the options.
class TResumoFrm : public QDialog
{
    Q_OBJECT
public:
    using PrintLabel = std::function<bool(const QString &labelText)>;

    TResumoFrm(WeighingSummary::Kind kind, StationContext &context, PrintLabel print, QWidget *parent = nullptr);
    ~TResumoFrm() override;

    static inline const QString ChooseCentreMessage = QStringLiteral("Selecione o Centro de Custo.");
    // The status line after "Imprimir": labels printed of the labels of the result.
    static QString printedStatus(int printed, int labels);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The choices and the period, once per opening of the window.
    void fillOnce();
    void pesquisar();
    void imprimir();
    QString chosen() const;
    // The period typed; nothing when a date or time is not a real one.
    std::optional<WeighingSummary::Period> period() const;
    void showRows();

    WeighingSummary::Kind m_kind;
    StationContext &m_context;
    PrintLabel m_print;
    bool m_filled = false;
    bool m_remote = false;     // the remote database was connected when the window opened
    WeighingSummary::Station m_station;
    QList<WeighingSummary::Row> m_rows;
    WeighingSummary::Period m_searched;
    QString m_searchedChoice;

    QLineEdit *m_dataIni = nullptr;
    QLineEdit *m_horaIni = nullptr;
    QLineEdit *m_dataFim = nullptr;
    QLineEdit *m_horaFim = nullptr;
    QVBoxLayout *m_choiceRoom = nullptr;
    ChoiceGroup *m_centres = nullptr;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_total = nullptr;
    QPushButton *m_imprimir = nullptr;
    LabelPreview *m_preview = nullptr;
    StatusLine *m_status = nullptr;
};

} // namespace balvora
