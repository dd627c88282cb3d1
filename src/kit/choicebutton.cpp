/*
 * Shows the current choice as an elided caption on the button and, when touched, opens a frameless
 * modal dialog covering the screen. The dialog holds a ChoiceGroup with every row plus a
 * "Cancelar" button. A touch on a row sets the current index and accepts the dialog. `chosen` is
 * emitted only after an accepted dialog, so cancelling leaves both the index and the signal
 * untouched.
 */
#include "kit/choicebutton.h"

#include "kit/choicegroup.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace balvora {

ChoiceButton::ChoiceButton(const QString &name, const QString &title, QWidget *parent)
    : QPushButton(parent)
    , m_title(title)
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    setObjectName(name);
    setFont(m.font(TouchMetrics::Face::Button));
    setMinimumSize(m.unit() * 3, m.unit());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The field being typed keeps the focus: the keypad beside goes on typing into it.
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 %1px; }").arg(m.gap()));
    connect(this, &QPushButton::clicked, this, &ChoiceButton::openChoices);
    showCaption();
}

void ChoiceButton::setChoices(const QStringList &captions)
{
    m_choices = captions;
    m_current = -1;
    showCaption();
}

void ChoiceButton::setCurrentIndex(int index)
{
    // An index outside the list, including one past a shortened list, becomes -1, so the
    // placeholder is shown.
    m_current = index >= 0 && index < m_choices.size() ? index : -1;
    showCaption();
}

void ChoiceButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // The elided text depends on the width, so it is rebuilt after every resize.
    showCaption();
}

void ChoiceButton::showCaption()
{
    // A long row is shortened with "…" on the button; the whole row is its accessible name and
    // stands in full in the window of choices.
    const QString full = m_current >= 0 ? m_choices.at(m_current) : placeholder();
    const TouchMetrics m = TouchMetrics::forWidget(this);
    // The stylesheet pads gap() on each side, and 4 more pixels are left for the frame; qMax keeps
    // a tiny button from asking for a negative width.
    const int room = qMax(0, width() - 2 * m.gap() - 4);
    setText(QFontMetrics(font()).elidedText(full, Qt::ElideRight, room));
    setAccessibleName(full);
}

void ChoiceButton::openChoices()
{
    QWidget *over = window();
    const TouchMetrics m = TouchMetrics::forWidget(this);
    QDialog dialog(over, Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setObjectName(objectName() + QStringLiteral("Escolha"));
    dialog.setModal(true);
    dialog.setWindowTitle(m_title);
    dialog.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&dialog);
    column->setContentsMargins(m.gap() * 2, m.gap() * 2, m.gap() * 2, m.gap() * 2);
    column->setSpacing(m.gap() * 2);
    column->addWidget(TouchControls::title(m_title, &dialog, QStringLiteral("lblEscolha")));

    // Over the whole screen, as many columns of buttons as the widest row leaves room for.
    const QScreen *screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    // A button is at least three units wide, or as wide as its text plus six gaps, the same widths
    // ChoiceGroup gives its buttons.
    int widest = m.unit() * 3;
    const QFontMetrics metrics(m.font(TouchMetrics::Face::Button));
    for (const QString &caption : std::as_const(m_choices))
        widest = qMax(widest, metrics.horizontalAdvance(caption) + m.gap() * 6);
    const int usable = area.width() - m.gap() * 4 - m.unit();   // the scroll bar's room
    // Example: screen 1920, gap 8, unit 64 gives usable = 1920 - 32 - 64 = 1824; with a widest row
    // of 300, 1824 / 316 = 5, which is capped to 4. A row wider than the screen still gets 1
    // column.
    const int columns = qBound(1, usable / (widest + m.gap() * 2), 4);
    auto *group = new ChoiceGroup(objectName() + QStringLiteral("Opcoes"), m_choices, nullptr, columns);
    for (QAbstractButton *b : group->group()->buttons())
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With m_current at -1, ChoiceGroup::setCheckedId finds no button and leaves every row
    // unmarked.
    group->setCheckedId(m_current);
    column->addWidget(TouchControls::scrolled(group), 1);

    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *cancel = TouchControls::button(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), &dialog);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Capturing the dialog by reference is sound here because exec() does not return until the
    // dialog closes, and the dialog lives until this function returns.
    connect(group->group(), &QButtonGroup::idClicked, &dialog, [&dialog, this](int id) {
        setCurrentIndex(id);
        dialog.accept();
    });

    dialog.move(area.topLeft());
    dialog.resize(area.size());
    m_window = &dialog;
    const int result = dialog.exec();
    m_window = nullptr;
    // The signal also fires when the row already chosen is touched again.
    if (result == QDialog::Accepted)
        Q_EMIT chosen(m_current);
}

} // namespace balvora
