/*
 * Wraps a closed indicator library that is loaded at run time through QLibrary, and checks that
 * the three functions it needs resolve. Every public call goes through load() first, so a library
 * that was missing at one call is tried again at the next. A failed load or a missing symbol
 * leaves all three pointers null, unloads the library and puts the reason in m_error. getPeso
 * copies the library's text only when a terminator lies within MaxWeightText bytes.
 */
#include "devices/indicatorlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cstring>

Q_LOGGING_CATEGORY(lcIndicator, "balvora.devices.indicator", QtInfoMsg)

namespace balvora {

IndicatorLibrary::IndicatorLibrary(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString IndicatorLibrary::defaultFileName()
{
    // QDir::filePath only joins the folder and the bare name; QLibrary adds the platform's prefix
    // and suffix when it loads.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Indicador"));
}

bool IndicatorLibrary::load()
{
    // A library installed after a failed press counts at the next press.
    if (isLoaded())
        return true;
    m_library.setFileName(m_fileName);
    // On failure the pointers are still null, so isLoaded() stays false and the next call retries.
    if (!m_library.load()) {
        m_error = QStringLiteral("biblioteca \"%1\" não carregada: %2").arg(m_fileName, m_library.errorString());
        qCWarning(lcIndicator) << m_error;
        return false;
    }
    m_openSerial = reinterpret_cast<IndicadorOpenSerial>(m_library.resolve("openSerial"));
    m_isOpen = reinterpret_cast<IndicadorIsOpen>(m_library.resolve("isOpen"));
    m_getPeso = reinterpret_cast<IndicadorGetPeso>(m_library.resolve("getPeso"));
    // True when any of the three symbols failed to resolve.
    if (!isLoaded()) {
        QStringList missing;
        if (!m_openSerial)
            missing << QStringLiteral("openSerial");
        if (!m_isOpen)
            missing << QStringLiteral("isOpen");
        if (!m_getPeso)
            missing << QStringLiteral("getPeso");
        m_error = QStringLiteral("biblioteca \"%1\" sem a função %2")
                      .arg(m_library.fileName(), missing.join(QStringLiteral(", ")));
        qCWarning(lcIndicator) << m_error;
        // Clearing all three keeps isLoaded() false, so a library that was only partly resolved is
        // never called and is loaded from scratch next time.
        m_openSerial = nullptr;
        m_isOpen = nullptr;
        m_getPeso = nullptr;
        m_library.unload();
        return false;
    }
    return true;
}

bool IndicatorLibrary::isOpen()
{
    // Unlike openSerial, a closed port sets no error text here.
    return load() && m_isOpen();
}

bool IndicatorLibrary::openSerial(const QString &portName, int baud)
{
    if (!load())
        return false;
    // The bytes live in `name` until the call returns, so the pointer handed over stays valid.
    const QByteArray name = portName.toLocal8Bit();
    const bool open = m_openSerial(name.constData(), baud);
    if (!open)
        m_error = QStringLiteral("biblioteca \"%1\" não abriu a porta %2").arg(m_library.fileName(), portName);
    return open;
}

std::optional<QByteArray> IndicatorLibrary::getPeso()
{
    if (!load())
        return std::nullopt;
    const char *text = m_getPeso();
    if (!text) {
        m_error = QStringLiteral("getPeso devolveu um ponteiro nulo");
        return std::nullopt;
    }
    // Only the first MaxWeightText bytes are searched, so the scan stops at 64 bytes even when the
    // text has no terminator.
    const void *end = std::memchr(text, 0, MaxWeightText);
    if (!end) {
        m_error = QStringLiteral("getPeso devolveu um texto sem terminação");
        return std::nullopt;
    }
    // The length excludes the terminator; for "  12,5\0" the array holds the 6 bytes before it.
    return QByteArray(text, static_cast<const char *>(end) - text);
}

} // namespace balvora
