#pragma once

#include <QPushButton>
#include <QStringList>

namespace balvora {

// A choice among rows read at run time (a destination cost centre, a warehouse) as one large
// button: it shows the row chosen ("Selecione..." until the operator chooses one) and, touched,
// lays every row out as the kit's large choice buttons over the whole window, with "Cancelar".
// Nothing is chosen for the operator: a new list of rows starts with no choice.
class ChoiceButton : public QPushButton
{
    Q_OBJECT
public:
    // `title` heads the window of choices ("Centro de Custo:").
    ChoiceButton(const QString &name, const QString &title, QWidget *parent = nullptr);

    static QString placeholder() { return QStringLiteral("Selecione..."); }

    void setChoices(const QStringList &captions);
    const QStringList &choices() const { return m_choices; }
    int currentIndex() const { return m_current; }
    // -1 (or any index out of the list) for no choice.
    void setCurrentIndex(int index);

    // The window of choices while it is open (for the screens' tests); null otherwise.
    QWidget *choiceWindow() const { return m_window; }

Q_SIGNALS:
    void chosen(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void openChoices();
    void showCaption();

    QString m_title;
    QStringList m_choices;
    int m_current = -1;
    QWidget *m_window = nullptr;
};

} // namespace balvora
