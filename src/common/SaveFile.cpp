// SPDX-License-Identifier: MIT
#include "SaveFile.h"

#include "FileError.h"
#include "ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QDir>
#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#include <string>
#endif

namespace {

const QString IsFolder = QStringLiteral("it is a folder");
const QString NotRegular =
    QStringLiteral("it is a device, a pipe or a socket, not a regular file, and is not replaced by one");

QString writeError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot write the file %1: %2").arg(Files::shown(path), reason);
}

// Qt leaves "Unknown error" (or nothing) where a call failed without telling why; the error number
// taken right after the call is then the better reason.
QString reasonOf(const QIODevice& device, int savedErrno = 0) {
    const QString text = device.errorString();
    if (!text.isEmpty() && text != QLatin1String("Unknown error"))
        return text;
    if (savedErrno != 0)
        return Files::systemReason(savedErrno);
    return QStringLiteral("the system gave no reason");
}

#ifdef Q_OS_UNIX

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Why the thing at `path` must not be replaced by a new file; nothing when it may.
std::optional<QString> targetRefusal(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt; // a new file, or the missing file a link points at
        return Files::systemReason(errno);
    }
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    return S_ISDIR(st.st_mode) ? IsFolder : NotRegular;
}

void writeDescriptor(int fd, const QByteArray& data, const QString& shownName) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(QStringLiteral("Cannot write %1: %2").arg(shownName, Files::systemReason(errno)));
        }
        done += n;
    }
}

#else

#ifdef Q_OS_WIN
// A device name ("NUL", "COM1", with any extension, in any folder) or a path in the \\.\ namespace
// stands for a device, wherever it points.
bool namesDevice(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    return native.startsWith(QLatin1String("\\\\.\\")) || Files::isWindowsDeviceName(QFileInfo(native).fileName());
}
#endif

std::optional<QString> targetRefusal(const QString& path) {
#ifdef Q_OS_WIN
    if (namesDevice(path))
        return NotRegular;
#endif
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return info.isDir() ? IsFolder : NotRegular;
}

#endif

} // namespace

bool writeAll(QIODevice& device, const QByteArray& data, QString* error) {
    qint64 done = 0;
    while (done < data.size()) {
        errno = 0;
        const qint64 n = device.write(data.constData() + done, data.size() - done);
        if (n <= 0) {
            if (error)
                *error = reasonOf(device, errno);
            return false;
        }
        done += n;
    }
    return true;
}

bool saveFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = writeError(path, reason);
        return false;
    };
    // QSaveFile would put a regular file in the place of a device node or a FIFO.
    if (const std::optional<QString> refusal = targetRefusal(path))
        return fail(*refusal);

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return fail(reasonOf(file, errno));
    QString reason;
    if (!writeAll(file, data, &reason)) {
        file.cancelWriting();
        return fail(reason);
    }
    // QSaveFile::commit() renames the file even when its last flush failed (a full disk, a size
    // limit): flush first and give up on the write while the old file is still in place.
    errno = 0;
    if (!file.flush()) {
        const QString why = reasonOf(file, errno);
        file.cancelWriting();
        return fail(why);
    }
    errno = 0;
    if (!file.commit())
        return fail(reasonOf(file, errno));
    return true;
}

void saveFileOrThrow(const QString& path, const QByteArray& data) {
    QString error;
    if (!saveFileAtomically(path, data, &error))
        throw FileError(error);
}

namespace {

// Why `path` must not be replaced as one of files saved together; nothing when it may.
std::optional<QString> togetherRefusal(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("it is a symbolic link (to %1); a link is not written through")
            .arg(Files::shown(info.symLinkTarget()));
    return targetRefusal(path);
}

#ifdef Q_OS_UNIX

// A new file beside `path`, written and synced; returns its name. Throws naming `path`.
QByteArray stageBeside(const QString& path, const QByteArray& data) {
    const QFileInfo info(path);
    QByteArray name = QFile::encodeName(info.dir().filePath(QStringLiteral(".") + info.fileName())) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw FileError(writeError(path, Files::systemReason(errno)));
    const auto failWith = [&](int error) {
        ::close(fd);
        ::unlink(name.constData());
        throw FileError(writeError(path, Files::systemReason(error)));
    };
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWith(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fchmod(fd, 0666 & ~currentUmask()) != 0 || ::fdatasync(fd) != 0)
        failWith(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        throw FileError(writeError(path, Files::systemReason(error)));
    }
    return name;
}

// Syncs the folder of the first file written.
void syncFolderOf(const QList<FileToSave>& files, const QList<bool>& written) {
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!written[i])
            continue;
        const int dirFd = ::open(QFile::encodeName(QFileInfo(files[i].path).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return;
    }
}

#endif

} // namespace

QList<bool> saveFilesTogetherOrThrow(const QList<FileToSave>& files) {
    for (const FileToSave& f : files)
        if (const std::optional<QString> refusal = togetherRefusal(f.path))
            throw FileError(writeError(f.path, *refusal));
    QList<bool> written;
    QList<std::optional<QByteArray>> old;
    for (const FileToSave& f : files) {
        const QFileInfo info(f.path);
        std::optional<QByteArray> now;
        if (info.isFile()) {
            try {
                now = Files::readRegularFile(f.path);
            } catch (const FileError&) {
            }
        }
        written.append(!now || *now != f.data);
        old.append(now);
    }
#ifdef Q_OS_UNIX
    // What a save killed half-way left: its temporary files, named as stageBeside names them.
    for (const FileToSave& f : files) {
        const QFileInfo info(f.path);
        const QString prefix = QStringLiteral(".") + info.fileName() + QLatin1Char('.');
        const QDir dir = info.dir();
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
            if (name.size() == prefix.size() + 6 && name.startsWith(prefix))
                QFile::remove(dir.filePath(name));
    }
    QList<QByteArray> staged;
    try {
        for (qsizetype i = 0; i < files.size(); ++i)
            staged.append(written[i] ? stageBeside(files[i].path, files[i].data) : QByteArray());
    } catch (...) {
        for (const QByteArray& name : std::as_const(staged))
            if (!name.isEmpty())
                ::unlink(name.constData());
        throw;
    }
    // Only the renames are left: one right after the other.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!written[i])
            continue;
        if (::rename(staged[i].constData(), QFile::encodeName(files[i].path).constData()) != 0) {
            const int error = errno;
            for (qsizetype k = i; k < files.size(); ++k)
                if (written[k])
                    ::unlink(staged[k].constData());
            QString undo;
            for (qsizetype k = 0; k < i; ++k) {
                if (!written[k])
                    continue;
                const bool back =
                    old[k] ? saveFileAtomically(files[k].path, *old[k], nullptr) : QFile::remove(files[k].path);
                if (!back)
                    undo +=
                        QStringLiteral(" (and %1 could not be put back as it was)").arg(Files::shown(files[k].path));
            }
            throw FileError(writeError(files[i].path, Files::systemReason(error) + undo));
        }
    }
    // The renames themselves reach the disk with the folder.
    syncFolderOf(files, written);
#else
    for (qsizetype i = 0; i < files.size(); ++i)
        if (written[i])
            saveFileOrThrow(files[i].path, files[i].data);
#endif
    return written;
}

void writeOutputOrThrow(const QString& path, const QByteArray& data) {
    const QString standardOutput = QStringLiteral("the standard output");
#ifdef Q_OS_UNIX
    if (path == QLatin1String("-")) {
        writeDescriptor(STDOUT_FILENO, data, standardOutput);
        return;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISBLK(st.st_mode))
            throw FileError(
                writeError(path, QStringLiteral("it is a disk device; no output of this program belongs there")));
        if (S_ISSOCK(st.st_mode))
            throw FileError(writeError(path, QStringLiteral("it is a socket")));
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            // Written as a shell redirection would: opened as it is, never truncated or replaced.
            const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0)
                throw FileError(writeError(path, Files::systemReason(errno)));
            const QString name = QStringLiteral("the file %1").arg(Files::shown(path));
            try {
                writeDescriptor(fd, data, name);
            } catch (...) {
                ::close(fd);
                throw;
            }
            if (::close(fd) != 0)
                throw FileError(writeError(path, Files::systemReason(errno)));
            return;
        }
    }
#else
    if (path == QLatin1String("-")) {
#ifdef Q_OS_WIN
        _setmode(_fileno(stdout), _O_BINARY); // the bytes already carry their line ends
#endif
        QFile out;
        QString reason;
        if (!out.open(stdout, QIODevice::WriteOnly) || !writeAll(out, data, &reason) || !out.flush())
            throw FileError(
                QStringLiteral("Cannot write %1: %2").arg(standardOutput, reason.isEmpty() ? reasonOf(out) : reason));
        return;
    }
#ifdef Q_OS_WIN
    if (namesDevice(path)) {
        // Written as "> NUL" would: the device opened as it is, never replaced by a file.
        const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
        const HANDLE device = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE)
            throw FileError(writeError(path, Files::windowsReason(GetLastError())));
        qsizetype done = 0;
        while (done < data.size()) {
            DWORD n = 0;
            const DWORD ask = DWORD(qMin<qsizetype>(data.size() - done, 1 << 30));
            if (!WriteFile(device, data.constData() + done, ask, &n, nullptr) || n == 0) {
                const DWORD error = GetLastError();
                CloseHandle(device);
                throw FileError(writeError(path, Files::windowsReason(error)));
            }
            done += qsizetype(n);
        }
        CloseHandle(device);
        return;
    }
#endif
#endif
    saveFileOrThrow(path, data);
}
