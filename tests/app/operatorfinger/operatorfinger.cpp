// An operator's finger for the real station program, for the tests that start it: a Qt input
// plugin the program loads like a touch panel's driver (QT_PLUGIN_PATH and
// QT_QPA_GENERIC_PLUGINS="balvorafinger:Window/button+Window/button…"). It touches the named
// buttons in turn, each once it is shown and enabled in the named window, as press and release
// events queued to the button; and it writes to the program's error output each touch, each
// window shown and each dialog that comes up, so the test knows where the station stands. The program itself is not
// changed for the test.
#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace {

class OperatorFinger : public QObject
{
public:
    explicit OperatorFinger(QStringList touches)
        : m_touches(std::move(touches))
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &OperatorFinger::look);
        timer->start(50);
    }

private:
    static void say(const QString &what)
    {
        std::fprintf(stderr, "operator finger: %s\n", what.toUtf8().constData());
        std::fflush(stderr);
    }

    void look()
    {
        reportWindows();
        reportDialog();
        if (m_touches.isEmpty())
            return;
        const QString window = m_touches.first().section(QLatin1Char('/'), 0, 0);
        const QString button = m_touches.first().section(QLatin1Char('/'), 1);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() != window || !top->isVisible())
                continue;
            auto *target = top->findChild<QAbstractButton *>(button);
            if (!target || !target->isVisible() || !target->isEnabled())
                continue;
            touch(target);
            say(QStringLiteral("touched ") + m_touches.takeFirst());
            return;
        }
    }

    static void touch(QAbstractButton *button)
    {
        const QPointF at = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(at);
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                                            Qt::NoModifier));
    }

    void reportWindows()
    {
        QSet<QString> shown;
        for (const QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && !top->objectName().isEmpty())
                shown << top->objectName();
        }
        for (const QString &name : std::as_const(shown)) {
            if (!m_windows.contains(name))
                say(QStringLiteral("window open: ") + name);
        }
        m_windows = shown;
    }

    void reportDialog()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == m_reported)
            return;
        m_reported = modal;
        if (!modal)
            return;
        QStringList texts;
        for (const QLabel *label : modal->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts << label->text();
        }
        say(QStringLiteral("dialog open: ") + texts.join(QStringLiteral(" | ")));
    }

    QStringList m_touches;
    QSet<QString> m_windows;
    QPointer<QWidget> m_reported;
};

} // namespace

class OperatorFingerPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "operatorfinger.json")
public:
    QObject *create(const QString &key, const QString &parameters) override
    {
        if (key.compare(QLatin1String("balvorafinger"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new OperatorFinger(parameters.split(QLatin1Char('+'), Qt::SkipEmptyParts));
    }
};

#include "operatorfinger.moc"
