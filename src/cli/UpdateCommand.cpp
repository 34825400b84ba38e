// SPDX-License-Identifier: MIT
// tessaro-cli update: the whole update of one converter without windows, as "Update Device UDP" and
// the update dialog do it.
#include "UpdateCommand.h"

#include "Cli.h"
#include "app/DataFolder.h"
#include "update/UpdateOperation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

using namespace Cli;

namespace {

// These are at namespace scope, so the captureless lambda given to hooks.passed can still name
// Command in its messages.
const QString Command = QStringLiteral("update");
const QString Usage = QStringLiteral("update CONFIG_FOLDER --address A.B.C.D [--option "
                                     "firmware+configuration|firmware|configuration] [--no-read-back] "
                                     "[--program-folder DIR] [--script-only]");

// This is only the --help text: the steps it lists are carried out by UpdateOperation::run, not in
// this file.
const char* const Description =
    "Updates the converter at A.B.C.D with the configuration in CONFIG_FOLDER, as the configurator's\n"
    "\"Update Device UDP\" does, one step after the other:\n"
    "\n"
    "  1. the uplink rules are checked against the maximum payload size;\n"
    "  2. bank1.bin and bank2.bin are built and written into CONFIG_FOLDER/bin;\n"
    "  3. the address has to answer ICMP echo requests (two replies within about 5 s);\n"
    "  4. the firmware file the option needs (MASTER/SimKV210.sim) has to be there;\n"
    "  5. the update script Flashvane.xml is written into the program folder, under the folder's\n"
    "     update lock Flashvane.lock: a second update from the same folder is refused meanwhile, and\n"
    "     as long as an updater that an earlier update left running still runs (Flashvane.running);\n"
    "  6. the maker's updater Flashvane.exe in the program folder is started there and awaited (at\n"
    "     most 150 s; outside Windows a Windows updater runs through wine);\n"
    "  7. the update is recorded in CONFIG_FOLDER/UpdateHistory.xml (see 'history').\n"
    "\n"
    "The address is written into the script as it was checked: decimal numbers without leading zeros.\n"
    "Each step prints one line on the standard error; a failed step ends the command. With\n"
    "--script-only the command stops after the script, before the reachability check: the images\n"
    "and the script can then be inspected or carried over another path.\n"
    "\n"
    "The program folder defaults to the folder of this tool, like the configurator's. The remembered\n"
    "address of Tessaro.xml is left as it is.\n"
    "\n"
    "Exit status: 0 every step passed and the updater ended with status 0, 1 a step failed or the\n"
    "updater did not end with status 0, 2 bad arguments.";

} // namespace

namespace UpdateCommand {

// A relative folder is made absolute against the current working directory: "tools" run from
// /home/x gives /home/x/tools. Nothing here checks that it exists; the callers test isDir
// themselves.
QString programFolder(const QString& given) {
    return QFileInfo(given.isEmpty() ? DataFolder::forThisProgram().folder : given).absoluteFilePath();
}

// The history error is printed first and on its own, so an update that passed but could not record
// its history still returns ExitOk. Only a failed outcome prints outcome.line and returns
// ExitFailure.
int present(const UpdateOperation::Outcome& outcome, const QString& command) {
    if (!outcome.historyError.isEmpty())
        printErr(QStringLiteral("%1 %2: %3").arg(Program, command, outcome.historyError));
    if (outcome.ok())
        return ExitOk;
    printErr(QStringLiteral("%1 %2: %3").arg(Program, command, outcome.line));
    return ExitFailure;
}

} // namespace UpdateCommand

// Default hooks; runUpdateWith replaces only their passed member.
int runUpdate(const QStringList& args) {
    return runUpdateWith(args, {});
}

// The hooks come by value because passed is overwritten below, while the echo client, clocks and
// launcher a test sets are kept. Checks run as arguments, address, option, configuration folder,
// then program folder, so usage errors (2) come before file errors (1).
int runUpdateWith(const QStringList& args, UpdateOperation::Hooks hooks) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    const QCommandLineOption address({QStringLiteral("a"), QStringLiteral("address")},
                                     QStringLiteral("The converter's IPv4 address, four numbers joined by dots."),
                                     QStringLiteral("A.B.C.D"));
    const QCommandLineOption option(
        QStringLiteral("option"),
        QStringLiteral("What to load: firmware+configuration (the default), firmware or configuration."),
        QStringLiteral("what"));
    const QCommandLineOption noReadBack(QStringLiteral("no-read-back"),
                                        QStringLiteral("The updater does not read the memory back after writing."));
    const QCommandLineOption programFolder(QStringLiteral("program-folder"),
                                           QStringLiteral("The folder with MASTER and Flashvane.exe; the script "
                                                          "is written there. Default: the data folder that "
                                                          "'tessaro-cli --help' names."),
                                           QStringLiteral("dir"));
    const QCommandLineOption scriptOnly(QStringLiteral("script-only"),
                                        QStringLiteral("Stops after writing the images and the script."));
    parser.addOptions({address, option, noReadBack, programFolder, scriptOnly});
    parser.addPositionalArgument(QStringLiteral("CONFIG_FOLDER"), QStringLiteral("The configuration's folder."));
    if (const int status = parseCommand(parser, args, Command, Usage, 1, 1); status >= 0)
        return status;

    // Prints the message with the usage line and gives ExitUsage; each argument error below
    // returns through it.
    auto usageError = [&](const QString& text) {
        printErr(QStringLiteral("%1 %2: %3\nUsage: %1 %4").arg(Program, Command, text, Usage));
        return ExitUsage;
    };
    if (!parser.isSet(address))
        return usageError(QStringLiteral("--address is missing"));
    UpdateOperation::Request request;
    request.address = parser.value(address);
    // Only whether the address parses is used here; request.address keeps the text as typed, and
    // UpdateOperation::run receives that text.
    if (!UpdateOperation::canonicalAddress(request.address))
        return usageError(QStringLiteral("\"%1\" is not an IPv4 address (four numbers 0 to 255 joined by dots)")
                              .arg(request.address));
    // An unset --option means firmware+configuration; a given one goes through optionFromName, as
    // a list row's option does.
    const QString what = parser.isSet(option) ? parser.value(option) : QStringLiteral("firmware+configuration");
    const std::optional<int> chosen = UpdateOperation::optionFromName(what);
    if (!chosen)
        return usageError(QStringLiteral("unknown --option \"%1\"").arg(what));
    request.option = *chosen;
    // Read-back is on unless --no-read-back is given.
    request.readBack = !parser.isSet(noReadBack);
    request.scriptOnly = parser.isSet(scriptOnly);

    const QString folder = parser.positionalArguments().constFirst();
    if (!requireFolder(folder, Command))
        return ExitFailure;
    // An empty --program-folder value falls back to the data folder that programFolder picks.
    request.programFolder = UpdateCommand::programFolder(parser.value(programFolder));
    // The program folder must already be a directory; the message shows it through shownPath.
    if (!QFileInfo(request.programFolder).isDir()) {
        printErr(QStringLiteral("%1 %2: the program folder \"%3\" is not a folder")
                     .arg(Program, Command, UpdateOperation::shownPath(request.programFolder)));
        return ExitFailure;
    }
    // Made absolute against the current working directory, like the program folder.
    request.configFolder = QFileInfo(folder).absoluteFilePath();

    // Any passed hook from the caller is replaced, so each passed step prints one line on stderr
    // with the command's prefix.
    hooks.passed = [](const QString& line) { printErr(QStringLiteral("%1 %2: %3").arg(Program, Command, line)); };
    // present turns the outcome into the exit status after printing what failed.
    return UpdateCommand::present(UpdateOperation::run(request, hooks), Command);
}
