#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace balvora {

Q_DECLARE_LOGGING_CATEGORY(lcFingerprint)

// Result of each step of the fingerprint engine. Ok is the only success, except AlreadyOpen,
// which identification accepts (the reader was left open by a failed capture) and enrolment does
// not.
enum class FingerprintCode : int {
    Ok = 0,
    AlreadyOpen,        // open() on a reader this engine already holds open
    NotOpen,            // a reader step before open()
    OpenFailed,         // the reader could not be opened
    DeviceError,        // the reader reported an error during the step
    DeviceRemoved,      // the reader was unplugged
    NoFinger,           // the deadline passed without a finger on the reader
    PoorScan,           // a finger was seen but the scan was unusable
    NotCaptured,        // identify() without a successful capture before it
    NoMatch,            // the captured finger matches no template of the gallery
    InvalidTemplate,    // a template text this engine cannot read, or made by another reader
    NotSupported,       // the reader can neither identify nor verify
    Busy,               // a step asked for while another step of this engine is still waiting
};

QString fingerprintCodeName(FingerprintCode code);

// What the engine reports about the template added last to its gallery.
struct FingerprintTemplateInfo
{
    int userId = 0;
    QString fingerId;       // the finger recorded in the template ("0" when not known)
    QString sampleNumber;   // how many templates of this user the gallery holds with this one
};

// The station's view of a fingerprint reader: open, capture one finger and identify it against a
// small gallery (the one or two templates of the operator being confirmed), close, and enrol one
// finger into a template text. Every step returns its own code and never waits for ever: a reader
// that sees no finger ends the step with NoFinger.
//
// A gallery belongs to one engine: a new engine starts empty, which is how each confirmation
// starts from only the chosen operator's templates.
class FingerprintEngine
{
public:
    virtual ~FingerprintEngine() = default;

    // Gallery state after creation; not Ok when the reader can neither identify nor verify.
    virtual FingerprintCode searchStatus() const = 0;

    virtual FingerprintCode open() = 0;
    virtual FingerprintCode close() = 0;

    // Adds a template text under a user identifier to the gallery.
    virtual FingerprintCode addTemplate(const QString &templateText, int userId) = 0;
    virtual std::optional<FingerprintTemplateInfo> lastAdded() const = 0;

    // Forgets the template of the last enrolment, so that a failed enrolment never hands back
    // the template of an earlier one.
    virtual void prepareEnrolment() = 0;

    // Waits for one finger and matches it against the gallery; the outcome of the match is kept
    // for identify(). Fails only when no usable finger was read.
    virtual FingerprintCode capture() = 0;

    // Outcome of the last capture: Ok with the user identifier of the matching template, NoMatch,
    // or NotCaptured.
    virtual FingerprintCode identify(int *userId) = 0;

    // Enrols one finger for a user identifier; on Ok enrolledTemplate() holds its text.
    virtual FingerprintCode enrol(int userId) = 0;
    virtual QString enrolledTemplate() const = 0;

    // What went wrong in the last failed step, for the technicians' log.
    virtual QString lastErrorDetail() const = 0;
};

// Marks a routine that waits on the reader as running. While libfprint waits, the main thread's
// events still run; a second press of the same button then must not start the routine again (it
// would release the engine under the waiting call).
class FingerprintBusyGuard
{
public:
    explicit FingerprintBusyGuard(bool &busy)
        : m_busy(busy)
        , m_entered(!busy)
    {
        m_busy = true;
    }
    ~FingerprintBusyGuard()
    {
        if (m_entered)
            m_busy = false;
    }
    FingerprintBusyGuard(const FingerprintBusyGuard &) = delete;
    FingerprintBusyGuard &operator=(const FingerprintBusyGuard &) = delete;
    bool refused() const { return !m_entered; }

private:
    bool &m_busy;
    bool m_entered;
};

// Creates an engine, or returns null with `error` naming what is missing (no reader, no driver).
using FingerprintEngineFactory = std::function<std::unique_ptr<FingerprintEngine>(QString *error)>;

} // namespace balvora
