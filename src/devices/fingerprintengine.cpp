/*
 * Gives each fingerprint step result a short English name for the logs, and defines the logging
 * category that the fingerprint code shares.
 */
#include "devices/fingerprintengine.h"

namespace balvora {

// With no level given, every message level of this category is enabled by default.
Q_LOGGING_CATEGORY(lcFingerprint, "balvora.devices.fingerprint")

QString fingerprintCodeName(FingerprintCode code)
{
    // The switch lists every enumerator and has no default, so compilers can warn when a code is
    // added without a name.
    switch (code) {
    case FingerprintCode::Ok: return QStringLiteral("ok");
    case FingerprintCode::AlreadyOpen: return QStringLiteral("reader already open");
    case FingerprintCode::NotOpen: return QStringLiteral("reader not open");
    case FingerprintCode::OpenFailed: return QStringLiteral("reader did not open");
    case FingerprintCode::DeviceError: return QStringLiteral("reader error");
    case FingerprintCode::DeviceRemoved: return QStringLiteral("reader removed");
    case FingerprintCode::NoFinger: return QStringLiteral("no finger within the deadline");
    case FingerprintCode::PoorScan: return QStringLiteral("unusable scan");
    case FingerprintCode::NotCaptured: return QStringLiteral("nothing captured");
    case FingerprintCode::NoMatch: return QStringLiteral("no matching template");
    case FingerprintCode::InvalidTemplate: return QStringLiteral("unreadable template");
    case FingerprintCode::NotSupported: return QStringLiteral("reader can neither identify nor verify");
    case FingerprintCode::Busy: return QStringLiteral("engine busy with another step");
    }
    // Reached only for a value outside the named codes; FingerprintCode(42), for example, reads
    // "code 42".
    return QStringLiteral("code %1").arg(int(code));
}

} // namespace balvora
