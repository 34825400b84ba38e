// SPDX-License-Identifier: MIT
#include "app/AppState.h"
#include "app/Configurations.h"
#include "common/FileError.h"
#include "language/TextCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestConfigurations : public QObject {
    Q_OBJECT

    // Every path below `root`, to see that a refused name created nothing anywhere.
    static QStringList tree(const QString& root) {
        QStringList out;
        // Hidden entries are included so that a dot file left behind shows, and Subdirectories so
        // that anything created deeper shows too.
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        // Sorted, so that two snapshots compare equal whatever order the iterator walks in.
        out.sort();
        return out;
    }

    // The text index of the refusal createConfiguration reports for `name`; 0 when it creates the folder.
    static int refusalOf(const QString& projects, const QString& name) {
        TextCatalogue texts;
        // The default texts must be built first: a refusal is told apart only by comparing its
        // message with these texts.
        texts.Build_Default_Texts();
        try {
            Configurations::createConfiguration(projects, name, texts);
        } catch (const FileError& e) {
            // Each candidate text is compared with the exception's message; the first one that
            // matches gives the index returned.
            for (int index :
                 {Configurations::TextNameRefused, Configurations::TextFolderExists, Configurations::TextNameEmpty}) {
                if (e.message() == texts.Text(index))
                    return index;
            }
            // A FileError with any other message gives -1, which fails every row of refusals,
            // since each expects one of the catalogue's indexes.
            return -1;
        }
        // Reached only when nothing was thrown; an exception other than FileError is not caught
        // here and fails the test.
        return 0;
    }

private Q_SLOTS:
    void create() {
        QTemporaryDir dir;
        const QString projects = dir.filePath(QStringLiteral("PROJECTS"));
        QVERIFY(QDir().mkpath(projects));
        QCOMPARE(refusalOf(projects, QStringLiteral("Alpha")), 0);
        // Creation makes the configuration's folder and a bin folder inside it.
        QVERIFY(QFileInfo(projects + QStringLiteral("/Alpha/bin")).isDir());
        // Only the empty bin folder: no file is copied into a new configuration.
        QCOMPARE(tree(projects + QStringLiteral("/Alpha")), QStringList{projects + QStringLiteral("/Alpha/bin")});
    }

    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("text");
        QTest::newRow("empty") << QString() << 107;
        QTest::newRow("existing folder") << QStringLiteral("Existing") << 106;
        // A plain file already holding the name gets the same refusal as a bad name, not the text
        // for an existing folder.
        QTest::newRow("file of that name") << QStringLiteral("plain.txt") << 105;
        // Names that would leave PROJECTS or reach a folder other than a new one directly beneath it.
        QTest::newRow("slash") << QStringLiteral("a/b") << 105;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << 105;
        QTest::newRow("dot") << QStringLiteral(".") << 105;
        QTest::newRow("dot dot") << QStringLiteral("..") << 105;
        QTest::newRow("absolute") << QStringLiteral("/abs") << 105;
        QTest::newRow("climbing") << QStringLiteral("../outside") << 105;
        // Refused even though "Fresh" does not exist yet, so a separator anywhere in the name is
        // enough.
        QTest::newRow("trailing slash") << QStringLiteral("Fresh/") << 105;
        // Would create a folder inside an existing configuration rather than a new one beneath
        // PROJECTS.
        QTest::newRow("into existing") << QStringLiteral("Existing/inner") << 105;
        // Names the file system takes but that would not come back from the settings file after a restart.
        QTest::newRow("line feed") << QStringLiteral("Alpha\n") << 105;
        QTest::newRow("carriage return") << QStringLiteral("Al\rpha") << 105;
        QTest::newRow("U+0001") << QStringLiteral("\u0001Alpha") << 105;
        QTest::newRow("tab") << QStringLiteral("Al\tpha") << 105;
        QTest::newRow("DEL") << QStringLiteral("Alpha\u007f") << 105;
        // Appended as a QChar because a string literal cannot hold a lone surrogate.
        QTest::newRow("unpaired surrogate") << QStringLiteral("Alpha") + QChar(0xD800) << 105;
        QTest::newRow("U+FFFE") << QStringLiteral("Alpha") + QChar(0xFFFE) << 105;
        // Names Windows would silently change or refuse: a configuration made here must open there.
        QTest::newRow("trailing blanks") << QStringLiteral("Alpha  ") << 105;
        QTest::newRow("trailing dots") << QStringLiteral("v1.2...") << 105;
        QTest::newRow("three dots") << QStringLiteral("...") << 105;
        QTest::newRow("CON") << QStringLiteral("CON") << 105;
        QTest::newRow("nul lower case") << QStringLiteral("nul") << 105;
        // Device names are refused whatever their case and even with an extension; COM0 and COM10
        // in nameUsedAsTyped are accepted, so only the names themselves count.
        QTest::newRow("device with extension") << QStringLiteral("Com1.xml") << 105;
        QTest::newRow("LPT9") << QStringLiteral("LPT9") << 105;
        QTest::newRow("colon") << QStringLiteral("Plant:3") << 105;
        QTest::newRow("question mark") << QStringLiteral("Plant?") << 105;
        QTest::newRow("quote") << QStringLiteral("\"Plant\"") << 105;
    }

    void refusals() {
        QFETCH(QString, name);
        QFETCH(int, text);
        QTemporaryDir dir;
        const QString projects = dir.filePath(QStringLiteral("PROJECTS"));
        QVERIFY(QDir().mkpath(projects + QStringLiteral("/Existing")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("abs"))));
        QFile file(projects + QStringLiteral("/plain.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The snapshot covers the whole temporary folder, not only PROJECTS, so that a name
        // climbing out of PROJECTS and creating something beside it is caught.
        const QStringList before = tree(dir.path());

        QCOMPARE(refusalOf(projects, name), text);
        // Every refusal leaves the tree exactly as before: no partial folder and no bin.
        QCOMPARE(tree(dir.path()), before);
    }

    void refusedByFileSystem() {
        QTemporaryDir dir;
        // PROJECTS is missing: one level is created, so the configuration's folder is refused.
        const QString projects = dir.filePath(QStringLiteral("PROJECTS"));
        QCOMPARE(refusalOf(projects, QStringLiteral("Alpha")), 105);
        // The refusal also undoes nothing it did not do: PROJECTS itself is not created along the
        // way.
        QVERIFY(!QFileInfo::exists(projects));
    }

    void nameUsedAsTyped_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("leading blank") << QStringLiteral(" Beta");
        QTest::newRow("dots inside") << QStringLiteral("v1.2.3");
        QTest::newRow("leading dot") << QStringLiteral(".hidden");
        QTest::newRow("non-ASCII") << QStringLiteral("K\u00fchlhaus \u2116 3");
        // Only the device names themselves are reserved.
        QTest::newRow("device name inside") << QStringLiteral("CONSOLE");
        QTest::newRow("COM0") << QStringLiteral("COM0");
        QTest::newRow("COM10") << QStringLiteral("COM10");
    }

    void nameUsedAsTyped() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The temporary folder itself serves as the projects folder here.
        QCOMPARE(refusalOf(dir.path(), name), 0);
        // The listing gives the name back unchanged: no trimming, case change or other rewriting
        // of what was typed.
        QCOMPARE(Configurations::listConfigurations(dir.path()), QStringList{name});
    }

    void listing() {
        QTemporaryDir dir;
        const QString projects = dir.filePath(QStringLiteral("PROJECTS"));
        // "Alpha/bin" and "Alpha/nested" only add folders below Alpha; "Empty by hand" has no bin
        // folder and is still listed, so any folder directly beneath PROJECTS counts.
        for (const char* sub : {"Alpha", "beta", "Empty by hand", "Alpha/bin", "Alpha/nested"})
            QVERIFY(QDir().mkpath(projects + QLatin1Char('/') + QLatin1String(sub)));
        QFile file(projects + QStringLiteral("/notes.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        const QStringList names = Configurations::listConfigurations(projects);
        // Compared as sets because the test does not fix the order; the size check then rules out
        // a name listed twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()),
                 (QSet<QString>{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Empty by hand")}));
        QCOMPARE(names.size(), 3);
        // A missing projects folder gives an empty list rather than an error.
        QVERIFY(Configurations::listConfigurations(dir.filePath(QStringLiteral("missing"))).isEmpty());
    }

    void search_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("snc");
        QTest::addColumn<int>("position");
        const QStringList ab{QStringLiteral("alpha"), QStringLiteral("Beta")};
        // Matching is of whole names and ignores case; with snc "Alpha" the first entry "alpha"
        // matches, so 0 is returned.
        QTest::newRow("other case") << ab << QStringLiteral("Alpha") << 0;
        QTest::newRow("exact") << ab << QStringLiteral("Beta") << 1;
        QTest::newRow("upper") << ab << QStringLiteral("BETA") << 1;
        QTest::newRow("absent") << ab << QStringLiteral("Gamma") << -1;
        QTest::newRow("prefix is no match") << ab << QStringLiteral("alph") << -1;
        QTest::newRow("nothing active") << ab << QString() << -1;
        QTest::newRow("empty list") << QStringList() << QStringLiteral("alpha") << -1;
        QTest::newRow("first match wins")
            << QStringList{QStringLiteral("x"), QStringLiteral("ALPHA"), QStringLiteral("alpha")}
            << QStringLiteral("Alpha") << 1;
        // Only ASCII letters are folded: "é" and "É" do not match.
        QTest::newRow("ASCII letters only")
            << QStringList{QStringLiteral("\u00e9t\u00e9")} << QStringLiteral("\u00c9T\u00c9") << -1;
        // '[' and '{' differ by the same 0x20 as 'A' and 'a', so this row shows that folding is
        // limited to letters.
        QTest::newRow("non-letters exact") << QStringList{QStringLiteral("a[1]")} << QStringLiteral("A{1}") << -1;
    }

    void search() {
        QFETCH(QStringList, names);
        QFETCH(QString, snc);
        QFETCH(int, position);
        QCOMPARE(Configurations::Search_Open_Conf(names, snc), position);
    }

    void activeConfiguration() {
        AppState s;
        s.setProgramFolder(QStringLiteral("/opt/tessaro"));
        // Before any activation there is no active folder name.
        QCOMPARE(Configurations::activeFolderName(s), QString());
        Configurations::activate(s, QStringLiteral("Alpha"));
        // The active path is ProgramFolder/PROJECTS/name, and each configuration file lies
        // directly in it.
        QCOMPARE(s.ActiveConfigPath, QStringLiteral("/opt/tessaro/PROJECTS/Alpha"));
        QCOMPARE(s.ParGenFile(), QStringLiteral("/opt/tessaro/PROJECTS/Alpha/ParGen.xml"));
        QCOMPARE(s.LoRaWANSetAccessFile(), QStringLiteral("/opt/tessaro/PROJECTS/Alpha/LoRaWAN_SetAccess.xml"));
        QCOMPARE(s.OPCUAServerFile(), QStringLiteral("/opt/tessaro/PROJECTS/Alpha/OPC_UA_Server.xml"));
        QCOMPARE(Configurations::activeFolderName(s), QStringLiteral("Alpha"));
        // Deactivation clears both the name and the path.
        Configurations::deactivate(s);
        QVERIFY(s.ActiveConfigName.isEmpty());
        QVERIFY(s.ActiveConfigPath.isEmpty());
        QCOMPARE(Configurations::activeFolderName(s), QString());
        // No configuration, no file: nothing may be read or written beside the folders.
        QCOMPARE(s.ParGenFile(), QString());
        QCOMPARE(s.OPCUAServerFile(), QString());
    }
};

QTEST_GUILESS_MAIN(TestConfigurations)
#include "tst_configurations.moc"
