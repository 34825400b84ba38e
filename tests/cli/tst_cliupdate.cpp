// SPDX-License-Identifier: MIT
// tessaro-cli update, update-many and history: the whole update without windows, against 127.0.0.1
// and an updater stand-in.
#include "cli/UpdateCommand.h"
#include "common/XmlTree.h"
#include "support/StandinUpdater.h"
#include "support/SystemTestUtil.h"
#include "support/TestFiles.h"
#include "update/FakeEchoClient.h"
#include "update/FolderLock.h"
#include "update/IcmpEchoClient.h"
#include "update/UpdateHistory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/prctl.h>
#include <unistd.h>
#endif

using TestSupport::StandinUpdater;

namespace {

// Result of one run. status stays -1 when the process did not end normally within the time bound
// or the redirection failed, so a QCOMPARE on status fails instead of matching a real exit code.
struct Run {
    int status = -1;
    QStringList lines; // standard error, line by line
};

// A program's text output with its line ends as "\n" (Windows writes "\r\n").
QString text(const QByteArray& bytes) {
    // Every '\r' is removed, including any inside a line, which is harmless for the tool's plain
    // messages.
    return QString::fromUtf8(bytes).remove(u'\r');
}

Run runCli(const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(QStringLiteral(TESSARO_CLI), args);
    Run r;
    // Waits at most 60 s; a timeout or a crash leaves status -1 and no lines.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    // Empty pieces are dropped, so the final newline adds no empty entry and lines.last() is the
    // last real message.
    r.lines = text(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    // Standard output is read only when the caller asks for it.
    if (out)
        *out = text(p.readAllStandardOutput());
    return r;
}

// Runs `update` in this process with the hooks given, its standard error caught in a file.
Run runUpdateHere(const QStringList& args, const UpdateOperation::Hooks& hooks) {
    // The capture file lives in a temporary folder that is removed when this function returns,
    // after the file has been read.
    TestSupport::TempFolder folder;
    const QByteArray path = QFile::encodeName(folder.path(QStringLiteral("stderr.txt")));
    Run r;
    // Flushes before descriptor 2 is swapped, so text buffered earlier does not land in the
    // capture file.
    std::fflush(stderr);
    // Keeps the test's own standard error, restored afterwards so later test output reaches the
    // console again.
    const int saved = ::dup(2);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // If any step fails, returns with status -1 and no lines, so the caller's comparisons fail.
    if (saved < 0 || fd < 0 || ::dup2(fd, 2) < 0)
        return r;
    ::close(fd);
    // The command runs in this process with the given hooks, such as a fake echo client, in place
    // of the real ones. A program name is put first because args begin after the "update" word.
    r.status = runUpdateWith(QStringList{QStringLiteral("tessaro-cli update")} + args, hooks);
    // Flushes again before restoring, so everything the command wrote reaches the file.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The file is read only after descriptor 2 points back at the console.
    r.lines = text(folder.read(QStringLiteral("stderr.txt"))).split(u'\n', Qt::SkipEmptyParts);
    return r;
}

bool loopbackAnswers() {
    // Only NoPermission counts as unusable; any other outcome returns true and leaves the test to
    // judge it.
    return IcmpEchoClient().echo(QStringLiteral("127.0.0.1")).kind != EchoResult::Kind::NoPermission;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // A short write also returns false.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A program folder with a configuration and an updater stand-in that copies the script it finds into
// a folder of its own and ends with the given status.
struct Env {
    QTemporaryDir program;
    QTemporaryDir record;
    // Members are initialised in declaration order, so program already exists here; some tests
    // later point config at another folder.
    QString config = program.filePath(QStringLiteral("PROJECTS/Plant"));

    Env() {
        QDir().mkpath(config);
        QDir().mkpath(program.filePath(QStringLiteral("MASTER")));
        // ok is true only when the firmware file was written; tests that need it check it first.
        ok = writeFile(program.filePath(QStringLiteral("MASTER/SimKV210.sim")), "firmware");
    }
    bool ok = false;

    [[nodiscard]] bool updater(int status) const {
        return StandinUpdater().copyScript(found()).exit(status).installIn(program.path());
    }
    QString found() const { return record.filePath(QStringLiteral("found.xml")); }
    // Where the update command writes its script in the program folder.
    QString script() const { return program.filePath(QStringLiteral("Flashvane.xml")); }

    QStringList args(const QStringList& more) const {
        // Every run names this configuration folder and this program folder, so the tool works
        // only inside the temporary folders.
        return QStringList{QStringLiteral("update"), config, QStringLiteral("--program-folder"), program.path()} + more;
    }
};

QString line(const QString& text) {
    // The prefix of each message the update command writes to standard error.
    return QStringLiteral("tessaro-cli update: ") + text;
}

#ifdef Q_OS_LINUX
// Runs the tool in a child inside a network namespace of its own, after `setUp` there; its standard
// error goes to `errFile`. CAP_NET_RAW leaves the child for good when `noRaw` is set.
int runCliInNamespace(const QStringList& args, const QString& errFile, const std::function<bool()>& setUp, bool noRaw) {
    // The argument vector is built as byte arrays before the fork-like helper runs; its first
    // entry is the tool's path.
    QList<QByteArray> bytes{QByteArray(TESSARO_CLI)};
    for (const QString& a : args)
        bytes << QFile::encodeName(a);
    const QByteArray err = QFile::encodeName(errFile);
    // The lambda runs in the child inside its own network namespace, and its return value is the
    // child's status.
    return SystemTest::inOwnNetNamespace([&] {
        // Codes 90 to 93 name the setup step that failed and differ from the tool's own statuses
        // 0, 1 and 2.
        if (!setUp())
            return 90;
        // Drops CAP_NET_RAW from the bounding set, so neither the child nor the tool it becomes
        // can regain it.
        if (noRaw && ::prctl(PR_CAPBSET_DROP, CAP_NET_RAW, 0, 0, 0) != 0)
            return 91;
        const int fd = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 2) < 0)
            return 92;
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        return 93;
    });
}
#endif

} // namespace

class TestCliUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptOnly_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("operations");
        QTest::addColumn<QString>("readBack");
        // Default options give three operations, configuration alone two and firmware alone one;
        // readBack is the text stored in each operation of the script.
        QTest::newRow("defaults: firmware + configuration, read back") << QStringList() << 3 << "1";
        QTest::newRow("configuration, no read back")
            << QStringList{"--option", "configuration", "--no-read-back"} << 2 << "0";
        QTest::newRow("firmware") << QStringList{"--option", "firmware"} << 1 << "1";
    }

    void scriptOnly() {
        QFETCH(QStringList, options);
        QFETCH(int, operations);
        QFETCH(QString, readBack);
        Env env;
        QVERIFY(env.updater(0));
        const Run r = runCli(env.args(QStringList{"--address", "10.1.2.3", "--script-only"} + options));
        // The tool prints paths with native separators, so the expected paths are built the same
        // way.
        const QString bin = QDir::toNativeSeparators(env.config + QStringLiteral("/bin/"));
        QCOMPARE(r.lines, (QStringList{line("payload check passed"),
                                       line("images written: " + bin + "bank1.bin, " + bin + "bank2.bin"),
                                       line("script written: " + QDir::toNativeSeparators(env.script()))}));
        QCOMPARE(r.status, 0);
        QVERIFY(QFile::exists(env.config + QStringLiteral("/bin/bank1.bin")));
        QVERIFY(QFile::exists(env.config + QStringLiteral("/bin/bank2.bin")));
        QVERIFY(!QFile::exists(env.found())); // no updater

        const Xml::Element root = Xml::loadExistingTree(env.script()).firstNodeAsRoot();
        QCOMPARE(root.childText(u"IP_Address_Dev").value_or(QString()), QStringLiteral("10.1.2.3"));
        const QList<Xml::Element> ops = root.firstChild(u"Operations").children();
        QCOMPARE(ops.size(), operations);
        for (const Xml::Element& op : ops)
            QCOMPARE(op.childText(u"Ope_Read_Back").value_or(QString()), readBack);
        // A firmware-only script has no bank2 operation; with two or more operations the last one
        // loads bank2.bin.
        if (operations > 1)
            QCOMPARE(ops.last().childText(u"Ope_FileName").value_or(QString()), bin + QStringLiteral("bank2.bin"));
    }

    void updaterStatus_data() {
        QTest::addColumn<int>("updater"); // its exit status; -1: no updater
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("last");
        QTest::newRow("updater ends with 0") << 0 << 0 << "ended with status 0";
        // A failing updater makes the command end with 1, while the message still reports the
        // updater's own status.
        QTest::newRow("updater ends with 3") << 3 << 1 << "ended with status 3";
        QTest::newRow("updater missing") << -1 << 1 << "cannot be started: the file does not exist";
    }

    void updaterStatus() {
        QFETCH(int, updater);
        QFETCH(int, status);
        QFETCH(QString, last);
        // The real echo client pings the loopback address, so the test is skipped where no ICMP
        // socket may be opened.
        if (IcmpEchoClient().echo(QStringLiteral("127.0.0.1")).kind == EchoResult::Kind::NoPermission)
            QSKIP("no ICMP socket may be opened here");
        Env env;
        if (updater >= 0)
            QVERIFY(env.updater(updater));
        const Run r = runCli(env.args({"--address", "127.0.0.1"}));
        QCOMPARE(r.status, status);
        // The reachability check passes even when the updater is missing, because it runs before
        // the updater is started.
        QVERIFY2(r.lines.contains(line("reachability check passed: 127.0.0.1 answers")),
                 qPrintable(r.lines.join('\n')));
        QVERIFY2(r.lines.last().contains(last), qPrintable(r.lines.last()));
        QCOMPARE(QFile::exists(env.found()), updater >= 0);
        if (updater >= 0) // the updater found the complete script
            QCOMPARE(Xml::loadExistingTree(env.found()).firstNodeAsRoot().firstChild(u"Operations").children().size(),
                     3);
    }

    // The device stays silent: the check runs its whole 5 s bound on the fake client's clock, and the
    // command stops before the script.
    void silentDevice() {
        Env env;
        QVERIFY(env.ok);
        QVERIFY(env.updater(0));
        FakeEchoClient silent;
        // One silence entry: the device never answers, and the fake advances its own clock instead
        // of waiting in real time.
        silent.script = {FakeEchoClient::silence()};
        UpdateOperation::Hooks hooks;
        // attach puts the fake into the hooks, so the command uses it instead of a real ICMP
        // client.
        silent.attach(hooks);
        // mid(1) drops "update", because runUpdateHere puts its own program name first.
        const Run r = runUpdateHere(env.args({"--address", "127.0.0.1"}).mid(1), hooks);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.lines.last(), line("reachability check failed: 127.0.0.1 does not answer (Device Not Found!)"));
        // The clock passing 5000 shows that the check used up its whole bound before giving up.
        QVERIFY(silent.clock > 5000);
        // Images are built before the reachability check, so they exist while neither script nor
        // updater copy does.
        QVERIFY(QFile::exists(env.config + QStringLiteral("/bin/bank2.bin")));
        QVERIFY(!QFile::exists(env.script()));
        QVERIFY(!QFile::exists(env.found()));
    }

    // No ICMP socket may be opened: the command stops before the script.
    void reachabilityFails_data() {
        QTest::addColumn<QString>("setting"); // namespace sysctl written before the run
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("noRaw");
        QTest::addColumn<QString>("message");
        // The range goes into the namespace's sysctl and, with noRaw, CAP_NET_RAW is also dropped;
        // the last message must name the sysctl.
        QTest::newRow("no ICMP socket allowed")
            << "/proc/sys/net/ipv4/ping_group_range" << QByteArray("1 0") << true << "net.ipv4.ping_group_range";
    }

    void reachabilityFails() {
#ifndef Q_OS_LINUX
        // Network namespaces are used only on Linux, so the test is skipped elsewhere.
        QSKIP(SystemTest::noNamespaceReason());
#else
        QFETCH(QString, setting);
        QFETCH(QByteArray, value);
        QFETCH(bool, noRaw);
        QFETCH(QString, message);
        Env env;
        QVERIFY(env.updater(0));
        const QString err = env.record.filePath(QStringLiteral("stderr.txt"));
        const QByteArray path = setting.toLatin1();
        const int status = runCliInNamespace(
            env.args({"--address", "127.0.0.1"}), err,
            [&] { return SystemTest::writeNamespaceSysctl(path.constData(), value); }, noRaw);
        // Skipped when the helper reports that no namespace could be made here.
        if (status == SystemTest::NoNamespace)
            QSKIP(SystemTest::noNamespaceReason());
        QFile f(err);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Status 1 is the tool's own failure; 90 to 93 would mean the setup inside the child
        // failed.
        QCOMPARE(status, 1);
        QVERIFY2(!lines.isEmpty() && lines.last().startsWith(line(QString())) && lines.last().contains(message),
                 qPrintable(lines.join('\n')));
        QVERIFY(QFile::exists(env.config + QStringLiteral("/bin/bank2.bin")));
        QVERIFY(!QFile::exists(env.script()));
        QVERIFY(!QFile::exists(env.found()));
#endif
    }

    // Every enabled uplink rule of this fixture is too long for its payload: nothing is written.
    void payloadCheckFails() {
        Env env;
        QVERIFY(env.updater(0));
        // Only the fixture's XML files are copied into the empty configuration folder, so no copy
        // meets an existing file.
        const QDir from(QStringLiteral(TESSARO_FIXTURES "/image/lorawan_otaa"));
        for (const QString& file : from.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QVERIFY(QFile::copy(from.filePath(file), QDir(env.config).filePath(file)));
        const Run r = runCli(env.args({"--address", "127.0.0.1"}));
        QCOMPARE(r.status, 1);
        // Exactly one line: the failure stops the command before any images or script are
        // reported.
        QCOMPARE(r.lines.size(), 1);
        QVERIFY2(r.lines.first().startsWith(line("payload check failed: Error in configuration")),
                 qPrintable(r.lines.first()));
        QVERIFY(!QFile::exists(env.config + QStringLiteral("/bin/bank1.bin")));
        QVERIFY(!QFile::exists(env.script()));
    }

    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Usage errors exit with 2; a program folder that does not exist is found while running
        // and exits with 1.
        QTest::newRow("no address") << QStringList() << 2 << "--address is missing";
        QTest::newRow("host name") << QStringList{"--address", "converter.local"} << 2 << "is not an IPv4 address";
        QTest::newRow("three parts") << QStringList{"--address", "10.1.2"} << 2 << "is not an IPv4 address";
        QTest::newRow("unknown option") << QStringList{"--address", "10.1.2.3", "--option", "all"} << 2
                                        << "unknown --option \"all\"";
        // env.args already names a program folder, so this row passes --program-folder twice, and
        // the command must fail on the later one.
        QTest::newRow("missing program folder")
            << QStringList{"--address", "10.1.2.3", "--program-folder", "/nonexistent/tessaro"} << 1
            << "the program folder";
    }

    void usage() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        Env env;
        const Run r = runCli(env.args(args));
        QCOMPARE(r.status, status);
        QVERIFY2(!r.lines.isEmpty() && r.lines.first().contains(message), qPrintable(r.lines.join('\n')));
        // No row in this table gets as far as building the images.
        QVERIFY(!QFile::exists(env.config + QStringLiteral("/bin/bank1.bin")));
    }

    // The checks before the hand-off, each ending the command with status 1 and nothing handed over:
    // a path the script cannot carry (today written as "PlantX" with status 0), the missing firmware,
    // an update lock held by another program.
    void refusedBeforeTheHandOff_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("message");
        QTest::newRow("control character in the folder")
            << "PROJECTS/Plant\x01X"
            << "SimKV210.sim" << false << "/PROJECTS/Plant\\x01X holds a character";
        QTest::newRow("no firmware") << "PROJECTS/Plant"
                                     << "" << false << "MASTER/SimKV210.sim does not exist";
        QTest::newRow("locked") << "PROJECTS/Plant"
                                << "SimKV210.sim" << true
                                << "Another update is running from this program folder: tst_cliupdate (process ";
    }

    void refusedBeforeTheHandOff() {
        QFETCH(QString, config);
        QFETCH(QString, firmware);
        QFETCH(bool, locked);
        QFETCH(QString, message);
#ifdef Q_OS_WIN
        if (config.contains(QChar(1)))
            QSKIP("Windows file names cannot hold control characters");
#endif
        Env env;
        QVERIFY(env.ok);
        // The configuration folder is replaced before env.args is called, since args reads config.
        env.config = env.program.filePath(config);
        QVERIFY(QDir().mkpath(env.config));
        if (firmware.isEmpty())
            QVERIFY(QFile::remove(env.program.filePath(QStringLiteral("MASTER/SimKV210.sim"))));
        // Held until the test ends, so the lock stays taken while the tool runs; left empty when
        // the row is not locked.
        FolderLock::Taken lock;
        if (locked)
            lock = FolderLock::take(env.program.filePath(QStringLiteral("Flashvane.lock")));
        // A lock that could not be taken fails the test here, so a locked row cannot pass for some
        // other reason.
        QVERIFY(!locked || lock.lock);
        const Run r = runCli(env.args({"--address", "10.1.2.3", "--script-only"}));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.lines.last().startsWith(line(QString())) &&
                     r.lines.last().contains(QDir::toNativeSeparators(message)),
                 qPrintable(r.lines.join('\n')));
        QVERIFY(!QFile::exists(env.script()));
    }

    // "127.0.0.01" is pinged as 127.0.0.1 and written so; the update lands in the history.
    void leadingZeroAndHistory() {
        if (!loopbackAnswers())
            QSKIP("no ICMP socket may be opened here");
        Env env;
        QVERIFY(env.ok);
        QVERIFY(env.updater(0));
        // Leading zeros are dropped from each part, so messages, script and history all show
        // 127.0.0.1.
        const Run r = runCli(env.args({"--address", "127.000.0.01", "--option", "configuration"}));
        QCOMPARE(r.status, 0);
        QVERIFY2(r.lines.contains(line("reachability check passed: 127.0.0.1 answers")),
                 qPrintable(r.lines.join('\n')));
        QCOMPARE(Xml::loadExistingTree(env.found()).firstNodeAsRoot().childText(u"IP_Address_Dev").value_or(QString()),
                 QStringLiteral("127.0.0.1"));

        QString out;
        const Run history = runCli({QStringLiteral("history"), env.config, QStringLiteral("--json")}, &out);
        QCOMPARE(history.status, 0);
        // With --json, history prints an array with one object per recorded update.
        const QJsonArray records = QJsonDocument::fromJson(out.toUtf8()).array();
        QCOMPARE(records.size(), 1);
        const QJsonObject record = records.first().toObject();
        QCOMPARE(record[QStringLiteral("address")].toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(record[QStringLiteral("option")].toString(), QStringLiteral("configuration"));
        QCOMPARE(record[QStringLiteral("updater_exit")].toInt(-1), 0);
        // The recorded hash must equal the SHA-256 of bank1.bin as it now lies on disk.
        QCOMPARE(record[QStringLiteral("sha256_bank1")].toString(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(TestSupport::readFile(env.config + QStringLiteral("/bin/bank1.bin")),
                                              QCryptographicHash::Sha256)
                         .toHex()));
        const Run text = runCli({QStringLiteral("history"), env.config}, &out);
        QCOMPARE(text.status, 0);
        // The text form puts address, option, read-back and updater status on one line; whatever
        // comes before them is not checked.
        QVERIFY2(out.contains(QStringLiteral("  127.0.0.1  configuration  read-back yes  updater 0\n")),
                 qPrintable(out));
    }

    // Three converters, the second one's updater fails: without --keep-going the third is not run.
    void updateMany_data() {
        QTest::addColumn<bool>("keepGoing");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QStringList>("updated");
        QTest::newRow("stops at the failure")
            << false << QStringList{"done", "failed: ", "not run"} << QStringList{"127.0.0.1", "127.0.0.2"};
        QTest::newRow("--keep-going") << true << QStringList{"done", "failed: ", "done"}
                                      << QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3"};
    }

    void updateMany() {
        QFETCH(bool, keepGoing);
        QFETCH(QStringList, outcomes);
        QFETCH(QStringList, updated);
        if (!loopbackAnswers())
            QSKIP("no ICMP socket may be opened here");
        Env env;
        QVERIFY(env.ok);
        const QString log = env.record.filePath(QStringLiteral("log.txt"));
        QVERIFY(StandinUpdater()
                    .appendAddress(log)
                    .exitIfAddress(QStringLiteral("127.0.0.2"), 4)
                    .installIn(env.program.path()));
        for (const char* c : {"PROJECTS/A", "PROJECTS/B"})
            QVERIFY(QDir().mkpath(env.program.filePath(QLatin1String(c))));
        const QString list = env.program.filePath(QStringLiteral("list.csv"));
        QVERIFY(writeFile(list, "configuration,address,option,read_back\n"
                                "# the \"north\" hall, two converters\n"
                                "PROJECTS/A,127.0.0.1\n"
                                "\n"
                                "PROJECTS/B,127.0.0.2,configuration,no\n\"" +
                                    QFile::encodeName(env.config) + "\",127.0.0.3,,yes\n"));
        QStringList args{QStringLiteral("update-many"), list, QStringLiteral("--program-folder"), env.program.path()};
        if (keepGoing)
            args << QStringLiteral("--keep-going");
        QString out;
        const Run r = runCli(args, &out);
        // Status 1 in both rows, because one converter failed.
        QCOMPARE(r.status, 1);
        QCOMPARE(text(TestSupport::readFile(log)).split(u'\n', Qt::SkipEmptyParts), updated);
        const QStringList rows = out.split(u'\n', Qt::SkipEmptyParts);
        // A header and one row per converter, including one that was not run.
        QCOMPARE(rows.size(), 4);
        QVERIFY2(rows[0].startsWith(QStringLiteral("line  configuration")), qPrintable(out));
        const QList<int> lineNumbers{3, 5, 6};
        for (int i = 0; i < 3; ++i) {
            // Split on spaces, field 0 is the list's line number and field 2 the address.
            const QStringList fields = rows[i + 1].split(u' ', Qt::SkipEmptyParts);
            QCOMPARE(fields.value(0), QString::number(lineNumbers[i]));
            QCOMPARE(fields.value(2), QStringLiteral("127.0.0.%1").arg(i + 1));
            // Two spaces separate the columns, so the outcome follows them.
            QVERIFY2(rows[i + 1].contains(QStringLiteral("  ") + outcomes[i]), qPrintable(rows[i + 1]));
        }
        QVERIFY2(rows[2].contains(QStringLiteral("failed: the updater")) &&
                     rows[2].contains(QStringLiteral("status 4")),
                 qPrintable(rows[2]));
        // Each converter's record in its own configuration.
        QCOMPARE(UpdateHistory::read(env.program.filePath(QStringLiteral("PROJECTS/B"))).last().exitStatus,
                 std::optional<int>(4));
        // env.config gets a history record only when its update ran, which needs --keep-going.
        QCOMPARE(UpdateHistory::read(env.config).size(), keepGoing ? 1 : 0);
        // read_back "no" in the list is recorded as false.
        QVERIFY(!UpdateHistory::read(env.program.filePath(QStringLiteral("PROJECTS/B"))).last().readBack);
    }

    // A bad list is refused as a whole, every problem listed, before anything runs.
    void updateManyRefusesABadList() {
        Env env;
        QVERIFY(env.ok);
        QVERIFY(env.updater(0));
        const QString list = env.record.filePath(QStringLiteral("list.csv"));
        QVERIFY(writeFile(list, "configuration,address,colour\n" + QFile::encodeName(env.config) + ",10.0.0.1,red\n"));
        Run r = runCli({QStringLiteral("update-many"), list, QStringLiteral("--program-folder"), env.program.path()});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.lines.size() == 2 && r.lines[1].contains(QStringLiteral("line 1: unknown column \"colour\"")),
                 qPrintable(r.lines.join('\n')));

        QVERIFY(writeFile(list, "configuration,address,option,read_back\n" + QFile::encodeName(env.config) +
                                    ",10.0.0.1\nPROJECTS/Nowhere,10.0.0.2\n" + QFile::encodeName(env.config) +
                                    ",10.0.0.256,all,maybe\n"));
        r = runCli({QStringLiteral("update-many"), list, QStringLiteral("--program-folder"), env.program.path()});
        QCOMPARE(r.status, 2);
        // One summary line plus four problems, so validation does not stop at the first bad line.
        QCOMPARE(r.lines.size(), 5);
        QVERIFY(r.lines[0].contains(QStringLiteral("nothing was updated")));
        QVERIFY2(r.lines[1].contains(QStringLiteral("line 3: the configuration folder")) &&
                     r.lines[1].contains(QDir::toNativeSeparators(QStringLiteral("PROJECTS/Nowhere")) +
                                         QStringLiteral("\" does not exist")),
                 qPrintable(r.lines[1]));
        QVERIFY(r.lines[2].contains(QStringLiteral("line 4: \"10.0.0.256\" is not an IPv4 address")));
        QVERIFY(r.lines[3].contains(QStringLiteral("line 4: unknown option \"all\"")));
        QVERIFY(r.lines[4].contains(QStringLiteral("line 4: read_back is \"maybe\"")));
        QVERIFY(!QFile::exists(env.config + QStringLiteral("/bin/bank1.bin")));
        QVERIFY(!QFile::exists(env.script()));

        // A line that is no CSV is named, not read as something else.
        QVERIFY(writeFile(list, "configuration,address\n\"" + QFile::encodeName(env.config) + "\"x,10.0.0.1\n"));
        r = runCli({QStringLiteral("update-many"), list, QStringLiteral("--program-folder"), env.program.path()});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.lines.size() == 2 && r.lines[1].contains(QStringLiteral("line 2: ")),
                 qPrintable(r.lines.join('\n')));
        QVERIFY(!QFile::exists(env.script()));
    }
};

QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cliupdate.moc"
