#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// What the simulated indicator puts on the line for one weight, model by model, and the faults
// it can be told to commit.
namespace scalesim {

enum class Fault {
    Partial,    // a frame in two writes, half a period apart
    CrLf,       // CR LF line ends instead of CR
    Empty,      // an empty line before the frame
    Noise,      // noise bytes before the frame
    Truncated,  // the frame's last characters missing
    Overlong,   // extra digits inside the frame
    Binary,     // random bytes instead of the frame
    Garbage,    // printable text that is no frame
    NoTerm,     // no line end (model 2: a reply without its line end)
    Silent,     // nothing at all
};

std::optional<Fault> faultFromName(const QString &name);
QString faultNames();

struct FrameShape
{
    int model = 0;
    int precisao = 2;          // the station's Precisao the digits are meant for
    QByteArray status = "012"; // status words A, B, C of the P03 frames
    bool zWeightFirst = true;  // model 1: weight digits at the start of the line (P03_Z true)
};

// The display digits of `weight` under the Precisao factor; false when it does not fit 6 digits.
bool displayDigits(double weight, int precisao, QByteArray *digits);

// One frame of the model (for model 2 the reply to a request), with the faults applied.
// `noise` supplies random bytes.
QByteArray frame(const FrameShape &shape, double weight, const QSet<Fault> &faults);

// The status words with the motion flag of word B (bit 3) set: the weight is still moving.
QByteArray withMotion(const QByteArray &status);

// A byte as an indicator with 7 data bits and even parity puts it on an 8-bit line.
char withEvenParity(char c);

} // namespace scalesim
