#pragma once

#include "devices/fingerprintengine.h"

#include <memory>

namespace balvora {

class Dialogs;
class OperatorRecord;

// The two hand buttons of the settings screen's operator tab.
enum class Hand {
    Right,   // "  Mão Direita": TEXTENCODEFIR
    Left,    // "  Mão Esquerda": TEXTENCODEFIR2
};

QString templateColumn(Hand hand);

// Enrolment of an operator's fingers on the settings screen. The screen's engine is created once
// with the screen and kept until it closes; the enrolled template goes into the operator record,
// which keeps it pending until the operator posts the record.
class FingerprintEnrolment
{
public:
    FingerprintEnrolment(Dialogs &dialogs, FingerprintEngineFactory factory);
    ~FingerprintEnrolment();
    FingerprintEnrolment(const FingerprintEnrolment &) = delete;
    FingerprintEnrolment &operator=(const FingerprintEnrolment &) = delete;

    // At the settings screen's creation. False when no engine could be created; that is only
    // logged, and reported when a hand button needs the reader.
    bool createForScreen();

    // A hand button pressed: enrols only while an existing operator is being edited, and then
    // disables that button for the rest of the screen's life, whatever the outcome. Returns true
    // when a template was put into the record.
    bool handButtonPressed(Hand hand, OperatorRecord &record);
    bool isHandButtonEnabled(Hand hand) const;

    // Prepares the engine for an enrolment.
    void SetInitValue();

    // Enrols one hand of the record's operator into the record (still pending). True when the
    // record received the template.
    bool Cadastra_Digital(Hand hand, OperatorRecord &record);

    FingerprintEngine *engine() const { return m_engine.get(); }

private:
    void plainBox(const QString &text);
    bool enrol(Hand hand, OperatorRecord &record);
    bool createEngine(bool reportMissing);

    Dialogs &m_dialogs;
    FingerprintEngineFactory m_factory;
    std::unique_ptr<FingerprintEngine> m_engine;
    bool m_rightEnabled = true;
    bool m_leftEnabled = true;
    bool m_busy = false;
};

} // namespace balvora
