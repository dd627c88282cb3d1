#pragma once

#include "data/screendatastate.h"
#include "data/stationcontext.h"
#include "devices/fingerprintengine.h"
#include "devices/fingerprintmessages.h"
#include "kit/connectionindicator.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSqlRecord;
class QTableView;

namespace balvora {

class OperatorConfirmation;
class OperatorList;
class OperatorPage;
class PageSet;
class QueryRowsModel;
class StepLine;
class TouchKeypad;

// What tells the transfer, unproductive-hours and service-request screens apart in their frame.
struct RecordScreenFrame
{
    QString windowName;            // the window's object name
    QString title;                 // the window's title
    FingerprintScreen fingerprint;
    QStringList erpQueries;        // the screen's set switched between remote and local
    ConnectionIndicator::Names indicator;
    QString closeQuestion;
};

// The frame the three record screens share, assembled from the touch kit: the header bar with the
// remote database's indicator ("Banco Nerb") and the machine's cost centres (`sLabel1`), the page
// set `sPageControl1` without tabs, and page 0, the operator page (`sDBGrid1`, `sDBNavigator1`,
// "Próximo" `sBitBtn1`, "   Sair" `sBitBtn2`). Every close asks the screen's closing question.
class RecordScreen : public QWidget
{
    Q_OBJECT
public:
    ~RecordScreen() override;

    void showFullScreenWindow();
    void showPage(int page);
    int currentPage() const;

protected:
    RecordScreen(StationContext &context, FingerprintEngineFactory fingerprints, RecordScreenFrame frame,
                 QWidget *parent = nullptr);

    // Creation once the screen's own pages were added: the fingerprint engine, the remote
    // database's state (and the lists' connection), the operator list, page 0.
    void FormCreate();

    // "Próximo" of the operator page: true when the operator is confirmed.
    bool confirmOperator();
    QString operatorName() const;

    // Opens one of the screen's ERP lists where the set runs now; false when it failed (reported).
    bool openList(QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read);
    // The same for rows shown elsewhere (a drop-down list, a check list).
    bool loadList(QueryRowsModel *model, const ScreenDataState::Read &read);

    // A page with a header, its body, and its buttons at the bottom right (`leftmost`, when given,
    // at the bottom left).
    QWidget *addWorkPage(const QString &caption, const QString &header, QWidget *body, const QList<QWidget *> &buttons,
                         QWidget *leftmost = nullptr);
    // A page of fields: `body` over "Anterior" (back to `backPage`) and "Próximo", which is
    // returned for the screen's own step.
    QPushButton *addStepPage(const QString &caption, const QString &header, QWidget *body, const QString &backName,
                             const QString &nextName, int backPage);
    // The screen's last page: `body` over "Anterior" (back to `backPage`), "Confirmar" and
    // "Fechar" (closes the screen). "Confirmar" runs `confirm` one press at a time: the button
    // stays off until it returns, so a second touch never records the same data twice.
    struct ConfirmButtons
    {
        QString back;
        QString confirm;
        QString close;
    };
    void addConfirmPage(const QString &caption, const QString &header, QWidget *body, const ConfirmButtons &names, int backPage,
                        std::function<void()> confirm);
    // A keypad beside a page's fields, named `name`.
    TouchKeypad *keypad(const QString &name, QWidget *parent);

    void closeEvent(QCloseEvent *event) override;

    StationContext &m_context;
    PageSet *m_pages = nullptr;
    // Names what the pages chose; each screen tells it its own pages' choices.
    StepLine *m_steps = nullptr;
    OperatorPage *m_operatorPage = nullptr;
    std::unique_ptr<ScreenDataState> m_data;
    std::unique_ptr<OperatorList> m_operators;

private:
    RecordScreenFrame m_frame;
    FingerprintEngineFactory m_fingerprints;
    std::unique_ptr<OperatorConfirmation> m_confirmation;
    ConnectionIndicator *m_connection = nullptr;
    QLabel *m_costCentres = nullptr;
    QPushButton *m_confirmar = nullptr;
};

} // namespace balvora
