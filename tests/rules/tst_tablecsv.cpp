// SPDX-License-Identifier: MIT
#include "common/Csv.h"
#include "image/EditorChecks.h"
#include "language/TextCatalogue.h"
#include "rules/LoRaWANSetAccess.h"
#include "rules/OpcUaVariables.h"
#include "rules/TableCsv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTest>

using TableCsv::Table;
using TestSupport::TempFolder;

namespace {

// The UTF-8 byte-order mark that every export begins with; awkwardTextsSurvive strips these 3
// bytes.
const QByteArray Bom("\xEF\xBB\xBF");

// A copy of a fixture configuration folder.
bool copyFixture(const QString& fixture, const TempFolder& to) {
    // Only the .xml files of the fixture folder are copied, and the copy stops with false at the
    // first write that fails.
    const QDir from(QStringLiteral(TESSARO_FIXTURES "/") + fixture);
    for (const QString& file : from.entryList(QDir::Files)) {
        if (file.endsWith(QLatin1String(".xml")) && !to.write(file, TestSupport::readFile(from.filePath(file))))
            return false;
    }
    return true;
}

QString tableFile(Table t) {
    // Uplink and Downlink rules share one file, so both map to the LoRaWAN file.
    return t == Table::OpcUa ? QStringLiteral("OPC_UA_Server.xml") : QStringLiteral("LoRaWAN_SetAccess.xml");
}

// Turns problems into their "line N: error/warning: ..." texts, in order, for comparisons and
// failure messages.
QStringList lines(const QList<TableCsv::Problem>& problems) {
    QStringList out;
    for (const TableCsv::Problem& p : problems)
        out.append(TableCsv::describe(p));
    return out;
}

const TextCatalogue& defaults() {
    // Built once, on first use, and shared by every test through the static local.
    static const TextCatalogue texts = [] {
        TextCatalogue t;
        t.Build_Default_Texts();
        return t;
    }();
    return texts;
}

} // namespace

// Required so Table can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(TableCsv::Table)

class TestTableCsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Export then import leaves every fixture's files as they were, byte for byte: rows the editor's
    // check passes are found unchanged, rows it refuses are refused. Imported into an emptied table, the
    // rows give the file the editor writes for them.
    void roundTrip_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Table>("table");
        QTest::addColumn<bool>("passes");
        QTest::newRow("good uplink") << "cli/good" << Table::Uplink << true;
        QTest::newRow("good downlink") << "cli/good" << Table::Downlink << true;
        QTest::newRow("good opcua") << "cli/good" << Table::OpcUa << true;
        // The false rows are fixtures whose stored rules fail the editor's check, so the import
        // must refuse them.
        QTest::newRow("abp uplink, a rule out of range") << "image/lorawan_abp" << Table::Uplink << false;
        QTest::newRow("abp downlink") << "image/lorawan_abp" << Table::Downlink << true;
        QTest::newRow("otaa uplink, no payload size") << "image/lorawan_otaa" << Table::Uplink << false;
        QTest::newRow("opcua, a comment before the root") << "image/opcua" << Table::OpcUa << true;
        QTest::newRow("no files") << "image/no_files" << Table::OpcUa << true;
    }
    // The first import feeds the export back unchanged: it must report unchanged exactly when the
    // check passes, and it must never write. The second import runs after the table is altered,
    // and it must write what the editor itself would.
    void roundTrip() {
        QFETCH(QString, fixture);
        QFETCH(Table, table);
        QFETCH(bool, passes);
        TempFolder folder;
        QVERIFY(copyFixture(fixture, folder));
        const ConfigFiles files = ConfigFiles::inFolder(folder.path());
        const QByteArray original = folder.read(tableFile(table));

        const QByteArray csv = TableCsv::exportTable(files, table);
        // The export starts with the byte-order mark and the table's column names joined by
        // commas, ending in CRLF.
        QVERIFY(csv.startsWith(QByteArray(Bom + TableCsv::header(table).join(u',').toUtf8() + "\r\n")));
        const TableCsv::ImportResult same =
            TableCsv::importTable(files, table, csv, defaults(), editorChecker(defaults()));
        QCOMPARE(same.hasError(), !passes);
        QCOMPARE(same.unchanged, passes);
        QVERIFY(!same.written);
        QCOMPARE(folder.read(tableFile(table)), original);
        // The "no files" fixture has no table file, so there is nothing to alter and reimport.
        if (!passes || original.isEmpty())
            return;

        // What the editor writes for these rows.
        QByteArray editorWrites;
        if (table == Table::OpcUa) {
            editorWrites = OpcUaVariables::toXml(OpcUaVariables::load(files.opcUa).rows);
            // The table is replaced by a single different row so that the reimport has something
            // to change.
            OpcUaVariables::save(files.opcUa, {{true, "Byte", "0", "1", "other", "", ""}});
        } else {
            const LoRaWAN::RuleLists stored = *LoRaWAN::loadRules(files.loRaWAN);
            editorWrites = LoRaWAN::toXml(stored);
            LoRaWAN::RuleLists changed = stored;
            // Only the imported direction is emptied, so the byte comparison also shows the other
            // direction kept as it was.
            changed.list(table == Table::Uplink ? LoRaWAN::Direction::Uplink : LoRaWAN::Direction::Downlink).clear();
            LoRaWAN::saveRules(files.loRaWAN, changed);
        }
        const TableCsv::ImportResult written =
            TableCsv::importTable(files, table, csv, defaults(), editorChecker(defaults()));
        QVERIFY2(!written.hasError(), qPrintable(lines(written.problems).join(u'\n')));
        QVERIFY(written.written);
        QCOMPARE(folder.read(tableFile(table)), editorWrites);
    }

    // Texts a spreadsheet would mangle if they were written bare reach the file unchanged.
    void awkwardTextsSurvive() {
        TempFolder folder;
        QVERIFY(copyFixture(QStringLiteral("cli/good"), folder));
        const ConfigFiles files = ConfigFiles::inFolder(folder.path());
        // The values cover a comma, embedded quotes, outer spaces, a line break and non-ASCII
        // characters.
        const QList<OpcUaVariable> vars = {
            {true, "Float", "0", "4", "a,b", "Read Only", "say \"hi\""},
            {false, "Int16", "4", "2", " padded ", "Read/Write", "two\nlines, \u00e8\u20ac"},
        };
        OpcUaVariables::save(files.opcUa, vars);
        const QByteArray original = folder.read(tableFile(Table::OpcUa));
        const QByteArray csv = TableCsv::exportTable(files, Table::OpcUa);
        QVERIFY(csv.contains("\"a,b\""));
        // An inner quote is doubled and the whole field quoted.
        QVERIFY(csv.contains("\"say \"\"hi\"\"\""));
        OpcUaVariables::save(files.opcUa, {});
        // As a spreadsheet program may save it: LF line ends, no byte-order mark.
        QByteArray saved = csv.mid(3);
        saved.replace("\r\n", "\n");
        const TableCsv::ImportResult r =
            TableCsv::importTable(files, Table::OpcUa, saved, defaults(), editorChecker(defaults()));
        QVERIFY2(!r.hasError(), qPrintable(lines(r.problems).join(u'\n')));
        // The rows come back equal to vars, and the file bytes equal those first saved.
        QCOMPARE(OpcUaVariables::load(files.opcUa).rows, vars);
        QCOMPARE(folder.read(tableFile(Table::OpcUa)), original);
    }

    // Columns in another order, and a column left out takes the attribute's default.
    void columnsByName() {
        const TableCsv::Imported in =
            TableCsv::readCsv("Mnemonic,NumByte,StartByte,Enable\r\nm,2,10,Y\r\n", Table::Downlink, 256);
        QVERIFY(in.problems.isEmpty());
        QCOMPARE(in.rules, (QList<LoRaWAN::Rule>{{"Y", "10", "2", "", "m"}}));
        QCOMPARE(in.lines, QList<int>{2});
    }

    // A bad file is refused whole, every problem named with its line, and nothing is written.
    void refusesBadFiles_data() {
        QTest::addColumn<Table>("table");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("problems");
        // The nine Uplink column names, in export order.
        const QByteArray up = "Enable,StartByte,NumByte,OnChange,OnCMD,OnTimer,Time,FPort,Mnemonic\r\n";
        QTest::newRow("unknown column") << Table::Uplink << QByteArray("Enable,Start\r\n")
                                        << QStringList{"line 1: error: unknown column \"Start\"; the columns are "
                                                       "Enable, StartByte, NumByte, OnChange, OnCMD, OnTimer, "
                                                       "Time, FPort, Mnemonic"};
        QTest::newRow("column twice") << Table::Downlink << QByteArray("StartByte,StartByte\r\n")
                                      << QStringList{"line 1: error: the column \"StartByte\" is named twice"};
        QTest::newRow("field count") << Table::Uplink << up + "Y,0,2,N,N,N,30,5,a\r\nY,2,2,N,N,N,30,5\r\n"
                                     << QStringList{"line 3: error: 8 fields where the first line names 9"};
        QTest::newRow("quote left open") << Table::Uplink << up + "Y,0,2,N,N,N,30,5,\"open\r\n"
                                         << QStringList{"line 2: error: a quoted field is not closed"};
        QTest::newRow("blank start byte in the middle")
            << Table::Uplink << up + "Y,0,2,N,N,N,30,5,a\r\nY, ,2,N,N,N,30,5,b\r\nY,4,2,N,N,N,30,5,c\r\n"
            << QStringList{"line 3: error: the StartByte is empty, which ends the table: this line and the 1 "
                           "line(s) after it would be lost"};
        // The editor's check on every row, not only the first; the payload of the fixture is 51 and
        // its ports are variable.
        QTest::newRow("editor check, every row")
            << Table::Uplink
            << up + "Y,0,2,N,N,N,30,5,ok\r\nY,1537,2,N,N,N,30,5,far\r\nN,1537,2,N,N,N,30,5,off\r\n"
                    "Y,10,50,N,N,N,30,5,long\r\nY,70,2,N,N,Y,29,5,fast\r\n"
            << QStringList{"line 3: error: Error row 2!! [LoraWAN Uplink] Start Byte must be between 0 and 1536",
                           "line 5: error: Error row 4!! [LoraWAN Uplink] Number Byte must be between 0 and 49",
                           "line 6: error: Error row 5!! [LoraWAN Uplink] Time (s) must be between 30 and 86400"};
        QTest::newRow("opc ua position") << Table::OpcUa << QByteArray("Type,Position\r\nFloat,0\r\nFloat,2000\r\n")
                                         << QStringList{"line 3: error: Error row 2!! Position Must be Between 0 "
                                                        "and 2000"};
    }
    void refusesBadFiles() {
        QFETCH(Table, table);
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, problems);
        TempFolder folder;
        QVERIFY(copyFixture(QStringLiteral("cli/good"), folder));
        const QByteArray before = folder.read(tableFile(table));
        const TableCsv::ImportResult r = TableCsv::importTable(ConfigFiles::inFolder(folder.path()), table, csv,
                                                               defaults(), editorChecker(defaults()));
        QVERIFY(r.hasError());
        QVERIFY(!r.written);
        // Only errors are compared; any warnings the rows raise are left out.
        QStringList errors;
        for (const TableCsv::Problem& p : r.problems)
            if (p.error)
                errors.append(TableCsv::describe(p));
        QCOMPARE(errors, problems);
        // A refused file leaves the table file byte for byte as it was.
        QCOMPARE(folder.read(tableFile(table)), before);
    }

    void refusesMoreRowsThanTheTableHolds() {
        QByteArray csv = "Type,Position\r\n";
        for (int i = 0; i < OpcUaVariables::MaxVariables + 1; ++i)
            csv += "Byte," + QByteArray::number(i) + "\r\n";
        const TableCsv::Imported in = TableCsv::readCsv(csv, Table::OpcUa, OpcUaVariables::MaxVariables);
        QCOMPARE(lines(in.problems),
                 QStringList{"line 252: error: 251 rows, the table holds 250: this line and the ones after it do "
                             "not fit"});
    }

    // Warnings of the configuration check come with their lines and do not stop the import.
    void warningsDoNotStop() {
        TempFolder folder;
        QVERIFY(copyFixture(QStringLiteral("cli/good"), folder));
        const ConfigFiles files = ConfigFiles::inFolder(folder.path());
        // Bytes 0 to 3 and 2 to 3 overlap and both rows are named T. The trailing all-empty line
        // adds no row, so two rows are stored.
        const QByteArray csv = "Type,Position,Length,Name\r\nFloat,0,4,T\r\nInt16,2,2,T\r\n,,,\r\n";
        const TableCsv::ImportResult r =
            TableCsv::importTable(files, Table::OpcUa, csv, defaults(), editorChecker(defaults()));
        QVERIFY2(!r.hasError(), qPrintable(lines(r.problems).join(u'\n')));
        QVERIFY(r.written);
        QCOMPARE(lines(r.problems),
                 (QStringList{"line 2: warning: the variable's run (bytes 0 to 3) overlaps the run of row 2 (bytes 2 "
                              "to 3)",
                              "line 3: warning: the name \"T\" is also the name of row 1"}));
        QCOMPARE(OpcUaVariables::load(files.opcUa).rows.size(), 2);
    }
};

// No widgets are used, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestTableCsv)
#include "tst_tablecsv.moc"
