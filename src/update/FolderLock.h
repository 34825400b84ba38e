// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>

class QLockFile;

// A lock file in a folder that one process at a time may hold. The system's process table decides
// whether a holder is still there: the lock of a process that died (killed, crashed) is taken over at
// once, a living holder's never.
namespace FolderLock {

struct Taken {
    std::unique_ptr<QLockFile> lock; // held while it lives; null when the lock was not taken
    QString holder;                  // when not taken: who holds it, for a message
    QString error;                   // when not taken and nobody holds it: why the file cannot be made
};

// Takes the lock file `path` without waiting.
Taken take(const QString& path);

} // namespace FolderLock
