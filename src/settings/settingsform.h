#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace balvora {

class StationConfig;

// How a control of the settings screen holds its key.
enum class FieldKind {
    Text,         // the text as stored
    Connection,   // a connection text, its password shown masked (connectionmask)
    Password,     // Senha_Config: shown unscrambled in a masked field, stored scrambled
    Integer,      // decimal digits
    Number,       // decimal comma, compared by value
    Truth,        // "1" or "0" (a check box)
    Choice,       // the item index of a radio group; "-1" when none is chosen
    Port,         // "COM1" to "COM9" (and the configured device elsewhere than on Windows); empty
                  // when none is chosen (the key is then left alone)
};

// One control of the settings screen and the key it edits, in the order "Salvar" goes through
// them: connections, folder, scale, printer, machine, tare, limits, login, laboratory.
struct SettingsField
{
    QString control;   // object name on the screen
    QString caption;   // as the operator reads it next to the control
    QString tab;       // the tab that holds it
    QString section;
    QString key;
    FieldKind kind;
    int decimals = -1; // Number fields shown with fixed decimals; -1: shortest text
};

// The settings screen's values without its widgets: every control's value as text (its shown
// form), read from the configuration file, checked against the keys' rules and written back,
// only what changed, in one rewrite of the file. A field counts as changed only when the
// supervisor edited it (its value differs from what the screen showed after loading): a value the
// screen cannot show exactly (0,125 shown as "0,13", a third character of a two-character field)
// stays in the file as it was unless it is edited.
class SettingsForm
{
public:
    using Values = QMap<QString, QString>;   // control name -> shown value

    explicit SettingsForm(StationConfig &config);

    static const QList<SettingsField> &fields();
    static const SettingsField *field(const QString &control);

    // LoadDefaultIniVars: every control's value from the file. A value that breaks its key's
    // rule is shown as it stands (a radio group shows no choice), so the supervisor sees it and
    // corrects it.
    Values load();

    // What the screen shows after loading, as its controls give it back (a control may show a
    // stored value otherwise than load() gave it): the values a save compares against to find
    // what was edited. load() sets it to its own values.
    void setBaseline(const Values &shown) { m_baseline = shown; }

    struct Refusal
    {
        const SettingsField *field = nullptr;   // null: the refusal is the file's, not a field's
        QString message;
    };

    // Every edited field against its key's rule (and a field whose rule depends on an edited
    // one); the first that breaks it, with the operator's message naming the field and its tab.
    // A connection text whose password still shows the mask is refused once it names another
    // connection than the stored one: the stored password is only ever sent where it was meant to.
    std::optional<Refusal> validate(const Values &values);

    struct SaveResult
    {
        std::optional<Refusal> refusal;   // nothing was written
        QList<QString> written;            // "SECTION/Key" of each key written
        bool saved() const { return !refusal; }
    };

    // Validates, then writes the edited keys whose values differ from the file in one
    // rewrite: all of them or, when the file cannot be written, none (the refusal names the file).
    SaveResult save(const Values &values);

    // The weekly schedule: the 24 hours of one weekday section, and their saving at once.
    QList<bool> loadSchedule(const QString &weekday);
    bool saveSchedule(const QString &weekday, const QList<bool> &hours, QString *message);

    // A number as its control shows it.
    static QString shownNumber(double value, int decimals);

    // Whether a stored port name is shown as chosen in the port lists ("COM1" to "COM9").
    static bool portIsChoice(const QString &stored);

private:
    QString storedForm(const SettingsField &f, const QString &shown, const std::optional<QString> &stored,
                       bool *changed);
    QString writeFailure() const;
    bool edited(const Values &values, const SettingsField &f) const;

    StationConfig &m_config;
    Values m_baseline;   // empty: nothing loaded, every field counts as edited
};

} // namespace balvora
