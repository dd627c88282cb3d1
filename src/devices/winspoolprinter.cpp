// The spooler path on Windows: a document of data type "RAW", written in one piece.
#ifdef _WIN32

#include "devices/spoolerprinteroutput.h"

#include <windows.h>
#include <winspool.h>

#include <string>

namespace balvora {

namespace {
// Must be called right after the failing call, before another API call can replace the thread's
// last-error code.
QString systemError()
{
    return qt_error_string(int(GetLastError()));
}
} // namespace

bool SpoolerPrinterOutput::send(const QByteArray &bytes)
{
    // A blank name fails at once with a configuration message, before any spooler call.
    if (m_printer.trimmed().isEmpty()) {
        m_error = QStringLiteral("nenhuma impressora configurada para o spooler (IMPRESSAO/Nome_Impressora está vazio)");
        return false;
    }
    // These strings must live to the end of the function: DOC_INFO_1W only points into them.
    std::wstring name = m_printer.toStdWString();
    std::wstring dataType = L"RAW";
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        m_error = QStringLiteral("impressora \"%1\" não encontrada no spooler: %2").arg(m_printer, systemError());
        return false;
    }
    DOC_INFO_1W document{};
    document.pDocName = name.data();
    document.pOutputFile = nullptr;
    document.pDatatype = dataType.data();
    QString failure;
    if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&document)) == 0) {
        failure = QStringLiteral("o documento não pôde ser iniciado: ") + systemError();
    } else {
        if (!StartPagePrinter(printer)) {
            failure = QStringLiteral("a página não pôde ser iniciada: ") + systemError();
        } else {
            DWORD written = 0;
            // Empty bytes skip WritePrinter but still start and end a page and a document; a short
            // write counts as a failure, e.g. 40 of 100 bytes.
            if (!bytes.isEmpty()
                && (!WritePrinter(printer, const_cast<char *>(bytes.constData()), DWORD(bytes.size()), &written)
                    || written != DWORD(bytes.size())))
                failure = QStringLiteral("falha ao enviar os dados da etiqueta (%1 de %2 bytes): %3")
                              .arg(written).arg(bytes.size()).arg(systemError());
            EndPagePrinter(printer);
        }
        // A started document is always ended, even after a page failure; its error is kept only
        // when nothing failed earlier, so the first cause is reported.
        if (!EndDocPrinter(printer) && failure.isEmpty())
            failure = QStringLiteral("o documento não foi concluído: ") + systemError();
    }
    // The handle is closed on every path after OpenPrinterW succeeded; the message then gets the
    // printer's name in front, or m_error is cleared on success.
    ClosePrinter(printer);
    if (!failure.isEmpty()) {
        m_error = QStringLiteral("impressora \"%1\": %2").arg(m_printer, failure);
        return false;
    }
    m_error.clear();
    return true;
}

} // namespace balvora

#endif // _WIN32
