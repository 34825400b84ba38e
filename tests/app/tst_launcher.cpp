// SPDX-License-Identifier: MIT
#include "app/ProcessLauncher.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#endif

// On Windows the program started is this test program itself, in its child role (see main): Windows
// runs no shell scripts.
namespace Child {
constexpr char Role[] = "--launcher-child";
}

class TestLauncher : public QObject {
    Q_OBJECT

    TestSupport::TempFolder m_dir;

#ifdef Q_OS_WIN
    static bool alive(qint64 pid) {
        const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
        if (!h)
            return false;
        const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
        CloseHandle(h);
        return running;
    }
    static void kill(qint64 pid) {
        if (const HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
            TerminateProcess(h, 9);
            CloseHandle(h);
        }
    }
#else
    QString script(const QString& name, const QByteArray& body) {
        const QString path = m_dir.path(name);
        if (!TestSupport::writeFile(path, "#!/bin/sh\n" + body + "\n") ||
            !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return QString();
        return path;
    }

    static bool alive(qint64 pid) {
        return ::kill(pid_t(pid), 0) == 0;
    }
    static void kill(qint64 pid) {
        ::kill(pid_t(pid), SIGKILL);
    }
#endif

private Q_SLOTS:
    // Starting a program never makes QProcess complain about its own set-up.
    void init() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QProcess")));
    }

    void programThatEnds() {
#ifdef Q_OS_WIN
        const QString path = QCoreApplication::applicationFilePath();
        const QString args = m_dir.path(QStringLiteral("ends.args"));
        const QString line = QStringLiteral("%1 ends \"%2\" -a \"two words\" last")
                                 .arg(QLatin1String(Child::Role), QDir::toNativeSeparators(args));
#else
        const QString path = script(QStringLiteral("ends.sh"), "printf '%s|' \"$@\" > \"$0.args\"; exit 3");
        const QString args = path + QStringLiteral(".args");
        const QString line = QStringLiteral("-a \"two words\" last");
#endif
        // A bound far beyond the script's run: the wait has to end with the program, not with the bound.
        const LaunchResult r = Start_Program(path, line, false, 120000);
        QCOMPARE(r.state, LaunchResult::State::Ended);
        QVERIFY(r.pid > 0);
        QCOMPARE(r.exitCode, 3);
        QVERIFY(!r.crashed);
        QCOMPARE(TestSupport::readFile(args), QByteArray("-a|two words|last|"));
    }

    // The list form quotes each argument so that the program gets it back whole.
    void argumentsArriveWhole() {
        QStringList arguments{
            QStringLiteral("plain"),           QStringLiteral("two words"),       QString(),
            QStringLiteral("quote \" inside"), QStringLiteral("C:\\ends with\\"), QStringLiteral("back\\\"slash")};
#ifdef Q_OS_WIN
        const QString path = QCoreApplication::applicationFilePath();
        const QString args = m_dir.path(QStringLiteral("list.args"));
        const QStringList line = QStringList{QLatin1String(Child::Role), QStringLiteral("ends"), args} + arguments;
#else
        const QString path = script(QStringLiteral("list.sh"), "printf '%s|' \"$@\" > \"$0.args\"; exit 3");
        const QString args = path + QStringLiteral(".args");
        const QStringList line = arguments;
#endif
        const LaunchResult r = startProgram(path, line, false, 120000);
        QCOMPARE(r.state, LaunchResult::State::Ended);
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(QString::fromUtf8(TestSupport::readFile(args)), arguments.join(QLatin1Char('|')) + QLatin1Char('|'));
    }

    void programStillRunningIsLeftRunning_data() {
        QTest::addColumn<int>("boundMs");
        QTest::newRow("bound after the start") << 200;
        // A bound shorter than any process start: the program started all the same and is left running.
        QTest::newRow("bound before the start") << 1;
    }

    void programStillRunningIsLeftRunning() {
        QFETCH(int, boundMs);
#ifdef Q_OS_WIN
        const LaunchResult r = Start_Program(QCoreApplication::applicationFilePath(),
                                             QLatin1String(Child::Role) + QStringLiteral(" sleeps"), true, boundMs);
#else
        const QString path = script(QStringLiteral("sleeps.sh"), "exec sleep 60");
        const LaunchResult r = Start_Program(path, QString(), true, boundMs);
#endif
        QCOMPARE(r.state, LaunchResult::State::StillRunning);
        QVERIFY(r.pid > 0);
        // Still there after the call returned and any temporary object would have been destroyed.
        QCoreApplication::processEvents();
        QVERIFY(alive(r.pid));
        kill(r.pid);
        // The launcher's process object notices the end through the event loop and reaps the child.
        QTRY_VERIFY(!alive(r.pid));
    }

    void programThatCannotStart_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/Flashvane.exe");
#ifndef Q_OS_WIN
        // Windows has no execute permission: the shell opens a document with the program it belongs to.
        QTest::newRow("not executable") << QStringLiteral("plain.txt");
#endif
        QTest::newRow("empty name") << QString();
    }

    void programThatCannotStart() {
        QFETCH(QString, program);
        if (program == QLatin1String("plain.txt")) {
            program = m_dir.path(program);
            QVERIFY(TestSupport::writeFile(program, "data"));
            QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner));
        }
        // With a bound of two minutes, a launcher that did not return at once would hit the test timeout.
        const LaunchResult r = Start_Program(program, QString(), false, 120000);
        QCOMPARE(r.state, LaunchResult::State::NotStarted);
        QCOMPARE(r.pid, qint64(0));
        QVERIFY(!r.error.isEmpty());
    }
};

// The child role: "ends <file> <arguments...>" writes its arguments, each followed by '|', into the
// file and exits with 3; "sleeps" sleeps for a minute.
static int child(const QStringList& args) {
    if (args.value(2) == QLatin1String("ends")) {
        QFile f(args.value(3));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (const QString& a : args.mid(4))
            f.write((a + QLatin1Char('|')).toUtf8());
        return 3;
    }
    if (args.value(2) == QLatin1String("sleeps")) {
        QThread::sleep(60);
        return 0;
    }
    return 2;
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String(Child::Role))
        return child(args);
    TestLauncher test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_launcher.moc"
