/*
 * Builds and drives the station's modal touch dialog and the program's message service. The
 * constructor makes every picture and all three buttons up front, hidden and looked up later by
 * object name. `apply` then shows one picture, tints the frame, rebuilds the button row and calls
 * `fitToText` to size and centre the dialog. `WidgetDialogs` opens dialogs through
 * `TfrmMensagens::Mensagem` or a styled `QMessageBox`. It logs instead of showing anything once
 * `silence` has been called.
 */
#include "kit/tfrmmensagens.h"

#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace balvora {

Q_LOGGING_CATEGORY(lcDialogs, "balvora.dialogs", QtInfoMsg)

namespace {

// The design's sizes at a touch unit of 60 px: 27-pixel text, 181 x 65 buttons in 35-pixel bold,
// a 74-pixel picture column, 951 x 229 in all.
constexpr int DesignUnit = 60;
constexpr QSize DesignSize{951, 229};

// Converts a length from the 60-pixel design unit to this panel's unit with integer division: at
// unit 80, 181 becomes 241; at unit 48 it becomes 144.
int scaled(const TouchMetrics &m, int designPixels) { return designPixels * m.unit() / DesignUnit; }

QString displayText(QString text)
{
    // CRLF must be replaced before lone CR, or "a\r\nb" would become "a\n\nb" with an empty line
    // between.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Informacao and any value not listed here fall through to Information.
TouchPalette::Kind kindOf(MessageLayout::Picture picture)
{
    switch (picture) {
    case MessageLayout::Picture::Questao: return TouchPalette::Kind::Question;
    case MessageLayout::Picture::Cuidado: return TouchPalette::Kind::Warning;
    case MessageLayout::Picture::Erro: return TouchPalette::Kind::Error;
    case MessageLayout::Picture::Sucesso: return TouchPalette::Kind::Success;
    case MessageLayout::Picture::Informacao: break;
    }
    return TouchPalette::Kind::Information;
}

// The frame, background and buttons of a dialog of one kind.
QString kindSheet(TouchPalette::Kind kind, const TouchMetrics &m, const QString &frameSelector)
{
    // The kind's colour is both the frame border and the button text and border; pressing a button
    // inverts it to white on that colour.
    const QString c = TouchPalette::colour(kind).name();
    return QStringLiteral("%1 { border: %2px solid %3; border-radius: %4px; background: %5; }"
                          "QPushButton { background: white; color: %3; border: 3px solid %3; border-radius: %4px; }"
                          "QPushButton:pressed { background: %3; color: white; }")
        .arg(frameSelector)
        .arg(qMax(3, m.gap() / 2))
        .arg(c)
        .arg(m.gap())
        .arg(TouchPalette::tint(kind).name());
}

// Made hidden; `apply` shows only the buttons a message asks for. The size is the design's 181 x
// 65 at this scale, but never under two units wide or one unit high.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const TouchMetrics &m)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(qMax(m.unit() * 2, scaled(m, 181)), qMax(m.unit(), scaled(m, 65)));
    QFont font = button->font();
    font.setPixelSize(scaled(m, 35));
    font.setBold(true);
    button->setFont(font);
    // The button never takes keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

// Appends to the parent's existing layout, so `parent` must already have one.
QLabel *makePicture(QWidget *parent, const char *name, TouchPalette::Kind kind, int side)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(TouchPalette::kindPicture(kind, side));
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    parent->layout()->addWidget(label);
    return label;
}

QRect screenArea(const QWidget *widget)
{
    // Falls back to the primary screen and then to the design size, so sizing still works before
    // the widget is on a screen.
    const QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), DesignSize);
}

} // namespace

TfrmMensagens::TfrmMensagens(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMensagens"));
    setModal(true);
    const TouchMetrics m = TouchMetrics::forWidget(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frmMoldura"));
    outer->addWidget(m_frame);
    auto *column = new QVBoxLayout(m_frame);
    column->setContentsMargins(m.gap() * 2, m.gap() * 2, m.gap() * 2, m.gap() * 2);
    column->setSpacing(m.gap() * 2);

    auto *upper = new QHBoxLayout;
    upper->setSpacing(m.gap() * 2);
    auto *pnlIcones = new QWidget(m_frame);
    pnlIcones->setObjectName(QStringLiteral("pnlIcones"));
    pnlIcones->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto *pictures = new QVBoxLayout(pnlIcones);
    pictures->setContentsMargins(0, 0, 0, 0);
    // At unit 60, `side` is max(60, 64) = 64 and the column is at least 74 wide.
    const int side = qMax(m.unit(), scaled(m, 64));
    pnlIcones->setMinimumWidth(qMax(side, scaled(m, 74)));
    // The creation order matches the `pictures` array in `apply`, which indexes it by the numeric
    // value of `MessageLayout::Picture`.
    makePicture(pnlIcones, "imgQuestao", TouchPalette::Kind::Question, side);
    makePicture(pnlIcones, "imgCuidado", TouchPalette::Kind::Warning, side);
    makePicture(pnlIcones, "imgInformacao", TouchPalette::Kind::Information, side);
    makePicture(pnlIcones, "imgErro", TouchPalette::Kind::Error, side);
    makePicture(pnlIcones, "imgSucesso", TouchPalette::Kind::Success, side);
    upper->addWidget(pnlIcones, 0, Qt::AlignVCenter);

    m_text = new QLabel(m_frame);
    m_text->setObjectName(QStringLiteral("lblMensagem"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(false);
    m_text->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    QFont font = m_text->font();
    font.setPixelSize(scaled(m, 27));
    m_text->setFont(font);
    // Stretch 1 gives the text all the width the picture column leaves.
    upper->addWidget(m_text, 1);
    column->addLayout(upper, 1);

    auto *pnlBotoes = new QWidget(m_frame);
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    // The selector is restricted to this panel by id; a plain rule would cascade to the buttons
    // and strip the frame's button style.
    pnlBotoes->setStyleSheet(QStringLiteral("QWidget#pnlBotoes { background: transparent; border: none; }"));
    m_buttons = new QHBoxLayout(pnlBotoes);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(m.gap() * 3);
    column->addWidget(pnlBotoes);
    auto *sim = makeButton(pnlBotoes, "BtnSim", QStringLiteral("Sim"), m);
    auto *nao = makeButton(pnlBotoes, "BtnNao", QStringLiteral("Não"), m);
    auto *ok = makeButton(pnlBotoes, "BtnOk", QStringLiteral("Ok"), m);
    connect(sim, &QPushButton::clicked, this, &QDialog::accept);
    // "Não" and "Ok" both reject, so `Mensagem` returns true only for "Sim".
    connect(nao, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMensagens::apply(const QString &text, const MessageLayout &layout)
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    m_text->setText(displayText(text));
    static const char *const pictures[] = {"imgQuestao", "imgCuidado", "imgInformacao", "imgErro", "imgSucesso"};
    for (int i = 0; i < 5; ++i)
        findChild<QLabel *>(QLatin1String(pictures[i]))->setVisible(i == int(layout.picture));
    m_frame->setStyleSheet(kindSheet(kindOf(layout.picture), m, QStringLiteral("QFrame#frmMoldura")));

    // The buttons keep the design's order from left to right, centred under the text.
    while (m_buttons->count() > 0)
        delete m_buttons->takeAt(0);
    QList<MessageLayout::Button> buttons = layout.buttons;
    // Orders by the design's x position; the stable sort keeps the given order for equal x.
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto &a, const auto &b) { return a.x < b.x; });
    m_buttons->addStretch();
    for (const MessageLayout::Button &b : buttons) {
        // Any code other than BtnSim or BtnNao shows the "Ok" button.
        const char *name = b.code == BtnSim ? "BtnSim" : b.code == BtnNao ? "BtnNao" : "BtnOk";
        auto *button = findChild<QPushButton *>(QLatin1String(name));
        // A code listed twice would otherwise add the same button to the row a second time.
        if (m_buttons->indexOf(button) >= 0)
            continue;
        m_buttons->addWidget(button);
        button->show();
    }
    // The stretches on both sides centre the buttons.
    m_buttons->addStretch();
    setWindowTitle(layout.caption);
    fitToText();
}

void TfrmMensagens::fitToText()
{
    // As wide as the text needs, not narrower than the design at this panel's scale, never wider
    // than the screen; a line longer than the screen is the only one that wraps.
    const TouchMetrics m = TouchMetrics::forWidget(this);
    const QRect area = screenArea(this);
    const int widest = area.width() - 2 * m.gap();
    const int designWidth = qMin(widest, scaled(m, DesignSize.width()));
    m_text->setWordWrap(false);
    // Activates the layout so `sizeHint` reflects the new text and buttons before it is measured.
    layout()->activate();
    // With a 1024-wide screen and a gap of 8, `widest` is 1008. A 1200-pixel line then turns
    // wrapping on and is cut to 1008, while a short text still gets the 951-pixel design width at
    // unit 60.
    int width = qMax(designWidth, sizeHint().width());
    if (width > widest) {
        m_text->setWordWrap(true);
        width = widest;
    }
    // Uses the height for the chosen width when the layout gives one, else `sizeHint`. The result
    // is at least the design height and at most the screen height less two gaps.
    const int height = qMin(area.height() - 2 * m.gap(), qMax(scaled(m, DesignSize.height()), heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height()));
    resize(width, qMax(height, minimumSizeHint().height()));
    move(area.center() - rect().center());
}

void TfrmMensagens::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres again after the base show handling, on the screen the dialog is actually shown on.
    move(screenArea(this).center() - rect().center());
}

bool TfrmMensagens::Mensagem(const QString &text, QChar kind, const QList<int> &buttons, QString &caption)
{
    // `caption` goes in as the previous dialog's caption and comes back as this one's.
    const MessageLayout layout = MessageLayout::forMessage(kind, buttons, caption);
    caption = layout.caption;
    // The dialog lives on the stack for exactly one `exec`, parented to the active window.
    TfrmMensagens dialog(QApplication::activeWindow());
    dialog.apply(text, layout);
    return dialog.exec() == QDialog::Accepted;
}

bool WidgetDialogs::mensagem(const QString &text, QChar kind, const QList<int> &buttons)
{
    // Once silenced, a question counts as answered "Não" and is only logged.
    if (m_silenced) {
        qCInfo(lcDialogs).noquote() << "not shown, the station is stopping:" << text;
        return false;
    }
    return TfrmMensagens::Mensagem(text, kind, buttons, m_caption);
}

void WidgetDialogs::silence()
{
    m_silenced = true;
    // Each dialog's own loop ends; the code that opened it goes on as after "Não" or "Ok".
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // This closes every visible `QDialog`, including a `QMessageBox` from `systemMessage`.
        // Rejected makes each pending `exec` return, so `Mensagem` returns false.
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible()) {
            qCInfo(lcDialogs).noquote() << "closed, the station is stopping:" << dialog->objectName() << dialog->windowTitle();
            dialog->done(QDialog::Rejected);
        }
    }
}

void WidgetDialogs::systemMessage(const QString &caption, const QString &text, SystemIcon icon)
{
    if (m_silenced) {
        qCInfo(lcDialogs).noquote() << "not shown, the station is stopping:" << caption << text;
        return;
    }
    // The platform's box with its caption, text and single OK, drawn in the station's dialog
    // style: framed, in the kind's colour and picture, with a button a finger can hit.
    const TouchPalette::Kind kind = icon == SystemIcon::Error     ? TouchPalette::Kind::Error
                                    : icon == SystemIcon::Warning ? TouchPalette::Kind::Warning
                                                                  : TouchPalette::Kind::Information;
    const QMessageBox::Icon qicon = icon == SystemIcon::Error     ? QMessageBox::Critical
                                    : icon == SystemIcon::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
    QMessageBox box(qicon, caption, displayText(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("systemMessageBox"));
    const TouchMetrics m = TouchMetrics::forWidget(&box);
    // The kind's picture replaces the platform icon, sized like the touch dialog's picture.
    box.setIconPixmap(TouchPalette::kindPicture(kind, qMax(m.unit(), scaled(m, 64))));
    // Text and button sizes repeat the touch dialog's 27 and 35 px type and its 181 x 65 buttons.
    box.setStyleSheet(kindSheet(kind, m, QStringLiteral("QMessageBox"))
                      + QStringLiteral("QLabel { font-size: %1px; } QPushButton { font-size: %2px; font-weight: bold; min-width: %3px; min-height: %4px; }")
                            .arg(scaled(m, 27))
                            .arg(scaled(m, 35))
                            .arg(qMax(m.unit() * 2, scaled(m, 181)))
                            .arg(qMax(m.unit(), scaled(m, 65))));
    box.exec();
}

} // namespace balvora
