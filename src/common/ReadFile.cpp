// SPDX-License-Identifier: MIT
#include "ReadFile.h"

#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <string>
#endif

namespace Files {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

std::optional<QString> enterRefusal(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path + QStringLiteral("/.")).constData(), &st) != 0)
        return systemReason(errno);
#else
    if (!QDir(path).isReadable())
        return QStringLiteral("access is denied");
#endif
    return std::nullopt;
}

QString systemReason(int errorNumber) {
    const QString text = QString::fromLocal8Bit(std::strerror(errorNumber));
    if (text.isEmpty())
        return QStringLiteral("system error %1").arg(errorNumber);
    return text;
}

QString windowsReason(unsigned long code) {
    QString text;
#ifdef Q_OS_WIN
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                   nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n > 0 && buffer)
        text = QString::fromWCharArray(buffer, int(n)).trimmed();
    if (buffer)
        LocalFree(buffer);
#endif
    if (text.isEmpty())
        return QStringLiteral("error %1").arg(code);
    return QStringLiteral("%1 (error %2)").arg(text).arg(code);
}

bool isWindowsDeviceName(const QString& name) {
    // Trailing blanks and everything from the first dot on do not count: "NUL .txt" is the device too.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (base == QLatin1String(device))
            return true;
    }
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3) >= u'1' && base.at(3) <= u'9';
    return false;
}

bool isPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = name.at(i);
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
#ifdef Q_OS_WIN
        if (c == u':')
            return false;
#endif
        if (c.isHighSurrogate() && i + 1 < n && name.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return false;
    }
    return !QDir::isAbsolutePath(name);
}

namespace {

FileError readError(const QString& path, const QString& reason) {
    return FileError(QStringLiteral("Cannot read the file %1: %2").arg(shown(path), reason));
}

QString tooLarge(qint64 limit) {
    return QStringLiteral("it is larger than %1 bytes, far more than any file of this program").arg(limit);
}

const QString NotRegular = QStringLiteral("it is not a regular file (a device, a pipe or a socket)");
const QString IsFolder = QStringLiteral("it is a folder");

} // namespace

#ifdef Q_OS_UNIX

namespace {

QString typeRefusal(mode_t mode) {
    return S_ISDIR(mode) ? IsFolder : NotRegular;
}

// Closes the descriptor however the function is left.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QByteArray readRegularFile(const QString& path, qint64 limit) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Looked at before it is opened: opening a device can have effects of its own (a serial line,
    // a tape), so a device is never opened at all.
    if (::stat(native.constData(), &st) != 0)
        throw readError(path, systemReason(errno));
    if (!S_ISREG(st.st_mode))
        throw readError(path, typeRefusal(st.st_mode));
    if (st.st_size > limit)
        throw readError(path, tooLarge(limit));

    // Non-blocking, so a FIFO put in the file's place since the look above cannot hold the open; it
    // is then refused by the second look, which is the one that counts.
    Descriptor file{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        throw readError(path, systemReason(errno));
    if (::fstat(file.fd, &st) != 0)
        throw readError(path, systemReason(errno));
    if (!S_ISREG(st.st_mode))
        throw readError(path, typeRefusal(st.st_mode));
    if (st.st_size > limit)
        throw readError(path, tooLarge(limit));

    // The file may grow while it is read: never read more than one byte past the limit.
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == data.size()) {
            if (done > limit)
                throw readError(path, tooLarge(limit));
            data.resize(qMin<qint64>(qint64(data.size()) * 2, limit + 1));
        }
        const ssize_t n = ::read(file.fd, data.data() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw readError(path, systemReason(errno));
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > limit)
        throw readError(path, tooLarge(limit));
    data.truncate(done);
    return data;
}

std::optional<QByteArray> readRegularFileIfExists(const QString& path, qint64 limit) {
    struct stat st {};
    // ENOTDIR: a part of the path is a file, so nothing can be there either.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    return readRegularFile(path, limit);
}

#elif defined(Q_OS_WIN)

namespace {

struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

// Windows opens a device for a name such as "NUL" or "COM1" in any folder, and for any path in the
// \\.\ namespace: those are refused by name, before anything is opened.
bool namesDevice(const QString& native) {
    return native.startsWith(QLatin1String("\\\\.\\")) || isWindowsDeviceName(QFileInfo(native).fileName());
}

} // namespace

QByteArray readRegularFile(const QString& path, qint64 limit) {
    const QString native = QDir::toNativeSeparators(path);
    if (namesDevice(native))
        throw readError(path, NotRegular);
    const std::wstring wide = native.toStdWString();
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &attributes))
        throw readError(path, windowsReason(GetLastError()));
    if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw readError(path, IsFolder);

    // Others may go on reading, writing or replacing the file (the save helper renames over it).
    Handle file{CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE)
        throw readError(path, windowsReason(GetLastError()));
    if (GetFileType(file.h) != FILE_TYPE_DISK)
        throw readError(path, NotRegular);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.h, &size))
        throw readError(path, windowsReason(GetLastError()));
    if (size.QuadPart > limit)
        throw readError(path, tooLarge(limit));

    // The file may grow while it is read: never read more than one byte past the limit.
    QByteArray data(qsizetype(size.QuadPart) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == data.size()) {
            if (done > limit)
                throw readError(path, tooLarge(limit));
            data.resize(qMin<qint64>(qint64(data.size()) * 2, limit + 1));
        }
        DWORD n = 0;
        const DWORD ask = DWORD(qMin<qint64>(data.size() - done, 1 << 30));
        if (!ReadFile(file.h, data.data() + done, ask, &n, nullptr))
            throw readError(path, windowsReason(GetLastError()));
        if (n == 0)
            break;
        done += qsizetype(n);
    }
    if (done > limit)
        throw readError(path, tooLarge(limit));
    data.truncate(done);
    return data;
}

std::optional<QByteArray> readRegularFileIfExists(const QString& path, qint64 limit) {
    const QString native = QDir::toNativeSeparators(path);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!namesDevice(native) &&
        !GetFileAttributesExW(native.toStdWString().c_str(), GetFileExInfoStandard, &attributes)) {
        const DWORD error = GetLastError();
        // ERROR_PATH_NOT_FOUND: a folder on the way is missing, so nothing can be there either.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
    }
    return readRegularFile(path, limit);
}

#else

QByteArray readRegularFile(const QString& path, qint64 limit) {
    const QFileInfo info(path); // follows links: a link to a regular file is read
    if (!info.exists())
        throw readError(path, systemReason(ENOENT));
    if (info.isDir())
        throw readError(path, IsFolder);
    if (!info.isFile())
        throw readError(path, NotRegular);
    if (info.size() > limit)
        throw readError(path, tooLarge(limit));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(path, file.errorString());
    QByteArray data = file.read(qMin(info.size(), limit) + 1);
    if (file.error() != QFileDevice::NoError)
        throw readError(path, file.errorString());
    if (data.size() > limit)
        throw readError(path, tooLarge(limit));
    return data;
}

std::optional<QByteArray> readRegularFileIfExists(const QString& path, qint64 limit) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return readRegularFile(path, limit);
}

#endif

} // namespace Files
