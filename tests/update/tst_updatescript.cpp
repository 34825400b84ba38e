// SPDX-License-Identifier: MIT
#include "common/FileError.h"
#include "common/XmlTree.h"
#include "support/StandinUpdater.h"
#include "support/SystemTestUtil.h"
#include "support/TestFiles.h"
#include "update/UpdateScript.h"
#include "update/Updater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using TestSupport::StandinUpdater;
using UpdateScript::Input;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing script
// compares as empty instead of stopping the test here.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets permissions only when some are given; an empty set leaves what TestSupport::writeFile
// produced. It is nodiscard so every caller has to check the result, as each does inside QVERIFY.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions = {}) {
    return TestSupport::writeFile(path, data) && (!permissions || QFile::setPermissions(path, permissions));
}

// Owner read, write and execute: the mode for scripts that are run as programs, and the mode the
// program folder gets back after the read-only case.
const QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Every leaf of the tree as "path=text"; elements with children only give their path. Operations carry
// their position, so a missing or extra operation shows where it is.
void flatten(const Xml::Element& e, const QString& path, QStringList& out) {
    // A leaf gives "path=text", so two lists match only when every leaf text and the element order
    // match; e.g. Version under Flashvane yields "Flashvane/Version=" followed by its text.
    const QList<Xml::Element> children = e.children();
    if (children.isEmpty()) {
        out << path + QLatin1Char('=') + e.text();
        return;
    }
    out << path;
    // The counter restarts for each parent, so the third Operation under Operations becomes
    // ".../Operation[3]"; a dropped operation shifts every later index and shows in the diff.
    int operation = 0;
    for (const Xml::Element& c : children) {
        QString step = path + QLatin1Char('/') + c.name();
        if (c.name() == QLatin1String("Operation"))
            step += QStringLiteral("[%1]").arg(++operation);
        flatten(c, step, out);
    }
}

QStringList leaves(const QByteArray& xml) {
    QStringList out;
    // Compares structure and text rather than raw bytes; the exact byte form of the written script
    // is checked on its own in eachOption.
    const Xml::Element root = Xml::parseTree(xml, QStringLiteral("script")).rootElement();
    flatten(root, root.name(), out);
    return out;
}

// The hand-written script of `option` with the placeholders filled in.
QByteArray expected(const QString& fixture, const Input& in) {
    // The folder placeholders get a trailing native separator, so a fixture can join a file name
    // straight onto them; e.g. MASTER under /tmp/x becomes "/tmp/x/MASTER/" on Linux.
    const QString sep = QDir::separator();
    QString text = QString::fromUtf8(readAll(QStringLiteral(TESSARO_FIXTURES "/update/") + fixture));
    // Each replace works on the whole text in turn; @RB@ becomes "1" or "0" from readBack.
    text.replace(QStringLiteral("@IP@"), in.address)
        .replace(QStringLiteral("@RB@"), in.readBack ? QStringLiteral("1") : QStringLiteral("0"))
        .replace(QStringLiteral("@MASTER@"), QDir::toNativeSeparators(in.masterFolder) + sep)
        .replace(QStringLiteral("@CONFIG@"), QDir::toNativeSeparators(in.configPath) + sep)
        .replace(QStringLiteral("@SEP@"), sep);
    return text.toUtf8();
}

} // namespace

// All test functions share m_dir, so each call of Compile_XML_Parameter_New_Boot into it rewrites
// the same Flashvane.xml; rewriteReplacesTheWholeScript relies on this.
class TestUpdateScript : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The folders are only named inside m_dir, never created here. The default config name holds a
    // blank, so every script path carries one.
    Input input(int option, bool readBack, const QString& config = QStringLiteral("Plant 7")) const {
        Input in;
        in.address = QStringLiteral("192.168.2.205");
        in.option = option;
        in.readBack = readBack;
        in.masterFolder = m_dir.filePath(QStringLiteral("MASTER"));
        in.configPath = m_dir.filePath(QStringLiteral("PROJECTS/") + config);
        return in;
    }

private Q_SLOTS:
    // Options 0, 1 and 2 each have their own fixture and run with and without read-back; one
    // fixture serves both rows because @RB@ is filled from the row.
    void eachOption_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("readBack");
        QTest::addColumn<QString>("fixture");
        const QString both = QStringLiteral("script_firmware_configuration.xml");
        const QString firmware = QStringLiteral("script_firmware.xml");
        const QString configuration = QStringLiteral("script_configuration.xml");
        QTest::newRow("firmware + configuration, read back") << 0 << true << both;
        QTest::newRow("firmware + configuration, no read back") << 0 << false << both;
        QTest::newRow("firmware, read back") << 1 << true << firmware;
        QTest::newRow("firmware, no read back") << 1 << false << firmware;
        QTest::newRow("configuration, read back") << 2 << true << configuration;
        QTest::newRow("configuration, no read back") << 2 << false << configuration;
    }

    void eachOption() {
        QFETCH(int, option);
        QFETCH(bool, readBack);
        QFETCH(QString, fixture);
        const Input in = input(option, readBack);
        // Writes into m_dir; the result is then read by its fixed name Flashvane.xml.
        UpdateScript::Compile_XML_Parameter_New_Boot(m_dir.path(), in);
        const QByteArray written = readAll(m_dir.filePath(QStringLiteral("Flashvane.xml")));
        // On failure QCOMPARE shows the first differing leaf, and an operation is named by its
        // index.
        QCOMPARE(leaves(written), leaves(expected(fixture, in)));
        // No declaration, no indentation: the root is the first thing in the file.
        QVERIFY(written.startsWith("<Flashvane><Version>"));
        // Checked on the bytes because leaves() sees only structure and text, not layout.
        QVERIFY(!written.contains('\n'));
    }

    void rewriteReplacesTheWholeScript() {
        const Input first = input(0, true);
        // Differs from the first in option, read-back and config folder, so a leftover from the
        // first script cannot match the second's fixture.
        const Input second = input(1, false, QStringLiteral("Other"));
        UpdateScript::Compile_XML_Parameter_New_Boot(m_dir.path(), first);
        UpdateScript::Compile_XML_Parameter_New_Boot(m_dir.path(), second);
        // Equality with the firmware fixture for the second input shows that nothing of the first
        // build, such as its configuration operations or "Plant 7" paths, survives.
        QCOMPARE(leaves(readAll(UpdateScript::scriptPath(m_dir.path()))),
                 leaves(expected(QStringLiteral("script_firmware.xml"), second)));
    }

    // Values the code passes on without cleaning or checking: non-ASCII text, markup characters
    // that have to be escaped when written and come back intact, and an address that is no valid
    // IPv4 form.
    void pathsAndAddressAsTheyStand_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("address");
        QTest::newRow("non-ASCII folder") << QStringLiteral("Anlage Süd – 東京 €") << QStringLiteral("10.0.0.7");
        QTest::newRow("XML markup in the name") << QStringLiteral("a<b>&\"c\"") << QStringLiteral("10.0.0.7");
        QTest::newRow("address with blanks, unchecked") << QStringLiteral("Plant") << QStringLiteral(" 10. 0.0.x");
    }

    void pathsAndAddressAsTheyStand() {
        QFETCH(QString, config);
        QFETCH(QString, address);
        Input in = input(2, true, config);
        in.address = address;
        UpdateScript::Compile_XML_Parameter_New_Boot(m_dir.path(), in);
        // Reading back through the XML parser undoes escaping, so the ampersand and quotes in the
        // name compare as raw text.
        const Xml::Element root = Xml::loadExistingTree(UpdateScript::scriptPath(m_dir.path())).firstNodeAsRoot();
        QCOMPARE(root.childText(u"IP_Address_Dev").value_or(QString()), address);
        // With option 2 the first Operation names bank1.bin under the config's bin folder; with
        // option 0 it is the second, which is why pathsTheScriptCannotCarry takes nextSibling.
        const Xml::Element bank1 = root.firstChild(u"Operations").firstChild(u"Operation");
        QCOMPARE(bank1.childText(u"Ope_FileName").value_or(QString()),
                 QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("PROJECTS/") + config + "/bin/bank1.bin")));
    }

    // A character XML 1.0 cannot carry would be dropped from the path, naming another folder's images
    // ("PlantX" for "Plant\x01X"): the script is refused instead. A carriage return is carried.
    void pathsTheScriptCannotCarry_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("refused"); // the character named; empty: written
        // A refused character is named as "U+" and four uppercase hex digits, e.g. 0x1b gives
        // "U+001B".
        QTest::newRow("U+0001") << QStringLiteral("Plant\x01X") << QStringLiteral("U+0001");
        QTest::newRow("escape") << QStringLiteral("Plant\x1b[0m") << QStringLiteral("U+001B");
        // U+FFFE is a noncharacter outside XML's Char range; 0xD800 alone is a high surrogate with
        // no low half.
        QTest::newRow("U+FFFE") << QStringLiteral("Plant") + QChar(0xFFFE) << QStringLiteral("U+FFFE");
        QTest::newRow("lone surrogate") << QStringLiteral("Plant") + QChar(0xD800) << QStringLiteral("U+D800");
        QTest::newRow("carriage return") << QStringLiteral("Plant\rX") << QString();
        // A valid pair is one character above U+FFFF and is written like any other.
        QTest::newRow("surrogate pair") << QStringLiteral("Plant \U0001F600") << QString();
    }

    void pathsTheScriptCannotCarry() {
        QFETCH(QString, config);
        QFETCH(QString, refused);
        const Input in = input(0, true, config);
        // uncarriedCharacter gives the name of an offending character or nothing; value_or turns
        // nothing into the empty string that marks the written rows.
        QCOMPARE(UpdateScript::uncarriedCharacter(in.configPath).value_or(QString()), refused);
        if (!refused.isEmpty()) {
            // The same check also flags the master folder's path when it ends in U+0001.
            QVERIFY(UpdateScript::uncarriedCharacter(in.masterFolder + QChar(1)));
            try {
                // build must throw FileError rather than return bytes; QFAIL is reached only if
                // nothing was thrown.
                UpdateScript::build(in);
                QFAIL("a script naming another folder was built");
            } catch (const FileError& e) {
                QVERIFY2(e.message().contains(refused), qPrintable(e.message()));
            }
            return;
        }
        const QByteArray bytes = UpdateScript::build(in);
        const Xml::Element bank1 = Xml::parseTree(bytes, QStringLiteral("script"))
                                       .rootElement()
                                       .firstChild(u"Operations")
                                       .firstChild(u"Operation")
                                       .nextSibling();
        QCOMPARE(bank1.childText(u"Ope_FileName").value_or(QString()),
                 QDir::toNativeSeparators(in.configPath + QStringLiteral("/bin/bank1.bin")));
    }

    // The updater runs in the program folder, whatever the caller's working folder: one that opens its
    // script relative to it reads the script just written.
    void updaterRunsInTheProgramFolder() {
        // The program folder holds the updater and the fresh script; the other folder holds a
        // stale script of the same name, so reading the stale one would show the updater ran in
        // the caller's folder.
        QTemporaryDir program;
        QTemporaryDir elsewhere;
        const QString updater = Updater::updaterPath(program.path());
        QVERIFY(StandinUpdater()
                    .writeWorkingFolder(program.filePath(QStringLiteral("cwd.txt")))
                    .copy(QStringLiteral("Flashvane.xml"), program.filePath(QStringLiteral("read.txt")))
                    .installIn(program.path()));
        QVERIFY(TestSupport::writeFile(UpdateScript::scriptPath(program.path()), "<fresh/>"));
        QVERIFY(TestSupport::writeFile(elsewhere.filePath(QStringLiteral("Flashvane.xml")), "<stale/>"));
        // The working folder is restored right after run and before any check, so a failing
        // QCOMPARE cannot leave later tests in the wrong folder.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        LaunchRequest wait;
        // Timeout in milliseconds: one minute.
        wait.timeoutMs = 60000;
        const Updater::Outcome out = Updater::run(updater, wait);
        QDir::setCurrent(before);
        QCOMPARE(out.launch.state, LaunchResult::State::Ended);
        const QString cwd =
            QString::fromUtf8(TestSupport::readFile(program.filePath(QStringLiteral("cwd.txt")))).trimmed();
        // The working folder may be reported in resolved form, e.g. when the temp folder lies
        // behind a symbolic link, so both sides are canonical with forward slashes.
        QCOMPARE(QDir::fromNativeSeparators(cwd), QFileInfo(program.path()).canonicalFilePath());
        QCOMPARE(TestSupport::readFile(program.filePath(QStringLiteral("read.txt"))), QByteArray("<fresh/>"));
    }

    void relativeFoldersBecomeAbsolute() {
        Input in = input(0, true);
        // Relative forms as a user might enter them; every Operation's file name must come out
        // absolute.
        in.masterFolder = QStringLiteral("MASTER");
        in.configPath = QStringLiteral("PROJECTS/Plant");
        const Xml::Element ops =
            Xml::parseTree(UpdateScript::build(in), QStringLiteral("script")).rootElement().firstChild(u"Operations");
        for (const Xml::Element& op : ops.children()) {
            const QString name = op.childText(u"Ope_FileName").value_or(QString());
            // An empty name fails too, since QDir::isAbsolutePath is false for the empty string.
            QVERIFY2(QDir::isAbsolutePath(QDir::fromNativeSeparators(name)), qPrintable(name));
        }
    }

    void targetThatCannotBeWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only program folder") << QStringLiteral("read-only");
        QTest::newRow("a folder in the script's place") << QStringLiteral("folder");
        QTest::newRow("a FIFO in the script's place") << QStringLiteral("fifo");
    }

    void targetThatCannotBeWritten() {
        QFETCH(QString, kind);
        QTemporaryDir program;
        const QString script = UpdateScript::scriptPath(program.path());
        // Holds the dropped capability only in the read-only case; resetting it gives the
        // capability back.
        std::unique_ptr<SystemTest::DropCapability> noOverride;
        if (kind == QLatin1String("read-only")) {
#ifdef Q_OS_WIN
            QSKIP("Windows keeps no write permission on a folder: its read-only mark does not stop a new file");
#endif
            // An old script is written first so the case can show that the refused write leaves it
            // unchanged.
            QVERIFY(writeFile(script, "<old/>"));
            // Without the write bit on the folder, no file in it can be created or replaced.
            QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner));
            // Root writes anywhere; without this capability it meets the permission bits like anyone.
            noOverride = std::make_unique<SystemTest::DropCapability>(CAP_DAC_OVERRIDE);
            QVERIFY(noOverride->active());
        } else if (kind == QLatin1String("folder")) {
            // A folder under the script's name: opening it as a file for writing fails.
            QVERIFY(QDir().mkdir(script));
        } else {
#ifdef Q_OS_WIN
            QSKIP("Windows has no FIFOs in its file system");
#else
            // Opening a FIFO for writing blocks until a reader appears, so this case expects a
            // FileError rather than a wait.
            QCOMPARE(::mkfifo(QFile::encodeName(script).constData(), 0600), 0);
#endif
        }

        try {
            UpdateScript::Compile_XML_Parameter_New_Boot(program.path(), input(0, true));
            QFAIL("no error for an unwritable script");
        } catch (const FileError& e) {
            // The message has to name the script by its native path.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(script)), qPrintable(e.message()));
        }
        noOverride.reset();
        // The folder gets its write bit back so the QTemporaryDir can remove its contents.
        QFile::setPermissions(program.path(), Executable | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

        // Each kind must still stand unchanged after the failed write.
        const QFileInfo after(script);
        if (kind == QLatin1String("read-only"))
            QCOMPARE(readAll(script), QByteArray("<old/>"));
        else if (kind == QLatin1String("folder"))
            QVERIFY(after.isDir());
        else
            QVERIFY(after.exists() && !after.isFile() && !after.isDir()); // still the FIFO
    }

    // The updater's start: Windows programs go through wine outside Windows.
    void updaterCommand_data() {
        QTest::addColumn<QByteArray>("content"); // "standin": the stand-in, a program of this system
        QTest::addColumn<bool>("wineOnPath");
        QTest::addColumn<QString>("runs"); // "self", "wine" or "error"
        QTest::newRow("native program") << QByteArray("standin") << true << QStringLiteral("self");
        QTest::newRow("Windows program, wine on the path")
            << QByteArray("MZ\x90\0\3") << true << QStringLiteral("wine");
        QTest::newRow("Windows program, no wine") << QByteArray("MZ\x90\0\3") << false << QStringLiteral("error");
        // A missing file still runs as itself; reporting that it is absent is left to
        // Updater::run, as in updaterRun's "missing" row.
        QTest::newRow("missing file") << QByteArray() << false << QStringLiteral("self");
    }

    void updaterCommand() {
        QFETCH(QByteArray, content);
        QFETCH(bool, wineOnPath);
        QFETCH(QString, runs);
#ifdef Q_OS_WIN
        if (runs != QLatin1String("self"))
            QSKIP("Windows starts a Windows updater itself: wine is only looked for on other systems");
#endif
        QTemporaryDir program;
        QTemporaryDir bin;
        const QString updater = Updater::updaterPath(program.path());
        if (content == "standin")
            QVERIFY(StandinUpdater().installIn(program.path()));
        else if (!content.isEmpty())
            QVERIFY(writeFile(updater, content, Executable));
        const QString wine = bin.filePath(QStringLiteral("wine"));
        if (wineOnPath)
            QVERIFY(writeFile(wine, "#!/bin/sh\nexit 0\n", Executable));
        const QByteArray oldPath = qgetenv("PATH");
        // PATH holds only the bin folder, so a wine installed on the machine cannot be found; the
        // old PATH is back before any check.
        qputenv("PATH", QFile::encodeName(bin.path()));
        // command only chooses program and arguments; nothing is started.
        const Updater::Command c = Updater::command(updater);
        qputenv("PATH", oldPath);

        if (runs == QLatin1String("self")) {
            QCOMPARE(c.program, updater);
            QVERIFY(c.arguments.isEmpty());
        } else if (runs == QLatin1String("wine")) {
            QCOMPARE(c.program, wine);
            // A Windows program runs as wine, with the updater's path as its single argument.
            QCOMPARE(c.arguments, QStringList{updater});
        } else {
            // No program, and an error naming the Windows program, Wine and the updater's native
            // path.
            QVERIFY(c.program.isEmpty());
            QVERIFY2(c.error.contains(QStringLiteral("Windows program")) && c.error.contains(QStringLiteral("Wine")) &&
                         c.error.contains(QDir::toNativeSeparators(updater)),
                     qPrintable(c.error));
        }
    }

    void updaterRun_data() {
        QTest::addColumn<QString>("updater");   // "standin", "missing" or "not executable"
        QTest::addColumn<QString>("errorPart"); // empty: it ran
        QTest::addColumn<int>("exitCode");      // the stand-in's
        QTest::newRow("ends with 0") << "standin" << QString() << 0;
        // A nonzero exit is still a run that ended: the code comes back in exitCode, not as an
        // error.
        QTest::newRow("ends with 5") << "standin" << QString() << 5;
        QTest::newRow("missing") << "missing" << QStringLiteral("does not exist") << 0;
        QTest::newRow("not executable") << "not executable" << QStringLiteral("cannot be started") << 0;
    }

    void updaterRun() {
        QFETCH(QString, updater);
        QFETCH(QString, errorPart);
        QFETCH(int, exitCode);
#ifdef Q_OS_WIN
        if (updater == QLatin1String("not executable"))
            QSKIP("Windows has no execute permission to take away");
#endif
        QTemporaryDir program;
        const QString path = Updater::updaterPath(program.path());
        if (updater == QLatin1String("standin"))
            QVERIFY(StandinUpdater().exit(exitCode).installIn(program.path()));
        else if (updater == QLatin1String("not executable"))
            QVERIFY(writeFile(path, "#!/bin/sh\nexit 0\n", QFile::ReadOwner | QFile::WriteOwner));
        LaunchRequest wait;
        wait.timeoutMs = 60000;
        const Updater::Outcome out = Updater::run(path, wait);
        if (errorPart.isEmpty()) {
            QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
            QCOMPARE(out.launch.state, LaunchResult::State::Ended);
            QCOMPARE(out.launch.exitCode, exitCode);
        } else {
            // Neither failing row starts anything; the error names the native path and the reason.
            QCOMPARE(out.launch.state, LaunchResult::State::NotStarted);
            QVERIFY2(out.error.contains(QDir::toNativeSeparators(path)) && out.error.contains(errorPart),
                     qPrintable(out.error));
        }
    }
};

// QTEST_GUILESS_MAIN builds main on QCoreApplication; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestUpdateScript)
#include "tst_updatescript.moc"
