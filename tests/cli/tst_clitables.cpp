// SPDX-License-Identifier: MIT
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using TestSupport::TempFolder;

namespace {

using Run = TestSupport::ProgramRun;

// Runs the built tool whose path comes from TESSARO_CLI and returns its ProgramRun, which holds
// the exit code and both captured output streams.
Run runCli(const QStringList& args) {
    return TestSupport::runProgram(QStringLiteral(TESSARO_CLI), args);
}

// Copies every plain file of the good fixture set into cfg/ under the temporary folder. It returns
// false at the first write that fails, so the caller's QVERIFY stops the test before any command
// runs. An empty fixture folder returns true with nothing copied.
bool copyGood(const TempFolder& to) {
    const QDir from(QStringLiteral(TESSARO_FIXTURES "/cli/good"));
    for (const QString& file : from.entryList(QDir::Files))
        if (!to.write("cfg/" + file, TestSupport::readFile(from.filePath(file))))
            return false;
    return true;
}

} // namespace

class TestCliTables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Out to a file and back: found unchanged, the file untouched; edited in between, written.
    void exportThenImport() {
        TempFolder folder;
        QVERIFY(copyGood(folder));
        // The configuration bytes before any command runs, kept to prove later that an import
        // finding no change leaves the file byte for byte the same.
        const QByteArray before = folder.read("cfg/LoRaWAN_SetAccess.xml");
        const Run out = runCli({"export", folder.path("cfg"), "--table", "uplink", "--output", folder.path("up.csv")});
        QCOMPARE(out.exitCode, 0);
        // With --output the table goes only to the file, so standard output must stay empty.
        QVERIFY(out.out.isEmpty());
        const QByteArray csv = folder.read("up.csv");
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                               "Enable,StartByte,NumByte,OnChange,OnCMD,OnTimer,Time,FPort,Mnemonic\r\n"));
        // Without --output the same bytes go to standard output, so both ways of exporting must
        // give identical content.
        QCOMPARE(runCli({"export", folder.path("cfg"), "--table", "uplink"}).out, csv);

        Run in = runCli({"import", folder.path("cfg"), "--table", "uplink", folder.path("up.csv")});
        QCOMPARE(in.exitCode, 0);
        // Importing the rows just exported finds nothing to change: the tool exits with 0 and says
        // so on standard error.
        QVERIFY2(in.err.contains("already holds these rows"), qPrintable(in.err));
        QCOMPARE(folder.read("cfg/LoRaWAN_SetAccess.xml"), before);

        QByteArray edited = csv;
        // The search includes the comma and the row's line end, so only a cell that ends a row and
        // holds exactly "meters" is changed.
        edited.replace(",meters\r\n", ",energy meters\r\n");
        QVERIFY(folder.write("up.csv", edited));
        in = runCli({"import", folder.path("cfg"), "--table", "uplink", folder.path("up.csv")});
        QCOMPARE(in.exitCode, 0);
        QVERIFY2(in.err.contains("line 2: warning: the rule's run (bytes 0 to 9) overlaps"), qPrintable(in.err));
        QVERIFY(in.err.endsWith("uplink table written\n"));
        QByteArray expected = before;
        // The expected file is the original with only this attribute changed, so any other rewrite
        // of the file fails the comparison.
        expected.replace("Mnemonic=\"meters\"", "Mnemonic=\"energy meters\"");
        if (expected.endsWith('\n'))
            expected.chop(1); // the fixture's last line end; the editor writes none
        QCOMPARE(folder.read("cfg/LoRaWAN_SetAccess.xml"), expected);
    }

    void importRefusesAndWritesNothing() {
        TempFolder folder;
        QVERIFY(copyGood(folder));
        const QByteArray before = folder.read("cfg/OPC_UA_Server.xml");
        // A header and three data rows; by the messages below, the rows holding -1 and 2000 are
        // refused and the row holding 0 is accepted.
        QVERIFY(folder.write("bad.csv", "Type,Position\r\nFloat,0\r\nFloat,-1\r\nFloat,2000\r\n"));
        const Run r = runCli({"import", folder.path("cfg"), "--table", "opcua", folder.path("bad.csv")});
        QCOMPARE(r.exitCode, 1);
        const QString file = folder.path("bad.csv");
        // Keeps only the error lines, so warnings and the closing summary line do not affect the
        // comparison.
        const QStringList errors = r.err.split(u'\n').filter(QStringLiteral(": error: "));
        QCOMPARE(errors, (QStringList{file + ", line 3: error: Error row 2!! Position Must be Between 0 and 2000",
                                      file + ", line 4: error: Error row 3!! Position Must be Between 0 and 2000"}));
        // One bad row refuses the whole import: the summary says nothing was written and the file
        // below is unchanged.
        QVERIFY(r.err.endsWith("\nnothing written\n"));
        QCOMPARE(folder.read("cfg/OPC_UA_Server.xml"), before);
    }

    // `check` warns about an active LoRaWAN key of zeros, not about a key the activation leaves unused.
    void checkWarnsAboutZeroKeys_data() {
        QTest::addColumn<QByteArray>("activation");
        QTest::addColumn<QByteArray>("zeroKey");
        QTest::addColumn<bool>("warned");
        // The fixture's ParGen.xml holds the ABP text; each row swaps in its own activation by
        // replacing that text.
        const QByteArray abp = "Activation by Personalization [ABP]";
        const QByteArray otaa = "Over-the-Air Activation [OTAA]";
        QTest::newRow("ABP network session key") << abp << QByteArray("LoRa_Network_Session_Key") << true;
        QTest::newRow("ABP application session key") << abp << QByteArray("LoRa_Application_Session_Key") << true;
        QTest::newRow("ABP, unused application key") << abp << QByteArray("LoRa_Application_Key") << false;
        QTest::newRow("OTAA application key") << otaa << QByteArray("LoRa_Application_Key") << true;
        QTest::newRow("OTAA, unused session key") << otaa << QByteArray("LoRa_Network_Session_Key") << false;
    }
    void checkWarnsAboutZeroKeys() {
        QFETCH(QByteArray, activation);
        QFETCH(QByteArray, zeroKey);
        QFETCH(bool, warned);
        TempFolder folder;
        QVERIFY(copyGood(folder));
        QByteArray parGen = folder.read("cfg/ParGen.xml");
        parGen.replace("Activation by Personalization [ABP]", activation);
        // Offset where the key's text starts: the index of the opening tag plus the name and its
        // two angle brackets. For "LoRa_Network_Session_Key" (24 characters) found at 100, the
        // text starts at 100 + 24 + 2 = 126.
        const qsizetype at = parGen.indexOf(QByteArray("<" + zeroKey + ">")) + zeroKey.size() + 2;
        const qsizetype end = parGen.indexOf(QByteArray("</" + zeroKey + ">"));
        // Replaces whatever the element held, of any length, with 32 '0' characters.
        parGen.replace(at, end - at, QByteArray(32, '0'));
        QVERIFY(folder.write("cfg/ParGen.xml", parGen));
        const Run r = runCli({"check", folder.path("cfg")});
        const QString line = "warning: ParGen.xml: " + QString::fromLatin1(zeroKey) +
                             " is all zeros: the device would use a key anyone can guess";
        // The warning must appear exactly when the row expects it, so rows whose key the
        // activation leaves unused prove its absence.
        QVERIFY2(r.out.contains(line.toUtf8()) == warned, r.out.constData());
    }

    void badArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Missing or unknown arguments are usage errors with exit 2; a folder that does not exist
        // passes argument parsing and fails later with exit 1.
        QTest::newRow("export: no table") << QStringList{"export", "."} << 2;
        QTest::newRow("export: unknown table") << QStringList{"export", ".", "--table", "rules"} << 2;
        QTest::newRow("import: no file") << QStringList{"import", ".", "--table", "opcua"} << 2;
        QTest::newRow("import: no such folder")
            << QStringList{"import", "/nonexistent-folder", "--table", "opcua", "x.csv"} << 1;
    }
    void badArguments() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, exitCode);
        // On every bad argument the tool reports on standard error alone.
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliTables)
#include "tst_clitables.moc"
