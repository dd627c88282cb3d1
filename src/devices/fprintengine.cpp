// libfprint brings in GLib, whose headers use `signals` as an ordinary name while Qt defines it
// as a keyword macro: libfprint must be parsed before any Qt header.
#include <libfprint-2/fprint.h>

#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include "devices/fprintengine.h"

namespace balvora {

namespace {

// Cancels a libfprint call when its time is up. The timer lives on the default main context,
// which libfprint's *_sync calls iterate while they wait.
class Deadline
{
public:
    // A non-positive ms is raised to 1, so an expired call is cancelled almost at once instead of
    // never. The source id that GLib returns is nonzero, and expired() relies on that.
    explicit Deadline(int ms)
        : m_cancellable(g_cancellable_new())
    {
        m_source = g_timeout_add(guint(qMax(ms, 1)), &Deadline::expire, this);
    }
    ~Deadline()
    {
        // Only a pending source is removed; once expire has run, GLib has already dropped it and
        // m_source is zero.
        if (m_source)
            g_source_remove(m_source);
        g_object_unref(m_cancellable);
    }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

    GCancellable *cancellable() const { return m_cancellable; }
    bool expired() const { return m_source == 0; }

private:
    static gboolean expire(gpointer self)
    {
        auto *deadline = static_cast<Deadline *>(self);
        // Zeroing m_source marks the deadline as expired and keeps the destructor from removing a
        // source that G_SOURCE_REMOVE already destroys. Cancelling makes the waiting libfprint
        // call return with a cancelled error.
        deadline->m_source = 0;
        g_cancellable_cancel(deadline->m_cancellable);
        return G_SOURCE_REMOVE;
    }

    GCancellable *m_cancellable;
    guint m_source = 0;
};

// While libfprint waits it runs the default main context, which on the user-interface thread also
// delivers Qt's events. The station must stay as still as while any blocking call runs: what the
// operator touches or types meanwhile is dropped, and the window cannot be closed under the call.
class InputBlock : public QObject
{
public:
    InputBlock()
    {
        QCoreApplication *app = QCoreApplication::instance();
        // The filter is installed only on the application's own thread; elsewhere, or without an
        // application, nothing is filtered and the destructor does nothing.
        if (app && app->thread() == QThread::currentThread()) {
            app->installEventFilter(this);
            m_installed = true;
        }
    }
    ~InputBlock() override
    {
        if (m_installed)
            QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    // Installed on the application, this swallows the listed events for every object, with Close
    // among them; all other events, paints and timers included, still pass.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

private:
    bool m_installed = false;
};

// One libfprint call at a time per engine, with the operator's input held off while it waits.
class Call
{
public:
    // The first Call on a flag sets it and clears it on destruction. A nested Call sees the flag
    // set, is refused and leaves it alone, so an inner refusal never releases the outer call's
    // claim.
    explicit Call(bool &busy)
        : m_busy(busy)
        , m_entered(!busy)
    {
        if (m_entered)
            m_busy = true;
    }
    ~Call()
    {
        if (m_entered)
            m_busy = false;
    }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
    bool refused() const { return !m_entered; }

private:
    bool &m_busy;
    bool m_entered;
    InputBlock m_block;
};

// Owns a GError and frees it at scope end.
struct ErrorHolder
{
    GError *error = nullptr;
    ~ErrorHolder() { g_clear_error(&error); }
    // GLib requires the location to be null before a call fills it, so an earlier error is freed
    // first, and one holder can be passed again.
    GError **out() { g_clear_error(&error); return &error; }
    QString message() const { return error ? QString::fromUtf8(error->message) : QString(); }
};

// Prints from libfprint may come floating (fp_print_new) or owned; the gallery holds one
// reference of its own either way.
FpPrint *own(FpPrint *print)
{
    // g_object_ref_sink turns the floating reference into an owned one, while an owned print is
    // returned unchanged; the caller always ends up with one reference to release.
    if (print && g_object_is_floating(print))
        g_object_ref_sink(print);
    return print;
}

struct GalleryEntry
{
    FpPrint *print;
    int userId;
};

} // namespace

struct FprintEngine::Private
{
    Deadlines deadlines;
    FpContext *context = nullptr;
    FpDevice *device = nullptr;
    std::vector<GalleryEntry> gallery;
    std::optional<FingerprintTemplateInfo> lastAdded;
    bool captured = false;
    std::optional<int> matchedUser;
    QString enrolledText;
    QString lastError;
    bool busy = false;

    ~Private()
    {
        if (busy)
            qCCritical(lcFingerprint) << "fingerprint engine released while one of its calls still waits";
        // Closed under the same deadline and input block as close(), but without a Call, so this
        // runs even while busy is set.
        if (device && fp_device_is_open(device)) {
            // Dropping an open device leaves libfprint's driver half torn down.
            InputBlock block;
            Deadline deadline(deadlines.openCloseMs);
            ErrorHolder error;
            if (!fp_device_close_sync(device, deadline.cancellable(), error.out()))
                qCWarning(lcFingerprint) << "closing the reader on release failed:" << error.message();
        }
        // The prints go first, each holding the one reference taken through own, then the device
        // reference taken in create, then the context.
        for (const GalleryEntry &entry : gallery)
            g_object_unref(entry.print);
        if (device)
            g_object_unref(device);
        if (context)
            g_object_unref(context);
    }

    // Turns a failed call into the station's code and remembers why.
    FingerprintCode refuse(const char *step)
    {
        // Reports Busy without touching the reader; lastError names the step that was refused.
        lastError = QStringLiteral("%1: refused, another step of this engine is still waiting").arg(QLatin1String(step));
        qCWarning(lcFingerprint).noquote() << lastError;
        return FingerprintCode::Busy;
    }

    FingerprintCode fail(const char *step, const GError *error, const Deadline &deadline, int ms,
                         FingerprintCode onTimeout)
    {
        FingerprintCode code = FingerprintCode::DeviceError;
        // A fired deadline or a cancelled error becomes the caller's onTimeout code. Example: with
        // the default 20000 ms, an identify that times out returns NoFinger, and lastError reads
        // "identify: no answer from the reader within 20000 ms".
        if (deadline.expired() || (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))) {
            code = onTimeout;
            lastError = QStringLiteral("%1: no answer from the reader within %2 ms").arg(QLatin1String(step)).arg(ms);
        } else {
            // Retry-domain errors mean the scan must be repeated; removal, already-open and
            // not-open get their own codes. Any other error, or no error at all, stays
            // DeviceError.
            if (error && error->domain == FP_DEVICE_RETRY)
                code = FingerprintCode::PoorScan;
            else if (error && g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_REMOVED))
                code = FingerprintCode::DeviceRemoved;
            else if (error && g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_ALREADY_OPEN))
                code = FingerprintCode::AlreadyOpen;
            else if (error && g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_NOT_OPEN))
                code = FingerprintCode::NotOpen;
            lastError = QStringLiteral("%1: %2").arg(QLatin1String(step),
                                                     error ? QString::fromUtf8(error->message) : QStringLiteral("failed"));
        }
        qCWarning(lcFingerprint).noquote() << "reader" << fp_device_get_driver(device) << lastError;
        return code;
    }

    // Matches by pointer, not by content: an equal print that is a different object is not found.
    const GalleryEntry *entryOf(const FpPrint *print) const
    {
        for (const GalleryEntry &entry : gallery)
            if (entry.print == print)
                return &entry;
        return nullptr;
    }
};

FprintEngine::FprintEngine(std::unique_ptr<Private> p)
    : d(std::move(p))
{
}

FprintEngine::~FprintEngine() = default;

std::unique_ptr<FprintEngine> FprintEngine::create(const Deadlines &deadlines, QString *error)
{
    auto p = std::make_unique<Private>();
    p->deadlines = deadlines;
    p->context = fp_context_new();
    GPtrArray *devices = nullptr;
    {
        // Enumerating readers runs the main loop too.
        InputBlock block;
        // Once enumeration ends, the input block is lifted.
        devices = fp_context_get_devices(p->context);
    }
    if (!devices || devices->len == 0) {
        if (error)
            *error = QStringLiteral("Leitor biométrico não encontrado: a biblioteca libfprint não encontrou nenhum "
                                    "leitor de impressão digital conectado a este computador.");
        qCWarning(lcFingerprint) << "libfprint found no fingerprint reader";
        return nullptr;
    }
    // Only the first reader is used; the engine takes its own reference, which ~Private releases.
    p->device = FP_DEVICE(g_object_ref(g_ptr_array_index(devices, 0)));
    qCInfo(lcFingerprint) << "fingerprint reader" << fp_device_get_driver(p->device) << fp_device_get_name(p->device);
    return std::unique_ptr<FprintEngine>(new FprintEngine(std::move(p)));
}

FingerprintEngineFactory FprintEngine::factory(const Deadlines &deadlines)
{
    // The deadlines are copied into the closure, so each engine this factory makes uses the values
    // given here.
    return [deadlines](QString *error) -> std::unique_ptr<FingerprintEngine> { return create(deadlines, error); };
}

QString FprintEngine::readerDescription() const
{
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(fp_device_get_name(d->device)),
                                         QString::fromUtf8(fp_device_get_driver(d->device)));
}

FingerprintCode FprintEngine::searchStatus() const
{
    const FpDeviceFeature features = fp_device_get_features(d->device);
    // Either capability is enough for capture(), which prefers identification and falls back to
    // verification.
    if (features & (FP_DEVICE_FEATURE_IDENTIFY | FP_DEVICE_FEATURE_VERIFY))
        return FingerprintCode::Ok;
    return FingerprintCode::NotSupported;
}

FingerprintCode FprintEngine::open()
{
    Call call(d->busy);
    if (call.refused())
        return d->refuse("open");
    // An open reader returns AlreadyOpen without a libfprint call; enrolment treats that as a
    // failure.
    if (fp_device_is_open(d->device))
        return FingerprintCode::AlreadyOpen;
    Deadline deadline(d->deadlines.openCloseMs);
    ErrorHolder error;
    if (fp_device_open_sync(d->device, deadline.cancellable(), error.out()))
        return FingerprintCode::Ok;
    const FingerprintCode code = d->fail("open", error.error, deadline, d->deadlines.openCloseMs, FingerprintCode::OpenFailed);
    if (code == FingerprintCode::AlreadyOpen)
        return code;
    // Every failure other than AlreadyOpen, a timeout included, is reported as OpenFailed once
    // fail has logged the cause.
    return FingerprintCode::OpenFailed;
}

FingerprintCode FprintEngine::close()
{
    Call call(d->busy);
    if (call.refused())
        return d->refuse("close");
    // Closing a reader that is not open gives NotOpen, not success.
    if (!fp_device_is_open(d->device))
        return FingerprintCode::NotOpen;
    Deadline deadline(d->deadlines.openCloseMs);
    ErrorHolder error;
    if (fp_device_close_sync(d->device, deadline.cancellable(), error.out()))
        return FingerprintCode::Ok;
    const FingerprintCode code = d->fail("close", error.error, deadline, d->deadlines.openCloseMs, FingerprintCode::DeviceError);
    return code == FingerprintCode::Ok ? FingerprintCode::DeviceError : code;
}

FingerprintCode FprintEngine::addTemplate(const QString &templateText, int userId)
{
    // The flag is checked but not taken: adding never waits on the reader, yet it is refused while
    // a waiting call of this engine runs.
    if (d->busy)
        return d->refuse("add template");
    // Surrounding whitespace is trimmed, and any invalid base64 character aborts decoding instead
    // of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(templateText.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        d->lastError = QStringLiteral("template of user %1 is not base64 text").arg(userId);
        qCWarning(lcFingerprint).noquote() << d->lastError;
        return FingerprintCode::InvalidTemplate;
    }
    ErrorHolder error;
    FpPrint *print = own(fp_print_deserialize(reinterpret_cast<const guchar *>(decoded.decoded.constData()),
                                              gsize(decoded.decoded.size()), error.out()));
    if (!print) {
        d->lastError = QStringLiteral("template of user %1 is unreadable: %2").arg(userId).arg(error.message());
        qCWarning(lcFingerprint).noquote() << d->lastError;
        return FingerprintCode::InvalidTemplate;
    }
    // A print of another reader model can never match on this one.
    if (qstrcmp(fp_print_get_driver(print), fp_device_get_driver(d->device)) != 0) {
        d->lastError = QStringLiteral("template of user %1 was made by reader driver %2, this reader is %3")
                           .arg(userId)
                           .arg(QString::fromUtf8(fp_print_get_driver(print)),
                                QString::fromUtf8(fp_device_get_driver(d->device)));
        qCWarning(lcFingerprint).noquote() << d->lastError;
        g_object_unref(print);
        return FingerprintCode::InvalidTemplate;
    }
    // Each call appends, so a template added twice is held twice; the gallery keeps the reference
    // taken through own.
    d->gallery.push_back({print, userId});
    int samples = 0;
    // Counts all of this user's entries, the new one included. Example: a second template for user
    // 7 gives "2".
    for (const GalleryEntry &entry : d->gallery)
        samples += entry.userId == userId ? 1 : 0;
    // The finger is libfprint's finger enumeration value as decimal text.
    d->lastAdded = FingerprintTemplateInfo{userId, QString::number(int(fp_print_get_finger(print))), QString::number(samples)};
    return FingerprintCode::Ok;
}

std::optional<FingerprintTemplateInfo> FprintEngine::lastAdded() const
{
    return d->lastAdded;
}

void FprintEngine::prepareEnrolment()
{
    // Only the enrolled text is cleared; the gallery and lastAdded remain.
    d->enrolledText.clear();
}

FingerprintCode FprintEngine::capture()
{
    Call call(d->busy);
    if (call.refused())
        return d->refuse("capture");
    // Cleared before the open check, so after any failure below identify() reports NotCaptured
    // instead of an earlier capture's match.
    d->captured = false;
    d->matchedUser.reset();
    if (!fp_device_is_open(d->device))
        return FingerprintCode::NotOpen;

    const int ms = d->deadlines.captureMs;
    // One deadline spans the whole capture, every scan of the verify loop included.
    Deadline deadline(ms);
    ErrorHolder error;
    const FpDeviceFeature features = fp_device_get_features(d->device);

    if (features & FP_DEVICE_FEATURE_IDENTIFY) {
        // The array has no free function: it only lends the gallery's prints, so unreffing it
        // leaves them intact.
        GPtrArray *prints = g_ptr_array_new();
        for (const GalleryEntry &entry : d->gallery)
            g_ptr_array_add(prints, entry.print);
        FpPrint *match = nullptr;
        FpPrint *scanned = nullptr;
        const bool ok = fp_device_identify_sync(d->device, prints, deadline.cancellable(), nullptr, nullptr,
                                                &match, &scanned, error.out());
        g_ptr_array_unref(prints);
        // If identify succeeds without a match, or with a print that is not one of the gallery's
        // objects, matchedUser stays empty and identify() returns NoMatch.
        if (const GalleryEntry *entry = ok ? d->entryOf(match) : nullptr)
            d->matchedUser = entry->userId;
        if (match)
            g_object_unref(match);
        if (scanned)
            g_object_unref(scanned);
        if (!ok)
            return d->fail("identify", error.error, deadline, ms, FingerprintCode::NoFinger);
        d->captured = true;
        return FingerprintCode::Ok;
    }

    if (features & FP_DEVICE_FEATURE_VERIFY) {
        // A reader that only verifies takes one scan per template until one matches.
        for (const GalleryEntry &entry : d->gallery) {
            gboolean matched = FALSE;
            FpPrint *scanned = nullptr;
            const bool ok = fp_device_verify_sync(d->device, entry.print, deadline.cancellable(), nullptr, nullptr,
                                                  &matched, &scanned, error.out());
            if (scanned)
                g_object_unref(scanned);
            if (!ok)
                return d->fail("verify", error.error, deadline, ms, FingerprintCode::NoFinger);
            // Example: with templates of users 3 and 5 and user 5's finger, the first scan fails
            // against user 3, and a second scan matches user 5 and stops the loop.
            if (matched) {
                d->matchedUser = entry.userId;
                break;
            }
        }
        // With no templates the loop takes no scan, yet the capture counts as done and identify()
        // reports NoMatch.
        if (d->gallery.empty())
            qCWarning(lcFingerprint) << "empty gallery on a reader that only verifies: no scan taken, no match";
        d->captured = true;
        return FingerprintCode::Ok;
    }

    d->lastError = QStringLiteral("reader %1 can neither identify nor verify").arg(readerDescription());
    qCWarning(lcFingerprint).noquote() << d->lastError;
    return FingerprintCode::NotSupported;
}

FingerprintCode FprintEngine::identify(int *userId)
{
    // A capture must first have succeeded and then have matched; userId may be null to test only
    // for a match.
    if (!d->captured)
        return FingerprintCode::NotCaptured;
    if (!d->matchedUser)
        return FingerprintCode::NoMatch;
    if (userId)
        *userId = *d->matchedUser;
    return FingerprintCode::Ok;
}

FingerprintCode FprintEngine::enrol(int userId)
{
    Call call(d->busy);
    if (call.refused())
        return d->refuse("enrol");
    // Cleared first, so every failure below leaves enrolledTemplate() empty.
    d->enrolledText.clear();
    if (!fp_device_is_open(d->device))
        return FingerprintCode::NotOpen;
    const int ms = d->deadlines.enrolMs;
    Deadline deadline(ms);
    ErrorHolder error;
    FpPrint *templ = fp_print_new(d->device);
    const QByteArray user = QByteArray::number(userId);
    // The new print carries the user number as its username, e.g. "42" for user 42.
    fp_print_set_username(templ, user.constData());
    // All of the enrolment's scans run under the single enrolMs deadline; a timeout reports
    // NoFinger.
    FpPrint *print = own(fp_device_enroll_sync(d->device, templ, deadline.cancellable(), nullptr, nullptr, error.out()));
    if (!print)
        return d->fail("enrol", error.error, deadline, ms, FingerprintCode::NoFinger);

    guchar *data = nullptr;
    gsize size = 0;
    ErrorHolder serialiseError;
    const bool ok = fp_print_serialize(print, &data, &size, serialiseError.out());
    g_object_unref(print);
    if (!ok) {
        d->lastError = QStringLiteral("enrol: the new template could not be serialised: %1").arg(serialiseError.message());
        qCWarning(lcFingerprint).noquote() << d->lastError;
        return FingerprintCode::DeviceError;
    }
    // Base64 output is pure ASCII, so the Latin-1 conversion loses nothing, and addTemplate
    // decodes exactly this form.
    d->enrolledText = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).toBase64());
    g_free(data);
    return FingerprintCode::Ok;
}

QString FprintEngine::enrolledTemplate() const
{
    return d->enrolledText;
}

QString FprintEngine::lastErrorDetail() const
{
    return d->lastError;
}

} // namespace balvora
