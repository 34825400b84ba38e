// SPDX-License-Identifier: MIT
#include "Cli.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <cstdio>
#include <qt_windows.h>
#include <string>
#endif

namespace Cli {

#ifdef Q_OS_WIN
namespace {
// A Windows console shows UTF-16 written to it as such, whatever its code page; bytes written to it
// would be read in the console's code page and non-ASCII letters garbled. False when the handle is no
// console (a file, a pipe), which then gets UTF-8.
bool writeConsole(DWORD which, const QString& text) {
    const HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    if (h == INVALID_HANDLE_VALUE || !h || !GetConsoleMode(h, &mode))
        return false;
    const std::wstring wide = text.toStdWString();
    DWORD written = 0;
    return WriteConsoleW(h, wide.data(), DWORD(wide.size()), &written, nullptr);
}
} // namespace
#endif

void printErr(const QString& text) {
#ifdef Q_OS_WIN
    if (writeConsole(STD_ERROR_HANDLE, text + QLatin1Char('\n')))
        return;
#endif
    QTextStream err(stderr);
    err << text << Qt::endl;
}

void printOut(const QString& text) {
#ifdef Q_OS_WIN
    fflush(stdout);
    if (writeConsole(STD_OUTPUT_HANDLE, text))
        return;
#endif
    QTextStream out(stdout);
    out << text;
}

QString commandHelp(const QCommandLineParser& parser, const QString& usage) {
    const QString text = parser.helpText();
    return QStringLiteral("Usage: ") + Program + QLatin1Char(' ') + usage + QLatin1Char('\n') +
           text.mid(text.indexOf(QLatin1Char('\n')));
}

int parseCommand(QCommandLineParser& parser, const QStringList& args, const QString& command, const QString& usage,
                 qsizetype minArgs, qsizetype maxArgs) {
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    parser.addOption(help);
    if (!parser.parse(args)) {
        printErr(QStringLiteral("%1 %2: %3").arg(Program, command, parser.errorText()));
        return ExitUsage;
    }
    if (parser.isSet(help)) {
        printOut(commandHelp(parser, usage));
        return ExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < minArgs || positional.size() > maxArgs) {
        const QString what = positional.size() < minArgs
                                 ? QStringLiteral("missing argument")
                                 : QStringLiteral("unexpected argument \"%1\"").arg(positional.value(maxArgs));
        printErr(QStringLiteral("%1 %2: %3\nUsage: %1 %4").arg(Program, command, what, usage));
        return ExitUsage;
    }
    return -1;
}

bool requireFolder(const QString& folder, const QString& command) {
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    printErr(QStringLiteral("%1 %2: the configuration folder \"%3\" %4")
                 .arg(Program, command, folder,
                      info.exists() ? QStringLiteral("is not a folder") : QStringLiteral("does not exist")));
    return false;
}

} // namespace Cli
