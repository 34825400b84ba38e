// SPDX-License-Identifier: MIT
#include "language/TextCatalogue.h"
#include "support/NodeFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// The UTF-8 byte order mark that starts the texts output; the tests skip its three bytes with
// mid(3) before decoding.
const QByteArray Bom("\xEF\xBB\xBF");
// A sign that some default texts carry around their words, kept as a character so the expected
// lines match exactly.
const QString P = QStringLiteral("\u00b6");

using Run = TestSupport::ProgramRun;

// Runs the command-line program, whose path the build passes in as a macro, and returns its exit
// code and both output streams.
Run runCli(const QStringList& args) {
    return TestSupport::runProgram(QStringLiteral(TESSARO_CLI), args);
}

using TestSupport::writeFile;

using TestSupport::readFile;

// An expected message with "@DIR@/a/b" in it: the path as the program shows it, under `dir`.
QString withPaths(QString message, const QString& dir) {
    // Matches @DIR@ and the path that follows it, stopping at a blank, a colon or a quote. Each
    // match becomes the full path in the form the program prints. Every pass of the loop searches
    // from the start, because a replacement shifts the offsets. For example, "@DIR@/Missing.lng:
    // ..." becomes the shown form of dir + "/Missing.lng".
    static const QRegularExpression tagged(QStringLiteral("@DIR@[^\\s:\"]*"));
    QRegularExpressionMatch m;
    while ((m = tagged.match(message)).hasMatch())
        message.replace(m.capturedStart(), m.capturedLength(),
                        TestSupport::shown(dir + m.captured().mid(QStringLiteral("@DIR@").size())));
    return message;
}

// A copy of the good configuration in `dir`/cfg: consistent files as the editors write them, with
// an overlap, a run beyond the last byte and a repeated variable name (warnings, not errors).
QString goodConfiguration(const QTemporaryDir& dir) {
    // Only the fixture folder's regular files are copied, so no bin folder exists until a build
    // makes one; commandFailures relies on that.
    const QString to = dir.filePath("cfg");
    QDir().mkpath(to);
    const QDir from(QStringLiteral(TESSARO_FIXTURES "/cli/good"));
    for (const QString& file : from.entryList(QDir::Files))
        QFile::copy(from.filePath(file), QDir(to).filePath(file));
    return to;
}

// The payload size message, shared by the rows for build and check.
const QString Text30 = QStringLiteral("Error in configuration, Num. Byte not conformed with Max Payload Size");

} // namespace

// Each test starts the program as a separate process and checks its exit code, its standard output
// and its standard error.
class TestCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // texts with no options prints every catalogue entry as a "KEY = text" line ending in CR LF,
    // after a byte order mark, and writes nothing to stderr.
    void textsPrintsDefaults() {
        const Run r = runCli({"texts"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty());
        QVERIFY(r.out.startsWith(Bom));
        const QString text = QString::fromUtf8(r.out.mid(3));
        // The \r\n on both sides anchors the expected text to a whole line, so a longer key or
        // text that merely contains it cannot match.
        QVERIFY(text.contains("\r\nSTR0018 = Error! Project not Valid\r\n"));
        QVERIFY(text.contains("\r\nSTR0009 = " + P + "None Configuration Opened " + P + "\r\n"));

        // The program reads its own output back into the same catalogue.
        QTemporaryDir dir;
        const QString path = dir.filePath("English.lng");
        QVERIFY(writeFile(path, r.out));
        TextCatalogue back;
        // The catalogue is filled with blanks first, so a text missing from the file would differ
        // from its default instead of silently keeping it.
        back.fillWithBlanks();
        back.Read_Language_File(path);
        // Every entry must come back equal to defaultText, so the output is a complete language
        // file that the program itself can read.
        for (int i = 0; i < TextCatalogue::Size; ++i)
            QCOMPARE(back.Text(i), defaultText(i));
    }

    void textsLaysLanguageFileOverDefaults() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Portugues.lng");
        // The file is UTF-16 little-endian with its byte order mark. Two keys override their
        // defaults, and every other key must keep its default.
        const QString content = "STR0012 = Informa\u00e7\u00e3o\r\nSTR0304 = " + P + "L\u00edngua : " + P + "\r\n";
        QVERIFY(writeFile(path, QByteArray("\xFF\xFE") +
                                    QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(content))));

        const Run r = runCli({"texts", "--language-file", path});
        QCOMPARE(r.exitCode, 0);
        const QString text = QString::fromUtf8(r.out.mid(3));
        QVERIFY(text.contains("\r\nSTR0012 = Informa\u00e7\u00e3o\r\n"));
        QVERIFY(text.contains("\r\nSTR0304 = " + P + "L\u00edngua : " + P + "\r\n"));
        QVERIFY(text.contains("\r\nSTR0013 = Options\r\n")); // not in the file: the default

        // --output writes the same bytes to a file.
        const QString outPath = dir.filePath("out.lng");
        // -l and -o are the short forms. The file written must equal the bytes the same options
        // print to stdout, byte order mark included.
        QCOMPARE(runCli({"texts", "-l", path, "-o", outPath}).exitCode, 0);
        QFile out(outPath);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), r.out);
    }

    void help_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("program") << QStringList{"--help"} << "texts ";
        QTest::newRow("texts") << QStringList{"texts", "--help"} << "Translators start from this";
        QTest::newRow("build") << QStringList{"build", "--help"}
                               << "Usage: tessaro-cli build [--out DIR] CONFIG_FOLDER";
        QTest::newRow("check") << QStringList{"check", "-h"} << "Usage: tessaro-cli check CONFIG_FOLDER";
        QTest::newRow("dump") << QStringList{"dump", "--help"}
                              << "Usage: tessaro-cli dump [--json] CONFIG_FOLDER | BANK1 BANK2";
        // The argument names whole, however long beside the options.
        QTest::newRow("check: argument") << QStringList{"check", "--help"}
                                         << "\n  CONFIG_FOLDER The configuration's folder.\n";
        QTest::newRow("dump: arguments") << QStringList{"dump", "--help"}
                                         << "\n  CONFIG_FOLDER | BANK1 BANK2 A configuration's folder, or the two "
                                            "image files.\n";
        // The build help wraps its text, and the fragment spans the line break exactly as it is
        // printed.
        QTest::newRow("build: what a kill leaves")
            << QStringList{"build", "--help"}
            << "Only a kill, crash or power loss while\nthe first rename is under way";
    }

    // A good configuration: built, checked, and read back from its images with every value typed.
    void buildCheckDump() {
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);

        // build writes both images under cfg/bin and prints each path with its size. The sizes are
        // those the good fixture produces.
        Run r = runCli({"build", cfg});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(r.outText(), QStringLiteral("%1  2048 bytes\n%2  8303 bytes\n")
                                  .arg(QDir::toNativeSeparators(cfg + "/bin/bank1.bin"),
                                       QDir::toNativeSeparators(cfg + "/bin/bank2.bin")));

        // check lists the fixture's three warnings on stdout and still exits 0, because warnings
        // do not fail it.
        r = runCli({"check", cfg});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.outText(),
                 "warning: LoRaWAN_SetAccess.xml, LoRaWAN_Uplink row 1: the rule's run (bytes 0 to 9) overlaps the "
                 "run of row 2 (bytes 8 to 11)\n"
                 "warning: LoRaWAN_SetAccess.xml, LoRaWAN_Downlink row 1: the rule's run (bytes 1530 to 1541) ends "
                 "beyond byte 1536\n"
                 "warning: OPC_UA_Server.xml, OPC_UA_Server_Variables row 3: the name \"Temperature\" is also the "
                 "name of row 1\n"
                 "0 error(s), 3 warning(s)\n");

        r = runCli({"dump", cfg});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QString text = r.outText();
        // dump pads each field name to a column, quotes strings, and adds an enumerated value's
        // name in brackets.
        for (const char* line :
             {"  Device_Name              = \"KV210-Halle-3\"\n", "  IP_Address               = 192.168.0.77\n",
              "  Region                   = 5 (EU868)\n", "  NTP                      = \"pool.ntp.org\"\n"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);

        // dump also accepts the two image files themselves. --json prints one object holding
        // bank1, bank2 and problems.
        r = runCli({"dump", "--json", cfg + "/bin/bank1.bin", cfg + "/bin/bank2.bin"});
        QCOMPARE(r.exitCode, 0);
        QJsonParseError error;
        const QJsonObject json = QJsonDocument::fromJson(r.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject bank1 = json["bank1"].toObject();
        QCOMPARE(bank1["Device_Name"].toString(), "KV210-Halle-3");
        QCOMPARE(bank1["IP_Address"].toString(), "192.168.0.77");
        QCOMPARE(bank1["Gateway"].toString(), "255.255.255.255");
        QCOMPARE(bank1["Secondary_DNS"].toString(), "0.0.0.0");
        // Indexing a QJsonValue by key reaches into nested objects; a missing key yields an
        // undefined value, whose toObject is empty.
        const QJsonObject lora = json["bank2"]["lorawan"].toObject();
        QCOMPARE(lora["Region"].toInt(), 5);
        QCOMPARE(lora["Device_Address"].toString(), "260B1234");
        QCOMPARE(lora["Network_Session_Key"].toString(), "000102030405060708090A0B0C0D0E0F");
        QCOMPARE(lora["Max_Payload_Size"].toInt(), 51);
        QCOMPARE(lora["Port_Field_Flag"].toInt(), 1);
        const QJsonArray uplink = lora["uplink"].toArray();
        QCOMPARE(uplink.size(), 2);
        // The whole first uplink rule: the object must equal exactly these five members, so an
        // extra member would fail it.
        QCOMPARE(uplink[0].toObject(),
                 QJsonObject({{"StartByte", 0}, {"NumByte", 10}, {"Trigger_Flags", 5}, {"FPort", 5}, {"Time", 600}}));
        QCOMPARE(uplink[1]["FPort"].toInt(), 6);
        QCOMPARE(lora["downlink"][0]["StartByte"].toInt(), 1530);
        const QJsonObject opc = json["bank2"]["opcua"].toObject();
        QCOMPARE(opc["NTP"].toString(), "pool.ntp.org");
        QCOMPARE(opc["NTP_Time"].toInt(), 3600);
        QCOMPARE(opc["Port"].toInt(), 4840);
        const QJsonArray variables = opc["variables"].toArray();
        QCOMPARE(variables.size(), 3);
        QCOMPARE(variables[1]["Type"].toString(), "UInt16");
        QCOMPARE(variables[1]["Name"].toString(), "Setpoint");
        QCOMPARE(variables[1]["Options"].toInt(), 1);
        QCOMPARE(variables[2]["Name"].toString(), "Temperature");
        // An image the program built itself reports no problems.
        QCOMPARE(json["problems"].toArray().size(), 0);

        // --out writes the same images elsewhere, creating the folder.
        r = runCli({"build", "--out", dir.filePath("elsewhere"), cfg});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readFile(dir.filePath("elsewhere/bank1.bin")), readFile(cfg + "/bin/bank1.bin"));
        QCOMPARE(readFile(dir.filePath("elsewhere/bank2.bin")), readFile(cfg + "/bin/bank2.bin"));
    }

    // What goes wrong: the exit status, the stream the message goes to, and that nothing is written.
    void commandFailures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file"); // replaced in the good configuration before the run
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("edits"); // file, text, its replacement; ...
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        // Replaces the whole rules file. Only row 2, with 50 bytes, fails the payload check: by
        // the expected message, a Max Payload Size of 51 allows 0 to 49.
        const QByteArray tooLong =
            "<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable=\"Y\" StartByte=\"0\" NumByte=\"49\"/>"
            "<row Enable=\"Y\" StartByte=\"0\" NumByte=\"50\"/></LoRaWAN_Uplink>"
            "<LoRaWAN_Downlink/></LoRaWAN_Set_Access>";
        // Elements left unclosed, so the file is not well-formed.
        const QByteArray broken = "<OPC_UA_Server><OPC_UA_Server_Variables>";
        // build reports on stderr with the command as prefix, while check reports on stdout; each
        // row sets out and err to match.
        QTest::newRow("build: payload check fails")
            << QStringList{"build", "@CFG@"} << "LoRaWAN_SetAccess.xml" << tooLong << QStringList() << 1 << ""
            << "tessaro-cli build: " + Text30 + "\ntessaro-cli build: LoRaWAN_SetAccess.xml, LoRaWAN_Uplink row(s) 2;";
        QTest::newRow("check: payload check fails")
            << QStringList{"check", "@CFG@"} << "LoRaWAN_SetAccess.xml" << tooLong << QStringList() << 1
            << "error: LoRaWAN_SetAccess.xml, LoRaWAN_Uplink row 2: " + Text30 +
                   " (Num. Byte 50; Max Payload Size 51 allows 0 to 49)\n"
            << "";
        QTest::newRow("build: broken file")
            << QStringList{"build", "@CFG@"} << "OPC_UA_Server.xml" << broken << QStringList() << 1 << ""
            << "OPC_UA_Server.xml is not valid XML";
        QTest::newRow("check: broken file") << QStringList{"check", "@CFG@"} << "OPC_UA_Server.xml" << broken
                                            << QStringList() << 1 << "OPC_UA_Server.xml is not valid XML"
                                            << "";
        // Only two lines are expected, so the band and a poll time of 1 pass, while LNCHECK 61 and
        // a fourth address byte of 256 fail.
        QTest::newRow("check: communication parameters")
            << QStringList{"check", "@CFG@"} << "ParGen.xml"
            << QByteArray("<Par_Gen><LoRa_RF_Band>EU868</LoRa_RF_Band><LoRa_LNCHECK>61</LoRa_LNCHECK>"
                          "<NTP_Poll_Time>1</NTP_Poll_Time><OPC_UA_Server_IP4>256</OPC_UA_Server_IP4></Par_Gen>")
            << QStringList() << 1
            << "error: ParGen.xml: Error LoRa!! LNCHECK must be between 5 and 60 minutes\n"
               "error: ParGen.xml: Error OPC UA Server!! IP Address 4 must be between 0 and 255\n"
            << "";
        // Time 29 on a timer rule and position 2000: each editor's data check fails on row 2.
        QTest::newRow("check: rules and variables")
            << QStringList{"check", "@CFG@"} << "" << QByteArray()
            << QStringList{"LoRaWAN_SetAccess.xml",
                           "OnTimer=\"N\" Time=\"30\" FPort=\"6\"",
                           "OnTimer=\"Y\" Time=\"29\" FPort=\"6\"",
                           "OPC_UA_Server.xml",
                           "Position=\"4\" Length=\"2\"",
                           "Position=\"2000\" Length=\"2\""}
            << 1
            << "error: LoRaWAN_SetAccess.xml, LoRaWAN_Uplink row 2: Error row 2!! [LoraWAN Uplink] Time (s) must be "
               "between 30 and 86400\n"
               "error: OPC_UA_Server.xml, OPC_UA_Server_Variables row 2: Error row 2!! Position Must be Between 0 "
               "and 2000\n"
            << "";
        // The folder does not exist at all; the program's message quotes it in the form withPaths
        // produces.
        QTest::newRow("build: no such folder")
            << QStringList{"build", "@DIR@/none"} << "" << QByteArray() << QStringList() << 1 << ""
            << "the configuration folder \"@DIR@/none\" does not exist";
        // A fresh copy has no bin folder, so opening the first image fails with the missing-folder
        // reason.
        QTest::newRow("dump: no images") << QStringList{"dump", "@CFG@"} << "" << QByteArray() << QStringList() << 1
                                         << ""
                                         << "bank1.bin: " + TestSupport::missingFolderReason();
        // The folder is passed for both images, and the first is refused as a folder.
        QTest::newRow("dump: a folder for an image")
            << QStringList{"dump", "@CFG@", "@CFG@"} << "" << QByteArray() << QStringList() << 1 << ""
            << "it is a folder";
        // Usage errors exit with 2; every other failure exits with 1.
        QTest::newRow("build: no folder given")
            << QStringList{"build"} << "" << QByteArray() << QStringList() << 2 << ""
            << "tessaro-cli build: missing argument";
        QTest::newRow("check: two folders")
            << QStringList{"check", "a", "b"} << "" << QByteArray() << QStringList() << 2 << ""
            << "tessaro-cli check: unexpected argument \"b\"";
        QTest::newRow("dump: three files")
            << QStringList{"dump", "a", "b", "c"} << "" << QByteArray() << QStringList() << 2 << ""
            << "unexpected argument \"c\"";
        QTest::newRow("build: --out without a folder")
            << QStringList{"build", "--out"} << "" << QByteArray() << QStringList() << 2 << ""
            << "Missing value after '--out'";
    }
    void commandFailures() {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, edits);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);
        // An empty file name means the row replaces no file.
        if (!file.isEmpty())
            QVERIFY(writeFile(cfg + "/" + file, content));
        // Edits come in threes. Each must find its text, so a fixture change that removed the text
        // fails here instead of silently testing nothing.
        for (qsizetype i = 0; i + 2 < edits.size(); i += 3) {
            QByteArray bytes = readFile(cfg + "/" + edits[i]);
            QVERIFY2(bytes.contains(edits[i + 1].toUtf8()), qPrintable(edits[i + 1]));
            QVERIFY(writeFile(cfg + "/" + edits[i], bytes.replace(edits[i + 1].toUtf8(), edits[i + 2].toUtf8())));
        }
        // The placeholders become this run's folders, and err gets the same treatment for @DIR@,
        // in the form the program prints.
        args.replaceInStrings("@CFG@", cfg).replaceInStrings("@DIR@", dir.path());
        err = withPaths(err, dir.path());

        const Run r = runCli(args);
        QCOMPARE(r.exitCode, exitCode);
        // contains with an empty string always holds, so a row with no stdout text checks only the
        // exit code and stderr here.
        QVERIFY2(r.outText().contains(out), r.out.constData());
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), qPrintable(r.err));
        // No failing command may have created the images' folder.
        QVERIFY2(!QFileInfo::exists(cfg + "/bin"), "an image was written");
    }

    // Nothing is written through a symbolic link in the place of an image or of the images' folder: a
    // configuration folder from someone else could otherwise overwrite any file of the user.
    void buildRefusesLinks_data() {
        QTest::addColumn<QString>("link"); // relative to the configuration folder
        QTest::newRow("bank1.bin") << "bin/bank1.bin";
        QTest::newRow("bank2.bin") << "bin/bank2.bin";
        QTest::newRow("bin") << "bin";
    }
    void buildRefusesLinks() {
        QFETCH(QString, link);
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);
        // The link's target is a folder when bin itself is the link, and otherwise a file with
        // known content.
        const QString victim =
            dir.filePath(link == "bin" ? QStringLiteral("elsewhere") : QStringLiteral("precious.txt"));
        if (link == "bin")
            QVERIFY(QDir().mkdir(victim));
        else
            QVERIFY(writeFile(victim, "precious") && QDir().mkdir(cfg + "/bin"));
        VERIFY_MADE(NodeFiles::makeLink(victim, cfg + "/" + link));

        // The build must fail, name the link's path with the words "symbolic link", and print
        // nothing on stdout.
        const Run r = runCli({"build", cfg});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(TestSupport::shown(cfg + "/" + link)) && r.err.contains("symbolic link"),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        if (link == "bin") {
            // Nothing was written into the linked folder.
            QCOMPARE(QDir(victim).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        } else {
            QCOMPARE(readFile(victim), QByteArray("precious"));
            // bin holds only the link itself, hidden files included, so no temporary file was left
            // beside it.
            QCOMPARE(QDir(cfg + "/bin").entryList(QDir::NoDotAndDotDot | QDir::Files | QDir::Hidden),
                     QStringList{QFileInfo(link).fileName()});
        }
    }

    // A full disk while an image is written: the system's reason, both old images kept, no temporary file
    // left behind. A tmpfs too small for bank2.bin, mounted in a mount namespace of its own.
    void buildSaysWhyTheDiskIsFull() {
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);
        const QString mount = dir.filePath("small");
        QVERIFY(QDir().mkdir(mount));
        // The script writes old contents into both images, builds into the mount, prints both
        // images on stdout and lists the folder on stderr, keeping the build's exit code. It uses
        // $1 for the mount, $2 for the program and $3 for the configuration.
        const TestSupport::SmallDiskRun q = TestSupport::runOnSmallDisk(
            mount, "16k",
            "printf old1 > \"$1/bank1.bin\"; printf old2 > \"$1/bank2.bin\"; \"$2\" build --out \"$1\" \"$3\"; "
            "rc=$?; cat \"$1/bank1.bin\" \"$1/bank2.bin\"; ls -A \"$1\" >&2; exit $rc",
            {TESSARO_CLI, cfg});
        // runOnSmallDisk reports a reason when the small disk cannot be set up here, and the test
        // is then skipped.
        if (!q.skipped.isEmpty())
            QSKIP(qPrintable(q.skipped));
        const QByteArray out = q.out;
        const QString err = q.err;
        QCOMPARE(q.exitCode, 1);
        // bank1.bin would fit in 16k, yet it keeps its old bytes too: a failure on one image
        // leaves both images unchanged.
        QCOMPARE(out, QByteArray("old1old2"));
        // stderr holds the message, then the ls listing, which must show only the two images and
        // no temporary file.
        QCOMPARE(err.trimmed(), "tessaro-cli build: Cannot write the file " + mount +
                                    "/bank2.bin: No space left on device\nbank1.bin\nbank2.bin");
    }

    // An image whose file already holds its bytes is left alone: not rewritten, not renamed.
    void buildLeavesUnchangedImages() {
#ifndef Q_OS_UNIX
        QSKIP("a file's identity (inode, change time) is read here through POSIX stat, which Windows lacks");
#else
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);
        QCOMPARE(runCli({"build", cfg}).exitCode, 0);
        struct stat before1 {
        }, before2{}, after1{}, after2{};
        // Identity of both images after the first build, before anything changes.
        QCOMPARE(::stat(qPrintable(cfg + "/bin/bank1.bin"), &before1), 0);
        QCOMPARE(::stat(qPrintable(cfg + "/bin/bank2.bin"), &before2), 0);

        // A new device name changes bank1.bin only.
        QByteArray parGen = readFile(cfg + "/ParGen.xml");
        QVERIFY(parGen.contains("KV210-Halle-3"));
        QVERIFY(writeFile(cfg + "/ParGen.xml", parGen.replace("KV210-Halle-3", "KV210-Halle-4")));
        const Run r = runCli({"build", cfg});
        QCOMPARE(r.exitCode, 0);
        // bank2.bin is printed with its size and marked unchanged.
        QVERIFY2(r.outText().endsWith(TestSupport::shown("/bin/bank2.bin") + "  8303 bytes (unchanged)\n"),
                 r.out.constData());
        QCOMPARE(::stat(qPrintable(cfg + "/bin/bank1.bin"), &after1), 0);
        QCOMPARE(::stat(qPrintable(cfg + "/bin/bank2.bin"), &after2), 0);
        // A new inode shows that bank1.bin was replaced by a renamed file, while the same inode
        // and change time show that bank2.bin was not touched.
        QVERIFY(after1.st_ino != before1.st_ino);
        QCOMPARE(after2.st_ino, before2.st_ino);
        QCOMPARE(after2.st_ctim.tv_nsec, before2.st_ctim.tv_nsec);
#endif
    }

    // A folder that cannot be entered is said once, not as a read error and a missing file at once. The
    // command runs as root without the capabilities that pass over permissions.
    void checkOfAFolderThatCannotBeEntered() {
#ifndef Q_OS_UNIX
        QSKIP("a folder is closed to its owner here through POSIX permissions and capabilities, which Windows lacks");
#endif
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);
        // An empty permission set, so only a process holding the override capabilities could enter
        // the folder.
        QVERIFY(QFile::setPermissions(cfg, QFileDevice::Permissions()));
        QProcess p;
        // setpriv drops the capabilities that pass over permissions, so the check meets
        // "Permission denied" even when the tests run as root.
        p.start("setpriv", {"--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search",
                            QStringLiteral(TESSARO_CLI), "check", cfg});
        if (!p.waitForStarted(10000))
            QSKIP("setpriv is not available here");
        QVERIFY(p.waitForFinished(60000));
        // Permissions are restored before the checks below, so QTemporaryDir can remove the folder
        // afterwards.
        QFile::setPermissions(cfg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // A message from setpriv itself means this environment refused the capability change.
        if (err.startsWith("setpriv"))
            QSKIP(qPrintable("capabilities cannot be dropped here: " + err));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        // Exactly one line, giving the folder and the system's reason.
        QCOMPARE(err,
                 "tessaro-cli check: the configuration folder \"" + cfg + "\" cannot be entered: Permission denied\n");
    }

    // Paths and file texts reach the terminal with their control characters escaped: a folder named with
    // ESC [31m must not turn the terminal red.
    void pathsAreShownEscaped() {
#ifdef Q_OS_WIN
        QSKIP("Windows allows no control characters in a file name");
#endif
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);
        // The folder name holds an ESC sequence and a 0x9B control followed by "1m".
        const QString red = dir.filePath(QStringLiteral("red\u001b[31m\u009b1m"));
        QVERIFY(QDir().rename(cfg, red));
        // A broken file, so build, check and dump all fail and print the path. The fourth run
        // names a missing folder under it.
        QVERIFY(writeFile(red + "/OPC_UA_Server.xml", "<OPC_UA_Server>"));
        for (const QStringList& args : {QStringList{"build", red}, QStringList{"check", red}, QStringList{"dump", red},
                                        QStringList{"build", red + "/none"}}) {
            const Run r = runCli(args);
            QCOMPARE(r.exitCode, 1);
            const QString all = r.outText() + r.err;
            // Control characters appear as \x and two hex digits, and no raw ESC or 0x9B remains
            // in either stream.
            QVERIFY2(all.contains("red\\x1b[31m\\x9b1m"), qPrintable(args.join(' ') + ": " + all));
            QVERIFY2(!all.contains(QChar(0x1b)) && !all.contains(QChar(0x9b)), qPrintable(args.join(' ')));
        }
    }

    // bank2.bin's strings are read only where the builder lays them out, one after the other: an image
    // whose every name address points at one long string gives one problem per address, not the string
    // once per variable; and addresses inside another string, or counts beyond the entries that hold
    // data, are named.
    void dumpChecksTheStringLayout_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a name inside another") << "name"
                                               << "Add_Name of variable 1 is 0x00082050; the strings lie one "
                                                  "after the other, so it must be 0x0008205A";
        QTest::newRow("Add_NTP inside a string") << "ntp"
                                                 << "Add_NTP is 0x00082043; the strings lie one after the "
                                                    "other, so it must be 0x00082041";
        QTest::newRow("count beyond the data") << "count"
                                               << "Uplink_Count is 4, but only the first 2 entries hold data";
        // Only the last variable's address is named, so this row mostly rests on the size check at
        // the end.
        QTest::newRow("every name one long string") << "long"
                                                    << "Add_Name of variable 1999 is 0x00089D11";
    }
    void dumpChecksTheStringLayout() {
        QFETCH(QString, edit);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);
        QCOMPARE(runCli({"build", cfg}).exitCode, 0);
        QByteArray bank2 = readFile(cfg + "/bin/bank2.bin");
        // put32 and get32 write and read a little-endian 32-bit value at a byte offset in the
        // image.
        const auto put32 = [&](qsizetype at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                bank2[at + i] = char(v >> (8 * i));
        };
        const auto get32 = [&](qsizetype at) {
            quint32 v = 0;
            for (int i = 0; i < 4; ++i)
                v |= quint32(quint8(bank2[at + i])) << (8 * i);
            return v;
        };
        // opc is the offset of the part this test edits. As the code below lays it out, its header
        // holds the count at +2 and +3 and Add_NTP at +8, then come 16-byte variable records with
        // the name address at +12 in each.
        constexpr qsizetype opc = 8192;
        if (edit == "name") {
            // Variable 1's name address becomes variable 0's plus 2, a point inside variable 0's
            // string.
            put32(opc + 16 + 16 + 12, get32(opc + 16 + 12) + 2); // variable 1 into variable 0's name
        } else if (edit == "ntp") {
            // Add_NTP moves 2 bytes into its own string, 0x00082043 where 0x00082041 belongs.
            put32(opc + 8, get32(opc + 8) + 2);
        } else if (edit == "count") {
            // By the expected message this byte holds the uplink count, and 4 exceeds the 2 rules
            // that hold data.
            bank2[80] = 4;
        } else {
            // 2000 variables, every name address at one string of 61000 bytes.
            constexpr int n = 2000;
            // e is the first address after the header and the n records. Add_NTP points at e,
            // where an empty string starts, and every name points at e + 1, the start of one
            // 61000-byte string.
            const quint32 e = 0x82000 + 16 + 16 * n;
            // Drops the original records and strings, keeping the header.
            bank2.truncate(opc + 16);
            // The new count, 2000, stored low byte first.
            bank2[opc + 2] = char(n & 0xFF);
            bank2[opc + 3] = char(n >> 8);
            put32(opc + 8, e);
            for (int i = 0; i < n; ++i) {
                QByteArray record(16, '\0');
                bank2 += record;
                put32(opc + 16 + 16 * i + 12, e + 1);
            }
            // A 0 ends the empty string at e, and a final 0 ends the long string.
            bank2 += '\0' + QByteArray(61000, 'a') + '\0';
        }
        QVERIFY(writeFile(cfg + "/bin/bank2.bin", bank2));

        const Run r = runCli({"dump", cfg});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(problem), qPrintable(r.err.left(2000)));
        // A line or two per variable at most (on a failing reader: the string once per variable, 122 MB).
        QVERIFY2(r.out.size() + r.err.size() < 1000000, qPrintable(QString::number(r.out.size() + r.err.size())));
    }

    // An image that does not hold together: one line per inconsistency on stderr, and exit 1.
    void dumpReportsInconsistency() {
        QTemporaryDir dir;
        const QString cfg = goodConfiguration(dir);
        QCOMPARE(runCli({"build", cfg}).exitCode, 0);
        QByteArray bank1 = readFile(cfg + "/bin/bank1.bin");
        // Changing one byte by 1 shifts the byte sum by 1.
        bank1[0x100] = 1; // a byte outside every field: the checksum no longer matches either
        QVERIFY(writeFile(cfg + "/bin/bank1.bin", bank1));

        const Run r = runCli({"dump", "--json", cfg});
        QCOMPARE(r.exitCode, 1);
        // The stored checksum, 4627, no longer matches the sum of the bytes 0 to 0x7FB, now 4628.
        // The stray byte is reported on a second line.
        QCOMPARE(r.err,
                 "tessaro-cli dump: bank1.bin: the checksum at 0x7FC is 4627, but bytes 0 to 0x7FB add up to 4628\n"
                 "tessaro-cli dump: bank1.bin: 1 byte(s) outside the fields are not zero, the first at offset 0x100\n");
        // --json still prints the document with both problems in it, even though the exit code is
        // 1.
        QCOMPARE(QJsonDocument::fromJson(r.out)["problems"].toArray().size(), 2);
    }
    // Help exits with 0 and prints on stdout.
    void help() {
        QFETCH(QStringList, args);
        QFETCH(QString, fragment);
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.outText().contains(fragment), r.out.constData());
    }

    void failures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Every failure writes its message to stderr and nothing to stdout, as the last check
        // below requires.
        QTest::newRow("missing language file")
            << QStringList{"texts", "--language-file", "@DIR@/Missing.lng"} << 1
            << "Cannot read the file @DIR@/Missing.lng: " + TestSupport::missingFileReason();
        QTest::newRow("language file is a folder")
            << QStringList{"texts", "--language-file", "@DIR@"} << 1 << "Cannot read the file @DIR@: it is a folder";
        QTest::newRow("output into a missing folder")
            << QStringList{"texts", "--output", "@DIR@/no/such/folder/x.lng"} << 1
            << "Cannot write the file @DIR@/no/such/folder/x.lng: " + TestSupport::missingFolderReason();
        // A command name that is unknown is a usage error.
        QTest::newRow("unknown command") << QStringList{"build-all"} << 2 << "unknown command \"build-all\"";
        QTest::newRow("no command") << QStringList{} << 2 << "no command given";
        QTest::newRow("unknown option") << QStringList{"texts", "--colour"} << 2 << "Unknown option 'colour'";
        QTest::newRow("option without value")
            << QStringList{"texts", "--language-file"} << 2 << "Missing value after '--language-file'";
        QTest::newRow("extra argument") << QStringList{"texts", "English.lng"} << 2
                                        << "unexpected argument \"English.lng\"";
    }
    void failures() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The temporary folder replaces @DIR@ in the arguments, and withPaths does the same for
        // the expected message.
        args.replaceInStrings("@DIR@", dir.path());
        message = withPaths(message, dir.path());
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // --output: "-" is the standard output; a device or a pipe is written to, never replaced by a file;
    // a folder or a disk device is refused. Every refusal names the file and the reason.
    void outputTargets_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // on stderr after "tessaro-cli texts: "
        // "-" means the standard output.
        QTest::newRow("standard output") << "-" << 0 << QString();
        QTest::newRow("null device") << "null" << 0 << QString();
        QTest::newRow("FIFO") << "fifo" << 0 << QString();
        QTest::newRow("link to a file") << "link" << 0 << QString();
        // Writing to this device fails with "No space left on device".
        QTest::newRow("full device") << "full" << 1 << "Cannot write the file @OUT@: No space left on device";
        QTest::newRow("folder") << "dir" << 1 << "Cannot write the file @OUT@: it is a folder";
        QTest::newRow("disk device")
            << "block" << 1
            << "Cannot write the file @OUT@: it is a disk device; no output of this program belongs there";
    }
    void outputTargets() {
        QFETCH(QString, kind);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString out = dir.filePath("out.lng");
        const QString aside = dir.filePath("aside.lng");
        // made starts as true, because the "-" row has nothing to make.
        bool made = true;
        if (kind == "-")
            out = "-";
        else if (kind == "null")
            made = NodeFiles::makeCharDevice(out, NodeFiles::Null);
        else if (kind == "full")
            made = NodeFiles::makeCharDevice(out, NodeFiles::Full);
        else if (kind == "fifo")
            made = NodeFiles::makeFifo(out);
        else if (kind == "link")
            made = writeFile(aside, "old") && NodeFiles::makeLink(aside, out);
        else if (kind == "dir")
            made = QDir().mkdir(out);
        else if (kind == "block")
            made = NodeFiles::makeBlockDevice(out);
        VERIFY_MADE(made);
        const QString kindBefore = NodeFiles::kindOf(out);

        QProcess p;
        // Started without waiting for it to finish, because the FIFO row must read the pipe while
        // the program writes into it.
        p.start(QStringLiteral(TESSARO_CLI), {"texts", "--output", out});
        QByteArray fromFifo;
        if (kind == "fifo") {
            // Read the pipe as another program would, while the tool writes into it.
            QFile reader(out);
            QVERIFY(reader.open(QIODevice::ReadOnly));
            fromFifo = reader.readAll();
        }
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), exitCode);
        // No row may replace the node: a device, pipe, link or folder is still what it was.
        QCOMPARE(NodeFiles::kindOf(out), kindBefore);
        if (exitCode != 0) {
            // The message follows the command prefix, with the path in its shown form.
            QCOMPARE(err.trimmed(), "tessaro-cli texts: " + QString(message).replace("@OUT@", TestSupport::shown(out)));
            return;
        }
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The reference bytes come from a run that writes to stdout.
        const QByteArray expected = runCli({"texts"}).out;
        QVERIFY(expected.startsWith(Bom));
        if (kind == "-")
            QCOMPARE(p.readAllStandardOutput(), expected);
        else
            QVERIFY(p.readAllStandardOutput().isEmpty());
        if (kind == "fifo")
            QCOMPARE(fromFifo, expected);
        if (kind == "link")
            QCOMPARE(TestSupport::readFile(aside), expected);
    }

    // A full disk, a full device as the standard output: the message says so and the old file stays whole.
    void fullOutputs() {
        QTemporaryDir dir;
        const QString full = dir.filePath("full");
        VERIFY_MADE(NodeFiles::makeCharDevice(full, NodeFiles::Full));
        QProcess p;
        // The standard output goes to the full device, so writing the texts fails.
        p.setStandardOutputFile(full);
        p.start(QStringLiteral(TESSARO_CLI), {"texts"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()).trimmed(),
                 "tessaro-cli texts: Cannot write the standard output: No space left on device");
        // The device itself is still a character device afterwards.
        QCOMPARE(NodeFiles::kindOf(full), QStringLiteral("char"));

        // A tmpfs of one page, mounted in a mount namespace of its own, so nothing outside sees it.
        const QString mount = dir.filePath("small");
        QVERIFY(QDir().mkdir(mount));
        // Like the image script: an old file, the write, then the file's bytes on stdout and the
        // folder listing on stderr. A 4k tmpfs cannot take the texts, so the old file must stay
        // and no temporary file may remain.
        const TestSupport::SmallDiskRun q = TestSupport::runOnSmallDisk(
            mount, "4k",
            "printf old > \"$1/x.lng\"; \"$2\" texts --output \"$1/x.lng\"; rc=$?; cat \"$1/x.lng\"; "
            "ls -A \"$1\" >&2; exit $rc",
            {TESSARO_CLI});
        if (!q.skipped.isEmpty())
            QSKIP(qPrintable(q.skipped));
        const QByteArray out = q.out;
        const QString err = q.err;
        QCOMPARE(q.exitCode, 1);
        QCOMPARE(out, QByteArray("old"));
        QCOMPARE(err.trimmed(),
                 "tessaro-cli texts: Cannot write the file " + mount + "/x.lng: No space left on device\nx.lng");
    }

    // Language files that are no regular file are refused at once, without reading a device forever.
    void languageFileRefusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "it is not a regular file (a device, a pipe or a socket)";
        QTest::newRow("endless device") << "zero"
                                        << "it is not a regular file (a device, a pipe or a socket)";
        // 1 << 30 makes a 1 GiB sparse file, far beyond the 16777216 bytes the message names.
        QTest::newRow("far too large") << "large"
                                       << "it is larger than 16777216 bytes, far more than any file of this program";
    }
    void languageFileRefusals() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("Deutsch.lng");
        bool made = false;
        if (kind == "fifo")
            made = NodeFiles::makeFifo(path);
        else if (kind == "zero")
            made = NodeFiles::makeCharDevice(path, NodeFiles::Zero);
        else if (kind == "large")
            made = NodeFiles::makeSparseFile(path, 1 << 30);
        VERIFY_MADE(made);
        const Run r = runCli({"texts", "--language-file", path});
        QCOMPARE(r.exitCode, 1);
        // The refusal names the path in its shown form, followed by the reason.
        QCOMPARE(r.err.trimmed(),
                 "tessaro-cli texts: Cannot read the file " + TestSupport::shown(path) + ": " + reason);
        // A refused language file prints nothing on stdout.
        QVERIFY(r.out.isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
