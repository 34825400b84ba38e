// SPDX-License-Identifier: MIT
// tessaro-cli build: the two images of a configuration, as the update step writes them.
#include "Cli.h"
#include "common/ReadFile.h"
#include "image/BuildImages.h"
#include "language/TextCatalogue.h"
#include "rules/ParsedConfiguration.h"

#include <QCommandLineParser>
#include <QDir>

using namespace Cli;

// Parses the arguments, checks that the folder exists, builds and saves both images, then prints
// one line per image. A failed payload check or a failed build or save gives ExitFailure, bad
// arguments give ExitUsage, and success gives ExitOk.
int runBuild(const QStringList& args) {
    const QString command = QStringLiteral("build");
    const QString usage = QStringLiteral("build [--out DIR] CONFIG_FOLDER");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds the two images the converter loads from the configuration in CONFIG_FOLDER (its ParGen.xml,\n"
        "LoRaWAN_SetAccess.xml and OPC_UA_Server.xml; a missing file gives its defaults) and writes\n"
        "bank1.bin, the general parameter block, and bank2.bin, the rules image, into DIR, by default\n"
        "CONFIG_FOLDER/bin. The folder DIR is created when it is missing (not its parents).\n"
        "\n"
        "The uplink rules are first checked against the maximum payload size, as before an update; when a\n"
        "rule does not fit, nothing is written. Nothing is written either when a file cannot be read or is\n"
        "not well-formed. An image whose file already holds exactly its bytes is left as it is. Both images\n"
        "are written and synced to the disk before either replaces its old version; then the two files are\n"
        "renamed into place one right after the other. So a failure while writing (a full disk, a kill, a\n"
        "crash) leaves both old images, and a failed rename puts the old bank1.bin back: only a power loss\n"
        "or kill in the instant between the two renames can leave a new bank1.bin beside an old bank2.bin.\n"
        "A symbolic link in the place of DIR or of an image is refused; nothing is written then.\n"
        "\n"
        "Prints the path and size of each image, \"(unchanged)\" after one left as it was. Messages go to\n"
        "the standard error.\n"
        "\n"
        "Exit status: 0 both images written, 1 the payload check failed or a file could not be read or\n"
        "written, 2 bad arguments."));
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("out")},
                                 QStringLiteral("Writes the images into <dir> instead of CONFIG_FOLDER/bin."),
                                 QStringLiteral("dir"));
    parser.addOption(out);
    addArgument(parser, QStringLiteral("CONFIG_FOLDER"), QStringLiteral("The configuration's folder."));
    // parseCommand returns -1 when the command should go on. Any other value ends the command: 0
    // after the help is printed, 2 after a usage error. The limits 1, 1 demand exactly one
    // positional argument.
    if (const int status = parseCommand(parser, args, command, usage, 1, 1); status >= 0)
        return status;

    // constFirst cannot meet an empty list here, because parseCommand has already required exactly
    // one positional argument.
    const QString folder = parser.positionalArguments().constFirst();
    if (!requireFolder(folder, command))
        return ExitFailure;
    // Without --out, the target is the folder joined with "bin" (for example "cfg" gives
    // "cfg/bin"). With --out, the value is taken as given, so a relative DIR is resolved against
    // the current directory, not against CONFIG_FOLDER.
    const QString target = parser.isSet(out) ? parser.value(out) : QDir(folder).filePath(QStringLiteral("bin"));

    const BuildImages::Result result = BuildImages::run(ParsedConfiguration::readFolder(folder), target);
    // An empty failedAt stands for no failed step. It is mapped to Save so that control enters the
    // Build/Save case, where result.ok() decides whether to report an error or fall through to the
    // printing below.
    switch (result.failedAt.value_or(BuildImages::Step::Save)) {
    case BuildImages::Step::PayloadCheck: {
        QStringList rows;
        // Collects one row number per payload failure; failures at rows 3 and 7 give "3, 7" in the
        // second line of the message.
        for (const PayloadCheck::Failure& f : result.payloadFailures)
            rows << QString::number(f.row);
        // The message has two lines, both prefixed with program and command. The first holds the
        // catalogue's default text for result.text, the second names the file, the rows and that
        // nothing was written.
        printErr(QStringLiteral("%1 %2: %3\n%1 %2: LoRaWAN_SetAccess.xml, LoRaWAN_Uplink row(s) %4; nothing "
                                "was written")
                     .arg(Program, command, defaultText(result.text), rows.join(u", ")));
        return ExitFailure;
    }
    case BuildImages::Step::Build:
    case BuildImages::Step::Save:
        // Both the Build step and the Save step report through result.error. When ok() holds,
        // control leaves the switch and reaches the listing.
        if (!result.ok()) {
            printErr(QStringLiteral("%1 %2: %3").arg(Program, command, result.error));
            return ExitFailure;
        }
    }
    // Formats one image as its escaped path, two spaces and its size. " (unchanged)" is added when
    // image.written is false, for example "PATH  512 bytes (unchanged)".
    const auto line = [](const BuildImages::Image& image) {
        return QStringLiteral("%1  %2 bytes%3\n")
            .arg(shownPath(image.path))
            .arg(image.size)
            .arg(image.written ? QString() : QStringLiteral(" (unchanged)"));
    };
    // bank1 comes before bank2, in one call to the standard output, while every failure above goes
    // to the standard error.
    printOut(line(result.bank1) + line(result.bank2));
    return ExitOk;
}
