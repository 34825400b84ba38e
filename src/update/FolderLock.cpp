// SPDX-License-Identifier: MIT
#include "FolderLock.h"

#include "common/FileError.h"
#include "common/ReadFile.h"
#include "common/SaveFile.h"

#include <QFile>
#include <QLockFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace FolderLock {

// Tries the lock exactly once without waiting. Exactly one outcome is filled: `lock` when taken,
// `holder` when another process holds it, or `error` when the file cannot be made for another
// reason.
Taken take(const QString& path) {
    Taken out;
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // only a dead holder makes the lock stale, however long an update runs
    if (lock->tryLock(0)) {
        out.lock = std::move(lock);
        return out;
    }
    qint64 pid = 0;
    QString host;
    QString program;
    // The lock file names the holder's process id, host and program. An empty host or program name
    // gets a neutral wording, so the message never has a blank.
    if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &program)) {
        out.holder = QStringLiteral("%1 (process %2 on %3, lock file %4)")
                         .arg(program.isEmpty() ? QStringLiteral("a program") : program)
                         .arg(pid)
                         .arg(host.isEmpty() ? QStringLiteral("this computer") : host, Files::shown(path));
        return out;
    }
    // The lock is held, but the holder's details cannot be read, so the message names only the
    // lock file.
    if (lock->error() == QLockFile::LockFailedError)
        out.holder = QStringLiteral("another program (lock file %1)").arg(Files::shown(path));
    else
        out.error =
            QStringLiteral("The lock file %1 cannot be created (%2).")
                .arg(Files::shown(path), lock->error() == QLockFile::PermissionError ? QStringLiteral("no permission")
                                                                                     : QStringLiteral("unknown error"));
    return out;
}

namespace {

// Ids of zero or below never name a process here.
bool isRunning(qint64 pid) {
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    // SYNCHRONIZE access is enough to wait on the process. A process that cannot be opened counts
    // as ended. A zero-timeout wait returns WAIT_TIMEOUT only while the process has not yet
    // exited.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    // Signal 0 sends nothing and only checks the id. EPERM means the process exists but belongs to
    // someone else, so it still counts as running.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

} // namespace

void noteLeftRunning(const QString& notePath, qint64 pid) {
    QString ignored; // without the note only a later holder's own wait protects the program
    // A failed write is dropped on purpose: the update goes on without the note.
    saveFileAtomically(notePath, QByteArray::number(pid) + '\n', &ignored);
}

void clearLeftRunning(const QString& notePath) {
    QFile::remove(notePath);
}

// A read error counts as no note and leaves the file in place. A note that does not parse, or that
// names an ended process, is removed. Example: a note of "4321\n" trims to 4321, and that id is
// returned while process 4321 runs.
std::optional<qint64> leftRunning(const QString& notePath) {
    std::optional<QByteArray> bytes;
    try {
        bytes = Files::readRegularFileIfExists(notePath, 64);
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (!bytes)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = bytes->trimmed().toLongLong(&ok);
    if (ok && isRunning(pid))
        return pid;
    clearLeftRunning(notePath);
    return std::nullopt;
}

} // namespace FolderLock
