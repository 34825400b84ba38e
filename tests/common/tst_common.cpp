// SPDX-License-Identifier: MIT
#include "common/FileError.h"
#include "common/MessageService.h"
#include "common/ReadFile.h"
#include "common/SaveFile.h"
#include "common/TextFormat.h"
#include "common/Xml.h"
#include "common/XmlTree.h"
#include "support/AwkwardValues.h"
#include "support/NodeFiles.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamWriter>
#include <csignal>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace NodeFiles;
using TestSupport::missingFileReason;
using TestSupport::shown;
using TestSupport::writeFile;
// Reads a file back as raw bytes, so a test can compare exactly what a save or an output left on
// disk.
const auto contents = [](const QString& path) { return TestSupport::readFile(path); };

namespace {

// A device that accepts `limit` bytes and then refuses, like a full disk.
class FailDevice : public QBuffer {
public:
    // The limit is an absolute position in the buffer, not a count of calls: every write is
    // measured against how far the buffer has already been filled.
    explicit FailDevice(qint64 limit)
        : m_limit(limit) {}

protected:
    // Only the bytes that still fit below the limit are written, and their count is returned. For
    // example, with a limit of 4, a 10-byte write at position 0 stores 4 bytes and returns 4. The
    // next write at position 4 finds no room and returns -1 with the error text, which is how a
    // caller looping over short writes reaches the failure.
    qint64 writeData(const char* data, qint64 len) override {
        const qint64 room = m_limit - pos();
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        return QBuffer::writeData(data, qMin(len, room));
    }

private:
    qint64 m_limit;
};

// What stands in the place of a file in the table tests, made in `dir` under the name "target".
enum class Thing {
    // No entry is made, so the path is free.
    Nothing,
    Regular,
    Folder,
    Fifo,
    NullDevice,
    ZeroDevice,
    FullDevice,
    BlockDevice,
    LinkToRegular,
    LinkToFifo,
    // A link to "aside", which is never created, so the link dangles.
    LinkToNothing,
    // A sparse file one byte larger than Files::MaxReadSize, so it takes little real disk space.
    Oversized
};

// Builds the entry at dir/"target", using dir/"aside" as the link target where one is needed. It
// returns an empty string if any step fails, for example when the platform cannot make FIFOs,
// devices or links. Callers check for the empty result before testing anything.
QString make(Thing thing, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("target"));
    const QString aside = dir.filePath(QStringLiteral("aside"));
    bool ok = true;
    switch (thing) {
    case Thing::Nothing:
        break;
    case Thing::Regular:
        ok = writeFile(path, "old");
        break;
    case Thing::Folder:
        ok = QDir().mkdir(path);
        break;
    case Thing::Fifo:
        ok = makeFifo(path);
        break;
    case Thing::NullDevice:
        ok = makeCharDevice(path, Null);
        break;
    case Thing::ZeroDevice:
        ok = makeCharDevice(path, Zero);
        break;
    case Thing::FullDevice:
        ok = makeCharDevice(path, Full);
        break;
    case Thing::BlockDevice:
        ok = makeBlockDevice(path);
        break;
    case Thing::LinkToRegular:
        // With &&, a failure to create "aside" skips making the link and leaves ok false.
        ok = writeFile(aside, "old") && makeLink(aside, path);
        break;
    case Thing::LinkToFifo:
        ok = makeFifo(aside) && makeLink(aside, path);
        break;
    case Thing::LinkToNothing:
        ok = makeLink(aside, path);
        break;
    case Thing::Oversized:
        ok = makeSparseFile(path, Files::MaxReadSize + 1);
        break;
    }
    return ok ? path : QString();
}

// The message of the FileError `f` throws; empty when it throws none.
template <typename F> QString errorOf(F f) {
    try {
        f();
    } catch (const FileError& e) {
        // An empty message is replaced by a marker, so that a throw with no text is never mistaken
        // for no throw at all.
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return QString();
}

Xml::Tree parse(const QByteArray& xml) {
    // The fixed name "test.xml" is what the XML error messages in the tests below are matched
    // against.
    return Xml::parseTree(xml, QStringLiteral("test.xml"));
}

// <R> with `count` attributes a0="0" a1="1" ...
QByteArray manyAttributes(int count) {
    // For example, a count of 2 gives <R a0="0" a1="1"/>. The whole tag stays on one line, which
    // matters for the line numbers that the attribute limit reports.
    QByteArray xml = "<R";
    for (int i = 0; i < count; ++i)
        xml += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
    return xml + "/>";
}

} // namespace

// Lets Thing be used as a QTest data column.
Q_DECLARE_METATYPE(Thing)

class TestCommon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- saving ----

    void saveReplacesWholeFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xml"));
        QString error;
        // The save is done twice, so the second one must replace an existing file rather than
        // create a new one.
        QVERIFY(saveFileAtomically(path, "first", &error));
        QVERIFY(saveFileAtomically(path, "second", &error));
        QCOMPARE(contents(path), QByteArray("second"));
        // Hidden entries are listed too, so a leftover dot-named temporary file from the save
        // would make this comparison fail.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"a.xml"});
    }

    // Only a regular file, or a path where nothing is, may be replaced; everything else stays as it was.
    void saveTargets_data() {
        QTest::addColumn<Thing>("thing");
        // A non-empty reason must appear in the error text. kindAfter is what kindOf must report
        // once the save has been tried, whether it succeeded or not.
        QTest::addColumn<QString>("reason"); // empty: the save succeeds
        QTest::addColumn<QString>("kindAfter");
        QTest::newRow("nothing yet") << Thing::Nothing << QString() << "file";
        QTest::newRow("regular file") << Thing::Regular << QString() << "file";
        QTest::newRow("link to a regular file") << Thing::LinkToRegular << QString() << "link";
        QTest::newRow("link to nothing") << Thing::LinkToNothing << QString() << "link";
        QTest::newRow("folder") << Thing::Folder << "it is a folder"
                                << "dir";
        QTest::newRow("FIFO") << Thing::Fifo << "not a regular file"
                              << "fifo";
        QTest::newRow("character device") << Thing::NullDevice << "not a regular file"
                                          << "char";
        QTest::newRow("block device") << Thing::BlockDevice << "not a regular file"
                                      << "block";
        QTest::newRow("link to a FIFO") << Thing::LinkToFifo << "not a regular file"
                                        << "link";
    }
    void saveTargets() {
        QFETCH(Thing, thing);
        QFETCH(QString, reason);
        QFETCH(QString, kindAfter);
        QTemporaryDir dir;
        const QString path = make(thing, dir);
        VERIFY_MADE(!path.isEmpty());

        QString error;
        // The kind is checked on both paths, so a refused save must not have turned the entry into
        // a regular file, and a link that was saved through must still be a link.
        const bool saved = saveFileAtomically(path, "new", &error);
        QCOMPARE(kindOf(path), kindAfter);
        if (reason.isEmpty()) {
            QVERIFY2(saved, qPrintable(error));
            // A link stays a link; the file it points at holds the new bytes.
            QCOMPARE(contents(path), QByteArray("new"));
        } else {
            QVERIFY(!saved);
            // Each refusal message starts with the same prefix, naming the path as shown() formats
            // it, then gives the reason after ": ".
            QVERIFY2(error.startsWith("Cannot write the file " + shown(path) + ": ") && error.contains(reason),
                     qPrintable(error));
            // The FIFO the link points at is still a FIFO, so the save neither replaced the link's
            // target nor wrote into it.
            if (thing == Thing::LinkToFifo)
                QCOMPARE(kindOf(dir.filePath(QStringLiteral("aside"))), QStringLiteral("fifo"));
            // A refused save into a folder must not leave anything inside that folder.
            if (thing == Thing::Folder)
                QVERIFY(QDir(path).isEmpty());
        }
        if (!reason.isEmpty())
            QCOMPARE(errorOf([&] { saveFileOrThrow(path, "new"); }), error);
    }

    // Every failure names the file and the system's reason, and the old file stays whole.
    void saveFailureReasons() {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        // The parent folder "sub" does not exist, so even the temporary file cannot be created.
        const QString missingFolder = dir.filePath(QStringLiteral("sub/a.xml"));
        QString error;
        QVERIFY(!saveFileAtomically(missingFolder, "data", &error));
        // Here the expected message names the raw path, without shown().
        QCOMPARE(error, "Cannot write the file " + missingFolder + ": No such file or directory");

        // The write fails half-way: a file size limit holds for root too.
        const QString path = dir.filePath(QStringLiteral("b.xml"));
        QVERIFY(saveFileAtomically(path, "old", &error));
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, going past the size limit makes the write fail with EFBIG instead
        // of killing the test process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, to 64 bytes, so a 100000-byte write fails part of the
        // way through. The hard limit is kept, so the saved limit can be restored.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = saveFileAtomically(path, QByteArray(100000, 'x'), &error);
        // Both the limit and the signal handler are restored before any check, because a failing
        // QVERIFY returns from the function at once and would otherwise leave them in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!written);
        QCOMPARE(error, "Cannot write the file " + path + ": File too large");
        // The failed write must leave the old contents in place and no temporary file beside it.
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"b.xml"});
#else
        QSKIP("Windows has no file size limit (RLIMIT_FSIZE) that makes a write fail half-way");
#endif
    }

    void writeAllReportsShortWrite() {
        // With room for 4 bytes, a 10-byte writeAll gets a short write and then -1. It must report
        // the device's own error string.
        FailDevice dev(4);
        QVERIFY(dev.open(QIODevice::WriteOnly));
        QString error;
        QVERIFY(!writeAll(dev, "0123456789", &error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
    }

    // A command's output: a device or a pipe is written to as it is, never replaced.
    void outputTargets_data() {
        QTest::addColumn<Thing>("thing");
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::addColumn<QString>("kindAfter");
        QTest::newRow("new file") << Thing::Nothing << QString() << "file";
        QTest::newRow("regular file") << Thing::Regular << QString() << "file";
        QTest::newRow("link to a regular file") << Thing::LinkToRegular << QString() << "link";
        QTest::newRow("null device") << Thing::NullDevice << QString() << "char";
        // Writing to the full device fails with ENOSPC, and that system reason must appear in the
        // message.
        QTest::newRow("full device") << Thing::FullDevice << "No space left on device"
                                     << "char";
        QTest::newRow("block device") << Thing::BlockDevice << "disk device"
                                      << "block";
        QTest::newRow("folder") << Thing::Folder << "it is a folder"
                                << "dir";
    }
    void outputTargets() {
        QFETCH(Thing, thing);
        QFETCH(QString, reason);
        QFETCH(QString, kindAfter);
        QTemporaryDir dir;
        const QString path = make(thing, dir);
        VERIFY_MADE(!path.isEmpty());
        const QString error = errorOf([&] { writeOutputOrThrow(path, "new"); });
        QCOMPARE(kindOf(path), kindAfter);
        if (reason.isEmpty()) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // A character device is not read back, since what was written to the null device
            // cannot be read again.
            if (kindAfter != QLatin1String("char"))
                QCOMPARE(contents(path), QByteArray("new"));
        } else {
            QVERIFY2(error.startsWith("Cannot write the file " + shown(path) + ": ") && error.contains(reason),
                     qPrintable(error));
        }
    }

    void outputIntoFifo() {
#ifndef Q_OS_UNIX
        QSKIP("Windows has no FIFOs that a test can make in a folder");
#else
        QTemporaryDir dir;
        const QString path = make(Thing::Fifo, dir);
        VERIFY_MADE(!path.isEmpty());
        // The reading end, opened first so that the writer's open does not wait.
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        const QString error = errorOf([&] { writeOutputOrThrow(path, "through the pipe"); });
        char buffer[64] = {};
        // One read of up to 64 bytes is enough, because the 16-byte message is already in the pipe
        // once the writer has returned.
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        ::close(reader);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(QByteArray(buffer, int(n)), QByteArray("through the pipe"));
        // Writing through a FIFO must leave it a FIFO rather than replace it with a file.
        QCOMPARE(kindOf(path), QStringLiteral("fifo"));
#endif
    }

    // ---- reading ----

    // Refused at once, without blocking on a pipe or reading a device, and with the reason.
    void readRefusals_data() {
        QTest::addColumn<Thing>("thing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing") << Thing::Nothing << missingFileReason();
        QTest::newRow("link to nothing") << Thing::LinkToNothing << missingFileReason();
        QTest::newRow("folder") << Thing::Folder << "it is a folder";
        QTest::newRow("FIFO") << Thing::Fifo << "not a regular file";
        QTest::newRow("link to a FIFO") << Thing::LinkToFifo << "not a regular file";
        QTest::newRow("endless device") << Thing::ZeroDevice << "not a regular file";
        QTest::newRow("block device") << Thing::BlockDevice << "not a regular file";
        // Oversized is MaxReadSize + 1 bytes, so this message implies that the limit prints as
        // 16777216.
        QTest::newRow("one byte too large") << Thing::Oversized << "larger than 16777216 bytes";
    }
    void readRefusals() {
        QFETCH(Thing, thing);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = make(thing, dir);
        VERIFY_MADE(!path.isEmpty());
        const QString error = errorOf([&] { Files::readRegularFile(path); });
        QVERIFY2(error.startsWith("Cannot read the file " + shown(path) + ": ") && error.contains(reason),
                 qPrintable(error));
        if (thing == Thing::Nothing) {
            // For a missing file, the IfExists variant returns no value instead of throwing. A
            // path that continues below a regular file counts as missing too.
            QVERIFY(!Files::readRegularFileIfExists(path).has_value());
            QVERIFY(writeFile(path, "a file, not a folder"));
            QVERIFY(!Files::readRegularFileIfExists(path + QStringLiteral("/below")).has_value());
        } else {
            // Every other refusal still throws, with the same message as readRegularFile.
            QCOMPARE(errorOf([&] { Files::readRegularFileIfExists(path); }), error);
        }
    }

    void readWithinLimit() {
        QTemporaryDir dir;
        // Going through a link checks that reading follows it to the regular file behind it.
        QString path = make(Thing::LinkToRegular, dir);
        if (path.isEmpty()) // Windows: no symbolic link that a test can make; the file itself then
            path = make(Thing::Regular, dir);
        QCOMPARE(Files::readRegularFile(path), QByteArray("old"));
        // The size limit is inclusive: a 3-byte file reads with a limit of 3 and is refused with a
        // limit of 2.
        QCOMPARE(Files::readRegularFile(path, 3), QByteArray("old"));
        QVERIFY(errorOf([&] { Files::readRegularFile(path, 2); }).contains("larger than 2 bytes"));

        const QString largest = dir.filePath(QStringLiteral("largest"));
        // A sparse file of exactly MaxReadSize bytes must still be read, which pins the default
        // limit as inclusive too.
        QVERIFY(makeSparseFile(largest, Files::MaxReadSize));
        QCOMPARE(Files::readRegularFile(largest).size(), Files::MaxReadSize);
    }

    void plainNames_data() {
        // An accepted name is non-empty, is neither "." nor "..", and has no slash, no backslash,
        // no C0, DEL or C1 control, no unpaired surrogate and no U+FFFE. Blanks, dots and
        // characters outside Latin are accepted.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("word") << "English" << true;
        QTest::newRow("blanks and dots") << " v1.2 ... " << true;
        QTest::newRow("non-Latin") << "\u65e5\u672c\u8a9e \U0001F600" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("climbing") << "../../outside/evil" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("absolute") << "/etc" << false;
        QTest::newRow("line feed") << "a\nb" << false;
        QTest::newRow("carriage return") << "a\rb" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("U+0001") << "a\u0001b" << false;
        QTest::newRow("DEL") << "a\u007fb" << false;
        QTest::newRow("C1 control") << "a\u0085b" << false;
        QTest::newRow("unpaired surrogate") << QStringLiteral("a") + QChar(0xD800) << false;
        QTest::newRow("U+FFFE") << QStringLiteral("a") + QChar(0xFFFE) << false;
    }
    void plainNames() {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(Files::isPlainName(name), plain);
    }

    void windowsDeviceNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("device");
        for (const char* d :
             {"CON", "prn", "Aux", "NUL", "COM1", "com9", "LPT1", "lpt9", "NUL.txt", "con.lng", "NUL .x", "CON "})
            QTest::newRow(d) << QString::fromLatin1(d) << true;
        // COM and LPT need one digit from 1 to 9, and the device name must be the whole part
        // before the first dot. So COM0, COM10, A.CON and .NUL are ordinary names.
        for (const char* n : {"CONSOLE", "NULL", "COM0", "COM10", "LPT", "xCON", "A.CON", ".NUL", "Plant3"})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
    }

    void windowsDeviceNames() {
        QFETCH(QString, name);
        QFETCH(bool, device);
        QCOMPARE(Files::isWindowsDeviceName(name), device);
    }

    // Windows takes a device name for the device in any folder: never read, never replaced by a save,
    // written as it is by an output ("--output NUL" as "> NUL").
    void windowsDevicesInAFolder() {
#ifdef Q_OS_WIN
        QTemporaryDir dir;
        // Each name is joined to a real temporary folder, yet the read must still see a device and
        // the save must still refuse it.
        for (const char* name : {"NUL", "nul.lng", "COM1"}) {
            const QString path = dir.filePath(QLatin1String(name));
            const QString readError = errorOf([&] { Files::readRegularFile(path); });
            QVERIFY2(readError.contains("not a regular file"), qPrintable(readError));
            QString saveError;
            QVERIFY(!saveFileAtomically(path, "data", &saveError));
            QVERIFY2(saveError.contains("it is a device"), qPrintable(saveError));
        }
        const QString output = errorOf([&] { writeOutputOrThrow(dir.filePath("NUL"), "to the null device"); });
        QVERIFY2(output.isEmpty(), qPrintable(output));
        // The write to NUL went to the device, so the folder stays empty: no file named NUL and no
        // temporary file was made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
#else
        QSKIP("only Windows takes these names for devices");
#endif
    }

    // A Windows error code comes with the system's text where it has one, and always with its number.
    void windowsReasons() {
        const QString denied = Files::windowsReason(5);
        // Code 5 must end with its number, written either bare or in parentheses.
        QVERIFY2(denied.endsWith("error 5") || denied.endsWith("(error 5)"), qPrintable(denied));
#ifdef Q_OS_WIN
        // On Windows the text must be longer than the bare "(error 5)" suffix plus two characters,
        // so the system's wording is present.
        QVERIFY2(denied.size() > QStringLiteral("(error 5)").size() + 2, qPrintable(denied));
#endif
        // The number must be written in decimal, so 0xDEAD appears as 57005.
        QVERIFY(Files::windowsReason(0xDEADu).endsWith(QStringLiteral("error 57005")) ||
                Files::windowsReason(0xDEADu).endsWith(QStringLiteral("(error 57005)")));
    }

    // ---- XML tree ----

    void firstNodeIsRoot_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("value");
        // Whitespace and a byte-order mark before the root do not count as the first node, and a
        // comment after the root does not disturb it.
        QTest::newRow("plain") << QByteArray("<Any><a>1</a></Any>") << "1";
        QTest::newRow("whitespace between") << QByteArray("<R>\n  <a>2</a>\n</R>") << "2";
        QTest::newRow("blanks before the root") << QByteArray("\r\n  <R><a>3</a></R>") << "3";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<R><a>4</a></R>") << "4";
        QTest::newRow("comment after the root") << QByteArray("<R><a>5</a></R><!--SW_VERSION = 1.001-->") << "5";
        // When a comment, declaration or processing instruction comes first, firstNodeAsRoot finds
        // no element there. childText then gives nothing, which value_or turns into the empty
        // string expected here.
        QTest::newRow("comment first") << QByteArray("<!-- c --><R><a>6</a></R>") << "";
        QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><R><a>7</a></R>") << "";
        QTest::newRow("instruction first") << QByteArray("<?style x?><R><a>8</a></R>") << "";
    }
    void firstNodeIsRoot() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, value);
        const Xml::Tree tree = parse(xml);
        QCOMPARE(tree.firstNodeAsRoot().childText(u"a").value_or(QString()), value);
        // rootElement skips whatever comes before the root, so the child is found on every row.
        QVERIFY(tree.rootElement().childText(u"a").has_value()); // the root, whatever stands before it
    }

    void textsAsWritten_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("text");
        // Text is kept as written, blanks included. A CR LF in the file becomes LF, as XML
        // line-end handling requires, while a CR written as a character reference survives.
        QTest::newRow("blanks only") << QByteArray("<R><a>   </a></R>") << "   ";
        QTest::newRow("line ends") << QByteArray("<R><a>\n x \n</a></R>") << "\n x \n";
        QTest::newRow("CR LF in the file") << QByteArray("<R><a>x\r\ny</a></R>") << "x\ny";
        QTest::newRow("character reference CR") << QByteArray("<R><a>x&#13;&#10;y</a></R>") << "x\r\ny";
        // Entity references, CDATA and character references are joined into a single string.
        QTest::newRow("entities and CDATA join") << QByteArray("<R><a>&lt;<![CDATA[ & ]]>&#x41;</a></R>") << "< & A";
        // Comments are dropped, and the text of nested elements is joined in document order.
        QTest::newRow("comment inside") << QByteArray("<R><a>x<!-- c -->y</a></R>") << "xy";
        QTest::newRow("nested text") << QByteArray("<R><a>1<b>2<c>3</c></b>4</a></R>") << "1234";
        QTest::newRow("empty") << QByteArray("<R><a/></R>") << "";
    }
    void textsAsWritten() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, text);
        QCOMPARE(parse(xml).firstNodeAsRoot().childText(u"a"), std::optional<QString>(text));
    }

    void lookups() {
        // The "text" between the elements is not a child element, so the root has four children.
        const Xml::Tree tree = parse("<R><row A=\"1\" B=\" \"/>text<other/><row A=\"2\"/><row/></R>");
        const Xml::Element root = tree.firstNodeAsRoot();
        QCOMPARE(root.name(), QStringLiteral("R"));
        const QList<Xml::Element> rows = root.children();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[1].name(), QStringLiteral("other"));
        QCOMPARE(rows[0].attribute(u"A"), std::optional<QString>("1"));
        // An attribute holding only a blank is present, which is distinct from a missing attribute
        // giving nullopt.
        QCOMPARE(rows[0].attribute(u"B"), std::optional<QString>(" "));
        QCOMPARE(rows[2].attribute(u"A"), std::optional<QString>("2"));
        QCOMPARE(rows[3].attribute(u"A"), std::nullopt);
        QCOMPARE(rows[0].attribute(u"Unknown"), std::nullopt);
        // A named nextSibling skips the <other> element between the two rows.
        QCOMPARE(root.firstChild(u"row").nextSibling(u"row").attribute(u"A"), std::optional<QString>("2"));
        // A null element answers everything with nothing.
        const Xml::Element none = root.firstChild(u"missing");
        QVERIFY(none.isNull());
        // A chain of calls on a null element stays null and ends in nullopt, so callers need no
        // check at each step.
        QCOMPARE(none.firstChild(u"x").childText(u"y"), std::nullopt);
        QCOMPARE(none.text(), QString());
    }

    // Nesting of any depth is read without recursion.
    void deepNesting() {
        const int depth = 200000;
        // 200000 nested <a> elements around a single x.
        const QByteArray xml = QByteArray("<a>").repeated(depth) + "x" + QByteArray("</a>").repeated(depth);
        const Xml::Tree tree = parse(xml);
        QCOMPARE(tree.firstNodeAsRoot().text(), QStringLiteral("x"));
        Xml::Element e = tree.firstNodeAsRoot();
        int levels = 0;
        // Walking down from the outermost <a> takes depth - 1 steps to reach the innermost one,
        // which holds only text and so has no first child.
        for (; !e.firstChild().isNull(); e = e.firstChild())
            ++levels;
        QCOMPARE(levels, depth - 1);
    }

    // Refused before the parser spends time or memory on it, with a message naming the file.
    void refusedMarkup_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message"); // empty: read
        const QString tooMany = QStringLiteral("line 1 has more than 256 attributes");
        // The limit is inclusive: 256 attributes are read and 257 are refused.
        QTest::newRow("256 attributes") << manyAttributes(256) << QString();
        QTest::newRow("257 attributes") << manyAttributes(257) << tooMany;
        QTest::newRow("100000 attributes") << manyAttributes(100000) << tooMany;
        QTest::newRow("on a later line") << "<R>\n<a/>\n" + manyAttributes(300) + "</R>"
                                         << QStringLiteral("line 3 has more than 256 attributes");
        // The test names show that only an '=' outside attribute values, text, comments, CDATA and
        // instructions counts toward the limit.
        QTest::newRow("'=' in values do not count")
            << "<R a=\"" + QByteArray(1000, '=') + "\" b='" + QByteArray(1000, '=') + "'/>" << QString();
        QTest::newRow("'=' in text, comments, CDATA and instructions do not count")
            << "<?pi " + QByteArray(300, '=') + "?><R>" + QByteArray(300, '=') + "<!--" + QByteArray(300, '=') +
                   "--><![CDATA[<a " + QByteArray(300, '=') + "]]></R>"
            << QString();
        QTest::newRow("document type") << QByteArray("<!DOCTYPE R><R/>")
                                       << QStringLiteral("document type declaration (line 1)");
        // Any document type declaration is refused. That holds before 100000 references to a
        // 4000-character entity could be expanded.
        QTest::newRow("entity expansion") << "<!DOCTYPE R [<!ENTITY e \"" + QByteArray(4000, 'a') + "\">]><R>" +
                                                 QByteArray("&e;").repeated(100000) + "</R>"
                                          << QStringLiteral("document type declaration");
        QTest::newRow("document type in a comment is a comment")
            << QByteArray("<R><!-- <!DOCTYPE R> --></R>") << QString();
    }
    void refusedMarkup() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        const QString error = errorOf([&] { parse(xml); });
        if (message.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.startsWith("Cannot read the file test.xml: ") && error.contains(message), qPrintable(error));
    }

    // In UTF-16 a byte of a character may look like a quote: the count works on characters.
    void attributesInUtf16() {
        // In UTF-16LE, U+2200 is stored as the bytes 00 22 and U+223C as 3C 22. A count that
        // worked on bytes would see false quotes and tag openings.
        QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        QString xml = QStringLiteral("<R");
        // 300 attributes, more than the 256 allowed, each holding the two awkward characters.
        for (int i = 0; i < 300; ++i)
            xml += QStringLiteral(" a%1=\"\u2200\u223c\"").arg(i); // U+2200 holds the byte of '"', U+223C of '<'
        xml += QStringLiteral("/>");
        const QString error = errorOf([&] { parse(toUtf16.encode(xml)); });
        QVERIFY2(error.contains("more than 256 attributes"), qPrintable(error));
        xml = QStringLiteral("<R a=\"\u2200\" b=\"\u223c\"><c>\u2200</c></R>");
        // A valid document with the same characters must still be read, with the value given back
        // unchanged.
        QCOMPARE(parse(toUtf16.encode(xml)).firstNodeAsRoot().attribute(u"b"), std::optional<QString>("\u223c"));
    }

    void brokenXml_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("where");
        QTest::newRow("unclosed") << QByteArray("<R><a></R>") << "line 1";
        QTest::newRow("empty") << QByteArray() << "line 1";
        QTest::newRow("on line 3") << QByteArray("<R>\n<a/>\n<b x=1/></R>") << "line 3";
        QTest::newRow("undeclared entity") << QByteArray("<R>&nbsp;</R>") << "line 1";
        QTest::newRow("two roots") << QByteArray("<R/><S/>") << "line 1";
    }
    void brokenXml() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, where);
        const QString error = errorOf([&] { parse(xml); });
        QVERIFY2(error.startsWith("The file test.xml is not valid XML: ") && error.contains(where), qPrintable(error));
    }

    void loadingFiles() {
        QTemporaryDir dir;
        // loadTree gives no value for a missing file, while loadExistingTree throws with the
        // system's reason for a missing file.
        QVERIFY(!Xml::loadTree(dir.filePath(QStringLiteral("none.xml"))).has_value());
        QVERIFY(errorOf([&] {
                    Xml::loadExistingTree(dir.filePath(QStringLiteral("none.xml")));
                }).contains(missingFileReason()));
        const QString good = dir.filePath(QStringLiteral("good.xml"));
        QVERIFY(writeFile(good, "<R><a>1</a></R>"));
        QCOMPARE(Xml::loadTree(good)->firstNodeAsRoot().childText(u"a"), std::optional<QString>("1"));
        const QString fifo = make(Thing::Fifo, dir);
        VERIFY_MADE(!fifo.isEmpty());
        // loadTree reads through the same check as readRegularFile, so a FIFO is refused rather
        // than waited on.
        QVERIFY(errorOf([&] { Xml::loadTree(fifo); }).contains("not a regular file"));
    }

    // ---- XML writing ----

    // Whatever a value holds, the document stays readable and gives back what XML can hold of it.
    void awkwardValues_data() {
        AwkwardValues::addRows();
    }
    void awkwardValues() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QByteArray out;
        QXmlStreamWriter w(&out);
        // The value is written both as an attribute and as element text. Both must come back as
        // the expected value, and xmlSafe must give that same string.
        Xml::prepareWriter(w);
        w.writeStartElement(QStringLiteral("R"));
        w.writeStartElement(QStringLiteral("e"));
        Xml::writeAttribute(w, QStringLiteral("v"), value);
        w.writeEndElement();
        Xml::writeTextElement(w, QStringLiteral("t"), value);
        w.writeEndElement();
        // checkWriter would throw here if the writer had failed on the value, which would fail the
        // test through errorOf's rethrow-free path being bypassed.
        Xml::checkWriter(w, QStringLiteral("test.xml"));

        const Xml::Element root = parse(out).firstNodeAsRoot();
        QCOMPARE(root.childText(u"t"), std::optional<QString>(expected));
        QCOMPARE(root.firstChild(u"e").attribute(u"v"), std::optional<QString>(expected));
        QCOMPARE(Xml::xmlSafe(value), expected);
    }

    // A writer that failed never reaches the disk: the check stops the save with the file's name.
    void failedWriterStopsTheSave() {
        QByteArray out;
        QXmlStreamWriter w(&out);
        // An unpaired surrogate in the text puts the writer into its error state, which the next
        // line confirms.
        w.writeTextElement(QStringLiteral("R"), QStringLiteral("a") + QChar(0xD800));
        QVERIFY(w.hasError());
        // The message names the file through shown() and says the file was left as it was.
        QCOMPARE(errorOf([&] { Xml::checkWriter(w, QStringLiteral("/x/Tessaro.xml")); }),
                 QStringLiteral("Cannot write the file ") + shown(QStringLiteral("/x/Tessaro.xml")) +
                     QStringLiteral(": a value holds a character that an XML file "
                                    "cannot hold; the file was left as it was"));
    }

    void recorderAnswersFromQueue() {
        MessageRecorder rec;
        // One queued answer of true serves q1. With the queue then empty, q2 is answered false.
        rec.setNextAnswer(true);
        QVERIFY(Messages::question(QStringLiteral("q1")));
        QVERIFY(!Messages::question(QStringLiteral("q2")));
        Messages::error(QStringLiteral("e"));
        // Questions and errors are both recorded, in the order they were asked.
        QCOMPARE(rec.texts(), QStringList({"q1", "q2", "e"}));
        QCOMPARE(rec.entries().last().icon, Messages::Icon::Error);
    }

    void textWithNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::addColumn<QString>("shown");
        // Each %d takes the next number in order.
        QTest::newRow("one") << "Payload Size must be between 1 and %d" << QList<qint64>{51}
                             << "Payload Size must be between 1 and 51";
        QTest::newRow("two, in order") << "Error in row %d: more than %d bytes" << QList<qint64>{3, 2000}
                                       << "Error in row 3: more than 2000 bytes";
        QTest::newRow("side by side") << "%d%d" << QList<qint64>{-1, 0} << "-10";
        // Leftover %d placeholders stay as written, and numbers with no placeholder are dropped.
        QTest::newRow("fewer numbers") << "%d and %d" << QList<qint64>{7} << "7 and %d";
        QTest::newRow("more numbers") << "row %d" << QList<qint64>{7, 8} << "row 7";
        QTest::newRow("none") << "no placeholder" << QList<qint64>{1} << "no placeholder";
        // A % that is not followed by d is kept as it is.
        QTest::newRow("a lone percent sign") << "100% %d" << QList<qint64>{7} << "100% 7";
    }

    void textWithNumbers() {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, numbers);
        QFETCH(QString, shown);
        QCOMPARE(TextFormat::withNumbers(text, numbers), shown);
    }
};

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
