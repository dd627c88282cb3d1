/*
 * Holds the per-screen differences of the fingerprint routines as one constant row per screen,
 * plus the operator-facing texts that every screen shares. fingerprintScreenTexts picks the row
 * with a switch over FingerprintScreen, and operatorQuery turns that row's statement into text for
 * the given database engine. The rows live in function-local statics, so the returned references
 * stay valid for the rest of the program.
 */
#include "devices/fingerprintmessages.h"

namespace balvora {

namespace {

// Production and Loss list operators ordered by name; the other screens use the unordered list.
constexpr Stmt listOrdered = Stmt::OperatorsByName;
constexpr Stmt listUnordered = Stmt::Operators;
// Shared by the three screens whose open-failure text ends without punctuation.
const QString openPlain = QStringLiteral("Erro ao abrir dispositivo biométrico");

} // namespace

const FingerprintScreenTexts &fingerprintScreenTexts(FingerprintScreen screen)
{
    using C = NoticeChannel;
    // Each row is built once, on first call, with its fields in this order: statement,
    // open-failure text, notice channel on creation, notice channel on load.
    static const FingerprintScreenTexts production{listOrdered, QStringLiteral("Erro ao abrir dispositivo biométrico."),
                                                   C::StationDialog, C::PlainBox};
    static const FingerprintScreenTexts loss{listOrdered, QStringLiteral("Erro ao abrir dispositivo biométrico!"),
                                             C::PlainBox, C::PlainBox};
    static const FingerprintScreenTexts transfer{listUnordered, openPlain, C::PlainBox, C::PlainBox};
    static const FingerprintScreenTexts unproductive{listUnordered, openPlain, C::PlainBox, C::StationDialog};
    static const FingerprintScreenTexts service{listUnordered, openPlain, C::PlainBox, C::StationDialog};
    // The settings screen only enrols: it never opens the reader for identification and never
    // loads an operator's templates.
    static const FingerprintScreenTexts settings{listUnordered, QString(), C::PlainBox, C::PlainBox};

    switch (screen) {
    case FingerprintScreen::Production: return production;
    case FingerprintScreen::Loss: return loss;
    case FingerprintScreen::Transfer: return transfer;
    case FingerprintScreen::UnproductiveHours: return unproductive;
    case FingerprintScreen::ServiceRequests: return service;
    case FingerprintScreen::Settings: return settings;
    }
    // Reached only for a value outside the enumeration, which falls back to the settings row.
    return settings;
}

QString operatorQuery(FingerprintScreen screen, Engine localEngine)
{
    // Example: for FingerprintScreen::Loss this asks statements::text for Stmt::OperatorsByName on
    // the given engine.
    return statements::text(fingerprintScreenTexts(screen).operatorStatement, localEngine);
}

namespace fingerprinttexts {

QString searchInitFailed() { return QStringLiteral("Search module init failed !"); }
QString captureFailure() { return QStringLiteral("Erro de execução, favor informar a ORV Software!"); }
QString closeFailure() { return QStringLiteral("Erro ao fechar Dispositivo Biométrico, favor informar a ORV Software"); }
QString identifyFailure() { return QStringLiteral("Erro ao Identificar o usuário, realize a leitura novamente!"); }
QString enrolOnlyWhileEditing()
{
    // The embedded CR LF puts the warning on two lines.
    return QStringLiteral("A impressão digital só pode ser cadastrada quando\r\no registro estiver sendo alterado.");
}
QString enrolOpenFailure() { return QStringLiteral("Falha na operação."); }
QString enrolCaptureFailure() { return QStringLiteral("Erro de captura."); }
QString enrolStoreFailure() { return QStringLiteral("Erro"); }
// Used as the caption of the enrolment's plain boxes.
QString plainBoxCaption() { return QStringLiteral("Balvora"); }

} // namespace fingerprinttexts

} // namespace balvora
