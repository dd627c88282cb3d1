#pragma once

#include "foundation/operatormessage.h"

#include <QString>

#include <optional>

namespace balvora {

class Dialogs;

// What one key of the configuration file may hold. The rules sit beside the defaults
// (StationConfig::defaults) and are checked where a value is used: a value outside its rule
// refuses that action instead of being guessed into something else.
struct ConfigRule
{
    enum Kind {
        Text,      // any text; `required`: not empty
        Integer,   // decimal digits, from minimum to maximum
        Truth,     // "0" or "1"
        Number,    // decimal comma ("1,5"), from minimum to maximum; never nan or inf
        Code,      // 1 to `maximum` letters or digits (station and branch codes)
    };
    Kind kind = Text;
    double minimum = 0;
    double maximum = 0;
    bool required = false;
    bool secret = false;   // a password or a text holding one: never shown

    static ConfigRule text(bool required = false) { return {Text, 0, 0, required, false}; }
    static ConfigRule secretText() { return {Text, 0, 0, false, true}; }
    static ConfigRule integer(int minimum, int maximum) { return {Integer, double(minimum), double(maximum), false, false}; }
    static ConfigRule truth() { return {Truth, 0, 1, false, false}; }
    static ConfigRule number(double minimum, double maximum) { return {Number, minimum, maximum, false, false}; }
    static ConfigRule code(int maxLength) { return {Code, 1, double(maxLength), false, false}; }

    bool accepts(const QString &value) const;

    // What the value should be, in the operator's words: "um número inteiro de 0 a 5".
    QString expected() const;
};

// A value that cannot be used, with everything a technician needs to find and correct it.
struct ConfigRefusal
{
    QString section;
    QString key;
    QString value;
    QString file;
    ConfigRule rule;

    // The operator's message: file, section, key, value (unless secret) and what is expected.
    QString message() const;
    // The message as the station shows it: an error with "Ok".
    OperatorMessage operatorMessage() const { return OperatorMessage::error(message()); }
    // The value as a message may quote it: short, control characters escaped, secrets hidden.
    QString shownValue() const;
};

// The station's message dialog with the refusal, as an error with "Ok".
void showRefusal(Dialogs &dialogs, const ConfigRefusal &refusal);

} // namespace balvora
