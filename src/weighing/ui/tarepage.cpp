/*
 * Builds the tare page: a stack of four sectors chosen by TARA - 1, each holding list pages over
 * five shared models, one per tare kind, with choice groups for Extrusão and Corte, quantity
 * fields with a keypad, and the Anterior and Próximo buttons. The screen first calls setScheme,
 * then showSector and open, then apply for each step TarePageFlow gives. It reads the page back
 * through state, currentRow and the choices. A list is read through the ListReader only when
 * showKind makes it the shown one. m_shownKind and the choices decide, through updateProximo,
 * whether Próximo is on. eventFilter drives the keypad and the Outro tube quantity check.
 */
#include "weighing/ui/tarepage.h"

#include "data/rowreader.h"
#include "devices/ui/screenlists.h"
#include "foundation/brazilianformat.h"
#include "foundation/dialogs.h"
#include "kit/choicegroup.h"
#include "kit/listpage.h"
#include "kit/queryrowsmodel.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace balvora {

namespace {

// The tare lists, by erp::TareKind: their grids' first column title.
const char *const TareTitles[] = {"Descrição Caixa", "Descrição Tubete", "Descrição Pallet", "Descrição Divisória",
                                  "Descrição Paleteira"};

} // namespace

double quantityOfField(const QLineEdit *field)
{
    return parseBrazilianNumber(field->text()).value_or(0.0);
}

bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
        || (key->key() == Qt::Key_J && key->modifiers().testFlag(Qt::ControlModifier));   // line feed
}

TarePage::TarePage(const Opening &opening, ListReader readList, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_readList(std::move(readList))
    , m_dialogs(dialogs)
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m.gap());
    m_header = TouchControls::title(QStringLiteral("Selecione o tipo da Tara:"), this, QStringLiteral("sLabel5"));
    layout->addWidget(m_header);

    // There is one model per erp::TareKind, indexed by the kind's value. Every grid of the same
    // kind shows that model, with ZAS_DESC under the kind's title and ZAS_PESO under "Peso".
    for (int kind = 0; kind < 5; ++kind)
        m_models[kind] = new QueryRowsModel({{QStringLiteral("ZAS_DESC"), QString::fromUtf8(TareTitles[kind])},
                                             {QStringLiteral("ZAS_PESO"), QStringLiteral("Peso")}}, this);

    // Each listPage call takes the next number, so the order of the calls below gives the names
    // sDBGrid5 to sDBGrid15 and sDBNavigator5 to sDBNavigator15.
    int gridNumber = 5;
    // A list page of one tare kind (sharing the kind's current row) and, for tubes and dividers,
    // the quantity field: a count typed on the keypad beside it.
    auto listPage = [this, &gridNumber](const QString &header, erp::TareKind kind, QLineEdit **quantity, const QString &quantityName) {
        const int k = int(kind);
        QTableView *grid = TouchControls::list(QStringLiteral("sDBGrid%1").arg(gridNumber), m_models[k], 0);
        // A later grid of a kind takes the first grid's selection model and deletes its own, which
        // Qt does not delete when it is replaced. A row chosen in any list of that kind is then
        // current in all of them. Only the first model is connected to updateProximo, which is
        // enough because it is shared.
        if (m_gridOfKind[k]) {
            QItemSelectionModel *own = grid->selectionModel();
            grid->setSelectionModel(m_gridOfKind[k]->selectionModel());
            delete own;
        } else {
            m_gridOfKind[k] = grid;
            // A touch on a row of the list shown is the choice "Próximo" waits for.
            connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TarePage::updateProximo);
            connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TarePage::updateProximo);
        }
        auto *inner = new ListPage(header, grid, QStringLiteral("sDBNavigator%1").arg(gridNumber));
        ++gridNumber;
        // Only the Tubete and Divisória lists get a quantity field, and the page filters its
        // events for the keypad and focus rules.
        if (quantity) {
            *quantity = TouchControls::field(quantityName, KeypadEditing::Kind::Count, inner);
            (*quantity)->installEventFilter(this);
            auto *row = new QHBoxLayout;
            row->addWidget(TouchControls::caption(QStringLiteral("Quantidade:"), inner, {}, *quantity));
            row->addWidget(*quantity);
            row->addStretch();
            inner->addRow(row);
        }
        return inner;
    };
    // The choice group, if any, is moved into the sector above its inner set. The inner set takes
    // the remaining height.
    auto sectorPage = [&](const QString &caption, ChoiceGroup *choice, QStackedWidget **innerSet, const QString &innerName) {
        auto *sector = new QWidget;
        sector->setWindowTitle(caption);
        auto *v = new QVBoxLayout(sector);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(m.gap());
        if (choice) {
            choice->setParent(sector);
            v->addWidget(choice);
        }
        *innerSet = new QStackedWidget(sector);
        (*innerSet)->setObjectName(innerName);
        v->addWidget(*innerSet, 1);
        return sector;
    };

    m_sectors = new QStackedWidget(this);
    m_sectors->setObjectName(QStringLiteral("sPageControl2"));

    // Extrusão
    m_extrusaoChoice = new ChoiceGroup(QStringLiteral("sRadioGroup1"), {QStringLiteral("Caixa"), QStringLiteral("Pallet")});
    // Sectors are added in the order of the Sector enum, so m_sectors' index is TARA - 1; for
    // example, TARA 3 shows Corte.
    m_sectors->addWidget(sectorPage(QStringLiteral("Extrusão"), m_extrusaoChoice, &m_innerExtrusao, QStringLiteral("sPageControl3")));
    // The order of these inner pages (Caixa, Tubete, Pallet, Divisória) must match kindOfInner's
    // table for Extrusão.
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione a Caixa:"), erp::TareKind::Caixa, nullptr, {}));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteExtrusao, QStringLiteral("sCurrencyEdit1")));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione a Divisória:"), erp::TareKind::Divisoria, &m_qtdDivisoria, QStringLiteral("sCurrencyEdit2")));

    // Tecelagem/Impressão/Laminação
    auto *tecelagem = listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteTecelagem, QStringLiteral("sCurrencyEdit3"));
    tecelagem->setWindowTitle(QStringLiteral("Tecelagem/Impressão/Laminação"));
    m_sectors->addWidget(tecelagem);

    // Corte
    m_corteChoice = new ChoiceGroup(QStringLiteral("sRadioGroup2"), {QStringLiteral("Paleteira"), QStringLiteral("Pallet")});
    m_sectors->addWidget(sectorPage(QStringLiteral("Corte"), m_corteChoice, &m_innerCorte, QStringLiteral("sPageControl4")));
    // kindOfInner reads TareInner::CortePaleteira as Paleteira and any other inner page as Pallet,
    // so this order must match.
    m_innerCorte->addWidget(listPage(QStringLiteral("Selecione Paleteira:"), erp::TareKind::Paleteira, nullptr, {}));
    m_innerCorte->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));

    // Outro
    m_sectors->addWidget(sectorPage(QStringLiteral("Outro"), nullptr, &m_innerOutro, QStringLiteral("sPageControl5")));
    // These must match kindOfInner's Outro table: Caixa, Tubete, Pallet, Paleteira.
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione a Caixa:"), erp::TareKind::Caixa, nullptr, {}));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteOutro, QStringLiteral("sCurrencyEdit4")));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione Paleteira"), erp::TareKind::Paleteira, nullptr, {}));

    // These set only where each inner set starts. On Extrusão and Corte no list is visible until a
    // choice is made.
    m_innerExtrusao->setCurrentIndex(opening.extrusao);
    m_innerCorte->setCurrentIndex(opening.corte);
    m_innerOutro->setCurrentIndex(opening.outro);

    // The keypad of the quantity fields stands at the right of the lists, beside the field it
    // types into; while it is hidden the lists take its place.
    auto *lists = new QHBoxLayout;
    lists->setSpacing(m.gap() * 2);
    lists->addWidget(m_sectors, 1);
    m_keypad = new TouchKeypad(this);
    m_keypad->setObjectName(QStringLiteral("sTouchKeyboard1"));
    m_keypad->hide();
    lists->addWidget(m_keypad, 0, Qt::AlignBottom);
    layout->addLayout(lists, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(m.gap() * 2);
    buttons->addWidget(ListPage::closeButton(this));
    buttons->addStretch();
    QPushButton *back = TouchControls::button(QStringLiteral("sBitBtn13"), QStringLiteral("Anterior"), this);
    m_proximo = TouchControls::button(QStringLiteral("sBitBtn12"), QStringLiteral("Próximo"), this);
    buttons->addWidget(back);
    buttons->addWidget(m_proximo);
    layout->addLayout(buttons);
    connect(m_extrusaoChoice->group(), &QButtonGroup::idClicked, this, &TarePage::chooseExtrusao);
    connect(m_corteChoice->group(), &QButtonGroup::idClicked, this, &TarePage::chooseCorte);
}

void TarePage::setScheme(int tara, const OutroItems &outro)
{
    // This only stores the values; they take effect at the next showSector, open or apply.
    m_tara = tara;
    m_outro = outro;
}

void TarePage::showSector(bool header)
{
    m_header->setVisible(header);
    m_sectors->setCurrentIndex(m_tara - 1);
    // The keypad is hidden and the Extrusão and Corte inner sets are shown or hidden by their
    // choices each time the sector is shown.
    showKeypad(false);
    showListsOfChoice();
}

void TarePage::hideHeader()
{
    m_header->hide();
}

void TarePage::open(const TareStep &step)
{
    const int sector = m_tara - 1;
    if (sector == SectorExtrusao || sector == SectorCorte) {
        // "Próximo" waits for the choice: without one the tare would be nothing.
        enableProximoForChoice(sector);
        return;
    }
    // An Outro station without any item to ask goes on without a list.
    m_shownKind = -1;
    updateProximo();
    if (step.inner >= 0)
        showList(step.inner, step.presetTubeQuantity);
}

void TarePage::showList(int inner, bool presetTube)
{
    const int sector = m_tara - 1;
    // Tecelagem has no inner set, so only the tube preset and the list reading apply there.
    if (QStackedWidget *set = innerSetOf(sector))
        set->setCurrentIndex(inner);
    if (presetTube)
        quantityField(sector, TareInner::ExtrusaoTubete)->setText(QStringLiteral("1"));
    // Tecelagem and Outro go on only once an item is chosen.
    showKind(kindOfInner(sector, inner));
}

bool TarePage::apply(const TareStep &step)
{
    const int sector = m_tara - 1;
    QStackedWidget *inner = innerSetOf(sector);
    switch (step.kind) {
    case TareStep::ShowInner:
        // A ShowInner step without an inner page stays on the page and changes nothing.
        if (step.inner < 0)
            return true;
        if (inner)
            inner->setCurrentIndex(step.inner);
        if (step.presetTubeQuantity)
            quantityField(sector, TareInner::ExtrusaoTubete)->setText(QStringLiteral("1"));
        if (step.presetDividerQuantity)
            m_qtdDivisoria->setText(QStringLiteral("1"));
        showKind(kindOfInner(sector, step.inner));
        return true;
    case TareStep::QuantityMissing: {
        m_dialogs.warning(TarePageFlow::QuantityMessage);
        m_sectors->setCurrentIndex(sector);
        if (inner)
            inner->setCurrentIndex(step.inner);
        // Enabling and focusing the field runs eventFilter's focus-in rule: a tube field of
        // Extrusão or Outro has its text selected, while the divider or Tecelagem field is cleared
        // and gets the keypad.
        QLineEdit *field = quantityField(sector, step.inner);
        field->setEnabled(true);
        field->setFocus();
        return true;
    }
    // These steps leave the page, so the screen handles them.
    case TareStep::EnterWeighing:
    case TareStep::BackToResource:
        break;
    }
    return false;
}

TarePageState TarePage::state() const
{
    TarePageState state;
    state.tara = m_tara;
    state.outro = m_outro;
    QStackedWidget *inner = innerSetOf(m_tara - 1);
    // Tecelagem has no inner set and reports inner page 0.
    state.inner = inner ? inner->currentIndex() : 0;
    state.extrusaoChoice = extrusaoChoice();
    state.qtdTubeteExtrusao = quantityOfField(m_qtdTubeteExtrusao);
    state.qtdDivisoria = quantityOfField(m_qtdDivisoria);
    state.qtdTubeteTecelagem = quantityOfField(m_qtdTubeteTecelagem);
    state.qtdTubeteOutro = quantityOfField(m_qtdTubeteOutro);
    return state;
}

TareListRow TarePage::currentRow(erp::TareKind kind) const
{
    TareListRow row;
    const int k = int(kind);
    // The kind's first grid holds the selection shared by all its lists. With no current record,
    // the row is returned empty.
    const QSqlRecord *record = ScreenLists::currentRecord(m_gridOfKind[k], m_models[k]);
    if (!record)
        return row;
    const RowReader r(*record, QStringLiteral("ZAS010"));
    row.codigo = r.text(QStringLiteral("ZAS_CODIGO"));
    row.descricao = r.text(QStringLiteral("ZAS_DESC"));
    row.item.peso = r.number(QStringLiteral("ZAS_PESO"));
    row.item.addPeso = r.number(QStringLiteral("ZAS_ADDPES"));
    return row;
}

ExtrusaoChoice TarePage::extrusaoChoice() const
{
    const int id = m_extrusaoChoice->group()->checkedId();
    // checkedId() is -1 when nothing is checked, which gives None. The same holds in corteChoice.
    return id == 0 ? ExtrusaoChoice::Caixa : id == 1 ? ExtrusaoChoice::Pallet : ExtrusaoChoice::None;
}

CorteChoice TarePage::corteChoice() const
{
    const int id = m_corteChoice->group()->checkedId();
    return id == 0 ? CorteChoice::Paleteira : id == 1 ? CorteChoice::Pallet : CorteChoice::None;
}

QString TarePage::choiceText() const
{
    QStringList parts;
    const int sector = m_tara - 1;
    // Only Extrusão and Corte have a choice to name.
    const ChoiceGroup *choice = sector == SectorExtrusao ? m_extrusaoChoice : sector == SectorCorte ? m_corteChoice : nullptr;
    if (choice && choice->group()->checkedButton())
        parts << choice->group()->checkedButton()->text();
    // ERP fields are padded, so the item is trimmed and a blank one is left out; e.g. the choice
    // "Pallet" and the item "PBR   " give "Pallet PBR".
    if (m_shownKind >= 0) {
        const QString item = ScreenLists::currentText(m_gridOfKind[m_shownKind], m_models[m_shownKind], QStringLiteral("ZAS_DESC"));
        if (!item.trimmed().isEmpty())
            parts << item.trimmed();
    }
    return parts.join(u' ');
}

void TarePage::forgetOtherCostCentre(const QString &ccusto)
{
    // The ERP pads its codes; trailing blanks do not make another cost centre.
    const QString code = ccusto.trimmed();
    // For example, "1001  " after "1001" keeps the lists and the choices.
    if (code == m_costCentre)
        return;
    m_costCentre = code;
    // Each model is emptied and both choices are cleared, so the choice-driven lists are hidden
    // again until a new choice reads them for this cost centre.
    for (QueryRowsModel *model : m_models)
        model->clear();
    m_extrusaoChoice->clear();
    m_corteChoice->clear();
    showListsOfChoice();
}

QStackedWidget *TarePage::innerSetOf(int sector) const
{
    switch (sector) {
    case SectorExtrusao: return m_innerExtrusao;
    case SectorCorte: return m_innerCorte;
    case SectorOutro: return m_innerOutro;
    default: return nullptr;
    }
}

int TarePage::kindOfInner(int sector, int inner)
{
    using K = erp::TareKind;
    switch (sector) {
    case SectorExtrusao: {
        const K kinds[] = {K::Caixa, K::Tubete, K::Pallet, K::Divisoria};
        // An out-of-range inner page is clamped to 0 to 3; e.g. 7 counts as Divisória here and as
        // Paleteira for Outro.
        return int(kinds[qBound(0, inner, 3)]);
    }
    case SectorTecelagem:
        return int(K::Tubete);
    case SectorCorte:
        return int(inner == TareInner::CortePaleteira ? K::Paleteira : K::Pallet);
    // Outro, and any sector not named above, uses this table.
    default: {
        const K kinds[] = {K::Caixa, K::Tubete, K::Pallet, K::Paleteira};
        return int(kinds[qBound(0, inner, 3)]);
    }
    }
}

bool TarePage::readList(int kind)
{
    // Each call reads the list again from the ERP into the kind's model, through its first grid.
    return m_readList(m_models[kind], m_gridOfKind[kind], erp::TareKind(kind));
}

QLineEdit *TarePage::quantityField(int sector, int inner) const
{
    // Corte has no quantity field and gets Outro's tube field.
    if (sector == SectorTecelagem)
        return m_qtdTubeteTecelagem;
    if (sector == SectorExtrusao)
        return inner == TareInner::ExtrusaoDivisoria ? m_qtdDivisoria : m_qtdTubeteExtrusao;
    return m_qtdTubeteOutro;
}

void TarePage::chooseExtrusao(int id)
{
    const int inner = id == 0 ? TareInner::ExtrusaoCaixa : TareInner::ExtrusaoPallet;
    m_innerExtrusao->setCurrentIndex(inner);
    showListsOfChoice();
    showKind(kindOfInner(SectorExtrusao, inner));
    // A new Caixa or Pallet choice empties both Extrusão counts, so a count typed for the other
    // choice is not carried over.
    m_qtdTubeteExtrusao->clear();
    m_qtdDivisoria->clear();
}

void TarePage::chooseCorte(int id)
{
    const int inner = id == 0 ? TareInner::CortePaleteira : TareInner::CortePallet;
    m_innerCorte->setCurrentIndex(inner);
    showListsOfChoice();
    showKind(kindOfInner(SectorCorte, inner));
}

void TarePage::enableProximoForChoice(int sector)
{
    const bool chosen = sector == SectorExtrusao ? m_extrusaoChoice->group()->checkedId() >= 0
                                                 : m_corteChoice->group()->checkedId() >= 0;
    if (!chosen) {
        // With no choice there is no shown list, and Próximo stays off.
        m_shownKind = -1;
        m_proximo->setEnabled(false);
        return;
    }
    // A choice made on an earlier visit: its list is shown again, as it stands.
    QStackedWidget *inner = innerSetOf(sector);
    // The kind is taken from the inner page the sector still stands on. The list is not read
    // again, so its rows and chosen row stay as they were.
    m_shownKind = kindOfInner(sector, inner->currentIndex());
    updateProximo();
}

void TarePage::showKind(int kind)
{
    m_shownKind = kind;
    // A list that could not be read keeps Próximo off, while m_shownKind still names it.
    if (!readList(kind)) {
        m_proximo->setEnabled(false);
        return;
    }
    updateProximo();
}

void TarePage::updateProximo()
{
    const int sector = m_tara - 1;
    const bool choiceMissing = (sector == SectorExtrusao && m_extrusaoChoice->checkedId() < 0)
        || (sector == SectorCorte && m_corteChoice->checkedId() < 0);
    if (choiceMissing) {
        m_proximo->setEnabled(false);
        return;
    }
    // When no list is shown, as on an Outro station with nothing to ask, nothing is waited for.
    m_proximo->setEnabled(m_shownKind < 0 || ListPage::isChosen(m_gridOfKind[m_shownKind]));
}

void TarePage::showListsOfChoice()
{
    // Before "Caixa" or "Pallet" ("Paleteira" or "Pallet") is touched no list belongs on the page:
    // the list the sector stands on would be an empty one the operator cannot use.
    m_innerExtrusao->setVisible(m_extrusaoChoice->checkedId() >= 0);
    m_innerCorte->setVisible(m_corteChoice->checkedId() >= 0);
}

void TarePage::showKeypad(bool shown)
{
    m_keypad->setVisible(shown);
}

bool TarePage::isCurrentPage() const
{
    // The page stands in the screen's page set.
    const auto *pages = qobject_cast<const QStackedWidget *>(parentWidget());
    // The page counts as current only while it is the page its QStackedWidget parent shows; any
    // other parent gives false.
    return pages && pages->currentWidget() == this;
}

bool TarePage::eventFilter(QObject *watched, QEvent *event)
{
    // The tube fields of Extrusão and Outro select their text on focus and clear and open the
    // keypad on a press. The divider and Tecelagem fields clear and open the keypad as soon as
    // they get focus.
    const bool tubeSelecting = watched == m_qtdTubeteExtrusao || watched == m_qtdTubeteOutro;
    const bool tubeOrDivider = watched == m_qtdDivisoria || watched == m_qtdTubeteTecelagem;
    if (!tubeSelecting && !tubeOrDivider)
        return QWidget::eventFilter(watched, event);

    const QEvent::Type type = event->type();
    auto *key = type == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    // Focus lost to another window or to a popup, such as the warning dialog below, does not count
    // as leaving the field.
    const bool leaving = type == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
    auto *field = static_cast<QLineEdit *>(watched);
    if (type == QEvent::FocusIn) {
        if (tubeSelecting) {
            field->selectAll();
        } else {
            field->clear();
            showKeypad(true);
        }
    } else if (type == QEvent::MouseButtonPress && tubeSelecting) {
        field->clear();
        showKeypad(true);
    } else if (leaving) {
        showKeypad(false);
        // The check applies only when the Outro tube count is empty, unreadable or not above 0
        // ("", "0", "-1"), on an Outro station, while this page is shown.
        if (watched == m_qtdTubeteOutro && !m_checkingOutroTube && !(quantityOfField(m_qtdTubeteOutro) > 0)
            && m_tara == int(TareScheme::Outro) && isCurrentPage()) {
            // The flag keeps the focus events raised by the dialog and by setFocus from starting
            // the check again.
            m_checkingOutroTube = true;
            m_dialogs.warning(TarePageFlow::QuantityMessage);
            m_sectors->setCurrentIndex(SectorOutro);
            m_qtdTubeteOutro->setFocus();
            m_checkingOutroTube = false;
        }
    } else if (key && isEnterKey(key)) {
        showKeypad(false);
        m_proximo->setFocus();
        return true;
    }
    // All other events reach the field as usual.
    return false;
}

} // namespace balvora
