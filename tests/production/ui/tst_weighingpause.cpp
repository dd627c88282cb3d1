// The one-second pause before a weighing's success message, with the screen's own pause and real
// window-system input. The test runs on Qt's VNC platform and plays the VNC client itself, so a
// touch reaches the screen through the window system's event queue, as a touch screen's does
// (QTest's own input is handed to the widgets directly and would prove nothing here).
//
// During the pause the status line is painted and timers run; a touch on "Fechar" then is held
// until the pause is over and only acts after the success message.

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "production/productionrecording.h"
#include "production/ui/tapontamentofrm.h"
#include "support/productionstation.h"
#include "support/testservices.h"

using namespace balvora;
using namespace balvora::test;

namespace {

// A VNC client of this process's own VNC platform: the pointer of a touch screen. The server
// lives in this process, so every wait runs the event loop for it.
class VncPointer
{
public:
    ~VncPointer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Connects, speaks the RFB 3.3 handshake the platform offers (no authentication) and reads
    // the server's greeting; false with the reason in `error`.
    bool connectTo(int port, QString *error)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The server starts listening once the event loop has run.
        const bool connected = test::waitFor([&] {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
            return ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        });
        if (!connected)
            return fail(error, QStringLiteral("no VNC server on port %1").arg(port));
        QByteArray version = receive(12);
        if (!version.startsWith("RFB 003."))
            return fail(error, QStringLiteral("no RFB greeting on port %1: %2").arg(port).arg(QString::fromLatin1(version)));
        version = QByteArrayLiteral("RFB 003.003\n");
        send(version);
        if (receive(4) != QByteArray::fromHex("00000001"))
            return fail(error, QStringLiteral("the VNC server on port %1 asks for authentication").arg(port));
        send(QByteArray(1, '\1'));   // shared session
        const QByteArray init = receive(24);
        if (init.size() != 24)
            return fail(error, QStringLiteral("no server init from port %1").arg(port));
        const quint32 nameLength = qFromBigEndian<quint32>(init.constData() + 20);
        receive(int(nameLength));
        return true;
    }

    // Moves to `at` (screen coordinates), presses and releases the first button.
    void touch(QPoint at)
    {
        for (const char buttons : {0, 1, 0}) {
            QByteArray event(6, '\0');
            event[0] = 5;   // PointerEvent
            event[1] = buttons;
            qToBigEndian<quint16>(quint16(at.x()), event.data() + 2);
            qToBigEndian<quint16>(quint16(at.y()), event.data() + 4);
            send(event);
        }
    }

private:
    static bool fail(QString *error, const QString &why)
    {
        *error = why;
        return false;
    }
    void send(const QByteArray &bytes) { ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }
    QByteArray receive(int size)
    {
        QByteArray bytes;
        test::waitFor([&] {
            char buffer[256];
            const ssize_t got = ::recv(m_fd, buffer, size_t(qMin<qsizetype>(sizeof buffer, size - bytes.size())), MSG_DONTWAIT);
            if (got > 0)
                bytes.append(buffer, got);
            return bytes.size() >= size;
        });
        return bytes;
    }

    int m_fd = -1;
};

// Notes what the status line showed at each of its paints and at each tick of a timer of the
// event loop, with how many dialogs had come up by then: what the operator saw before a message.
class StatusWatch : public QObject
{
public:
    struct Seen
    {
        QString text;
        qsizetype dialogsBefore;
    };

    StatusWatch(QLabel *status, const ScriptedDialogs &dialogs, std::function<void(const QString &)> onTick)
        : m_status(status)
        , m_dialogs(dialogs)
        , m_onTick(std::move(onTick))
    {
        status->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ticks.append({m_status->text(), m_dialogs.shown().size()});
            m_onTick(m_status->text());
        });
        m_timer.start(20);
    }

    // Whether `text` was on the status line at one of `seen` before the first dialog.
    static bool beforeAnyDialog(const QList<Seen> &seen, const QString &text)
    {
        return std::any_of(seen.begin(), seen.end(), [&](const Seen &s) { return s.text == text && s.dialogsBefore == 0; });
    }

    QList<Seen> paints;
    QList<Seen> ticks;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_status && event->type() == QEvent::Paint)
            paints.append({m_status->text(), m_dialogs.shown().size()});
        return false;
    }

private:
    QLabel *m_status;
    const ScriptedDialogs &m_dialogs;
    std::function<void(const QString &)> m_onTick;
    QTimer m_timer;
};

} // namespace

class TestWeighingPause : public QObject
{
    Q_OBJECT
public:
    explicit TestWeighingPause(int vncPort)
        : m_vncPort(vncPort)
    {
    }

private Q_SLOTS:
    void touchDuringThePauseActsAfterTheMessage()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open({}, true);
        QVERIFY(walkToConfirmation(screen));
        QCOMPARE(s.dialogs.texts(), QStringList{});

        VncPointer pointer;
        QString error;
        QVERIFY2(pointer.connectTo(m_vncPort, &error), qPrintable(error));
        auto *fechar = child<QPushButton>(screen, "sBitBtn17");
        const QPoint onFechar = fechar->mapToGlobal(fechar->rect().center());

        // The operator touches "Fechar" while the local success stands on the status line.
        qsizetype dialogsAtTouch = -1;
        StatusWatch watch(child<QLabel>(screen, "sLabel20"), s.dialogs, [&](const QString &status) {
            if (dialogsAtTouch < 0 && status == ProductionRecording::LocalStoredStatus) {
                dialogsAtTouch = s.dialogs.shown().size();
                pointer.touch(onFechar);
            }
        });
        s.dialogs.answer({false});   // "Não" to the closing question the touch brings
        QVERIFY(click(screen, "sBitBtn10"));

        QCOMPARE(dialogsAtTouch, qsizetype(0));
        QVERIFY2(StatusWatch::beforeAnyDialog(watch.paints, ProductionRecording::LocalStoredStatus),
                 "the local success was painted on the status line before the message");
        QVERIFY2(StatusWatch::beforeAnyDialog(watch.ticks, ProductionRecording::LocalStoredStatus),
                 "timers ran while the local success stood on the status line");
        // The touch was held through the pause: its closing question comes after the message.
        QTRY_COMPARE(s.dialogs.texts(), (QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000001")),
                                                     TApontamentoFrm::closeQuestion()}));
        QVERIFY(!screen.isNull());
        QCOMPARE(page(screen), int(TApontamentoFrm::PagePesagem));
    }

private:
    int m_vncPort;
};

int main(int argc, char *argv[])
{
    // The VNC platform instead of offscreen: its input goes through the window system's queue.
    const int port = balvora::test::closedPort();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("vnc:size=1600x900:port=") + QByteArray::number(port));
    QApplication app(argc, argv);
    TestWeighingPause test(port);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_weighingpause.moc"
