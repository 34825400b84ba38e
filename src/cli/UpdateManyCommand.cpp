// SPDX-License-Identifier: MIT
// tessaro-cli update-many: one update after the other, from a list of converters.
#include "Cli.h"
#include "UpdateCommand.h"
#include "common/Csv.h"
#include "common/FileError.h"
#include "common/ReadFile.h"
#include "update/UpdateOperation.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

using namespace Cli;

namespace {

const QString Command = QStringLiteral("update-many");
const QString Usage = QStringLiteral("update-many LIST.csv [--keep-going] [--program-folder DIR]");

// The order fixes the column indices that parseRows uses: 0 configuration, 1 address, 2 option, 3
// read_back; the first two are required.
const QStringList Columns{QStringLiteral("configuration"), QStringLiteral("address"), QStringLiteral("option"),
                          QStringLiteral("read_back")};

// One record of the list: the line it starts on in the file and its trimmed fields.
struct Line {
    int number = 0; // in the file, from 1
    QStringList fields;
};

// The list's records as spreadsheet programs write them (comma-separated values, common/Csv), each
// with its line and its fields trimmed; blank lines and lines starting with "#" are left out. A text
// that is no CSV gives its problem, naming the line, and no records.
QList<Line> readList(QByteArray bytes, QStringList& problems) {
    // A UTF-8 byte order mark is dropped before the split, so a "#" at the start of the first line
    // is seen as a comment.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Comment lines are emptied first: their free text (a quote, say) is no CSV, and the lines keep
    // their numbers.
    QList<QByteArray> raw = bytes.split('\n');
    // The test is on the trimmed line, so "  # note" is a comment too; the emptied line becomes a
    // blank line that Csv::parse skips.
    for (QByteArray& line : raw) {
        if (line.trimmed().startsWith('#'))
            line.clear();
    }
    const Csv::ParseResult parsed = Csv::parse(raw.join('\n'));
    if (!parsed.ok()) {
        // The only problem is the first CSV error with its line; the caller then skips parseRows.
        problems << QStringLiteral("line %1: %2").arg(parsed.errorLine).arg(parsed.error);
        return {};
    }
    QList<Line> lines;
    for (const Csv::Record& record : parsed.records) {
        Line line;
        line.number = record.line;
        for (const QString& field : record.fields)
            line.fields << field.trimmed();
        // Csv::parse gives every record at least one field. A record of a single empty field, such
        // as a line of blanks, is dropped, while ",," (three empty fields) is kept and checked as
        // a row.
        if (line.fields.size() > 1 || !line.fields.constFirst().isEmpty())
            lines << line;
    }
    return lines;
}

// One converter to update: the list line, the configuration as written in the list and the request
// built from it.
struct Row {
    int number = 0;
    QString configuration; // as listed
    UpdateOperation::Request request;
};

// The rows, or every problem of the list.
QList<Row> parseRows(const QList<Line>& lines, const QString& listFolder, const QString& program,
                     QStringList& problems) {
    QList<Row> rows;
    // With no record at all there is not even a header: one problem and no rows.
    if (lines.isEmpty()) {
        problems << QStringLiteral("the list is empty: it needs the header row %1").arg(Columns.join(u','));
        return rows;
    }
    const Line& header = lines.first();
    // at[k] is the header position of column k, or -1 when the header lacks it; the header
    // address,configuration gives {1, 0, -1, -1}.
    QList<int> at(Columns.size(), -1);
    // Every header field is checked and all problems are gathered: an unknown name, a known name
    // given a second time, or else its position is recorded.
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const qsizetype known = Columns.indexOf(header.fields[i]);
        if (known < 0)
            problems << QStringLiteral("line %1: unknown column \"%2\" (the columns are %3)")
                            .arg(header.number)
                            .arg(header.fields[i], Columns.join(u", "));
        else if (at[known] >= 0)
            problems
                << QStringLiteral("line %1: the column \"%2\" stands twice").arg(header.number).arg(header.fields[i]);
        else
            at[known] = int(i);
    }
    for (int required : {0, 1}) {
        if (at[required] < 0)
            problems
                << QStringLiteral("line %1: the column \"%2\" is missing").arg(header.number).arg(Columns[required]);
    }
    // Without a usable header the rows cannot be read, so header problems end the parsing before
    // any row.
    if (!problems.isEmpty())
        return rows;

    for (qsizetype n = 1; n < lines.size(); ++n) {
        const Line& line = lines[n];
        auto field = [&](int column) { return at[column] < 0 ? QString() : line.fields.value(at[column]); };
        auto problem = [&](const QString& text) {
            problems << QStringLiteral("line %1: %2").arg(line.number).arg(text);
        };
        // Only a line longer than the header is refused outright and left out of the rows; shorter
        // lines go on.
        if (line.fields.size() > header.fields.size()) {
            problem(QStringLiteral("%1 fields, the header names %2").arg(line.fields.size()).arg(header.fields.size()));
            continue;
        }
        Row row;
        row.number = line.number;
        row.configuration = field(0);
        row.request.programFolder = program;
        // An absolute configuration is kept and a relative one resolves against the list's folder:
        // PROJECTS/Plant7 in a list in /data gives /data/PROJECTS/Plant7.
        const QString folder = QDir(listFolder).absoluteFilePath(row.configuration);
        if (row.configuration.isEmpty())
            problem(QStringLiteral("no configuration folder"));
        else if (!QFileInfo(folder).isDir())
            problem(QStringLiteral("the configuration folder \"%1\" does not exist")
                        .arg(UpdateOperation::shownPath(folder)));
        // cleanPath drops "." and ".." segments; the folder is set even after a problem, since any
        // problem stops the whole list.
        row.request.configFolder = QDir::cleanPath(folder);
        row.request.address = field(1);
        if (!UpdateOperation::canonicalAddress(row.request.address))
            problem(QStringLiteral("\"%1\" is not an IPv4 address (four numbers 0 to 255 joined by dots)")
                        .arg(row.request.address));
        const QString option = field(2);
        // An empty or absent option leaves request.option as Request sets it.
        if (!option.isEmpty()) {
            if (const std::optional<int> chosen = UpdateOperation::optionFromName(option))
                row.request.option = *chosen;
            else
                problem(QStringLiteral("unknown option \"%1\" (firmware+configuration, firmware or configuration)")
                            .arg(option));
        }
        const QString readBack = field(3);
        // Only the exact words yes and no are accepted, case included; an empty or absent value
        // keeps the Request's readBack.
        if (readBack == QLatin1String("no"))
            row.request.readBack = false;
        else if (!readBack.isEmpty() && readBack != QLatin1String("yes"))
            problem(QStringLiteral("read_back is \"%1\", not yes or no").arg(readBack));
        // Rows with problems are still added, because the caller drops all rows whenever any
        // problem exists.
        rows << row;
    }
    // The rows are empty without a problem only when the list holds the header alone.
    if (rows.isEmpty() && problems.isEmpty())
        problems << QStringLiteral("the list names no converter");
    return rows;
}

} // namespace

int runUpdateMany(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Updates one converter after the other, each as 'update' does it (images, reachability check,\n"
        "script, updater, history). The updater reads one script from the program folder, so the\n"
        "updates never run side by side.\n"
        "\n"
        "LIST.csv has the header row configuration,address,option,read_back and one line per converter:\n"
        "the configuration folder (absolute, or relative to the list's folder), the address, the option\n"
        "as 'update --option' spells it and yes or no for the read-back. The last two columns may be\n"
        "left out or empty: firmware+configuration and yes. Blank lines and lines starting with # are\n"
        "ignored. Example:\n"
        "\n"
        "  configuration,address,option,read_back\n"
        "  PROJECTS/Plant7,192.168.2.21,configuration,no\n"
        "  PROJECTS/Plant8,192.168.2.22\n"
        "\n"
        "The whole list is checked first: with an unknown column, a missing folder or a bad address\n"
        "nothing runs and every problem is listed. The command stops at the first failed update unless\n"
        "--keep-going is given, and ends with a table on the standard output: line, configuration,\n"
        "address, outcome, seconds.\n"
        "\n"
        "Exit status: 0 every converter was updated, 1 an update failed, 2 bad arguments or a bad list."));
    const QCommandLineOption keepGoing(QStringLiteral("keep-going"),
                                       QStringLiteral("Goes on with the next converter after a failed update."));
    const QCommandLineOption programFolder(QStringLiteral("program-folder"),
                                           QStringLiteral("The folder with MASTER and Flashvane.exe; the script "
                                                          "is written there. Default: this tool's folder."),
                                           QStringLiteral("dir"));
    parser.addOptions({keepGoing, programFolder});
    parser.addPositionalArgument(QStringLiteral("LIST.csv"), QStringLiteral("The converters to update."));
    if (const int status = parseCommand(parser, args, Command, Usage, 1, 1); status >= 0)
        return status;

    auto say = [](const QString& text) { printErr(QStringLiteral("%1 %2: %3").arg(Program, Command, text)); };
    const QString listFile = parser.positionalArguments().constFirst();
    // The program folder is checked before the list is read; a missing one ends with status 1.
    const QString program = UpdateCommand::programFolder(parser.value(programFolder));
    if (!QFileInfo(program).isDir()) {
        say(QStringLiteral("the program folder \"%1\" is not a folder").arg(UpdateOperation::shownPath(program)));
        return ExitFailure;
    }
    QList<Line> lines;
    QStringList problems;
    try {
        // readRegularFile reports a file that cannot be read with a FileError, which ends the
        // command with status 1.
        lines = readList(Files::readRegularFile(listFile), problems);
    } catch (const FileError& e) {
        say(e.message());
        return ExitFailure;
    }
    QList<Row> rows;
    // parseRows runs only when the CSV itself was read, so a CSV error is the one problem shown.
    if (problems.isEmpty())
        rows = parseRows(lines, QFileInfo(listFile).absolutePath(), program, problems);
    // Any problem, whether of the CSV or of the rows, gives status 2 with every problem listed,
    // before any converter is touched.
    if (!problems.isEmpty()) {
        say(QStringLiteral("the list %1 is refused, nothing was updated:").arg(UpdateOperation::shownPath(listFile)));
        for (const QString& p : problems)
            printErr(QStringLiteral("  ") + p);
        return ExitUsage;
    }

    // Rows after a stop keep "not run" and 0 seconds in the table; results is indexed like rows.
    struct Result {
        QString outcome = QStringLiteral("not run");
        double seconds = 0;
    };
    QList<Result> results(rows.size());
    bool allDone = true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // The prefix shows the list line and the address as written in the list.
        const QString prefix = QStringLiteral("line %1 (%2): ").arg(row.number).arg(row.request.address);
        say(prefix + QStringLiteral("updating %1").arg(UpdateOperation::shownPath(row.request.configFolder)));
        UpdateOperation::Hooks hooks;
        // Each row gets fresh default hooks with only passed set; prefix lives through the
        // iteration, which covers the run call.
        hooks.passed = [&](const QString& line) { say(prefix + line); };
        QElapsedTimer clock;
        clock.start();
        const UpdateOperation::Outcome outcome = UpdateOperation::run(row.request, hooks);
        // Milliseconds become seconds: 12345 ms gives 12.345, shown as 12.3 in the table.
        results[i].seconds = double(clock.elapsed()) / 1000.0;
        // A history that could not be written is reported, but the row still counts as done when
        // the update itself passed.
        if (!outcome.historyError.isEmpty())
            say(prefix + outcome.historyError);
        if (outcome.ok()) {
            results[i].outcome = QStringLiteral("done");
            continue;
        }
        say(prefix + outcome.line);
        results[i].outcome = QStringLiteral("failed: ") + outcome.line;
        allDone = false;
        // Without --keep-going the loop ends at the first failure; with it, later rows still run
        // but the exit status stays 1.
        if (!parser.isSet(keepGoing))
            break;
    }

    // The configuration column is as wide as the longest listed configuration, and at least the 13
    // characters of its header.
    qsizetype configWidth = QStringLiteral("configuration").size();
    for (const Row& row : rows)
        configWidth = qMax(configWidth, row.configuration.size());
    // Negative widths left-align line, configuration and address, and the positive 7 right-aligns
    // the seconds; the outcome comes last and is not padded.
    QString table = QStringLiteral("%1  %2  %3  %4  %5\n")
                        .arg(QStringLiteral("line"), -4)
                        .arg(QStringLiteral("configuration"), -int(configWidth))
                        .arg(QStringLiteral("address"), -15)
                        .arg(QStringLiteral("seconds"), 7)
                        .arg(QStringLiteral("outcome"));
    // Every row here passed canonicalAddress, so value_or only guards; the table shows what
    // canonicalAddress returns, not the text as listed.
    for (qsizetype i = 0; i < rows.size(); ++i)
        table += QStringLiteral("%1  %2  %3  %4  %5\n")
                     .arg(rows[i].number, -4)
                     .arg(UpdateOperation::shownPath(rows[i].configuration), -int(configWidth))
                     .arg(UpdateOperation::canonicalAddress(rows[i].request.address).value_or(QString()), -15)
                     .arg(results[i].seconds, 7, 'f', 1)
                     .arg(results[i].outcome);
    printOut(table);
    // Status 1 when any update failed, even when later rows succeeded under --keep-going.
    return allDone ? ExitOk : ExitFailure;
}
