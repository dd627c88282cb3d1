/*
 * Puts a newly enrolled fingerprint template of one hand into an operator record on the settings
 * screen. The engine comes from the injected factory, either when the screen is created or, if
 * that failed, on the first enrolment, and stays in m_engine until createEngine replaces it or
 * this object is destroyed. Each public entry point takes the busy flag through a guard, so only
 * one reader step runs at a time. The private enrol then opens the reader, enrols, closes it,
 * hands the template to the engine's gallery and writes the engine's report and the template text
 * into the record.
 */
#include "devices/fingerprintenrolment.h"

#include "devices/fingerprintmessages.h"
#include "devices/operatorconfirmation.h"
#include "devices/operatorrecord.h"
#include "foundation/dialogs.h"

namespace balvora {

QString templateColumn(Hand hand)
{
    // Right maps to TEXTENCODEFIR; Left, and any other value, maps to TEXTENCODEFIR2.
    return hand == Hand::Right ? QStringLiteral("TEXTENCODEFIR") : QStringLiteral("TEXTENCODEFIR2");
}

FingerprintEnrolment::FingerprintEnrolment(Dialogs &dialogs, FingerprintEngineFactory factory)
    : m_dialogs(dialogs)
    , m_factory(std::move(factory))
{
}

FingerprintEnrolment::~FingerprintEnrolment() = default;

void FingerprintEnrolment::plainBox(const QString &text)
{
    m_dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), text, SystemIcon::Information);
}

bool FingerprintEnrolment::createForScreen()
{
    FingerprintBusyGuard guard(m_busy);
    // The settings screen serves far more than enrolment: a station without a reader must still
    // reach its settings, so a missing reader is only logged here and reported when a hand
    // button needs it.
    return !guard.refused() && createEngine(false);
}

bool FingerprintEnrolment::createEngine(bool reportMissing)
{
    // The previous engine is released before the factory runs, so a failed attempt leaves m_engine
    // null rather than stale.
    m_engine.reset();
    QString error;
    // A null factory counts as no engine, and the generic text below then replaces the empty
    // error.
    m_engine = m_factory ? m_factory(&error) : nullptr;
    if (!m_engine) {
        if (error.isEmpty())
            error = QStringLiteral("Leitor biométrico indisponível.");
        if (reportMissing)
            reportFingerprintEngineMissing(m_dialogs, error);
        else
            qCWarning(lcFingerprint).noquote() << "settings screen without a fingerprint engine:" << error;
        return false;
    }
    // The engine is kept and true is returned even then; the operator only gets a notice.
    if (m_engine->searchStatus() != FingerprintCode::Ok)
        plainBox(fingerprinttexts::searchInitFailed());
    return true;
}

bool FingerprintEnrolment::isHandButtonEnabled(Hand hand) const
{
    return hand == Hand::Right ? m_rightEnabled : m_leftEnabled;
}

bool FingerprintEnrolment::handButtonPressed(Hand hand, OperatorRecord &record)
{
    // This is checked before the busy guard, so the editing warning appears even while another
    // reader step is waiting.
    if (record.state() != OperatorRecord::State::Edit) {
        m_dialogs.warning(fingerprinttexts::enrolOnlyWhileEditing());
        return false;
    }
    FingerprintBusyGuard guard(m_busy);
    if (guard.refused()) {
        qCInfo(lcFingerprint) << "hand button pressed while the reader waits: ignored";
        return false;
    }
    // The button is disabled after the attempt whether it succeeded or not; the early returns
    // above leave it enabled.
    const bool enrolled = enrol(hand, record);
    (hand == Hand::Right ? m_rightEnabled : m_leftEnabled) = false;
    return enrolled;
}

void FingerprintEnrolment::SetInitValue()
{
    if (m_engine)
        m_engine->prepareEnrolment();
}

bool FingerprintEnrolment::Cadastra_Digital(Hand hand, OperatorRecord &record)
{
    FingerprintBusyGuard guard(m_busy);
    // This is the same as a hand button, but without the editing check and without disabling a
    // button.
    return !guard.refused() && enrol(hand, record);
}

bool FingerprintEnrolment::enrol(Hand hand, OperatorRecord &record)
{
    // The screen may have opened without a reader; one plugged in since is used now.
    if (!m_engine && !createEngine(true))
        return false;

    bool isNumber = false;
    // Example: "12" gives 12; an empty or non-numeric value leaves isNumber false.
    const int userId = record.value(QStringLiteral("COD_USUARIO")).toString().toInt(&isNumber);
    if (!isNumber) {
        // Only a posted operator has a number to enrol under.
        qCWarning(lcFingerprint) << "enrolment refused: the operator record has no COD_USUARIO";
        plainBox(fingerprinttexts::enrolOpenFailure());
        return false;
    }

    // Clears any text left in the engine by an earlier enrolment before the new one starts.
    SetInitValue();
    // Unlike identification, a reader left open counts as a failure here.
    if (m_engine->open() != FingerprintCode::Ok) {
        plainBox(fingerprinttexts::enrolOpenFailure());
        return false;
    }
    if (m_engine->enrol(userId) != FingerprintCode::Ok) {
        plainBox(fingerprinttexts::enrolCaptureFailure());
        // The reader is closed so that the next attempt can open it again; the result of this
        // close is ignored.
        m_engine->close();
        return false;
    }
    // A failed close after a successful enrolment is only logged, and the template is still
    // stored.
    const FingerprintCode closed = m_engine->close();
    if (closed != FingerprintCode::Ok)
        qCWarning(lcFingerprint).noquote() << "closing the reader after enrolment:" << fingerprintCodeName(closed)
                                           << m_engine->lastErrorDetail();

    const QString text = m_engine->enrolledTemplate();
    // The engine also adds the template to its own gallery and records what lastAdded reports; a
    // refused template leaves the record untouched.
    if (m_engine->addTemplate(text, userId) != FingerprintCode::Ok) {
        plainBox(fingerprinttexts::enrolStoreFailure());
        return false;
    }
    const std::optional<FingerprintTemplateInfo> info = m_engine->lastAdded();
    // The record takes the engine's values as they are: USERID as decimal text, while FINGERID and
    // SAMPLENUMBER already arrive as text.
    record.setValue(QStringLiteral("USERID"), QString::number(info->userId));
    record.setValue(QStringLiteral("FINGERID"), info->fingerId);
    record.setValue(QStringLiteral("SAMPLENUMBER"), info->sampleNumber);
    record.setValue(templateColumn(hand), text);
    return true;
}

} // namespace balvora
