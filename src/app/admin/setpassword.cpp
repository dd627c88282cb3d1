// balvora-admin set-password: plant IT sets the settings login's password from the terminal, for
// instance when nobody remembers it. The password is read from standard input (typed without echo
// on a terminal, or piped), never from the arguments, which every user sees in the process list.
#include "admin/admincommand.h"
#include "admin/stderrdialogs.h"
#include "foundation/auditlog.h"
#include "foundation/profilefile.h"
#include "foundation/stationconfig.h"
#include "settings/passwordscrambler.h"

#include <QFile>

#include <optional>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// One line of standard input without its line end; on a terminal, typed without echo.
std::optional<QByteArray> readPasswordLine(QTextStream &err)
{
#ifndef _WIN32
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved = {};
    if (terminal) {
        err << "Nova senha das configurações: ";
        err.flush();
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#endif
    QFile in;
    std::optional<QByteArray> line;
    if (in.open(stdin, QIODevice::ReadOnly)) {
        const QByteArray read = in.readLine();
        if (!read.isEmpty() || in.atEnd())
            line = read;
    }
#ifndef _WIN32
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << '\n';
    }
#endif
    while (line && (line->endsWith('\n') || line->endsWith('\r')))
        line->chop(1);
    return line;
}

int setPassword(balvora::admin::Context &c)
{
    using namespace balvora;
    if (!c.arguments.isEmpty()) {
        c.err << "set-password: a senha é lida da entrada padrão, nunca dos argumentos; uso: set-password < arquivo, "
                 "ou digite-a quando pedida\n";
        return 2;
    }
    admin::StderrDialogs dialogs(c.err);
    AuditLog log(c.stationFolder, dialogs);
    StationConfig config(c.stationFolder, dialogs, log);
    const std::optional<QByteArray> line = readPasswordLine(c.err);
    if (!line) {
        c.err << "set-password: não foi possível ler a senha da entrada padrão\n";
        return 1;
    }
    const QString password = QString::fromLocal8Bit(*line);
    // The login refuses an empty password: one of blanks alone would lock the settings away.
    if (password.trimmed().isEmpty()) {
        c.err << "set-password: a senha não pode ficar vazia; nada foi gravado\n";
        return 1;
    }
    const PasswordScrambler scrambler(config);
    if (!scrambler.ok()) {
        dialogs.mensagem(scrambler.refusal()->message(), u'E', {});
        return 1;
    }
    ProfileFile file(config.CreateIniFile());
    if (!file.setValues(scrambler.storedKeys(), scrambler.storedTexts(password))) {
        c.err << "set-password: não foi possível gravar " << file.path() << ": " << file.errorString() << '\n';
        return 1;
    }
    c.out << "set-password: senha das configurações gravada em " << file.path() << " (USU_SENHA / Senha_Config)\n";
    return 0;
}

const balvora::admin::Registration reg{
    {QStringLiteral("set-password"),
     QStringLiteral("sets the settings login's password (USU_SENHA / Senha_Config), read from standard input: typed without echo, or piped"),
     setPassword}};

} // namespace
