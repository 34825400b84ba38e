// SPDX-License-Identifier: MIT
#pragma once

#include "support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace ImageTest {

// Every fixture lies under the image folder of TESSARO_FIXTURES; name may be a folder or a file
// within one, such as "opcua/OPC_UA_Server.xml".
inline QString fixture(const QString& name) {
    return QStringLiteral(TESSARO_FIXTURES "/image/") + name;
}

inline QByteArray readAll(const QString& path) {
    return TestSupport::readFile(path);
}
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    return TestSupport::writeFile(path, bytes);
}

// Reads an expected.txt (see tests/fixtures/image/README.md) into the images it describes, keyed
// "bank1" and "bank2". An item that does not parse or passes the image's end gives an error text.
inline QMap<QString, QByteArray> parseGolden(const QString& path, QString* error) {
    QMap<QString, QByteArray> images;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot open ") + path;
        return {};
    }
    // An item is either a double-quoted text, which may hold blanks but no quote, or any run of
    // non-blank characters.
    const QRegularExpression items(QStringLiteral("\"[^\"]*\"|\\S+"));
    QString current;
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(f.readLine());
        // A '#' ends the line's content even inside a quoted item, since the line is cut before it
        // is split into items.
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Reports path and line, e.g. "expected.txt:12: bad byte 1G", and hands back an empty map,
        // so no partial images reach the caller.
        const auto fail = [&](const QString& why) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(why);
            return QMap<QString, QByteArray>();
        };
        // A line such as "bank1 2048" makes that image current and fills it with zeros; naming the
        // same bank again starts it over.
        if (line.startsWith(QLatin1String("bank"))) {
            const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
            current = parts.value(0);
            images[current] = QByteArray(parts.value(1).toInt(), '\0');
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        bool ok = false;
        // The offset is the hex number before the colon; an item line before any bank line fails
        // here too.
        qsizetype at = line.left(colon).toLongLong(&ok, 16);
        if (!ok || current.isEmpty())
            return fail(QStringLiteral("bad offset"));
        QByteArray& image = images[current];
        auto it = items.globalMatch(line.mid(colon + 1));
        while (it.hasNext()) {
            const QString item = it.next().captured();
            QByteArray bytes;
            if (item.startsWith(u'"')) {
                // The text between the quotes goes in as Latin-1 bytes, with no terminating zero
                // added.
                bytes = item.mid(1, item.size() - 2).toLatin1();
            } else if (item.contains(u':')) {
                const QString kind = item.section(u':', 0, 0);
                // Base 0 lets the value be written in decimal, as 0x hex or with a leading 0 as
                // octal.
                const quint64 value = item.section(u':', 1).toULongLong(&ok, 0);
                const int width = kind == u"u8" ? 1 : kind == u"u16" ? 2 : kind == u"u32" ? 4 : 0;
                if (!ok || width == 0)
                    return fail(QStringLiteral("bad item ") + item);
                // Least significant byte first, and bits above the width are dropped: u16:0x12345
                // gives 45 23.
                for (int i = 0; i < width; ++i)
                    bytes.append(char(value >> (8 * i)));
            } else {
                const int value = item.toInt(&ok, 16);
                if (!ok || item.size() != 2)
                    return fail(QStringLiteral("bad byte ") + item);
                bytes.append(char(value));
            }
            // Checked before anything is written, so an item that passes the end leaves the image
            // as it was.
            if (at + bytes.size() > image.size())
                return fail(QStringLiteral("past the end of ") + current);
            image.replace(at, bytes.size(), bytes);
            // Items follow each other: "10: u16:1 ff" puts 01 00 at 0x10 and ff at 0x12.
            at += bytes.size();
        }
    }
    return images;
}

// The first difference between two images, as a readable line; empty when they are equal.
inline QString firstDifference(const QByteArray& actual, const QByteArray& expected) {
    // Bytes are compared up to the shorter length first, so a difference inside that prefix is
    // reported before any difference in size.
    const qsizetype n = qMin(actual.size(), expected.size());
    for (qsizetype i = 0; i < n; ++i) {
        // The message gives the offset in at least four hex digits and up to eight bytes of each
        // image from there on.
        if (actual[i] != expected[i])
            return QStringLiteral("first difference at 0x%1: got %2, expected %3")
                .arg(i, 4, 16, QLatin1Char('0'))
                .arg(QString::fromLatin1(actual.mid(i, 8).toHex(' ')),
                     QString::fromLatin1(expected.mid(i, 8).toHex(' ')));
    }
    // Reached only when one image is a prefix of the other, e.g. "size 2047, expected 2048".
    if (actual.size() != expected.size())
        return QStringLiteral("size %1, expected %2").arg(actual.size()).arg(expected.size());
    return {};
}

// Sets the file system's immutable flag on `path` for the guard's life: not even root may then
// change what is there. Not every file system or container allows it; ok() says whether it took.
class Immutable {
public:
    explicit Immutable(const QString& path)
        : m_path(QFile::encodeName(path)) {
        // m_ok records whether the flag was set, so the destructor clears only a flag this guard
        // set itself.
        m_ok = setFlag(true);
    }
    ~Immutable() {
        if (m_ok)
            setFlag(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool ok() const { return m_ok; }

private:
    // Windows has no such flag: ok() stays false and the tests that need it skip.
    bool setFlag(bool on) {
#ifndef Q_OS_LINUX
        Q_UNUSED(on);
        return false;
#else
        // Read-only access is enough for both ioctl calls; O_NONBLOCK keeps the open from waiting
        // when the path is a FIFO.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            // Only the immutable bit changes; every other flag read back is written again as it
            // was.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
#endif
    }

    QByteArray m_path;
    bool m_ok = false;
};

} // namespace ImageTest
