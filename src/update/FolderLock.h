// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <optional>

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

// A program the holder started and left running when it stopped waiting: its process id is noted in a
// file beside the lock, so whoever takes the lock next knows while that program still runs, even when
// the holder itself has ended (a command-line update ends after its bound, its updater goes on).
void noteLeftRunning(const QString& notePath, qint64 pid);
void clearLeftRunning(const QString& notePath);
// The noted process while it still runs; a note of a process that has ended is removed.
std::optional<qint64> leftRunning(const QString& notePath);

} // namespace FolderLock
