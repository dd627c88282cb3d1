#pragma once

#include <QString>

namespace balvora {

// Whether a serial port the station uses (the scale's, the serial printer's) is there and free,
// looked at without taking it from anybody: the device is opened without its settings, without
// becoming a controlling terminal and without waiting, and closed again at once. The station
// opens its ports only for a reading or a label and then takes them exclusively, so a port
// another program holds answers "busy" and a port it holds right then does too; the look itself
// changes nothing the station relies on.
struct SerialPortState
{
    QString location;   // the device the port name stands for ("ttyUSB0" → /dev/ttyUSB0)
    bool present = false;
    bool free = false;
    QString problem;    // why not present or not free, in Portuguese, for plant IT

    static SerialPortState probe(const QString &portName);
};

// The device a port name stands for, as the serial port library resolves it: a bare name is a
// device under /dev; a path stays as it is.
QString serialPortLocation(const QString &portName);

} // namespace balvora
