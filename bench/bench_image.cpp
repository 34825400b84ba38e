// SPDX-License-Identifier: MIT
// The image build against its floors, on a maximal configuration (every ParGen key, 2 x 256 enabled
// rules, 250 variables with 31-character names), N times each, interleaved, after one warm-up:
//   1. in this process, Build_Images (which reads the files) against reading the same three files token
//      by token with QXmlStreamReader, and Save_Images of new images against two atomic saves of the
//      same bytes (both durable, so disk latency weighs on both sides alike);
//   2. the whole processes `tessaro-cli build`, `check` and `--help` against the floor process
//      (bench_floor_cli: reads the three files token by token and saves two files of the images' sizes).
// With --callgrind, each process also runs once under callgrind (instructions of the whole process).
// --cli PATH measures another tessaro-cli (a build of an older tree, for before-and-after figures).
#include "Callgrind.h"
#include "common/SaveFile.h"
#include "image/ImageBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace {

// Sorts a copy and returns the middle value, or the mean of the two middle values for an even
// count. With 50 runs it averages the 25th and 26th sorted values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Returns false instead of stopping, so the caller can print one message and exit with 1.
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool writeMaximalConfiguration(const QDir& dir) {
    QByteArray parGen = "<Par_Gen>";
    // Appends one element with the value as its text. For example key("NTP_Poll_Time", "3600")
    // adds <NTP_Poll_Time>3600</NTP_Poll_Time>.
    const auto key = [&](const char* name, const QByteArray& value) {
        parGen += QByteArray("<") + name + ">" + value + "</" + name + ">";
    };
    key("Eth_Conn_Device_Name", "KV210-Maximal-Configuration-31");
    key("Eth_Conn_DHCP_Cable", "0");
    key("Eth_Conn_DHCP_WiFi", "0");
    key("Eth_Conn_Enable_DNS", "1");
    // Produces four numbered keys of each kind, DNS1 to DNS4. The temporary QByteArray lives until
    // the end of the statement, so constData stays valid for the call.
    for (int i = 1; i <= 4; ++i) {
        key(QByteArray("Eth_Conn_Primary_DNS" + QByteArray::number(i)).constData(), "8");
        key(QByteArray("Eth_Conn_Secondary_DNS" + QByteArray::number(i)).constData(), "4");
    }
    key("LoRa_RF_Band", "EU868");
    key("LoRa_Network_Type", "Public");
    key("LoRa_Adaptive_DataRate", "1");
    // The value holds a tab character, which goes into the element text as it is.
    key("LoRa_DataRate", "5 -\tLoRa: SF7/125kHz 5470 [bit/s]");
    key("LoRa_Transmission_Type", "Confirmed");
    key("LoRa_Payload_Size", "222");
    key("LoRa_Activation_Method", "Over-the-Air Activation [OTAA]");
    key("LoRa_Device_Address", "260B1234");
    key("LoRa_JoinEUI", "70B3D57ED0001234");
    key("LoRa_Network_Session_Key", "000102030405060708090A0B0C0D0E0F");
    key("LoRa_Application_Session_Key", "000102030405060708090A0B0C0D0E0F");
    key("LoRa_Application_Key", "2B7E151628AED2A6ABF7158809CF4F3C");
    key("LoRa_FPort", "Variable");
    key("LoRa_Frequency_SubBand", "1");
    key("LoRa_LNCHECK", "5");
    key("NTP_Server_URL", "pool.ntp.org");
    key("NTP_Poll_Time", "3600");
    // Produces the server IP, subnet mask and gateway keys, each numbered 1 to 4.
    for (int i = 1; i <= 4; ++i) {
        key(QByteArray("OPC_UA_Server_IP" + QByteArray::number(i)).constData(), "192");
        key(QByteArray("OPC_UA_Server_SM" + QByteArray::number(i)).constData(), "255");
        key(QByteArray("OPC_UA_Server_GAT" + QByteArray::number(i)).constData(), "1");
    }
    key("OPC_UA_Server_EN_GAT", "1");
    key("OPC_UA_Server_Port", "4840");
    parGen += "</Par_Gen><!--SW_VERSION = 1.001-->";

    QByteArray rules = "<LoRaWAN_Set_Access><LoRaWAN_Uplink>";
    // The 256 uplink rules are 6 bytes each and lie back to back, from byte 0 to byte 1535. FPort
    // runs from 1 to 223 and then starts again, so rule 223 has FPort 1.
    for (int i = 0; i < 256; ++i)
        rules += "<row Enable=\"Y\" StartByte=\"" + QByteArray::number(i * 6) +
                 "\" NumByte=\"6\" OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"Y\" Time=\"600\" FPort=\"" +
                 QByteArray::number(i % 223 + 1) + "\" Mnemonic=\"Uplink rule number " + QByteArray::number(i) + "\"/>";
    rules += "</LoRaWAN_Uplink><LoRaWAN_Downlink>";
    // The downlink rules take the same byte ranges and FPorts as the uplink rules. Only their
    // mnemonics differ.
    for (int i = 0; i < 256; ++i)
        rules += "<row Enable=\"Y\" StartByte=\"" + QByteArray::number(i * 6) + "\" NumByte=\"6\" FPort=\"" +
                 QByteArray::number(i % 223 + 1) + "\" Mnemonic=\"Downlink rule number " + QByteArray::number(i) +
                 "\"/>";
    rules += "</LoRaWAN_Downlink></LoRaWAN_Set_Access><!--SW_VERSION = 1.001-->";

    QByteArray variables = "<OPC_UA_Server><OPC_UA_Server_Variables>";
    // Each name is the four-digit number 1000 + i followed by 27 'v' characters, which makes 31
    // characters; i = 0 gives "1000" and then the v's. Variables are 8 bytes long and 8 apart,
    // 2000 bytes in all.
    for (int i = 0; i < 250; ++i)
        variables += "<row Enable=\"Y\" Type=\"UInt64\" Position=\"" + QByteArray::number(i * 8) +
                     "\" Length=\"8\" Name=\"" + QByteArray::number(1000 + i) + QByteArray(27, 'v') +
                     "\" ReadWrite=\"Read/Write\" Mnemonic=\"Variable number " + QByteArray::number(i) + "\"/>";
    variables += "</OPC_UA_Server_Variables></OPC_UA_Server><!--SW_VERSION = 1.001-->";

    // && stops at the first failed write, and the files after it are not written.
    return write(dir.filePath(QStringLiteral("ParGen.xml")), parGen) &&
           write(dir.filePath(QStringLiteral("LoRaWAN_SetAccess.xml")), rules) &&
           write(dir.filePath(QStringLiteral("OPC_UA_Server.xml")), variables);
}

// The floor: the three files read and tokenised, nothing kept.
qint64 readTokens(const ConfigFiles& files) {
    // Every token is counted, including the document start and end, character data and comments.
    // The count only shows that the files were read in full.
    qint64 tokens = 0;
    for (const QString& path : {files.parGen, files.loRaWAN, files.opcUa}) {
        QFile f(path);
        // Returns -1 for a file that cannot be opened or for malformed XML. Only the warm-up
        // checks the result; the timed loop discards it.
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        QXmlStreamReader reader(&f);
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        if (reader.hasError())
            return -1;
    }
    return tokens;
}

// Both output streams go to the null device, so the child never blocks on a full pipe and no
// reading of its output is timed. The measured time includes starting the process.
double runProcess(const QString& program, const QStringList& args) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    // A one-minute timeout, a crash or a nonzero exit prints the command and returns -1, which
    // main treats as failure and answers by exiting with 1.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTextStream(stderr) << "run failed: " << program << " " << args.join(u' ') << "\n";
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// The floor of the save: the same bytes saved atomically, twice, as the program's own save helper does.
void saveTwice(const QString& folder, const QByteArray& bank1, const QByteArray& bank2) {
    saveFileOrThrow(folder + QStringLiteral("/floor1.bin"), bank1);
    saveFileOrThrow(folder + QStringLiteral("/floor2.bin"), bank2);
}

void removeImages(const QString& folder) {
    // Deletes only plain files and leaves subfolders. A folder that does not exist gives an empty
    // list. Because the files are gone, the next timed save creates new files instead of
    // overwriting old ones.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QFile::remove(folder + u'/' + name);
}

QString ms(double v) {
    // Pads to width 8 with three decimals, so 1.5 gives "   1.500 ms".
    return QStringLiteral("%1 ms").arg(v, 8, 'f', 3);
}

QString ratio(double a, double b) {
    // Prints with two decimals, so ratio(3, 2) gives "1.50".
    return QStringLiteral("%1").arg(a / b, 0, 'f', 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // --callgrind and --cli PATH are taken out first. The run count and the folder are then found
    // at positions 0 and 1, wherever the options stood.
    const bool callgrind = args.removeAll(QStringLiteral("--callgrind")) > 0;
    QString cli = QStringLiteral(TESSARO_CLI);
    // --cli is taken only when a value follows it.
    if (const qsizetype at = args.indexOf(QStringLiteral("--cli")); at >= 0 && at + 1 < args.size()) {
        cli = args[at + 1];
        args.remove(at, 2);
    }
    // The default is 50 runs. Zero, a negative number or a non-numeric value gives 1.
    const int runs = !args.isEmpty() ? qMax(1, args[0].toInt()) : 50;
    // A second argument names a folder to keep the configuration in (for a profiler).
    QTemporaryDir tmp;
    // tmp is always created but is used only when no folder is named. A named folder keeps the
    // configuration after exit, while tmp's folder is removed.
    const QDir dir(args.size() > 1 ? args[1] : tmp.path());
    if (!dir.mkpath(QStringLiteral(".")) || !writeMaximalConfiguration(dir)) {
        QTextStream(stderr) << "cannot write the configuration\n";
        return 1;
    }
    const ConfigFiles files = ConfigFiles::inFolder(dir.path());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString floorBin = dir.filePath(QStringLiteral("floor-bin"));
    // floorBin is created here because saveTwice writes straight into it.
    QDir().mkpath(floorBin);
    QTextStream out(stdout);

    // One warm-up of each.
    ImageBuilder builder;
    // The warm-up builds and saves once. The banks are read after this build, so the floor later
    // saves exactly the bytes the builder produced.
    builder.Build_Images(files);
    builder.Save_Images(bin);
    // The warm-up read also checks that all three files are readable, valid XML before anything is
    // timed.
    if (readTokens(files) < 0)
        return 1;
    const QByteArray bank1 = builder.bank1();
    const QByteArray bank2 = builder.bank2();
    saveTwice(floorBin, bank1, bank2);

    // The build from the files against reading them; the save of new images against two atomic saves.
    std::vector<double> tBuild, tRead, tSave, tSaveFloor;
    // Each run does the build, the token read, the save and the floor save, in that order. Each
    // removal happens before the clock restarts, so deleting files is never timed.
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        builder.Build_Images(files);
        tBuild.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        readTokens(files);
        tRead.push_back(double(clock.nsecsElapsed()) / 1e6);
        removeImages(bin);
        clock.restart();
        builder.Save_Images(bin);
        tSave.push_back(double(clock.nsecsElapsed()) / 1e6);
        removeImages(floorBin);
        clock.restart();
        saveTwice(floorBin, bank1, bank2);
        tSaveFloor.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // bank2.bin's size in bytes shows how large an image the maximal configuration yields.
    out << "maximal configuration: bank2.bin " << bank2.size() << " bytes, " << runs << " runs each, interleaved\n";
    out << "Build_Images (reads the files)  median " << ms(median(tBuild)) << "   floor: token loop "
        << ms(median(tRead)) << "   ratio " << ratio(median(tBuild), median(tRead)) << "\n";
    out << "Save_Images (new images)        median " << ms(median(tSave)) << "   floor: two atomic saves "
        << ms(median(tSaveFloor)) << "   ratio " << ratio(median(tSave), median(tSaveFloor)) << "\n";

    // Whole processes: build (new images each time), check, --help, and the floor process.
    const QString floor = QStringLiteral(TESSARO_FLOOR_CLI);
    // The command-line build writes to its own cli-bin folder, apart from the bin folder used by
    // the in-process saves.
    const QString cliBin = dir.filePath(QStringLiteral("cli-bin"));
    const QStringList buildArgs{QStringLiteral("build"), QStringLiteral("--out"), cliBin, dir.path()};
    const QStringList checkArgs{QStringLiteral("check"), dir.path()};
    const QStringList helpArgs{QStringLiteral("--help")};
    // The floor process gets the configuration folder, its output folder and the two bank sizes,
    // so it writes files of the same sizes as the images.
    const QStringList floorArgs{dir.path(), dir.filePath(QStringLiteral("floor-cli")), QString::number(bank1.size()),
                                QString::number(bank2.size())};
    struct Command {
        const char* name;
        QString program;
        QStringList args;
        std::vector<double> times;
    };
    // The floor comes first. commands[0] is the reference for every ratio, so its own ratio prints
    // as 1.00.
    std::vector<Command> commands{{"floor (read tokens, save two files)", floor, floorArgs, {}},
                                  {"tessaro-cli build", cli, buildArgs, {}},
                                  {"tessaro-cli check", cli, checkArgs, {}},
                                  {"tessaro-cli --help", cli, helpArgs, {}}};
    // Round i = -1 is the warm-up and its times are dropped. Within each round the commands run in
    // turn.
    for (int i = -1; i < runs; ++i) {
        for (Command& c : commands) {
            // cli-bin is emptied before every command, not only before build, so each build writes
            // new images.
            removeImages(cliBin);
            const double t = runProcess(c.program, c.args);
            if (t < 0)
                return 1;
            if (i >= 0)
                c.times.push_back(t);
        }
    }
    // A field width of -38 left-aligns each name and pads it to 38 columns, so the medians line
    // up.
    const double floorTime = median(commands[0].times);
    for (const Command& c : commands)
        out << QStringLiteral("%1 median %2   ratio to the floor %3\n")
                   .arg(QLatin1String(c.name), -38)
                   .arg(ms(median(c.times)), ratio(median(c.times), floorTime));

    // Each command runs once under callgrind with no toggle function, so the whole process is
    // counted.
    if (callgrind) {
        // outDir receives the callgrind.<pid> output files and is removed when this block ends.
        QTemporaryDir outDir;
        std::vector<double> counts;
        for (const Command& c : commands) {
            removeImages(cliBin);
            const std::optional<double> n = callgrindInstructions(c.program, c.args, outDir.path());
            // No value comes back if valgrind fails to start, runs past its limits, crashes, or
            // prints no total for the started process.
            if (!n) {
                out << "callgrind failed (is valgrind installed?)\n";
                return 1;
            }
            counts.push_back(*n);
        }
        out << "instructions (callgrind, whole process):\n";
        // Counts are printed in millions, and each ratio is taken against the floor's count.
        for (size_t i = 0; i < commands.size(); ++i)
            out << QStringLiteral("  %1 %2 M   ratio to the floor %3\n")
                       .arg(QLatin1String(commands[i].name), -38)
                       .arg(counts[i] / 1e6, 8, 'f', 2)
                       .arg(ratio(counts[i], counts[0]));
    }
    return 0;
}
