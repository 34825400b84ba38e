// SPDX-License-Identifier: MIT
// The update operation without windows: outcome, lock, checks before the hand-off, history.
#include "FakeEchoClient.h"
#include "common/FileError.h"
#include "common/XmlTree.h"
#include "language/TextCatalogue.h"
#include "support/StandinUpdater.h"
#include "support/SystemTestUtil.h"
#include "support/TestFiles.h"
#include "update/FolderLock.h"
#include "update/UpdateHistory.h"
#include "update/UpdateOperation.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <memory>

using TestSupport::StandinUpdater;
using TestSupport::TempFolder;
using UpdateOperation::Failure;

namespace {

const QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A program folder with the firmware, a configuration whose images are written, an updater stand-in
// that records its working folder and the script it finds, then does the actions of `then` (an exit,
// a sleep).
struct Program {
    TempFolder folder;
    FakeEchoClient echo;
    UpdateOperation::Hooks hooks;
    bool ok = false;

    explicit Program(const QString& config = QStringLiteral("PROJECTS/Plant")) {
        ok = folder.write(QStringLiteral("MASTER/SimKV210.sim"), "firmware") &&
             folder.write(config + QStringLiteral("/bin/bank1.bin"), "one") &&
             folder.write(config + QStringLiteral("/bin/bank2.bin"), "two") && updater(StandinUpdater().exit(0));
        echo.script = {FakeEchoClient::reply()};
        echo.attach(hooks);
        m_config = config;
    }

    [[nodiscard]] bool updater(const StandinUpdater& then) const {
        return StandinUpdater()
            .writeWorkingFolder(folder.path(QStringLiteral("cwd.txt")))
            .copy(QStringLiteral("Flashvane.xml"), folder.path(QStringLiteral("found.xml")))
            .then(then)
            .installIn(folder.path());
    }

    UpdateOperation::Request request(const QString& address = QStringLiteral("10.0.0.9"), int option = 0) const {
        UpdateOperation::Request r;
        r.configFolder = config();
        r.programFolder = folder.path();
        r.address = address;
        r.option = option;
        return r;
    }
    QString config() const { return folder.path(m_config); }
    bool updaterRan() const { return folder.exists(QStringLiteral("found.xml")); }
    QString foundAddress() const {
        return Xml::loadExistingTree(folder.path(QStringLiteral("found.xml")))
            .rootElement()
            .childText(u"IP_Address_Dev")
            .value_or(QString());
    }

private:
    QString m_config;
};

QString english(const UpdateOperation::Outcome& out) {
    return out.message([](int i) { return defaultText(i); });
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The child role of this program ("--hold-lock <program folder>"): takes the update lock of the
// folder, says on its standard output whether it has it ("1" or "0"), and holds it until it is killed.
constexpr char HoldLock[] = "--hold-lock";

int holdLock(const QString& programFolder) {
    const FolderLock::Taken taken = FolderLock::take(UpdateOperation::lockPath(programFolder));
    std::fputs(taken.lock ? "1\n" : "0\n", stdout);
    std::fflush(stdout);
    if (!taken.lock)
        return 1;
    for (;;)
        QThread::sleep(60);
}

// Another process that holds the update lock of `programFolder` until it is killed; null when it
// could not take it.
std::unique_ptr<QProcess> lockHolder(const QString& programFolder) {
    auto holder = std::make_unique<QProcess>();
    holder->start(QCoreApplication::applicationFilePath(), {QLatin1String(HoldLock), programFolder});
    while (holder->waitForReadyRead(30000) && !holder->canReadLine()) {
    }
    if (holder->readLine().trimmed() == "1")
        return holder;
    holder->kill();
    holder->waitForFinished();
    return nullptr;
}

} // namespace

class TestUpdateOperation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("tst_updateoperation")); }

    // The updater's exit status decides the outcome; the record keeps it with what was loaded.
    void outcomeOfTheUpdater_data() {
        QTest::addColumn<StandinUpdater>("then");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("status 0") << StandinUpdater().exit(0) << int(Failure::None)
                                  << "The update is done: the updater ended with status 0."
                                  << "0";
        QTest::newRow("status 3") << StandinUpdater().exit(3) << int(Failure::UpdaterFailed)
                                  << "The update failed: the updater ended with status 3. Its own window tells why; "
                                     "update the converter again."
                                  << "3";
        QTest::newRow("crashed") << StandinUpdater().crash() << int(Failure::UpdaterCrashed)
                                 << "The update failed: the updater crashed. Update the converter again."
                                 << "crashed";
    }

    void outcomeOfTheUpdater() {
        QFETCH(StandinUpdater, then);
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(QString, recorded);
        Program p;
        QVERIFY(p.ok && p.updater(then));
        p.hooks.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(3, 20), Qt::UTC); };
        const QString before = QDir::currentPath();
        const UpdateOperation::Outcome out = UpdateOperation::handOff(p.request(), p.hooks);
        QCOMPARE(QDir::currentPath(), before);
        QCOMPARE(int(out.failure), failure);
        QCOMPARE(english(out), message);
        QVERIFY(out.answered);
        // The updater ran in the program folder and found the script there.
        QCOMPARE(QDir::fromNativeSeparators(QString::fromUtf8(p.folder.read(QStringLiteral("cwd.txt"))).trimmed()),
                 QFileInfo(p.folder.path()).canonicalFilePath());
        QCOMPARE(p.foundAddress(), QStringLiteral("10.0.0.9"));

        const QList<UpdateHistory::Record> history = UpdateHistory::read(p.config());
        QCOMPARE(history.size(), 1);
        const UpdateHistory::Record& r = history.first();
        QCOMPARE(r.when, QDateTime(QDate(2026, 12, 13), QTime(3, 20), Qt::UTC));
        QCOMPARE(r.address, QStringLiteral("10.0.0.9"));
        QCOMPARE(r.option, QStringLiteral("firmware+configuration"));
        QVERIFY(r.readBack);
        QCOMPARE(r.sha256Bank1, sha256("one"));
        QCOMPARE(r.sha256Bank2, sha256("two"));
        QCOMPARE(r.exitText(), recorded);
    }

    // The bound passes with the updater still running: it is told, not killed, and the program folder
    // stays locked until the updater ends.
    void boundPassesWithTheUpdaterRunning() {
        Program p;
        QVERIFY(p.ok && p.updater(StandinUpdater().sleep(1000).exit(0)));
        p.hooks.waitMs = 300;
        QList<qint64> polls;
        p.hooks.updaterRunning = [&polls](qint64 ms) { polls << ms; };
        QElapsedTimer waited;
        waited.start();
        const UpdateOperation::Outcome out = UpdateOperation::handOff(p.request(), p.hooks);
        // The whole bound was waited, with the updater's running time told along the way.
        QVERIFY(waited.elapsed() >= 300);
        QVERIFY(!polls.isEmpty() && polls.last() >= polls.first());
        QCOMPARE(out.failure, Failure::StillRunning);
        QVERIFY2(english(out).startsWith(QStringLiteral("The updater is still running after 0 s.")),
                 qPrintable(english(out)));
        QVERIFY(UpdateHistory::read(p.config()).last().stillRunning);
        QCOMPARE(p.folder.read(QStringLiteral("Flashvane.running")).trimmed(), QByteArray::number(out.launch.pid));

        const UpdateOperation::Outcome second = UpdateOperation::handOff(p.request(), p.hooks);
        QCOMPARE(second.failure, Failure::Locked);
#ifdef Q_OS_WIN
        // Windows does not watch the updater after the wait: the lock goes with the call, and the note
        // of the updater left running keeps the folder closed, naming the updater, until it ends.
        QVERIFY2(english(second).contains(QStringLiteral("the updater (process %1)").arg(out.launch.pid)),
                 qPrintable(english(second)));
        QTRY_VERIFY_WITH_TIMEOUT(!FolderLock::leftRunning(p.folder.path(QStringLiteral("Flashvane.running"))), 10000);
#else
        QVERIFY2(english(second).contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
                 qPrintable(english(second)));
#endif
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(UpdateOperation::lockPath(p.folder.path())), 10000);
        QVERIFY(!p.folder.exists(QStringLiteral("Flashvane.running")));
        QVERIFY(UpdateOperation::handOff(p.request(), p.hooks).failure == Failure::StillRunning);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(UpdateOperation::lockPath(p.folder.path())), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!FolderLock::leftRunning(p.folder.path(QStringLiteral("Flashvane.running"))), 10000);
    }

    // Another process holds the lock: refused, naming it, and the script is left alone; once that
    // process is killed, the next update takes the lock over.
    void secondUpdateRefusedWhileLocked() {
        Program p;
        QVERIFY(p.ok);
        QVERIFY(p.folder.write(QStringLiteral("Flashvane.xml"), "<theirs/>"));
        const std::unique_ptr<QProcess> holder = lockHolder(p.folder.path());
        QVERIFY(holder);
        const qint64 pid = holder->processId();
        const UpdateOperation::Outcome refused = UpdateOperation::handOff(p.request(), p.hooks);
        holder->kill();
        QVERIFY(holder->waitForFinished());
        QCOMPARE(refused.failure, Failure::Locked);
        QVERIFY2(english(refused).startsWith(QStringLiteral("Another update is running from this program folder: ")) &&
                     english(refused).contains(QStringLiteral("process %1").arg(pid)),
                 qPrintable(english(refused)));
        QCOMPARE(p.folder.read(QStringLiteral("Flashvane.xml")), QByteArray("<theirs/>"));
        QVERIFY(!p.updaterRan());
        QVERIFY(UpdateHistory::read(p.config()).isEmpty());

        const UpdateOperation::Outcome taken = UpdateOperation::handOff(p.request(), p.hooks);
        QVERIFY2(taken.ok(), qPrintable(english(taken)));
        QVERIFY(p.updaterRan());
    }

    // An updater that an earlier update (a command that has ended since) left running keeps the program
    // folder closed to updates until it ends, although its starter's lock has gone with its process.
    void updaterLeftRunningByAnEndedUpdate() {
        Program p;
        QVERIFY(p.ok);
        // The earlier updater: a stand-in of its own that sleeps.
        TempFolder elsewhere;
        QVERIFY(StandinUpdater().sleep(30000).installIn(elsewhere.path()));
        QProcess earlier;
        earlier.start(elsewhere.path(QStringLiteral("Flashvane.exe")), QStringList());
        QVERIFY(earlier.waitForStarted());
        const qint64 pid = earlier.processId();
        QVERIFY(p.folder.write(QStringLiteral("Flashvane.running"), QByteArray::number(pid)));
        const UpdateOperation::Outcome refused = UpdateOperation::handOff(p.request(), p.hooks);
        earlier.kill();
        QVERIFY(earlier.waitForFinished());
        QCOMPARE(refused.failure, Failure::Locked);
        QVERIFY2(english(refused).contains(
                     QStringLiteral("the updater (process %1) that an earlier update left running").arg(pid)),
                 qPrintable(english(refused)));
        QVERIFY(!p.updaterRan());

        const UpdateOperation::Outcome taken = UpdateOperation::handOff(p.request(), p.hooks);
        QVERIFY2(taken.ok(), qPrintable(english(taken)));
        QVERIFY(!p.folder.exists(QStringLiteral("Flashvane.running")));
    }

    // What the script names must be there; the images-only option needs no firmware.
    void filesBeforeTheHandOff_data() {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("named");
        QTest::newRow("no firmware, firmware + configuration")
            << "MASTER/SimKV210.sim" << 0 << int(Failure::FirmwareMissing) << "MASTER/SimKV210.sim";
        QTest::newRow("no firmware, firmware")
            << "MASTER/SimKV210.sim" << 1 << int(Failure::FirmwareMissing) << "MASTER/SimKV210.sim";
        QTest::newRow("no firmware, configuration") << "MASTER/SimKV210.sim" << 2 << int(Failure::None) << "";
        QTest::newRow("no bank2, configuration")
            << "PROJECTS/Plant/bin/bank2.bin" << 2 << int(Failure::ImageMissing) << "PROJECTS/Plant/bin/bank2.bin";
        QTest::newRow("no bank1, firmware") << "PROJECTS/Plant/bin/bank1.bin" << 1 << int(Failure::None) << "";
    }

    void filesBeforeTheHandOff() {
        QFETCH(QString, remove);
        QFETCH(int, option);
        QFETCH(int, failure);
        QFETCH(QString, named);
        Program p;
        QVERIFY(p.ok);
        QVERIFY(QFile::remove(p.folder.path(remove)));
        const UpdateOperation::Outcome out =
            UpdateOperation::handOff(p.request(QStringLiteral("10.0.0.9"), option), p.hooks);
        QCOMPARE(int(out.failure), failure);
        QCOMPARE(p.updaterRan(), failure == int(Failure::None));
        QCOMPARE(p.folder.exists(QStringLiteral("Flashvane.xml")), failure == int(Failure::None));
        if (!named.isEmpty())
            QVERIFY2(english(out).contains(QDir::toNativeSeparators(p.folder.path(named))), qPrintable(english(out)));
        if (failure == int(Failure::FirmwareMissing))
            QVERIFY(english(out).contains(QStringLiteral("\"Configuration\"")));
    }

    // The address is pinged and written in one form: decimal octets without leading zeros. An updater
    // reading "010" as octal would otherwise go to .8.
    void addressAsPinged_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("leading zero") << "192.168.2.010"
                                      << "192.168.2.10";
        QTest::newRow("zeros everywhere") << "010.000.02.007"
                                          << "10.0.2.7";
        QTest::newRow("plain") << "10.0.0.9"
                               << "10.0.0.9";
    }

    void addressAsPinged() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Program p;
        QVERIFY(p.ok);
        const UpdateOperation::Outcome out = UpdateOperation::handOff(p.request(typed), p.hooks);
        QVERIFY2(out.ok(), qPrintable(english(out)));
        QCOMPARE(p.echo.asked, (QStringList{written, written})); // two replies make the check
        QCOMPARE(p.foundAddress(), written);
        QCOMPARE(UpdateHistory::lastAddress(p.config()), std::optional<QString>(written));
    }

    // A configuration folder whose name XML cannot carry is refused by name: written with the character
    // dropped, the script named another configuration's images ("PlantX").
    void pathTheScriptCannotCarry() {
#ifdef Q_OS_WIN
        QSKIP("Windows file names cannot hold control characters");
#endif
        Program p(QStringLiteral("PROJECTS/Plant\x01X"));
        QVERIFY(p.ok);
        QVERIFY(p.folder.write(QStringLiteral("PROJECTS/PlantX/bin/bank1.bin"), "other"));
        UpdateOperation::Request r = p.request();
        r.scriptOnly = true;
        const UpdateOperation::Outcome out = UpdateOperation::handOff(r, p.hooks);
        QCOMPARE(out.failure, Failure::PathNotCarried);
        QVERIFY2(english(out).contains(QDir::toNativeSeparators(p.folder.path()) +
                                       QStringLiteral("/PROJECTS/Plant\\x01X")) &&
                     english(out).contains(QStringLiteral("(U+0001)")),
                 qPrintable(english(out)));
        QVERIFY(!p.folder.exists(QStringLiteral("Flashvane.xml")));
    }

    // What the dialog and the command line say when the device cannot be used.
    void reachability_data() {
        QTest::addColumn<QList<EchoResult>>("echoes");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("silent") << QList<EchoResult>{FakeEchoClient::silence()} << "10.0.0.9"
                                << int(Failure::NotAnswered) << "Device Not Found!";
        QTest::newRow("refused address") << QList<EchoResult>{FakeEchoClient::error(EchoResult::Kind::BadAddress)}
                                         << "10.0.0.9" << int(Failure::BadAddress) << "Error!!! Check the Ip Address";
        QTest::newRow("no address at all") << QList<EchoResult>{FakeEchoClient::reply()} << "10.0.x.9"
                                           << int(Failure::BadAddress) << "Error!!! Check the Ip Address";
    }

    void reachability() {
        QFETCH(QList<EchoResult>, echoes);
        QFETCH(QString, address);
        QFETCH(int, failure);
        QFETCH(QString, message);
        Program p;
        QVERIFY(p.ok);
        p.echo.script = echoes;
        const UpdateOperation::Outcome out = UpdateOperation::handOff(p.request(address), p.hooks);
        QCOMPARE(int(out.failure), failure);
        QCOMPARE(english(out), message);
        QVERIFY(!out.answered);
        QVERIFY(!p.folder.exists(QStringLiteral("Flashvane.xml")));
        QVERIFY(!p.folder.exists(QStringLiteral("PROJECTS/Plant/UpdateHistory.xml")));
    }

    // Records are appended, written atomically, and read back in order; a history that cannot be
    // written leaves the old file whole and is reported beside the update's own outcome.
    void historyAppendedAndReadBack() {
        TempFolder f;
        UpdateHistory::Record a;
        a.when = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
        a.address = QStringLiteral("10.0.0.1");
        a.option = QStringLiteral("configuration");
        a.readBack = false;
        a.sha256Bank1 = sha256("1");
        a.sha256Bank2 = sha256("2");
        a.exitStatus = 0;
        UpdateHistory::Record b = a;
        b.address = QStringLiteral("10.0.0.2\r<&>");
        b.exitStatus.reset();
        b.stillRunning = true;
        UpdateHistory::append(f.path(), a);
        UpdateHistory::append(f.path(), b);
        const QList<UpdateHistory::Record> read = UpdateHistory::read(f.path());
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].when, a.when);
        QCOMPARE(read[0].option, a.option);
        QCOMPARE(read[0].readBack, false);
        QCOMPARE(read[0].sha256Bank2, a.sha256Bank2);
        QCOMPARE(read[0].exitStatus, std::optional<int>(0));
        QCOMPARE(read[1].address, b.address);
        QVERIFY(read[1].stillRunning && !read[1].exitStatus);
        QCOMPARE(read[1].exitText(), QStringLiteral("still running"));
        QVERIFY(f.read(UpdateHistory::FileName).startsWith("<Update_History><Update><Date_Time>2026-01-02T03:04:05Z"));

#ifndef Q_OS_WIN
        const QByteArray before = f.read(UpdateHistory::FileName);
        QVERIFY(QFile::setPermissions(f.path(), QFile::ReadOwner | QFile::ExeOwner));
        {
            SystemTest::DropCapability noOverride(CAP_DAC_OVERRIDE);
            QVERIFY(noOverride.active());
            QVERIFY_THROWS_EXCEPTION(FileError, UpdateHistory::append(f.path(), a));
        }
        QVERIFY(QFile::setPermissions(f.path(), Executable));
        QCOMPARE(f.read(UpdateHistory::FileName), before);
#endif

        QVERIFY(f.write(UpdateHistory::FileName, "<Par_Gen/>"));
        QVERIFY_THROWS_EXCEPTION(FileError, UpdateHistory::read(f.path()));
        QCOMPARE(UpdateHistory::lastAddress(f.path()), std::nullopt);
#ifdef Q_OS_WIN
        QSKIP("the rest ran; Windows keeps no write permission on a folder, so a history that cannot be written "
              "is not made there");
#endif
    }

    // The whole road: images, check, script, updater, record; and a configuration gone meanwhile.
    void runFromTheConfiguration() {
        Program p;
        QVERIFY(p.ok);
        const QDir from(QStringLiteral(TESSARO_FIXTURES "/image/opcua"));
        for (const QString& file : from.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QVERIFY(QFile::copy(from.filePath(file), QDir(p.config()).filePath(file)));
        QStringList lines;
        p.hooks.passed = [&lines](const QString& line) { lines << line; };
        const UpdateOperation::Outcome out = UpdateOperation::run(p.request(), p.hooks);
        QVERIFY2(out.ok(), qPrintable(english(out)));
        QCOMPARE(lines, out.passedLines);
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines[1].startsWith(QStringLiteral("images written: ")));
        QCOMPARE(UpdateHistory::read(p.config()).first().sha256Bank1,
                 sha256(p.folder.read(QStringLiteral("PROJECTS/Plant/bin/bank1.bin"))));

        QVERIFY(QDir(p.config()).removeRecursively());
        const UpdateOperation::Outcome gone = UpdateOperation::run(p.request(), p.hooks);
        QCOMPARE(gone.failure, Failure::ConfigurationGone);
        QVERIFY(!QFileInfo::exists(p.config()));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String(HoldLock))
        return holdLock(args[2]);
    TestUpdateOperation test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_updateoperation.moc"
