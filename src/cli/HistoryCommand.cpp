// SPDX-License-Identifier: MIT
// tessaro-cli history: which images went into which converter, and when.
#include "Cli.h"
#include "common/FileError.h"
#include "update/UpdateHistory.h"
#include "update/UpdateOperation.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Cli;

int runHistory(const QStringList& args) {
    const QString command = QStringLiteral("history");
    const QString usage = QStringLiteral("history CONFIG_FOLDER [--json]");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the update history of the configuration in CONFIG_FOLDER (its UpdateHistory.xml),\n"
                       "oldest first: date and time, address, option, read-back, the updater's exit status (or\n"
                       "\"still running\" when the configurator stopped waiting, \"crashed\") and the SHA-256 of\n"
                       "bank1.bin and bank2.bin as they were handed to the updater. A configuration without\n"
                       "updates prints nothing.\n"
                       "\n"
                       "Exit status: 0 printed, 1 the folder or the history cannot be read, 2 bad arguments."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Prints a JSON array of records."));
    parser.addOption(json);
    // The positional argument is added directly to the parser, so the help keeps the parser's own
    // Arguments section.
    parser.addPositionalArgument(QStringLiteral("CONFIG_FOLDER"), QStringLiteral("The configuration's folder."));
    if (const int status = parseCommand(parser, args, command, usage, 1, 1); status >= 0)
        return status;
    const QString folder = parser.positionalArguments().constFirst();
    if (!requireFolder(folder, command))
        return ExitFailure;

    QList<UpdateHistory::Record> records;
    try {
        // UpdateHistory::read receives the folder as an absolute path, built against the current
        // directory.
        records = UpdateHistory::read(QFileInfo(folder).absoluteFilePath());
    } catch (const FileError& e) {
        printErr(QStringLiteral("%1 %2: %3").arg(Program, command, e.message()));
        return ExitFailure;
    }
    // With --json, every record becomes one object of an indented array, and the text listing
    // below is skipped.
    if (parser.isSet(json)) {
        QJsonArray array;
        for (const UpdateHistory::Record& r : records) {
            QJsonObject o;
            o[QStringLiteral("when")] = r.when.toString(Qt::ISODate);
            o[QStringLiteral("address")] = r.address;
            o[QStringLiteral("option")] = r.option;
            o[QStringLiteral("read_back")] = r.readBack;
            o[QStringLiteral("sha256_bank1")] = r.sha256Bank1;
            o[QStringLiteral("sha256_bank2")] = r.sha256Bank2;
            // "updater_exit" is a number when the record has an exit status, and otherwise the
            // text of exitText(), so readers of the JSON must accept either type.
            if (r.exitStatus)
                o[QStringLiteral("updater_exit")] = *r.exitStatus;
            else
                o[QStringLiteral("updater_exit")] = r.exitText();
            array.append(o);
        }
        printOut(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return ExitOk;
    }
    // Each record takes three lines: a header, then one indented line per image hash. An empty
    // history leaves out empty, and nothing is printed.
    QString out;
    for (const UpdateHistory::Record& r : records) {
        // The multi-argument arg fills %1 to %7 in one pass, so a "%" inside an address or option
        // is not substituted again. An empty hash is shown as "-".
        out += QStringLiteral("%1  %2  %3  read-back %4  updater %5\n  bank1 %6\n  bank2 %7\n")
                   .arg(r.when.toString(Qt::ISODate), r.address, r.option,
                        r.readBack ? QStringLiteral("yes") : QStringLiteral("no"), r.exitText(),
                        r.sha256Bank1.isEmpty() ? QStringLiteral("-") : r.sha256Bank1,
                        r.sha256Bank2.isEmpty() ? QStringLiteral("-") : r.sha256Bank2);
    }
    printOut(out);
    return ExitOk;
}
