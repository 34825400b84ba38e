// SPDX-License-Identifier: MIT
// tessaro-cli check: every check of a configuration at once.
#include "Cli.h"
#include "image/ConfigCheck.h"
#include "language/TextCatalogue.h"

#include <QCommandLineParser>

using namespace Cli;

// Parses the one folder argument, runs every configuration check and prints each finding with a
// count. The exit status is ExitFailure only when at least one finding is an error.
int runCheck(const QStringList& args) {
    const QString command = QStringLiteral("check");
    const QString usage = QStringLiteral("check CONFIG_FOLDER");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs over the stored files of the configuration in CONFIG_FOLDER every check a user would otherwise\n"
        "meet one dialog at a time, and lists every failing row, not only the first, each with its file\n"
        "and row (rows are counted from 1 in the order of the file):\n"
        "  - the payload check before an update: each enabled uplink rule's Num. Byte against the maximum\n"
        "    payload size of ParGen.xml;\n"
        "  - the data checks of the three editors: the communication parameters (ParGen.xml), the LoRaWAN\n"
        "    uplink and downlink rules (LoRaWAN_SetAccess.xml) and the OPC UA variables' positions\n"
        "    (OPC_UA_Server.xml);\n"
        "  - a file that cannot be read, is not well-formed or lacks one of its lists.\n"
        "\n"
        "It also warns, without failing, where the files say something the device will not do as one may\n"
        "think: uplink or downlink rules whose byte runs overlap or end beyond byte 1536, OPC UA variables\n"
        "whose runs overlap or end beyond byte 1999, two variables with the same name, and more than 256\n"
        "enabled rules in one LoRaWAN list (only the first 256 reach the device).\n"
        "\n"
        "Prints one line per finding (\"error: ...\" or \"warning: ...\") and a count.\n"
        "\n"
        "Exit status: 0 no error (warnings allowed), 1 at least one error, 2 bad arguments."));
    addArgument(parser, QStringLiteral("CONFIG_FOLDER"), QStringLiteral("The configuration's folder."));
    if (const int status = parseCommand(parser, args, command, usage, 1, 1); status >= 0)
        return status;

    const QString folder = parser.positionalArguments().constFirst();
    if (!requireFolder(folder, command))
        return ExitFailure;

    // The default texts of the catalogue are loaded before the checks, which receive the catalogue
    // along with the parsed configuration.
    TextCatalogue texts;
    texts.Build_Default_Texts();
    const QList<ConfigCheck::Finding> findings =
        ConfigCheck::checkConfiguration(ParsedConfiguration::readFolder(folder), texts);
    // Only isError() findings are counted here; every other finding counts as a warning below.
    int errors = 0;
    QString out;
    for (const ConfigCheck::Finding& f : findings) {
        errors += f.isError() ? 1 : 0;
        // describe() may carry text taken from the configuration files, so each line passes
        // through terminalSafe before it reaches the standard output.
        out += terminalSafe(ConfigCheck::describe(f)) + u'\n';
    }
    // For example, 5 findings of which 2 are errors give 3 warnings.
    const qsizetype warnings = findings.size() - errors;
    out += QStringLiteral("%1 error(s), %2 warning(s)\n").arg(errors).arg(warnings);
    printOut(out);
    // Warnings alone leave the exit status at ExitOk.
    return errors > 0 ? ExitFailure : ExitOk;
}
