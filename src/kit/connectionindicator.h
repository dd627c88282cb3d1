#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace balvora {

// The names each screen gives the indicator's pictures and its text; the production screen's by
// default.
struct ConnectionIndicatorNames
{
    QString connected = QStringLiteral("sImage1");
    QString disconnected = QStringLiteral("sImage2");
    QString text = QStringLiteral("sLabel18");
    QString pending = QStringLiteral("lblPendentes");
};

// The state of a screen's remote database: its caption, a picture for connected and one for
// disconnected, and the state's text in the state's colour ("Conectado" green, "Desconectado" red).
// Beside the state, the number of the station's records still waiting for the ERP ("3 pendentes"),
// so a failed copy is not hidden behind a green "Conectado".
class ConnectionIndicator : public QWidget
{
    Q_OBJECT
public:
    using Names = ConnectionIndicatorNames;
    // Counts the records waiting; nothing when the count could not be read.
    using PendingCount = std::function<std::optional<int>()>;

    explicit ConnectionIndicator(const QString &caption, QWidget *parent = nullptr, const Names &names = Names());

    void setState(bool connected, const QString &text, const QColor &colour);
    // The state as a screen's data state reports it, in the state's own text and colour.
    void showState(bool connected);
    static QString text(bool connected);
    static QColor colour(bool connected);

    // Where the waiting records are counted; the count is read now, at every state shown and at
    // every refreshPending().
    void setPendingCount(PendingCount count);
    // Reads the count again (after a copy, a resend, a return to the menu).
    void refreshPending();
    // "1 pendente", "3 pendentes"; empty for none.
    static QString pendingText(int records);
    // Every indicator of `window`'s screen reads its count again.
    static void refreshPendingIn(QWidget *window);

private:
    QLabel *m_connected;
    QLabel *m_disconnected;
    QLabel *m_text;
    QLabel *m_pending;
    PendingCount m_pendingCount;
};

} // namespace balvora
