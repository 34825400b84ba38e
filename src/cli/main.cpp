// SPDX-License-Identifier: MIT
// tessaro-cli: the configurator's work without windows. The first argument names the command; each
// command parses its own options (one file per command).
#include "Cli.h"
#include "app/DataFolder.h"
#include "app/Product.h"
#include "paint/PaintApplication.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

using namespace Cli;

namespace {

// name is compared exactly with the first word after the program's options. run gets the remaining
// arguments, after a first element that names the program and the command.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& args);
};

// This order is the help's order; the names are searched in it and the first match runs.
const Command Commands[] = {
    {"build", "Builds bank1.bin and bank2.bin, the images the converter loads, from a configuration.", runBuild},
    {"check", "Checks a configuration and lists every problem, each with its file and row.", runCheck},
    {"export", "Writes one table of a configuration (uplink, downlink, opcua) as a CSV file.", runExport},
    {"import", "Checks a CSV file and, when it passes, writes it as one table of a configuration.", runImport},
    {"dump", "Decodes and verifies the two images: what a device was given.", runDump},
    {"map", "Shows what covers each byte of the converter's data array, and where rules and variables clash.", runMap},
    {"report", "Writes a commissioning report of a configuration as PDF or HTML.", runReport},
    {"texts", "Prints the text catalogue as a language file, the starting point of a translation.", runTexts},
    {"update", "Updates a converter: images, reachability check, update script and the maker's updater.", runUpdate},
    {"update-many", "Updates the converters of a list, one after the other, and sums up.", runUpdateMany},
    {"history", "Prints a configuration's update history: which images went into which converter.", runHistory},
};

// Builds the help text: usage, product line, one line per entry of Commands, the program's options
// and the data folder that DataFolder::forThisProgram picks.
QString mainHelp() {
    QString text = QStringLiteral("Usage: %1 <command> [options]\n"
                                  "\n"
                                  "%2 %3 (%4): the configurator without windows.\n"
                                  "\n"
                                  "Commands:\n")
                       .arg(Program, Product::Code, Product::Version, Product::Description);
    // Names are left-aligned in 11 characters, the length of "update-many", so the summaries line
    // up.
    for (const Command& c : Commands)
        text += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(c.name), -11).arg(QString::fromLatin1(c.summary));
    text += QStringLiteral("\n"
                           "Options:\n"
                           "  -h, --help     Shows this help.\n"
                           "  -v, --version  Shows the version.\n"
                           "\n"
                           "'%1 <command> --help' describes one command.\n")
                .arg(Program);
    // Where the configurator keeps Tessaro.xml, PROJECTS, LANGUAGE, MASTER and the updater.
    const DataFolder::Choice data = DataFolder::forThisProgram();
    // portable tells whether the folder is beside the program or is the user's own.
    text += QStringLiteral("\nData folder: %1 (%2)\n")
                .arg(QDir::toNativeSeparators(data.folder),
                     data.portable ? QStringLiteral("beside the program")
                                   : QStringLiteral("the user's own: the program's folder is not writable"));
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    // The commands that draw need fonts, hence an application of Qt GUI (without a display).
    const std::unique_ptr<QCoreApplication> app =
        PaintApplication::create(argc, argv, {QStringLiteral("map"), QStringLiteral("report")});
    QCoreApplication::setApplicationName(Program);
    QCoreApplication::setApplicationVersion(Product::Version);

    // Only the options before the command belong to the program; the rest is the command's.
    QCommandLineParser parser;
    // After the first positional argument (the command), every argument counts as positional. So
    // "report X --output f.pdf" keeps --output for the command, while an option before the command
    // belongs here.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // There are no descriptions because the help is mainHelp's own text.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    const QStringList args = QCoreApplication::arguments();
    // parse, unlike process, leaves the error to this code: an unknown option before the command
    // prints the error and the help, then gives status 2.
    if (!parser.parse(args)) {
        printErr(Program + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n') + mainHelp());
        return ExitUsage;
    }
    // Help is checked before version, so with both set only the help is printed.
    if (parser.isSet(help)) {
        printOut(mainHelp());
        return ExitOk;
    }
    if (parser.isSet(version)) {
        printOut(Program + QLatin1Char(' ') + Product::Version + QLatin1Char('\n'));
        return ExitOk;
    }
    // With no command nothing runs; the help goes to stderr and the status is 2.
    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        printErr(Program + QStringLiteral(": no command given\n") + mainHelp());
        return ExitUsage;
    }
    // takeFirst removes the command's name, so rest holds only the command's own arguments.
    const QString name = rest.takeFirst();
    for (const Command& c : Commands) {
        // QCommandLineParser takes the first argument as the program name, so "tessaro-cli report"
        // goes first and the command's parser starts at its real arguments.
        if (name == QLatin1String(c.name))
            return c.run(QStringList{Program + QLatin1Char(' ') + name} + rest);
    }
    // An unknown name lists the commands on stderr and gives status 2.
    printErr(QStringLiteral("%1: unknown command \"%2\"\n").arg(Program, name) + mainHelp());
    return ExitUsage;
}
