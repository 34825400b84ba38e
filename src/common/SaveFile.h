// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Writes `data` to `path` through QSaveFile: the old file is replaced only when every byte reached the
// disk, so a failed write leaves it whole. Only a regular file, or a path where nothing is yet, is
// replaced; a link is followed (the file it points at is replaced, the link stays). A device, a pipe, a
// socket or a folder is refused untouched. Returns false and sets `error` to a text naming the file and
// the system's reason.
bool saveFileAtomically(const QString& path, const QByteArray& data, QString* error);

// As above, but throws FileError on failure.
void saveFileOrThrow(const QString& path, const QByteArray& data);

struct FileToSave {
    QString path;
    QByteArray data;
};

// Writes several files as one change, for files that must never be seen in a mixed state (the two
// device images). A file that already holds exactly its bytes is left alone (not written, not synced,
// not renamed). Each other file is written to a temporary file beside it and synced to the disk before
// any of them replaces its old version; then the renames follow one right after the other, so only a
// crash in the instant between two renames leaves some files new and the others old. A symbolic link
// at a path is refused and named (a file of a folder received from someone else must not write
// through it elsewhere), as are a device, a pipe, a socket or a folder; nothing is written then. When a
// rename fails, the files already renamed get their old bytes back. Throws FileError naming the file
// and the system's reason. Returns for each file whether it was written.
QList<bool> saveFilesTogetherOrThrow(const QList<FileToSave>& files);

// Writes `data` to an already opened device and reports short writes; used by saveFileAtomically and
// by tests that hand in a failing device.
bool writeAll(QIODevice& device, const QByteArray& data, QString* error);

// Where a command-line tool puts its output: "-" is the standard output; a character device or a FIFO
// is opened and written as it is (a terminal, a pipe to another program), never replaced; anything
// else is saved as by saveFileAtomically. A block device (no output of this program belongs on a
// disk), a socket and a folder are refused. Throws FileError naming the output and the system's
// reason.
void writeOutputOrThrow(const QString& path, const QByteArray& data);
