#include "devices/operatorconfirmation.h"

#include "devices/operatorlist.h"
#include "foundation/dialogs.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"

namespace balvora {

void reportFingerprintEngineMissing(Dialogs &dialogs, const QString &error)
{
    qCWarning(lcFingerprint).noquote() << "no fingerprint engine:" << error;
    dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), error, SystemIcon::Error);
}

OperatorConfirmation::OperatorConfirmation(FingerprintScreen screen, Dialogs &dialogs, StationConfig &config,
                                           FingerprintEngineFactory factory, OperatorList &UniQryUsuario)
    : m_screen(screen)
    , m_dialogs(dialogs)
    , m_config(config)
    , m_factory(std::move(factory))
    , m_operators(UniQryUsuario)
{
}

OperatorConfirmation::~OperatorConfirmation() = default;

void OperatorConfirmation::notify(NoticeChannel channel, const QString &text)
{
    if (channel == NoticeChannel::StationDialog)
        m_dialogs.error(text);
    else
        m_dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), text, SystemIcon::Information);
}

std::optional<bool> OperatorConfirmation::fingerprintCheckOn(std::optional<ConfigRefusal> *refusal)
{
    SettingsCheck check(m_config);
    const int setting = check.integer(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 0);
    if (!check.ok()) {
        if (refusal)
            *refusal = check.refusal();
        return std::nullopt;
    }
    return setting == 0;
}

bool OperatorConfirmation::createEngine(NoticeChannel searchNotice)
{
    // The previous engine goes first: it may hold the reader, which the new one must open.
    m_engine.reset();
    QString error;
    m_engine = m_factory ? m_factory(&error) : nullptr;
    if (!m_engine) {
        reportFingerprintEngineMissing(m_dialogs, error.isEmpty() ? QStringLiteral("Leitor biométrico indisponível.") : error);
        return false;
    }
    if (m_engine->searchStatus() != FingerprintCode::Ok)
        notify(searchNotice, fingerprinttexts::searchInitFailed());
    return true;
}

bool OperatorConfirmation::createForScreen()
{
    FingerprintBusyGuard guard(m_busy);
    if (guard.refused())
        return false;
    // A station that confirms operators without fingerprints needs no reader at all; one whose
    // setting is invalid is refused at "Próximo", where the operator learns why.
    const std::optional<bool> checkOn = fingerprintCheckOn();
    if (!checkOn || !*checkOn)
        return true;
    return createEngine(fingerprintScreenTexts(m_screen).searchNoticeOnCreate);
}

bool OperatorConfirmation::proximo()
{
    FingerprintBusyGuard guard(m_busy);
    if (guard.refused()) {
        qCInfo(lcFingerprint) << "Próximo pressed again while the reader waits: ignored";
        return false;
    }
    std::optional<ConfigRefusal> refusal;
    const std::optional<bool> checkOn = fingerprintCheckOn(&refusal);
    if (!checkOn) {
        // Without knowing whether the operator must be confirmed, nobody passes.
        showRefusal(m_dialogs, *refusal);
        return false;
    }
    if (!*checkOn)
        return true;
    if (!loadTemplates())
        return false;
    return identifyOperator();
}

bool OperatorConfirmation::Carregar_Dados_Digital()
{
    FingerprintBusyGuard guard(m_busy);
    return !guard.refused() && loadTemplates();
}

bool OperatorConfirmation::Verifica_Digital()
{
    FingerprintBusyGuard guard(m_busy);
    return !guard.refused() && identifyOperator();
}

bool OperatorConfirmation::loadTemplates()
{
    if (!createEngine(fingerprintScreenTexts(m_screen).searchNoticeOnLoad))
        return false;

    const OperatorRow *row = m_operators.current();
    if (!row || !row->userId)
        return true;   // never enrolled, or nobody listed: the gallery stays empty

    bool isNumber = false;
    const int userId = row->userId->trimmed().toInt(&isNumber);
    if (!isNumber) {
        // Such an operator could never be confirmed anyway; loading nothing keeps the screen
        // going instead of failing on a conversion.
        qCWarning(lcFingerprint).noquote() << "operator" << row->codUsuario << "has USERID" << *row->userId
                                           << "which is not a number: no templates loaded";
        return true;
    }
    // The results are not the operator's business: a template that does not load simply
    // cannot match, and the log tells why.
    for (const std::optional<QString> &fir : {row->textEncodeFir, row->textEncodeFir2}) {
        if (!fir)
            continue;
        const FingerprintCode code = m_engine->addTemplate(*fir, userId);
        if (code != FingerprintCode::Ok)
            qCWarning(lcFingerprint).noquote() << "template of operator" << row->codUsuario << "not loaded:"
                                               << fingerprintCodeName(code) << m_engine->lastErrorDetail();
    }
    return true;
}

bool OperatorConfirmation::identifyOperator()
{
    if (!m_engine) {
        qCWarning(lcFingerprint) << "identification without a fingerprint engine: templates were never loaded";
        return false;
    }
    const FingerprintScreenTexts &texts = fingerprintScreenTexts(m_screen);

    const FingerprintCode opened = m_engine->open();
    if (opened != FingerprintCode::Ok && opened != FingerprintCode::AlreadyOpen) {
        m_dialogs.error(texts.openFailure);
        return false;
    }
    // A failed capture leaves the reader open; the next attempt's open accepts that.
    if (m_engine->capture() != FingerprintCode::Ok) {
        m_dialogs.error(fingerprinttexts::captureFailure());
        return false;
    }
    if (m_engine->close() != FingerprintCode::Ok) {
        m_dialogs.error(fingerprinttexts::closeFailure());
        return false;
    }
    int userId = 0;
    if (m_engine->identify(&userId) != FingerprintCode::Ok) {
        m_dialogs.warning(fingerprinttexts::identifyFailure());
        return false;
    }
    if (!m_operators.locateUserId(QString::number(userId))) {
        qCInfo(lcFingerprint) << "identified user" << userId << "is not in the operator list: refused";
        return false;
    }
    return true;
}

} // namespace balvora
