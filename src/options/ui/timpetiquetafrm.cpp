/*
 * Builds a full-screen touch dialog that finds a stored label by the number typed in, shows its
 * code, product and label text with a preview, and prints it through the weighing screen. The
 * constructor lays out a keypad field, three buttons, a status line and a panel, and builds the
 * search object with the same kind. pesquisar clears the earlier result, asks the search for a row
 * and then for the label lines, and keeps the joined text in m_labelText. imprimir prints only
 * that kept text, so a label can be printed only after a successful search. openLaboratory builds
 * the laboratory dialog only after LabelReprintSearch::openLaboratory succeeds, and the destructor
 * closes that connection for the laboratory kind.
 */
#include "options/ui/timpetiquetafrm.h"

#include "data/dataerror.h"
#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "devices/fingerprintmessages.h"
#include "devices/ui/labelpreview.h"
#include "devices/ui/screenlists.h"
#include "devices/zpllabel.h"
#include "foundation/dialogs.h"
#include "foundation/settingscheck.h"
#include "kit/statusline.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"
#include "weighing/ui/weighingscreen.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReprint, "balvora.reprint")

namespace balvora {

TImpEtiquetaFrm::TImpEtiquetaFrm(LabelReprintSearch::Kind kind, StationContext &context, WeighingScreen &screen,
                                 QWidget *parent)
    : QDialog(parent)
    , m_search(kind, context)
    , m_context(context)
    , m_screen(screen)
{
    // The object name follows the kind; any kind other than Laboratory or Loss gets
    // "ImpEtiquetaFrm".
    setObjectName(kind == LabelReprintSearch::Kind::Laboratory ? QStringLiteral("ImpEtiquetaLabFrm")
                  : kind == LabelReprintSearch::Kind::Loss     ? QStringLiteral("ImpEtiquetaPerdasFrm")
                                                               : QStringLiteral("ImpEtiquetaFrm"));
    setWindowTitle(LabelReprintSearch::caption(kind));
    setModal(true);
    // The panel's whole size, headed by what the window reprints: a kiosk draws no window title.
    coverWholeScreen(this);
    const TouchMetrics m = TouchMetrics::forWidget(this);

    auto *page = new QVBoxLayout(this);
    page->setSpacing(m.gap());
    page->addWidget(TouchControls::title(LabelReprintSearch::caption(kind), this, QStringLiteral("lblTitulo")));
    auto *outer = new QHBoxLayout;
    outer->setSpacing(m.gap());
    page->addLayout(outer, 1);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);

    // Only the Production kind edits the field as a Count; the other two kinds edit it as a Code.
    m_field = TouchControls::field(QStringLiteral("sEdit1"),
                                   kind == LabelReprintSearch::Kind::Production ? KeypadEditing::Kind::Count
                                                                                : KeypadEditing::Kind::Code,
                                   this, true);
    left->addWidget(TouchControls::caption(QStringLiteral("Etiqueta:"), this, {}, m_field));
    left->addWidget(m_field);
    auto *keypad = new TouchKeypad(this);
    keypad->setObjectName(QStringLiteral("sTouchKeyboard1"));
    left->addWidget(keypad);
    auto *buttons = new QHBoxLayout;
    auto *pesquisar = TouchControls::button(QStringLiteral("sBitBtn1"), QStringLiteral("Pesquisar"), this);
    m_imprimir = TouchControls::button(QStringLiteral("sBitBtn2"), QStringLiteral("Imprimir"), this);
    auto *fechar = TouchControls::button(QStringLiteral("sBitBtn3"), QStringLiteral("Fechar"), this);
    buttons->addWidget(pesquisar);
    buttons->addWidget(m_imprimir);
    buttons->addWidget(fechar);
    left->addLayout(buttons);
    m_status = new StatusLine(QString(), this);
    m_status->setProgressShown(false);
    left->addWidget(m_status);

    auto *right = new QVBoxLayout;
    outer->addLayout(right, 1);
    auto *panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("sPanel1"));
    auto *form = new QFormLayout(panel);
    m_codigo = TouchControls::value(panel, QStringLiteral("sLabel4"));
    m_produto = TouchControls::value(panel, QStringLiteral("sLabel5"));
    m_produto->setWordWrap(true);
    m_etiqueta = TouchControls::value(panel, QStringLiteral("sLabel6"));
    form->addRow(TouchControls::caption(QStringLiteral("Código:"), panel), m_codigo);
    form->addRow(TouchControls::caption(QStringLiteral("Produto:"), panel), m_produto);
    form->addRow(TouchControls::caption(QStringLiteral("Etiqueta:"), panel), m_etiqueta);
    right->addWidget(panel);
    m_preview = new LabelPreview(QStringLiteral("imgPreview"), this);
    right->addWidget(m_preview, 1);

    // Stays disabled until pesquisar produces a non-empty label text.
    m_imprimir->setEnabled(false);
    connect(pesquisar, &QPushButton::clicked, this, &TImpEtiquetaFrm::pesquisar);
    connect(m_imprimir, &QPushButton::clicked, this, &TImpEtiquetaFrm::imprimir);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    // Pressing Enter in the field runs the same search as "Pesquisar".
    connect(m_field, &QLineEdit::returnPressed, this, &TImpEtiquetaFrm::pesquisar);
    // The field starts with whatever the search offers, and showEvent then places the cursor after
    // that text.
    m_field->setText(m_search.initialField());
}

TImpEtiquetaFrm::~TImpEtiquetaFrm()
{
    // Only the laboratory kind closes UniConnection_Laboratorio, matching the connection that
    // openLaboratory opened.
    if (m_search.kind() == LabelReprintSearch::Kind::Laboratory)
        m_context.dm.UniConnection_Laboratorio.close();
}

TImpEtiquetaFrm *TImpEtiquetaFrm::openLaboratory(StationContext &context, WeighingScreen &screen, QWidget *parent)
{
    // The dialog is not built when the laboratory database cannot be opened.
    if (!LabelReprintSearch::openLaboratory(context))
        return nullptr;
    return new TImpEtiquetaFrm(LabelReprintSearch::Kind::Laboratory, context, screen, parent);
}

void TImpEtiquetaFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_field->setFocus();
    // Placing the cursor at the end of the text makes typed characters follow the initial field
    // text.
    m_field->setCursorPosition(m_field->text().size());
}

void TImpEtiquetaFrm::showPanel(const LabelReprintSearch::Panel &panel)
{
    m_codigo->setText(panel.codigo);
    m_produto->setText(panel.produto);
    m_etiqueta->setText(panel.etiqueta);
}

void TImpEtiquetaFrm::pesquisar()
{
    // Every earlier result is cleared first, so a failed, empty or refused search never leaves an
    // older label printable.
    showPanel({});
    m_preview->clear();
    m_labelText.clear();
    m_imprimir->setEnabled(false);
    m_status->setStatus(QString(), TouchPalette::text());
    std::optional<LabelReprintSearch::Panel> found;
    try {
        bool notANumber = false;
        found = m_search.search(m_field->text(), &notANumber);
        // When the search reports a non-numeric entry, the operator is warned and the panel stays
        // empty.
        if (notANumber) {
            m_context.dialogs.warning(LabelReprintSearch::NotANumberMessage);
            return;
        }
    } catch (const DataError &e) {
        // The log gets the full error message, while the operator sees only its operator text.
        qCWarning(lcReprint).noquote() << e.message();
        m_context.dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), e.operatorText(), SystemIcon::Error);
        return;
    }
    // If no row is found, the panel stays empty and "Imprimir" stays disabled.
    if (!found)
        return;
    showPanel(*found);
    std::optional<ConfigRefusal> refusal;
    QStringList lines;
    try {
        // A configuration refusal comes back through the out parameter. In that case the panel
        // keeps the found row, but no preview is shown.
        lines = m_search.labelLines(&refusal);
    } catch (const DataError &e) {
        qCWarning(lcReprint).noquote() << e.message();
        m_context.dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), e.operatorText(), SystemIcon::Error);
        return;
    }
    if (refusal) {
        showRefusal(m_context.dialogs, *refusal);
        return;
    }
    // The previewed text and the printed text are the same string.
    m_labelText = ZplLabel::labelText(lines);
    m_preview->showLabel(m_labelText);
    m_imprimir->setEnabled(!m_labelText.isEmpty());
}

void TImpEtiquetaFrm::imprimir()
{
    // This guards against a call with no searched label, even though the button is already
    // disabled in that case.
    if (m_labelText.isEmpty())
        return;
    // What became of the touch, where the operator looks: the printer's own message, if any, has
    // been shown by the screen.
    if (m_screen.printLabel(m_labelText))
        m_status->setStatus(printedStatus(m_etiqueta->text()), TouchPalette::colour(TouchPalette::Kind::Success));
    else
        m_status->setStatus(notPrintedStatus(), TouchPalette::colour(TouchPalette::Kind::Error));
}

// For example, an etiqueta of "123" gives "Etiqueta 123 enviada à impressora.".
QString TImpEtiquetaFrm::printedStatus(const QString &etiqueta)
{
    return QStringLiteral("Etiqueta %1 enviada à impressora.").arg(etiqueta);
}

QString TImpEtiquetaFrm::notPrintedStatus()
{
    return QStringLiteral("Etiqueta não impressa.");
}

} // namespace balvora
