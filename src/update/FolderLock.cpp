// SPDX-License-Identifier: MIT
#include "FolderLock.h"

#include "common/ReadFile.h"

#include <QLockFile>

namespace FolderLock {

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
    if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &program)) {
        out.holder = QStringLiteral("%1 (process %2 on %3, lock file %4)")
                         .arg(program.isEmpty() ? QStringLiteral("a program") : program)
                         .arg(pid)
                         .arg(host.isEmpty() ? QStringLiteral("this computer") : host, Files::shown(path));
        return out;
    }
    if (lock->error() == QLockFile::LockFailedError)
        out.holder = QStringLiteral("another program (lock file %1)").arg(Files::shown(path));
    else
        out.error =
            QStringLiteral("The lock file %1 cannot be created (%2).")
                .arg(Files::shown(path), lock->error() == QLockFile::PermissionError ? QStringLiteral("no permission")
                                                                                     : QStringLiteral("unknown error"));
    return out;
}

} // namespace FolderLock
