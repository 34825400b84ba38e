// SPDX-License-Identifier: MIT
// tessaro-cli report: the commissioning report of a configuration, as PDF or HTML.
#include "Cli.h"
#include "common/FileError.h"
#include "common/SaveFile.h"
#include "language/TextCatalogue.h"
#include "report/CommissioningReport.h"

#include <QCommandLineParser>
#include <QDateTime>

using namespace Cli;

// Returns ExitUsage (2) for bad arguments, a missing --output or an unknown suffix. It returns
// ExitFailure (1) for a folder that fails requireFolder or a FileError from rendering or writing,
// and ExitOk (0) once the bytes are written.
int runReport(const QStringList& args) {
    const QString command = QStringLiteral("report");
    const QString usage = QStringLiteral("report CONFIG_FOLDER --output FILE.pdf|FILE.html [--show-keys]");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the commissioning report of the configuration in CONFIG_FOLDER: the configurator's product,\n"
        "code and version, the configuration's name and folder and the date; every communication parameter\n"
        "with its caption (the LoRaWAN keys hidden unless --show-keys is given); the uplink, downlink and\n"
        "variable tables; the data map with its findings; every finding of 'check'; the size and SHA-256 of\n"
        "both images as an update would load them now (built in memory, nothing is written to bin/) and\n"
        "whether the images in bin/ match them; and the configuration's update history.\n"
        "\n"
        "The output's suffix chooses the format: .pdf a PDF document, .html one self-contained XHTML file.\n"
        "\n"
        "Exit status: 0 the report was written, 1 a file could not be read or written, 2 bad arguments."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Writes the report to <file> (.pdf or .html)."),
                                    QStringLiteral("file"));
    const QCommandLineOption showKeys(QStringLiteral("show-keys"),
                                      QStringLiteral("Shows the LoRaWAN session and application keys in clear."));
    parser.addOptions({output, showKeys});
    parser.addPositionalArgument(QStringLiteral("CONFIG_FOLDER"), QStringLiteral("The configuration's folder."));
    // A status of zero or more ends the command with that status, because help was shown or the
    // arguments were refused; a negative one lets it go on.
    if (const int status = parseCommand(parser, args, command, usage, 1, 1); status >= 0)
        return status;
    const QString path = parser.value(output);
    // value() gives an empty string both when --output is absent and when it is given empty;
    // either is a usage error.
    if (path.isEmpty()) {
        printErr(QStringLiteral("%1 %2: --output FILE.pdf or FILE.html is required\nUsage: %1 %3")
                     .arg(Program, command, usage));
        return ExitUsage;
    }
    const QString folder = parser.positionalArguments().constFirst();
    if (!requireFolder(folder, command))
        return ExitFailure;

    TextCatalogue texts;
    texts.Build_Default_Texts();
    try {
        // The date is read once here and handed to render with the --show-keys flag; render
        // chooses the format from the path's suffix and gives no bytes for any other suffix.
        const std::optional<QByteArray> bytes =
            CommissioningReport::render(path, folder, texts, {parser.isSet(showKeys), QDateTime::currentDateTime()});
        // The suffix is judged only after the folder check, so a missing folder with a bad suffix
        // ends with status 1, not 2.
        if (!bytes) {
            printErr(QStringLiteral("%1 %2: the output \"%3\" must end in .pdf or .html").arg(Program, command, path));
            return ExitUsage;
        }
        // Nothing is written before render has succeeded; a FileError from render or from the
        // write lands in the one catch below.
        writeOutputOrThrow(path, *bytes);
    } catch (const FileError& e) {
        printErr(QStringLiteral("%1 %2: %3").arg(Program, command, e.message()));
        return ExitFailure;
    }
    return ExitOk;
}
