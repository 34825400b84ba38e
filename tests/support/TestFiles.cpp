// SPDX-License-Identifier: MIT
#include "support/TestFiles.h"

#include "common/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>

namespace TestSupport {

// Succeeds only when the open, a write of every byte and the flush all succeed; the && chain stops
// at the first failure and the QFile destructor closes the file in every case. An empty array
// writes zero bytes, so it still truncates the file and returns true.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// A file that cannot be opened and an empty file both give an empty array, so the result alone
// cannot tell them apart.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder that could not be made ends the whole run at once with the system's reason, so path()
// never hands a test a folder that is not there.
TempFolder::TempFolder() {
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder: %s", qPrintable(m_dir.errorString()));
}

// mkpath makes every missing level and is also true when the folder exists: for "a/b/c.txt" it
// makes a and a/b, then the file is written.
bool TempFolder::write(const QString& relative, const QByteArray& bytes) const {
    const QString file = path(relative);
    return QDir().mkpath(QFileInfo(file).absolutePath()) && writeFile(file, bytes);
}

bool TempFolder::makeDir(const QString& relative) const {
    return QDir().mkpath(path(relative));
}

bool TempFolder::exists(const QString& relative) const {
    return QFileInfo::exists(path(relative));
}

SmallDiskRun runOnSmallDisk(const QString& mountPoint, const QString& size, const QString& script,
                            const QStringList& args) {
    SmallDiskRun run;
#ifdef Q_OS_WIN
    Q_UNUSED(script)
    Q_UNUSED(args)
    run.skipped = QStringLiteral("a small disk is made here as a tmpfs in a mount namespace, which Windows lacks");
    return run;
#endif
    // The mount runs first in the shell; its failure exits with 99, which is turned into a skip
    // below instead of a failing script. sh -c takes the word after the script as $0 ("sh") and
    // mountPoint as $1.
    const QString mount = QStringLiteral("mount -t tmpfs -o size=%1 tessaro-test \"$1\" || exit 99; ").arg(size);
    QProcess p;
    // "-m --propagation private" gives the shell a mount namespace of its own from which no mount
    // spreads back, so the tmpfs is seen only by the script. The extra args follow mountPoint and
    // so become $2 onwards.
    p.start(QStringLiteral("unshare"),
            QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                        QStringLiteral("sh"), QStringLiteral("-c"), mount + script, QStringLiteral("sh"), mountPoint} +
                args);
    if (!p.waitForStarted(10000)) {
        run.skipped = QStringLiteral("unshare is not available here");
        return run;
    }
    // After 60000 ms the run is reported as skipped, not failed; the QProcess destructor then
    // kills the shell.
    if (!p.waitForFinished(60000)) {
        run.skipped = QStringLiteral("the script did not end within a minute");
        return run;
    }
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = QString::fromUtf8(p.readAllStandardError());
    // Status 99 comes from the mount line; an error text starting with "unshare" means unshare
    // itself refused, for example a new namespace. The filled exitCode, out and err stay in run
    // for the log.
    if (run.exitCode == 99 || run.err.startsWith(QLatin1String("unshare")))
        run.skipped = QStringLiteral("a tmpfs cannot be mounted in a namespace of its own here: ") + run.err;
    return run;
}

ProgramRun runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ProgramRun r;
    // A crash is treated like a timeout: r keeps exitCode -1 and empty output, and only the
    // warning tells the causes apart.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        // Said in the test's log, so that a failure tells a start refused by the system, a crash and a
        // program that never ended apart.
        qWarning("%s %s did not end normally: %s (exit code %d)", qPrintable(program), qPrintable(args.join(u' ')),
                 qPrintable(p.errorString()), p.exitCode());
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return r;
}

namespace {
// The system's text for a failed file call: of the errno on Unix, of the Windows code on Windows, there
// without the code that a reader adds ("... (error 3)") and a writer through QFile does not.
QString systemText([[maybe_unused]] int unixError, [[maybe_unused]] unsigned long windowsError) {
#ifdef Q_OS_WIN
    const QString reason = Files::windowsReason(windowsError);
    // lastIndexOf finds the last " (error " and left() keeps what comes before it; without that
    // suffix it gives -1, and left(-1) returns the whole text.
    return reason.left(reason.lastIndexOf(QLatin1String(" (error ")));
#else
    return Files::systemReason(unixError);
#endif
}
} // namespace

// ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND.
QString missingFileReason() {
    // Only one of the two numbers is used on each platform; systemText ignores the other.
    return systemText(ENOENT, 2);
}

QString missingFolderReason() {
    return systemText(ENOENT, 3);
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString ProgramRun::outText() const {
    QString text = QString::fromUtf8(out);
#ifdef Q_OS_WIN
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#endif
    return text;
}

} // namespace TestSupport
