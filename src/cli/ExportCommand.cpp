// SPDX-License-Identifier: MIT
// tessaro-cli export: one table of a configuration as a spreadsheet file (CSV).
#include "Cli.h"
#include "TableOption.h"
#include "common/FileError.h"
#include "common/SaveFile.h"
#include "rules/TableCsv.h"

#include <QCommandLineParser>

using namespace Cli;

int runExport(const QStringList& args) {
    const QString command = QStringLiteral("export");
    const QString usage = QStringLiteral("export CONFIG_FOLDER --table uplink|downlink|opcua [--output FILE]");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes one table of the configuration in CONFIG_FOLDER as CSV, as spreadsheet programs open it:\n"
        "UTF-8 with a byte-order mark, CR LF line ends, a first line naming the columns as the XML file\n"
        "names its attributes, then one line per row with its texts exactly as stored:\n"
        "  uplink    the LoRaWAN uplink rules of LoRaWAN_SetAccess.xml\n"
        "  downlink  the LoRaWAN downlink rules of LoRaWAN_SetAccess.xml\n"
        "  opcua     the OPC UA server variables of OPC_UA_Server.xml\n"
        "'import' reads such a file back; export then import leaves the files as they were, byte for byte.\n"
        "\n"
        "Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments."));
    // tableOption supplies the --table option that namedTable later turns into a table.
    const QCommandLineOption table = tableOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Writes to <file> instead of the standard output; \"-\" is the "
                                                   "standard output. A device or a pipe is written to, never "
                                                   "replaced."),
                                    QStringLiteral("file"));
    parser.addOption(table);
    parser.addOption(output);
    // The argument is added to the parser directly, not through addArgument. commandHelp therefore
    // finds no recorded arguments and keeps the parser's own Arguments section.
    parser.addPositionalArgument(QStringLiteral("CONFIG_FOLDER"), QStringLiteral("The configuration's folder."));
    if (const int status = parseCommand(parser, args, command, usage, 1, 1); status >= 0)
        return status;
    // The table is resolved only after parseCommand, so --help works without --table. When
    // namedTable gives no table, the command ends with ExitUsage.
    const std::optional<TableCsv::Table> which = namedTable(parser, table, command, usage);
    if (!which)
        return ExitUsage;
    const QString folder = parser.positionalArguments().constFirst();
    if (!requireFolder(folder, command))
        return ExitFailure;
    try {
        // The CSV bytes are complete before writeOutputOrThrow is called, so a FileError while
        // reading the configuration means writeOutputOrThrow never runs.
        const QByteArray bytes = TableCsv::exportTable(ConfigFiles::inFolder(folder), *which);
        // "-" means the standard output, which is also the target when --output is absent.
        writeOutputOrThrow(parser.isSet(output) ? parser.value(output) : QStringLiteral("-"), bytes);
    } catch (const FileError& e) {
        printErr(QStringLiteral("%1 %2: %3").arg(Program, command, e.message()));
        return ExitFailure;
    }
    return ExitOk;
}
