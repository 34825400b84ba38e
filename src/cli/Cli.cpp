// SPDX-License-Identifier: MIT
#include "Cli.h"

#include "common/ReadFile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <cstdio>
#include <qt_windows.h>
#include <string>
#endif

namespace Cli {

// Each C0 control character except the line feed, and DEL through the C1 range (0x7F to 0x9F),
// becomes \x with two lowercase hex digits. For example, ESC 0x1B gives "\x1b" and a tab gives
// "\x09". Every other character, including letters above 0x9F, is copied unchanged.
QString terminalSafe(const QString& text) {
    QString out;
    // The output is at least as long as the input, since each character yields itself or four
    // characters.
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString shownPath(const QString& path) {
    // Files::shown decides the displayed form of the path; the escaping is applied after it.
    return terminalSafe(Files::shown(path));
}

#ifdef Q_OS_WIN
namespace {
// A Windows console shows UTF-16 written to it as such, whatever its code page; bytes written to it
// would be read in the console's code page and non-ASCII letters garbled. False when the handle is no
// console (a file, a pipe), which then gets UTF-8.
bool writeConsole(DWORD which, const QString& text) {
    const HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode fails on a handle that is a file or a pipe, so such output takes the stream
    // path below.
    if (h == INVALID_HANDLE_VALUE || !h || !GetConsoleMode(h, &mode))
        return false;
    const std::wstring wide = text.toStdWString();
    DWORD written = 0;
    // WriteConsoleW returns nonzero on success; the length is given in UTF-16 units, which is what
    // toStdWString produces on Windows.
    return WriteConsoleW(h, wide.data(), DWORD(wide.size()), &written, nullptr);
}
} // namespace
#endif

void printErr(const QString& text) {
#ifdef Q_OS_WIN
    // The console path adds the line feed itself. The stream path adds it through Qt::endl, which
    // also flushes.
    if (writeConsole(STD_ERROR_HANDLE, text + QLatin1Char('\n')))
        return;
#endif
    QTextStream err(stderr);
    // Output that is not a console reaches the stream only after terminalSafe.
    err << terminalSafe(text) << Qt::endl;
}

void printOut(const QString& text) {
#ifdef Q_OS_WIN
    // Text already buffered by the C runtime for stdout is flushed first. WriteConsoleW bypasses
    // that buffer, and without the flush earlier output could appear after this text.
    fflush(stdout);
    if (writeConsole(STD_OUTPUT_HANDLE, text))
        return;
#endif
    QTextStream out(stdout);
    // No line feed is added and no escaping is applied; callers pass text with its own line ends,
    // already escaped where needed.
    out << text;
}

namespace {

// One positional argument as addArgument received it; commandHelp uses the pair to rebuild the
// help's Arguments section.
struct Argument {
    QString name;
    QString description;
};

// The arguments added through addArgument, per parser (a command has one parser, alive while it runs).
QHash<const QCommandLineParser*, QList<Argument>>& arguments() {
    // A function-local static, created on first use. Entries are keyed by the parser's address and
    // nothing in this file removes them.
    static QHash<const QCommandLineParser*, QList<Argument>> all;
    return all;
}

} // namespace

void addArgument(QCommandLineParser& parser, const QString& name, const QString& description) {
    parser.addPositionalArgument(name, description);
    // The argument is registered with the parser, so parsing and positionalArguments() count it,
    // and recorded here so that commandHelp can print its name uncut.
    arguments()[&parser].append({name, description});
}

QString commandHelp(const QCommandLineParser& parser, const QString& usage) {
    QString text = parser.helpText();
    // The parser's first line, its usage line, is replaced by "Usage: tessaro-cli " followed by
    // the command's usage. Everything from the first line feed on is kept.
    text = QStringLiteral("Usage: ") + Program + QLatin1Char(' ') + usage + QLatin1Char('\n') +
           text.mid(text.indexOf(QLatin1Char('\n')));
    const QList<Argument> own = arguments().value(&parser);
    const QString heading = QStringLiteral("\nArguments:\n");
    const qsizetype at = text.indexOf(heading);
    // The parser's text is returned as it is when the command added no arguments through
    // addArgument, or when the help has no Arguments heading.
    if (own.isEmpty() || at < 0)
        return text;
    // Our own Arguments section, each name whole, the descriptions in one column.
    qsizetype width = 0;
    // Each name is padded to the longest name plus one, so the descriptions line up. For example,
    // with "CONFIG_FOLDER" (13 characters) and "FILE", "FILE" is padded to 14.
    for (const Argument& a : own)
        width = qMax(width, a.name.size());
    QString section = heading;
    for (const Argument& a : own)
        section += QStringLiteral("  ") + a.name.leftJustified(width + 1) + a.description + QLatin1Char('\n');
    // Everything from the heading to the end of the parser's text is dropped and replaced by this
    // section.
    return text.left(at) + section;
}

int parseCommand(QCommandLineParser& parser, const QStringList& args, const QString& command, const QString& usage,
                 qsizetype minArgs, qsizetype maxArgs) {
    // Every command gets -h/--help here without declaring it itself.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    parser.addOption(help);
    // A parse error, such as an unknown option or an option missing its value, is reported with
    // the parser's own text and gives ExitUsage.
    if (!parser.parse(args)) {
        printErr(QStringLiteral("%1 %2: %3").arg(Program, command, parser.errorText()));
        return ExitUsage;
    }
    // Help is checked before the positional count, so "--help" works with no folder given.
    if (parser.isSet(help)) {
        printOut(commandHelp(parser, usage));
        return ExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < minArgs || positional.size() > maxArgs) {
        // When there are too many arguments, the message names the first extra one, at index
        // maxArgs. With maxArgs 1 and "a b", it names "b".
        const QString what = positional.size() < minArgs
                                 ? QStringLiteral("missing argument")
                                 : QStringLiteral("unexpected argument \"%1\"").arg(positional.value(maxArgs));
        printErr(QStringLiteral("%1 %2: %3\nUsage: %1 %4").arg(Program, command, what, usage));
        return ExitUsage;
    }
    // -1 is never an exit status, so callers read it as "go on".
    return -1;
}

bool requireFolder(const QString& folder, const QString& command) {
    const QFileInfo info(folder);
    QString problem;
    // The checks run in order, existence first, then kind, then entry, and only the first problem
    // found is reported.
    if (!info.exists())
        problem = QStringLiteral("does not exist");
    else if (!info.isDir())
        problem = QStringLiteral("is not a folder");
    else if (const std::optional<QString> refusal = Files::enterRefusal(folder))
        problem = QStringLiteral("cannot be entered: ") + *refusal; // said once, not once per file inside
    if (problem.isEmpty())
        return true;
    printErr(
        QStringLiteral("%1 %2: the configuration folder \"%3\" %4").arg(Program, command, shownPath(folder), problem));
    return false;
}

} // namespace Cli
