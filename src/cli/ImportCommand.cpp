// SPDX-License-Identifier: MIT
// tessaro-cli import: one table of a configuration from a spreadsheet file (CSV).
#include "Cli.h"
#include "TableOption.h"
#include "common/FileError.h"
#include "common/ReadFile.h"
#include "image/EditorChecks.h"
#include "language/TextCatalogue.h"
#include "rules/TableCsv.h"

#include <QCommandLineParser>

using namespace Cli;

int runImport(const QStringList& args) {
    const QString command = QStringLiteral("import");
    const QString usage = QStringLiteral("import CONFIG_FOLDER --table uplink|downlink|opcua FILE");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Replaces one table of the configuration in CONFIG_FOLDER by the rows of the CSV file FILE, as\n"
        "'export' writes it and spreadsheet programs save it (UTF-8, with or without a byte-order mark;\n"
        "commas between fields; CR LF or LF line ends). The first line names the columns, in any order,\n"
        "as the XML file names its attributes; a column left out takes the value a missing attribute has.\n"
        "  uplink    the LoRaWAN uplink rules of LoRaWAN_SetAccess.xml (the downlink rules are kept)\n"
        "  downlink  the LoRaWAN downlink rules of LoRaWAN_SetAccess.xml (the uplink rules are kept)\n"
        "  opcua     the OPC UA server variables of OPC_UA_Server.xml\n"
        "\n"
        "Every row is checked as the table's editor checks it before OK, and the configuration as it would\n"
        "be is checked for the warnings of 'check'. Every problem is listed with the line of FILE it comes\n"
        "from (\"line 7: error: ...\"). When there is an error nothing is written; otherwise the file is\n"
        "written exactly as the editor's OK would write it (left untouched when it holds these rows\n"
        "already). Warnings do not stop the import.\n"
        "\n"
        "Exit status: 0 imported (warnings allowed), 1 an error in FILE or a file could not be read or\n"
        "written (nothing written), 2 bad arguments."));
    const QCommandLineOption table = tableOption();
    parser.addOption(table);
    parser.addPositionalArgument(QStringLiteral("CONFIG_FOLDER"), QStringLiteral("The configuration's folder."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The CSV file."));
    // Exactly two positional arguments are required, the folder first and then the CSV file.
    if (const int status = parseCommand(parser, args, command, usage, 2, 2); status >= 0)
        return status;
    const std::optional<TableCsv::Table> which = namedTable(parser, table, command, usage);
    if (!which)
        return ExitUsage;
    const QString folder = parser.positionalArguments().at(0);
    const QString file = parser.positionalArguments().at(1);
    if (!requireFolder(folder, command))
        return ExitFailure;

    // One catalogue with its default texts serves both the import and the editor checker built
    // from it.
    TextCatalogue texts;
    texts.Build_Default_Texts();
    try {
        // The CSV is read inside the try block, so an unreadable FILE ends in the same "nothing
        // written" report as a failure within importTable.
        const QByteArray csv = Files::readRegularFile(file);
        const TableCsv::ImportResult result =
            TableCsv::importTable(ConfigFiles::inFolder(folder), *which, csv, texts, editorChecker(texts));
        QString report;
        for (const TableCsv::Problem& p : result.problems)
            report += file + QStringLiteral(", ") + TableCsv::describe(p) + u'\n';
        // The last line reports one of three outcomes: an error, a table that already held the
        // rows, or a written table. The table name is repeated as it was typed after --table.
        if (result.hasError())
            report += QStringLiteral("nothing written");
        else if (result.unchanged)
            report +=
                QStringLiteral("the %1 table already holds these rows: nothing to write").arg(parser.value(table));
        else
            report += QStringLiteral("%1 table written").arg(parser.value(table));
        // The whole report, success included, goes to the standard error as one message, and the
        // standard output stays empty.
        printErr(report);
        // Problems that are only warnings still give ExitOk.
        return result.hasError() ? ExitFailure : ExitOk;
    } catch (const FileError& e) {
        // A FileError while reading FILE or the configuration, or while writing, ends with
        // "nothing written" on a second line.
        printErr(QStringLiteral("%1 %2: %3\nnothing written").arg(Program, command, e.message()));
        return ExitFailure;
    }
}
