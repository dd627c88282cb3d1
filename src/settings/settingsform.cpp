/*
 * Maps each control of the settings screen to a configuration key and converts between the text
 * stored in the file and the text the control shows. load() reads every field from the completed
 * configuration file, converts it to its shown form by FieldKind and keeps the result as the
 * baseline. validate() then checks only the fields that differ from that baseline. save()
 * validates, converts each edited field back with storedForm() and writes only those that differ
 * from the file, in one setValues() call. The weekly schedule is read and written on its own path,
 * as 24 hour keys per weekday section.
 */
#include "settings/settingsform.h"

#include "foundation/profilefile.h"
#include "foundation/stationconfig.h"
#include "settings/connectionmask.h"
#include "settings/passwordscrambler.h"

#include <QHash>
#include <QRegularExpression>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSettingsForm, "balvora.settings")

namespace balvora {

namespace {

// Tab captions keep their surrounding blanks as the screen shows them; refusal messages trim them.
const QString TabBase = QStringLiteral(" Base de Dados ");
const QString TabBalanca = QStringLiteral(" Balança ");
const QString TabImpressao = QStringLiteral(" Impressão ");
const QString TabMaquina = QStringLiteral(" Máquina ");
const QString TabUsuario = QStringLiteral(" Usuário e Senha ");
const QString TabLaboratorio = QStringLiteral("Laboratório");

// The settings screen's own fallbacks where they differ from the defaults (they count only when
// the file cannot be completed).
QString fallbackOf(const QString &section, const QString &key)
{
    // Checked before the general defaults, so these keys fall back to these values instead;
    // Senha_Config falls back to an empty text.
    static const QHash<QString, QString> own = {
        {QStringLiteral("BALANCA/Peso_Minimo"), QStringLiteral("10")},
        {QStringLiteral("IMPRESSAO/PoolingDelay"), QStringLiteral("200")},
        {QStringLiteral("IMPRESSAO/ImputTimeOut"), QStringLiteral("50")},
        {QStringLiteral("IMPRESSAO/PortName"), QStringLiteral("\\\\.\\COM5")},
        {QStringLiteral("MAQUINA_TARA_OUTRO/CAIXA"), QStringLiteral("1")},
        {QStringLiteral("MAQUINA_TARA_OUTRO/PALLET"), QStringLiteral("1")},
        {QStringLiteral("MAQUINA_TARA_OUTRO/TUBETE"), QStringLiteral("1")},
        {QStringLiteral("MAQUINA_TARA_OUTRO/PALETEIRA"), QStringLiteral("1")},
        {QStringLiteral("DESATIVA_TARA/DESATIVA_TARA_APONTAMENTO"), QStringLiteral("1")},
        {QStringLiteral("DESATIVA_TARA/DESATIVA_TARA_APONT_PERDAS"), QStringLiteral("1")},
        {QStringLiteral("MAQUINA/TOP_SELECT_APONTAMENTO"), QStringLiteral("1")},
        {QStringLiteral("MAQUINA/TOP_SELECT_PERDAS"), QStringLiteral("1")},
        {QStringLiteral("USU_SENHA/Senha_Config"), QString()},
    };
    // Keys are looked up as "SECTION/Key": section "BALANCA" and key "Peso_Minimo" give
    // "BALANCA/Peso_Minimo", whose fallback here is "10".
    const QString id = section + u'/' + key;
    if (own.contains(id))
        return own.value(id);
    // Otherwise the first entry of StationConfig::defaults(false) with the same section and key; a
    // key found in neither gives an empty text.
    for (const ConfigDefault &d : StationConfig::defaults(false))
        if (d.section == section && d.key == key)
            return d.value;
    return {};
}

bool truthOf(const QString &text)
{
    // True only for text that StationConfig::parseInteger accepts and that is nonzero; text that
    // does not parse, empty text included, is false.
    int v = 0;
    return StationConfig::parseInteger(text, &v) && v != 0;
}

} // namespace

SettingsForm::SettingsForm(StationConfig &config)
    : m_config(config)
{
}

const QList<SettingsField> &SettingsForm::fields()
{
    using K = FieldKind;
    // Built once, on the first call, and kept for the program's life, so the pointers field() and
    // Refusal hand out stay valid. Its order is the order in which load, validate and save visit
    // the fields, so validate() reports the first failing field in this order.
    static const QList<SettingsField> list = {
        {"sEdit1", "Connection String Banco ORV (Local):", TabBase, "BANCO_DADOS", "ConnectString_Local", K::Connection},
        {"sCheckBox2", "Usar conexão com BD local", TabBase, "BANCO_DADOS", "Conexao_Local", K::Truth},
        {"sEdit2", "Connection String Banco Nerb (Remoto): ", TabBase, "BANCO_DADOS", "ConnectString_Remoto", K::Connection},
        {"sCheckBox1", "Usar conexão com BD remoto", TabBase, "BANCO_DADOS", "Conexao_Remota", K::Truth},
        {"sEdit6", "Caminho do Script para atualização do Banco de Dados:", TabBase, "BANCO_DADOS", "Caminho_Script", K::Text},
        {"sComboBox1", "PortName:", TabBalanca, "BALANCA", "PortName", K::Port},
        {"sEdit3", "Nº Leitura:", TabBalanca, "BALANCA", "Num_Leitura", K::Integer},
        {"sCurrencyEdit1", "Peso Mínimo (Kg):", TabBalanca, "BALANCA", "Peso_Minimo", K::Number, 2},
        {"sRadioGroup1", " Pesagem ", TabBalanca, "BALANCA", "Tipo_Pesagem", K::Choice},
        {"sRadioGroup2", " Impressão Digital", TabBalanca, "BALANCA", "Impressao_Digital", K::Choice},
        {"sRadioGroup4", " Precisão", TabBalanca, "BALANCA", "Precisao", K::Choice},
        {"sRadioGroup5", "Modelo", TabBalanca, "BALANCA", "Modelo_Balanca", K::Choice},
        {"sCheckBox7", "P03_Z", TabBalanca, "BALANCA", "P03_Z", K::Truth},
        {"sRadioGroup3", "Tipo Conexão", TabImpressao, "IMPRESSAO", "Tipo_Conexao", K::Choice},
        {"sComboBox2", "PortName:", TabImpressao, "IMPRESSAO", "PortName", K::Port},
        {"sCurrencyEdit3", "Pooling Delay:", TabImpressao, "IMPRESSAO", "PoolingDelay", K::Integer},
        {"sCurrencyEdit2", "ImputTimeOut:", TabImpressao, "IMPRESSAO", "ImputTimeOut", K::Integer},
        {"sEdit7", "Nome Impressora:", TabImpressao, "IMPRESSAO", "Nome_Impressora", K::Text},
        {"sCurrencyEdit4", "Quantidade Etiquetas Apontamento:", TabImpressao, "IMPRESSAO", "Qtd_Etiquetas", K::Integer},
        {"sCurrencyEdit7", "Quantidade Etiquetas Perdas:", TabImpressao, "IMPRESSAO", "Qtd_Etiquetas_Perdas", K::Integer},
        {"sEdit8", "Filial:", TabMaquina, "MAQUINA", "FILIAL", K::Text},
        {"sEdit4", "ID Máquina:", TabMaquina, "MAQUINA", "ID_MAQUINA", K::Text},
        {"sCurrencyEdit5", "Desvio Padrão:", TabMaquina, "MAQUINA", "DESVIO_PADRAO", K::Number, 2},
        {"sEdit5", "Centro 1:", TabMaquina, "MAQUINA", "CENTRO_CUSTO1", K::Text},
        {"sEdit12", "Centro 2:", TabMaquina, "MAQUINA", "CENTRO_CUSTO2", K::Text},
        {"sEdit13", "Centro 3:", TabMaquina, "MAQUINA", "CENTRO_CUSTO3", K::Text},
        {"sRadioGroup6", " Tara ", TabMaquina, "MAQUINA", "TARA", K::Choice},
        {"sCheckBox3", "Caixa", TabMaquina, "MAQUINA_TARA_OUTRO", "CAIXA", K::Truth},
        {"sCheckBox4", "Pallet", TabMaquina, "MAQUINA_TARA_OUTRO", "PALLET", K::Truth},
        {"sCheckBox5", "Tubete", TabMaquina, "MAQUINA_TARA_OUTRO", "TUBETE", K::Truth},
        {"sCheckBox6", "Paleteira", TabMaquina, "MAQUINA_TARA_OUTRO", "PALETEIRA", K::Truth},
        {"sCheckBox8", "Desativar Tara apenas no Apontamento", TabMaquina, "DESATIVA_TARA", "DESATIVA_TARA_APONTAMENTO", K::Truth},
        {"sCheckBox9", "Desativar Tara apenas no Apontamento de Perdas", TabMaquina, "DESATIVA_TARA", "DESATIVA_TARA_APONT_PERDAS", K::Truth},
        {"sCurrencyEdit8", "Apontamento:", TabMaquina, "MAQUINA", "LIM_QTD_APONT", K::Number},
        {"sCurrencyEdit9", "Perdas:", TabMaquina, "MAQUINA", "LIM_QTD_PERDAS", K::Number},
        {"sCheckBox10", " Top 1 na OP (Apontamento)", TabMaquina, "MAQUINA", "TOP_SELECT_APONTAMENTO", K::Truth},
        {"sCheckBox11", " Top 1 na OP (Perdas)", TabMaquina, "MAQUINA", "TOP_SELECT_PERDAS", K::Truth},
        {"sEdit9", "Usuário:", TabUsuario, "USU_SENHA", "Usu_Config", K::Text},
        {"sEdit10", "Senha:", TabUsuario, "USU_SENHA", "Senha_Config", K::Password},
        {"sEdit11", "Connection String Banco Laboratório (Remoto):", TabLaboratorio, "LABORATORIO", "ConnectString_Laboratorio", K::Connection},
    };
    return list;
}

const SettingsField *SettingsForm::field(const QString &control)
{
    // Linear search by object name; null when no field has that control name.
    for (const SettingsField &f : fields())
        if (f.control == control)
            return &f;
    return nullptr;
}

bool SettingsForm::portIsChoice(const QString &stored)
{
#ifdef _WIN32
    // Only "COM1" to "COM9" is a choice of the list; anything else shows none chosen.
    static const QRegularExpression com(QStringLiteral("^COM[1-9]$"));
    // "COM5" matches; "COM10", "com5" and an empty text do not, so they are shown with no port
    // chosen.
    return com.match(stored).hasMatch();
#else
    // Serial ports here are device files (/dev/ttyUSB0), never "COM1": the configured one is
    // offered beside the list's items, so it can be seen, kept and tested.
    return !stored.isEmpty();
#endif
}

QString SettingsForm::shownNumber(double value, int decimals)
{
    // A negative decimals value means no fixed decimals; StationConfig::numberText gives the text.
    if (decimals < 0)
        return StationConfig::numberText(value);
    // Fixed decimals with the dot turned into a comma: 10 with 2 decimals gives "10,00".
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

SettingsForm::Values SettingsForm::load()
{
    Values values;
    // CreateIniFile() is called on every load; a key still missing from the file falls back to
    // fallbackOf() on the next line.
    const ProfileFile file(m_config.CreateIniFile());
    // One scrambler serves the whole pass; its ok() decides whether the password can be shown.
    const PasswordScrambler scrambler(m_config);
    for (const SettingsField &f : fields()) {
        const QString text = file.value(f.section, f.key).value_or(fallbackOf(f.section, f.key));
        QString shown;
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::Integer:
            shown = text;
            break;
        case FieldKind::Connection:
            // Only the masked form reaches the screen; storedForm() later restores the stored
            // password through connectionmask::unmasked.
            shown = connectionmask::masked(text);
            break;
        case FieldKind::Password:
            // Under an invalid key the password cannot be read; the field stays empty and the
            // save refuses until the key is corrected.
            shown = scrambler.ok() ? scrambler.unscramble(text) : QString();
            break;
        case FieldKind::Number: {
            double v = 0;
            // Text that does not parse as a number is shown unchanged, so the supervisor sees it
            // and can correct it.
            shown = StationConfig::parseNumber(text, &v) ? shownNumber(v, f.decimals) : text;
            break;
        }
        case FieldKind::Truth:
            // Any nonzero integer is shown checked: "2" shows as "1", and "abc" or "" show as "0".
            shown = truthOf(text) ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case FieldKind::Choice: {
            int v = -1;
            const ConfigRule rule = StationConfig::rule(f.section, f.key);
            // Both the key's rule and the integer parse must accept the text; otherwise "-1" shows
            // no choice, and validate() refuses a save while it stays "-1".
            shown = rule.accepts(text) && StationConfig::parseInteger(text, &v) ? QString::number(v) : QStringLiteral("-1");
            break;
        }
        case FieldKind::Port:
            // An empty text leaves the port list with nothing chosen; storedForm() then leaves the
            // key as it is.
            shown = portIsChoice(text) ? text : QString();
            break;
        }
        values.insert(f.control, shown);
    }
    // Replaces any baseline given earlier through setBaseline().
    m_baseline = values;
    return values;
}

bool SettingsForm::edited(const Values &values, const SettingsField &f) const
{
    // A field counts as edited when there is no baseline at all, when its control is absent from
    // the baseline, or when its value differs. A control absent from values reads as an empty
    // text.
    return m_baseline.isEmpty() || !m_baseline.contains(f.control) || values.value(f.control) != m_baseline.value(f.control);
}

std::optional<SettingsForm::Refusal> SettingsForm::validate(const Values &values)
{
    // The file is needed only by Connection fields, to compare a masked text with the connection
    // stored now.
    const ProfileFile file(m_config.CreateIniFile());
    for (const SettingsField &f : fields()) {
        const QString shown = values.value(f.control);
        // The spooler printer's name is needed once labels go through the spooler, however that
        // was chosen.
        const bool printerName = f.key == QLatin1String("Nome_Impressora");
        // Unedited fields are skipped. Nome_Impressora is the exception: it is rechecked whenever
        // the connection-type group sRadioGroup3 was edited, since its rule depends on that
        // choice.
        if (!edited(values, f) && !(printerName && edited(values, *field(QStringLiteral("sRadioGroup3")))))
            continue;
        const ConfigRule rule = StationConfig::rule(f.section, f.key);
        QString expected;
        switch (f.kind) {
        case FieldKind::Truth:
            break;
        case FieldKind::Connection: {
            // A connection whose password was retyped carries no mask and needs no check here.
            if (!connectionmask::showsMask(shown))
                break;
            const QString stored = file.value(f.section, f.key).value_or(QString());
            // A non-empty part names what differs from the stored connection; the masked password
            // must then be typed again.
            const QString part = connectionmask::otherConnectionPart(shown, stored);
            if (!part.isEmpty())
                return Refusal{&f, QStringLiteral("A senha oculta (%1) de \"%2\" (aba \"%3\") só vale para a conexão gravada, "
                                                  "e \"%4\" foi alterado.\r\nDigite a senha novamente.\r\n"
                                                  "Nenhuma configuração foi salva.")
                                       .arg(connectionmask::Mask, f.caption.trimmed(), f.tab.trimmed(), part)};
            break;
        }
        case FieldKind::Port:
            // An empty port passes, because storedForm() never writes one.
            if (!shown.isEmpty() && !rule.accepts(shown))
                expected = rule.expected();
            break;
        case FieldKind::Choice:
            // A radio group left with no choice is refused before its rule is asked.
            if (shown == QLatin1String("-1"))
                return Refusal{&f, QStringLiteral("Escolha uma opção em \"%1\" (aba \"%2\").\r\nNenhuma configuração foi salva.")
                                       .arg(f.caption.trimmed(), f.tab.trimmed())};
            if (!rule.accepts(shown))
                expected = rule.expected();
            break;
        case FieldKind::Password:
            // An unusable scrambler key is refused as the file's problem, with no field and the
            // scrambler's own message.
            if (const PasswordScrambler scrambler(m_config); !scrambler.ok())
                return Refusal{nullptr, scrambler.refusal()->message()};
            // The login refuses an empty password and no one types blanks alone: saving one would
            // lock the settings away.
            if (shown.trimmed().isEmpty())
                expected = ConfigRule::text(true).expected();
            break;
        case FieldKind::Text:
            // The login user must not be blank, so that the login can still match it.
            if (f.key == QLatin1String("Usu_Config") && shown.trimmed().isEmpty())
                expected = ConfigRule::text(true).expected();
            else if (printerName && values.value(QStringLiteral("sRadioGroup3")) != QLatin1String("1"))
                break;
            else if (!rule.accepts(shown))
                expected = rule.expected();
            break;
        case FieldKind::Integer:
        case FieldKind::Number:
            // Blanks around a number are ignored, matching the trimmed parse in storedForm().
            if (!rule.accepts(shown.trimmed()))
                expected = rule.expected();
            break;
        }
        // The first rule broken ends the check. A password's value is left out of the message so
        // it is never shown.
        if (!expected.isEmpty())
            return Refusal{&f, QStringLiteral("O valor de \"%1\" (aba \"%2\") não é válido: \"%3\".\r\nEsperado: %4.\r\n"
                                              "Nenhuma configuração foi salva.")
                                   .arg(f.caption.trimmed(), f.tab.trimmed(),
                                        f.kind == FieldKind::Password ? QString() : shown, expected)};
    }
    return std::nullopt;
}

// Returns the text to write and sets *changed when it differs from the stored text by that kind's
// comparison. Integers and numbers compare by value when both parse, so a stored "10" and a shown
// "10,00" count as unchanged when parseNumber reads both as 10.
QString SettingsForm::storedForm(const SettingsField &f, const QString &shown, const std::optional<QString> &stored,
                                 bool *changed)
{
    // A missing key is read with the control's value as fallback: nothing to write.
    *changed = false;
    if (!stored)
        return {};
    QString target;
    switch (f.kind) {
    case FieldKind::Text:
        *changed = *stored != shown;
        return shown;
    case FieldKind::Connection:
        // The mask is replaced by the stored password, so the comparison and the write use the
        // full connection text.
        target = connectionmask::unmasked(shown, *stored);
        *changed = *stored != target;
        return target;
    case FieldKind::Password:
        // Written with the record of its key by save().
        *changed = PasswordScrambler(m_config).unscramble(*stored) != shown;
        return shown;
    case FieldKind::Integer:
    case FieldKind::Choice: {
        int now = 0, before = 0;
        // validate() has already checked the text against the key's rule; a text that does not
        // parse leaves now at 0.
        StationConfig::parseInteger(shown, &now);
        *changed = !StationConfig::parseInteger(*stored, &before) || before != now;
        return QString::number(now);
    }
    case FieldKind::Number: {
        double now = 0, before = 0;
        StationConfig::parseNumber(shown.trimmed(), &now);
        *changed = !StationConfig::parseNumber(*stored, &before) || before != now;
        // Written in numberText's form, whatever form the operator typed.
        return StationConfig::numberText(now);
    }
    case FieldKind::Truth:
        *changed = truthOf(*stored) != (shown == QLatin1String("1"));
        // A check box is written as "1" or "0" only; a stored "2" against a checked box counts as
        // unchanged.
        return shown == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    case FieldKind::Port:
        *changed = !shown.isEmpty() && *stored != shown;
        return shown;
    }
    // Reached only by a kind missing from the switch.
    return {};
}

QString SettingsForm::writeFailure() const
{
    return QStringLiteral("Não foi possível gravar as configurações no arquivo %1.\r\n"
                          "Nenhuma configuração foi salva; verifique o arquivo e tente novamente.")
        .arg(m_config.filePath());
}

SettingsForm::SaveResult SettingsForm::save(const Values &values)
{
    SaveResult result;
    // Validation comes first; on refusal nothing is read or written.
    result.refusal = validate(values);
    if (result.refusal)
        return result;

    // The file is completed and read again, so stored values reflect any change made since load().
    ProfileFile file(m_config.CreateIniFile());
    QList<std::pair<QString, QString>> keys;
    QList<QString> texts;
    for (const SettingsField &f : fields()) {
        const std::optional<QString> stored = file.value(f.section, f.key);
        if (!stored) {
            // CreateIniFile writes every missing key: one still missing means the file can be
            // neither read nor completed, and saving would silently drop the supervisor's work.
            qCWarning(lcSettingsForm).noquote() << "settings not saved:" << f.section << f.key << "missing from"
                                                << file.path();
            result.refusal = Refusal{nullptr, writeFailure()};
            return result;
        }
        // Unedited fields keep their stored text, even when the screen could not show it exactly.
        if (!edited(values, f))
            continue;
        bool changed = false;
        const QString text = storedForm(f, values.value(f.control), stored, &changed);
        if (!changed)
            continue;
        // The scrambler supplies its own list of keys and texts; both lists are appended together
        // so that keys and texts stay paired by position.
        if (f.kind == FieldKind::Password) {
            const PasswordScrambler scrambler(m_config);
            keys += scrambler.storedKeys();
            texts += scrambler.storedTexts(text);
            continue;
        }
        keys.append({f.section, f.key});
        texts.append(text);
    }
    // Nothing is written when no key changed. Otherwise every pair goes in one setValues() call,
    // which either writes them all or reports an error.
    if (!keys.isEmpty() && !file.setValues(keys, texts)) {
        qCWarning(lcSettingsForm).noquote() << "settings not saved:" << file.errorString();
        result.refusal = Refusal{nullptr, writeFailure()};
        return result;
    }
    // Reports each written key as "SECTION/Key", such as "BALANCA/Peso_Minimo".
    for (const auto &k : std::as_const(keys))
        result.written.append(k.first + u'/' + k.second);
    return result;
}

QList<bool> SettingsForm::loadSchedule(const QString &weekday)
{
    QList<bool> hours;
    // Always 24 entries, hour 0 first; a missing or unreadable hour key reads as off.
    for (int hour = 0; hour < 24; ++hour)
        hours.append(m_config.readBool(weekday, StationConfig::hourKey(hour), false));
    return hours;
}

bool SettingsForm::saveSchedule(const QString &weekday, const QList<bool> &hours, QString *message)
{
    ProfileFile file(m_config.CreateIniFile());
    QList<std::pair<QString, QString>> keys;
    QList<QString> texts;
    // Writes at most 24 hours. A shorter list writes only the hours it has, and entries past 23
    // are ignored.
    for (int hour = 0; hour < 24 && hour < hours.size(); ++hour) {
        keys.append({weekday, StationConfig::hourKey(hour)});
        texts.append(hours.at(hour) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (file.setValues(keys, texts))
        return true;
    qCWarning(lcSettingsForm).noquote() << "schedule not saved:" << file.errorString();
    // message may be null when the caller only needs the result.
    if (message)
        *message = writeFailure();
    return false;
}

} // namespace balvora
