/*
 * Builds the station's fixed-size message dialog and shows it for WidgetDialogs. The constructor
 * creates four pictures and three buttons, all hidden. apply() shows only the picture and buttons
 * the MessageLayout names, places the buttons, and sets the text and title. Mensagem() runs the
 * dialog modally and returns true only when Sim accepts it. systemMessage uses a QMessageBox with
 * the platform's icons instead.
 */
#include "shell/ui/tfrmmensagens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace balvora {

namespace {

QString displayText(QString text)
{
    // "\r\n" is replaced first so a pair gives one line break, not two. For example, "a\r\nb" and
    // "a\rb" both become "a\nb".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Buttons are 181 x 65 pixels inside the 97-pixel button band below the message.
    button->setFixedSize(181, 65);
    QFont font = button->font();
    font.setPixelSize(35);
    font.setBold(true);
    button->setFont(font);
    // No button takes keyboard focus, so only a touch or click chooses.
    button->setFocusPolicy(Qt::NoFocus);
    // Every button starts hidden; apply() shows the ones a layout lists.
    button->hide();
    return button;
}

QLabel *makePicture(QWidget *parent, const char *name, QStyle::StandardPixmap icon)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(parent->style()->standardIcon(icon).pixmap(64, 64));
    // All four pictures share one spot and overlap; apply() keeps exactly one visible.
    label->setGeometry(5, 40, 64, 64);
    label->hide();
    return label;
}

} // namespace

TfrmMensagens::TfrmMensagens(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMensagens"));
    setFixedSize(951, 229);
    setModal(true);

    auto *pnlIcones = new QWidget(this);
    pnlIcones->setObjectName(QStringLiteral("pnlIcones"));
    // 229 - 97 = 132 is the height above the 97-pixel button band. The pictures and the message
    // share it.
    pnlIcones->setGeometry(0, 0, 74, 229 - 97);
    makePicture(pnlIcones, "imgQuestao", QStyle::SP_MessageBoxQuestion);
    makePicture(pnlIcones, "imgCuidado", QStyle::SP_MessageBoxWarning);
    makePicture(pnlIcones, "imgInformacao", QStyle::SP_MessageBoxInformation);
    makePicture(pnlIcones, "imgErro", QStyle::SP_MessageBoxCritical);

    auto *lblMensagem = new QLabel(this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setGeometry(74, 0, 951 - 74, 229 - 97);
    lblMensagem->setAlignment(Qt::AlignCenter);
    // Word wrap is off, so only explicit line breaks from displayText split the message.
    lblMensagem->setWordWrap(false);
    QFont font = lblMensagem->font();
    font.setPixelSize(27);
    lblMensagem->setFont(font);

    auto *pnlBotoes = new QWidget(this);
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    pnlBotoes->setGeometry(0, 229 - 97, 951, 97);
    auto *sim = makeButton(pnlBotoes, "BtnSim", QStringLiteral("Sim"));
    auto *nao = makeButton(pnlBotoes, "BtnNao", QStringLiteral("Não"));
    auto *ok = makeButton(pnlBotoes, "BtnOk", QStringLiteral("Ok"));
    // Only Sim accepts. Não and Ok both reject, so Mensagem returns false for either.
    connect(sim, &QPushButton::clicked, this, &QDialog::accept);
    connect(nao, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMensagens::apply(const QString &text, const MessageLayout &layout)
{
    findChild<QLabel *>(QStringLiteral("lblMensagem"))->setText(displayText(text));
    // The index into this array is compared with int(layout.picture), so the order decides which
    // picture each value shows.
    static const char *const pictures[] = {"imgQuestao", "imgCuidado", "imgInformacao", "imgErro"};
    for (int i = 0; i < 4; ++i)
        findChild<QLabel *>(QLatin1String(pictures[i]))->setVisible(i == int(layout.picture));
    for (const MessageLayout::Button &b : layout.buttons) {
        // Any code other than BtnSim or BtnNao is shown as the Ok button.
        const char *name = b.code == BtnSim ? "BtnSim" : b.code == BtnNao ? "BtnNao" : "BtnOk";
        auto *button = findChild<QPushButton *>(QLatin1String(name));
        // x comes from the layout. y = (97 - 65) / 2 = 16 centres the 65-pixel button in the band.
        button->move(b.x, (97 - 65) / 2);
        button->show();
    }
    setWindowTitle(layout.caption);
}

bool TfrmMensagens::Mensagem(const QString &text, QChar kind, const QList<int> &buttons, QString &caption)
{
    const MessageLayout layout = MessageLayout::forMessage(kind, buttons, caption);
    // The layout's caption is written back to the caller's string. WidgetDialogs passes its
    // m_caption, so the caption persists into its next message.
    caption = layout.caption;
    // The dialog is parented to the active window. With no active window it is a top-level dialog.
    TfrmMensagens dialog(QApplication::activeWindow());
    dialog.apply(text, layout);
    return dialog.exec() == QDialog::Accepted;
}

bool WidgetDialogs::mensagem(const QString &text, QChar kind, const QList<int> &buttons)
{
    return TfrmMensagens::Mensagem(text, kind, buttons, m_caption);
}

void WidgetDialogs::systemMessage(const QString &caption, const QString &text, SystemIcon icon)
{
    // Any icon other than Error or Warning is shown as Information.
    const QMessageBox::Icon qicon = icon == SystemIcon::Error     ? QMessageBox::Critical
                                    : icon == SystemIcon::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
    QMessageBox box(qicon, caption, displayText(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("systemMessageBox"));
    box.exec();
}

} // namespace balvora
