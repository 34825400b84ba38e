// SPDX-License-Identifier: MIT
// tessaro-cli map: the converter's internal array as the rules and variables of a configuration use it.
#include "Cli.h"
#include "common/FileError.h"
#include "common/SaveFile.h"
#include "image/DataMap.h"
#include "language/TextCatalogue.h"
#include "paint/MapPicture.h"

#include <QCommandLineParser>

using namespace Cli;

namespace {

// Builds the plain-text listing: a header, one line per stretch of bytes, a blank line, one line
// per finding and a final count.
QString textTable(const DataMap::Map& map, const TextCatalogue& texts) {
    QString out = QStringLiteral("Bytes        Covered by\n");
    for (const DataMap::Stretch& s : DataMap::stretches(map)) {
        QStringList names;
        // s.runs holds indexes into map.runs; each covered run contributes its name, taken from
        // the texts.
        for (int i : s.runs)
            names << DataMap::runName(map.runs[i], texts);
        // A stretch of one byte is shown as a single number, for example "12"; a longer one as
        // "first-last", for example "12-15".
        const QString bytes =
            s.first == s.last ? QString::number(s.first) : QStringLiteral("%1-%2").arg(s.first).arg(s.last);
        // The negative width left-justifies the byte column in 12 characters. With the following
        // space, the names start at column 13, under "Covered by".
        out += QStringLiteral("%1 %2\n").arg(bytes, -12).arg(names.join(QStringLiteral(", ")));
    }
    out += u'\n';
    for (const DataMap::Finding& f : map.findings)
        out +=
            (f.isNote() ? QStringLiteral("note: ") : QStringLiteral("warning: ")) + DataMap::describe(f, texts) + u'\n';
    // Only notes are counted; every other finding counts as a warning. For example, 4 findings
    // with 1 note give "3 warning(s), 1 note(s)".
    qsizetype notes = 0;
    for (const DataMap::Finding& f : map.findings)
        notes += f.isNote() ? 1 : 0;
    out += QStringLiteral("%1 warning(s), %2 note(s)\n").arg(map.findings.size() - notes).arg(notes);
    return out;
}

} // namespace

int runMap(const QStringList& args) {
    const QString command = QStringLiteral("map");
    const QString usage = QStringLiteral("map CONFIG_FOLDER [--svg FILE] [--png FILE] [--json]");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows the converter's internal data array (bytes 0 to 1999) as the configuration in CONFIG_FOLDER\n"
        "uses it: the LoRaWAN uplink rules that send runs of it, the downlink rules that write runs of it\n"
        "(both reach byte 1536 at most) and the OPC UA variables published at runs of it.\n"
        "\n"
        "Prints the stretches of bytes in array order, each with everything covering it, then the findings:\n"
        "variables that share bytes, a downlink rule writing a variable published Read Only (a note: the\n"
        "network may write what the server's clients may only read) or Read/Write (a warning: two writers\n"
        "of one value), an uplink rule sending only part of a variable's bytes, and runs past the end.\n"
        "Rows are counted from 1 in file order; only enabled rows, and the first 256 rules of each list,\n"
        "count.\n"
        "\n"
        "--svg and --png write the picture the Data Map window shows; --json prints one JSON document\n"
        "instead of the table.\n"
        "\n"
        "Exit status: 0 the map was made (findings do not change it), 1 a file could not be read or\n"
        "written, 2 bad arguments."));
    const QCommandLineOption svg(QStringLiteral("svg"), QStringLiteral("Writes the picture as SVG to <file>."),
                                 QStringLiteral("file"));
    const QCommandLineOption pngOption(QStringLiteral("png"), QStringLiteral("Writes the picture as PNG to <file>."),
                                       QStringLiteral("file"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Prints one JSON document."));
    // Each of the three options works independently of the others: the pictures go to their files,
    // and --json only changes what reaches the standard output.
    parser.addOptions({svg, pngOption, json});
    parser.addPositionalArgument(QStringLiteral("CONFIG_FOLDER"), QStringLiteral("The configuration's folder."));
    if (const int status = parseCommand(parser, args, command, usage, 1, 1); status >= 0)
        return status;

    const QString folder = parser.positionalArguments().constFirst();
    if (!requireFolder(folder, command))
        return ExitFailure;
    TextCatalogue texts;
    texts.Build_Default_Texts();
    try {
        // The map is read inside the try block, so a file that cannot be read ends with
        // ExitFailure before anything is written.
        const DataMap::Map map = DataMap::read(ConfigFiles::inFolder(folder));
        if (parser.isSet(svg) || parser.isSet(pngOption)) {
            // The picture is laid out once, only when --svg or --png is given, and serves both
            // formats.
            const MapPicture::Picture picture = MapPicture::layOut(map, texts);
            if (parser.isSet(svg))
                writeOutputOrThrow(parser.value(svg), MapPicture::toSvg(picture));
            if (parser.isSet(pngOption))
                writeOutputOrThrow(parser.value(pngOption), MapPicture::toPng(picture));
        }
        // --json replaces the text table; the two go to the standard output, never both.
        if (parser.isSet(json))
            printOut(QString::fromUtf8(DataMap::toJson(map, texts)));
        else
            printOut(textTable(map, texts));
    } catch (const FileError& e) {
        printErr(QStringLiteral("%1 %2: %3").arg(Program, command, e.message()));
        return ExitFailure;
    }
    // Findings never change the exit status; only a FileError leads to ExitFailure here.
    return ExitOk;
}
