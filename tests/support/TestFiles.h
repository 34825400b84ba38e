// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// File helpers for tests: plain reads and writes whose failure the caller checks.
namespace TestSupport {

// Writes `bytes` to `path`, replacing it; false when the file cannot be written whole.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

// The whole file; an empty array when it cannot be read.
QByteArray readFile(const QString& path);

// The system's own words, as the program reports them, for a file that is not there and for a folder
// on the way to it that is not there: one reason on Unix, two on Windows.
QString missingFileReason();
QString missingFolderReason();

// A path as the program shows it: with "\\" between the names on Windows.
QString shown(const QString& path);

// A temporary folder that goes away with the object, with paths relative to it.
class TempFolder {
public:
    TempFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Writes the file, making the folders above it first.
    [[nodiscard]] bool write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const { return readFile(path(relative)); }
    [[nodiscard]] bool makeDir(const QString& relative) const;
    bool exists(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// A disk that fills up: `script` runs under sh with $1 the folder `mountPoint`, on which a tmpfs of
// `size` ("16k") is mounted in a mount namespace of its own (nothing outside sees it), and $2... the
// given arguments. `skipped` says why it could not run here (no unshare, no mount); the test then skips.
struct SmallDiskRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
    QString skipped;
};
SmallDiskRun runOnSmallDisk(const QString& mountPoint, const QString& size, const QString& script,
                            const QStringList& args);

// What a program run to its end left: its exit status (-1 when it did not end normally within a
// minute), its standard output as written, and its standard error with "\n" line ends.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
    // The standard output as printed text: a Windows program's text lines end in "\r\n", given back here
    // as "\n". Files written to the standard output ("-") keep their bytes in `out`.
    QString outText() const;
};
ProgramRun runProgram(const QString& program, const QStringList& args);

} // namespace TestSupport
