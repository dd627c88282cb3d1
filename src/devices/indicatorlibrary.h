#pragma once

#include "devices/indicadorabi.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <optional>

namespace balvora {

// The closed indicator library "Indicador", loaded at run time by file name. One object serves
// the whole program: the library's port is opened on the first press that finds it closed and
// stays open for the life of the program. A missing library or a missing function is an error
// with a text that names the file, never a crash.
class IndicatorLibrary
{
public:
    // `fileName`: the library file, with or without the platform's prefix and suffix
    // ("Indicador" finds libIndicador.so or Indicador.dll).
    explicit IndicatorLibrary(QString fileName);

    // "Indicador" in the program's folder, where the station installs it beside itself.
    static QString defaultFileName();

    // Longest weight text accepted from getPeso; a text without a terminator within this many
    // bytes is refused rather than read past its end.
    static constexpr int MaxWeightText = 64;

    bool load();
    bool isLoaded() const { return m_openSerial && m_isOpen && m_getPeso; }
    QString errorString() const { return m_error; }
    QString fileName() const { return m_fileName; }

    bool isOpen();
    bool openSerial(const QString &portName, int baud);
    // The text of getPeso; empty optional when the library is not loaded or gave no valid text.
    std::optional<QByteArray> getPeso();

private:
    QString m_fileName;
    QLibrary m_library;
    IndicadorOpenSerial m_openSerial = nullptr;
    IndicadorIsOpen m_isOpen = nullptr;
    IndicadorGetPeso m_getPeso = nullptr;
    QString m_error;
};

} // namespace balvora
