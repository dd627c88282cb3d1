/*
 * The settings tab for operators: a one-column grid of names with a navigator row, and a panel
 * that edits the current operator's name and enabled flag and enrols a hand's fingerprint. Rows
 * come from an OperatorList over the local connection, and changes go through one OperatorRecord.
 * After each post, cancel or delete, the list is reopened, the position is kept and the panel is
 * disabled. open() must run before a hand button is pressed, since it creates the
 * FingerprintEnrolment that handButton() uses; release() drops it.
 */
#include "settings/ui/operatorstab.h"

#include "data/tdm1.h"
#include "devices/fingerprintenrolment.h"
#include "devices/fingerprintmessages.h"
#include "devices/operatorlist.h"
#include "devices/operatorrecord.h"
#include "foundation/dialogs.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "settings/operatorremoval.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcOperatorsTab, "balvora.settings.screen")

namespace balvora {

OperatorsTab::OperatorsTab(StationContext &context, FingerprintEngineFactory fingerprints, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_fingerprints(std::move(fingerprints))
{
    // The gap between two touch targets, doubled between the grid and the panel.
    const int gap = TouchMetrics::forWidget(this).gap();   // between two targets
    auto *l = new QHBoxLayout(this);
    l->setSpacing(gap * 2);
    auto *left = new QVBoxLayout;
    left->setSpacing(gap);
    m_operatorModel = new QStandardItemModel(0, 1, this);
    m_operatorModel->setHorizontalHeaderLabels({QStringLiteral("Nome")});
    m_operatorGrid = TouchControls::list(QStringLiteral("sDBGrid1"), m_operatorModel, 0, this);
    left->addWidget(m_operatorGrid, 1);
    auto *navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("sDBNavigator1"));
    auto *nav = new QHBoxLayout(navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(gap);
    const QList<std::pair<QString, QString>> navButtons = {
        {"Insert", "Incluir"}, {"Edit", "Alterar"}, {"Post", "Gravar"}, {"Cancel", "Cancelar"}, {"Delete", "Excluir"}};
    for (const auto &[name, text] : navButtons) {
        QPushButton *b = TouchControls::button(QStringLiteral("sDBNavigator1_") + name, text, navigator);
        nav->addWidget(b);
        // The name is copied into each lambda, so each button keeps its own navigator command
        // after the loop ends.
        connect(b, &QPushButton::clicked, this, [this, name = name] { navigatorClick(name); });
    }
    left->addWidget(navigator);
    // The grid column takes twice the panel's width.
    l->addLayout(left, 2);

    m_operatorPanel = new QWidget(this);
    m_operatorPanel->setObjectName(QStringLiteral("sPanel2"));
    auto *p = new QVBoxLayout(m_operatorPanel);
    p->setSpacing(gap);
    m_operatorName = TouchControls::field(QStringLiteral("DBEdit1"), KeypadEditing::Kind::Code, m_operatorPanel);
    m_operatorName->setMaxLength(50);
    TouchControls::addCaptioned(p, QStringLiteral("Nome:"), m_operatorName);
    m_operatorEnabled = TouchControls::checkBox(QStringLiteral("sDBCheckBox1"), QStringLiteral("Ativo"), m_operatorPanel);
    p->addWidget(m_operatorEnabled, 0, Qt::AlignLeft);
    m_rightHand = TouchControls::button(QStringLiteral("sBitBtn6"), QStringLiteral("  Mão Direita"), m_operatorPanel);
    m_leftHand = TouchControls::button(QStringLiteral("sBitBtn7"), QStringLiteral("  Mão Esquerda"), m_operatorPanel);
    p->addWidget(m_rightHand);
    p->addWidget(m_leftHand);
    p->addStretch();
    l->addWidget(m_operatorPanel, 1);
    connect(m_rightHand, &QPushButton::clicked, this, [this] { handButton(true); });
    connect(m_leftHand, &QPushButton::clicked, this, [this] { handButton(false); });
    // A row change moves the list's current operator only while browsing. During insert or edit
    // the grid may move, but the panel keeps what is being typed.
    connect(m_operatorGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_operators && m_record && m_record->state() == OperatorRecord::State::Browse) {
                    m_operators->setCurrentIndex(current.row());
                    showOperatorRecord();
                }
            });
}

OperatorsTab::~OperatorsTab() = default;

void OperatorsTab::open()
{
    openOperators();
    // A new enrolment is created on every open, replacing the previous one.
    m_enrolment = std::make_unique<FingerprintEnrolment>(m_context.dialogs, m_fingerprints);
    m_enrolment->createForScreen();
}

void OperatorsTab::release()
{
    m_enrolment.reset();
}

void OperatorsTab::openOperators()
{
    // Keeps the current row so a reopen returns to it; the first open starts at row 0.
    const int keep = m_operators ? m_operators->currentIndex() : 0;
    QSqlDatabase local = m_context.dm.UniConnection_Local.database();
    // The list is rebuilt on each call. The record is created only once and kept, so its state
    // survives reopening.
    m_operators = std::make_unique<OperatorList>(local, operatorQuery(FingerprintScreen::Settings, m_context.dm.UniConnection_Local.engine()));
    if (!m_record)
        m_record = std::make_unique<OperatorRecord>(local, m_context.clock);
    // The grid is emptied before refilling. When open() fails, the error is shown and whatever
    // rows the list holds are still listed.
    m_operatorModel->removeRows(0, m_operatorModel->rowCount());
    QString error;
    if (!m_operators->open(&error)) {
        qCWarning(lcOperatorsTab).noquote() << "operators not listed:" << error;
        m_context.dialogs.error(error);
    }
    for (const OperatorRow &row : m_operators->rows())
        m_operatorModel->appendRow(new QStandardItem(row.nome));
    if (m_operators->count() > 0) {
        // The kept row is clamped to the new count: row 5 with 3 operators becomes row 2.
        const int row = qBound(0, keep, m_operators->count() - 1);
        m_operators->setCurrentIndex(row);
        m_operatorGrid->setCurrentIndex(m_operatorModel->index(row, 0));
    }
    // Each reopen leaves the panel disabled until Insert or Edit.
    setOperatorPanelEnabled(false);
    showOperatorRecord();
}

int OperatorsTab::currentOperatorCode() const
{
    const OperatorRow *row = m_operators ? m_operators->current() : nullptr;
    // -1 when there is no list or no current operator; Edit then does nothing.
    return row ? row->codUsuario : -1;
}

void OperatorsTab::setOperatorPanelEnabled(bool enabled)
{
    m_operatorPanel->setEnabled(enabled);
}

void OperatorsTab::showOperatorRecord()
{
    const OperatorRow *row = m_operators ? m_operators->current() : nullptr;
    m_operatorName->setText(row ? row->nome : QString());
    m_operatorEnabled->setChecked(row && row->enabled);
    // Without an enrolment both hand buttons stay enabled.
    m_rightHand->setEnabled(m_enrolment ? m_enrolment->isHandButtonEnabled(Hand::Right) : true);
    m_leftHand->setEnabled(m_enrolment ? m_enrolment->isHandButtonEnabled(Hand::Left) : true);
}

void OperatorsTab::navigatorClick(const QString &button)
{
    QString error;
    if (button == QLatin1String("Insert")) {
        m_record->insert();
        m_operatorName->clear();
        // A new operator starts enabled, with an empty name.
        m_operatorEnabled->setChecked(true);
        setOperatorPanelEnabled(true);
        m_operatorName->setFocus();
    } else if (button == QLatin1String("Edit")) {
        const int code = currentOperatorCode();
        if (code < 0)
            return;
        // The record is read fresh from the database before editing, and a failed read leaves the
        // panel disabled.
        if (!m_record->load(code, &error)) {
            m_context.dialogs.error(QStringLiteral("Não foi possível ler o operador no banco de dados local."));
            return;
        }
        m_record->edit();
        setOperatorPanelEnabled(true);
        m_operatorName->setFocus();
    } else if (button == QLatin1String("Post")) {
        // Post does nothing while browsing, so nothing is written unless Insert or Edit came
        // first.
        if (m_record->state() == OperatorRecord::State::Browse)
            return;
        m_record->setValue(QStringLiteral("NOME"), m_operatorName->text());
        m_record->setValue(QStringLiteral("ENABLED"), m_operatorEnabled->isChecked());
        if (!m_record->post(&error)) {
            m_context.dialogs.error(QStringLiteral("Não foi possível gravar o operador no banco de dados local."));
            return;
        }
        // Reopening shows the saved name in the grid and disables the panel again.
        openOperators();
        m_operatorGrid->setFocus();
    } else if (button == QLatin1String("Cancel")) {
        m_record->cancel();
        openOperators();
        m_operatorGrid->setFocus();
    } else if (button == QLatin1String("Delete")) {
        const OperatorRow *row = m_operators->current();
        // Deleting is refused while a record is being inserted or edited, and when no operator is
        // current.
        if (!row || m_record->state() != OperatorRecord::State::Browse)
            return;
        if (!m_context.dialogs.ask(QStringLiteral("Excluir o operador %1?").arg(row->nome)))
            return;
        // The delete uses the operator's code, not the grid row; after it the list is reopened and
        // the kept row is clamped.
        if (!removeOperator(m_context.dm.UniConnection_Local.database(), row->codUsuario, &error)) {
            qCWarning(lcOperatorsTab).noquote() << error;
            m_context.dialogs.error(QStringLiteral("Não foi possível excluir o operador no banco de dados local."));
            return;
        }
        openOperators();
        m_operatorGrid->setFocus();
    }
}

void OperatorsTab::handButton(bool right)
{
    const Hand hand = right ? Hand::Right : Hand::Left;
    // The press works on the record as it stands, and only that hand's button is refreshed
    // afterwards.
    m_enrolment->handButtonPressed(hand, *m_record);
    (right ? m_rightHand : m_leftHand)->setEnabled(m_enrolment->isHandButtonEnabled(hand));
}

} // namespace balvora
