// SPDX-License-Identifier: MIT
#include "RulesTestUtil.h"
#include "common/FileError.h"
#include "language/TextCatalogue.h"
#include "rules/LoRaWANSetAccess.h"
#include "rules/RuleTable.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace LoRaWAN;

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// Rules written as "Enable|StartByte|...": the data columns in order.
QList<Rule> rules(const QStringList& rows) {
    // Splits each row on '|' into one Rule, keeping empty parts, so "Y|||" gives four columns: "Y"
    // and three empty strings. Uplink rows use nine columns and downlink rows use five.
    QList<Rule> out;
    for (const QString& r : rows)
        out.append(r.split(QLatin1Char('|')));
    return out;
}

// Path to the expected saved file, built by joining the TESSARO_FIXTURES string macro with the
// relative path.
const QString kGolden = QStringLiteral(TESSARO_FIXTURES "/rules/lorawan_small.xml");

RuleLists goldenRules() {
    // Two uplink rules and one downlink rule. The second uplink rule has a padded " 12 ", empty
    // columns, and the characters <, & and " that must be escaped in XML and come back unchanged.
    return {rules({"Y|0|10|Y|N|Y|60|2|Tank level", "N| 12 |4|N|Y|N|||a<b & \"c\""}), rules({"Y|100|2|5|Setpoint"})};
}

} // namespace

// Qt Test cases for LoRaWAN rule handling: reading and writing the rules file, reading ParGen
// settings, checking rules, moving rules into and out of the table, and building the warning
// texts.
class TestLoRaWANRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every test. The message comparisons below expect the default texts this
    // builds.
    void initTestCase() { m_texts.Build_Default_Texts(); }

    // Saving twice to the same path must give the golden bytes both times, so the second save
    // replaces the file instead of adding to it. Parsing the golden file must also give back the
    // same lists.
    void writesGoldenBytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("LoRaWAN_SetAccess.xml");
        saveRules(path, goldenRules());
        QCOMPARE(readFile(path), readFile(kGolden));
        saveRules(path, goldenRules());
        QCOMPARE(readFile(path), readFile(kGolden));
        QCOMPARE(parseRules(readFile(kGolden), kGolden).uplink, goldenRules().uplink);
        QCOMPARE(parseRules(readFile(kGolden), kGolden).downlink, goldenRules().downlink);
    }

    // Tabs, blanks-only values, newlines, quotes, markup characters and a character outside the
    // Basic Multilingual Plane must all survive toXml followed by parseRules. An empty downlink
    // list reads back empty.
    void valuesRoundTrip() {
        const RuleLists in{rules({"Y|\t5 |7|N|N|N||  |line\nbreak \"&' <>", "Y|1|2|N|N|N|||\u00e8\U0001F600"}), {}};
        const RuleLists out = parseRules(toXml(in), "mem");
        QCOMPARE(out.uplink, in.uplink);
        QCOMPARE(out.downlink, QList<Rule>());
    }

    // Each expected row is written in the pipe form used by rules(), so its column count must
    // match the list's width.
    void read_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("uplink");
        QTest::addColumn<QStringList>("downlink");

        // A missing attribute takes a default: Enable becomes "Y", the three flag columns become
        // "N", and every other column stays empty. A given attribute, such as OnCMD in the fifth
        // uplink column, replaces its default.
        QTest::newRow("missing attributes take their defaults")
            << QByteArray("<LoRaWAN_Set_Access><LoRaWAN_Uplink><row/><row StartByte=\"3\" OnCMD=\"Y\"/>"
                          "</LoRaWAN_Uplink><LoRaWAN_Downlink><row Enable=\"N\"/></LoRaWAN_Downlink>"
                          "</LoRaWAN_Set_Access>")
            << QStringList{"Y|||N|N|N|||", "Y|3||N|Y|N|||"} << QStringList{"N||||"};
        // Comment nodes inside a list are skipped, so only the two row elements become rules.
        QTest::newRow("a comment in a list is not a rule")
            << QByteArray("<LoRaWAN_Set_Access><LoRaWAN_Uplink><row StartByte=\"1\"/><!-- spare -->"
                          "<row StartByte=\"2\"/></LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>")
            << QStringList{"Y|1||N|N|N|||", "Y|2||N|N|N|||"} << QStringList();
        // Neither the root name nor the row element names are checked; only the list element names
        // are.
        QTest::newRow("any element is a rule, whatever its name")
            << QByteArray("<X><LoRaWAN_Uplink><rule StartByte=\"9\"/></LoRaWAN_Uplink></X>")
            << QStringList{"Y|9||N|N|N|||"} << QStringList();
        // A self-closing root yields two empty lists, and a comment after the root is ignored.
        QTest::newRow("missing lists read as empty")
            << QByteArray("<LoRaWAN_Set_Access/><!--SW_VERSION = 1.001-->") << QStringList() << QStringList();
        // A leading comment is taken as the root, so the list under the real root element is never
        // found.
        QTest::newRow("only the first node is the root")
            << QByteArray("<!--x--><LoRaWAN_Set_Access><LoRaWAN_Uplink><row/></LoRaWAN_Uplink></LoRaWAN_Set_Access>")
            << QStringList() << QStringList();
        // Attribute values are kept exactly as written: " Y" replaces the default "Y", and the
        // blanks in Mnemonic are kept.
        QTest::newRow("values are kept untrimmed")
            << QByteArray("<LoRaWAN_Set_Access><LoRaWAN_Downlink><row Enable=\" Y\" StartByte=\" 1 \" "
                          "Mnemonic=\"  \"/></LoRaWAN_Downlink></LoRaWAN_Set_Access>")
            << QStringList() << QStringList{" Y| 1 |||  "};
    }

    void read() {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, uplink);
        QFETCH(QStringList, downlink);
        const RuleLists got = parseRules(xml, "LoRaWAN_SetAccess.xml");
        QCOMPARE(got.uplink, rules(uplink));
        QCOMPARE(got.downlink, rules(downlink));
    }

    // A truncated file must raise FileError whose message contains the path in native separators.
    // A missing file gives an empty result instead of throwing.
    void brokenFileNamesItself() {
        QTemporaryDir dir;
        const QString path = dir.filePath("LoRaWAN_SetAccess.xml");
        QVERIFY(writeFile(path, "<LoRaWAN_Set_Access><LoRaWAN_Uplink>"));
        try {
            loadRules(path);
            QFAIL("no error");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        }
        QVERIFY(!loadRules(dir.filePath("none.xml")));
    }

    void settings_data() {
        // The settings() test writes no file when this column is empty, so readSettings sees a
        // missing path.
        QTest::addColumn<QByteArray>("pargen"); // empty: no file
        QTest::addColumn<int>("payload");
        QTest::addColumn<bool>("fixed");

        // Builds a Par_Gen file. A null argument leaves out that element, and the trailing version
        // comment must not disturb reading.
        const auto file = [](const char* payload, const char* port) -> QByteArray {
            QByteArray x = "<Par_Gen>";
            if (payload)
                x += QByteArray("<LoRa_Payload_Size>") + payload + "</LoRa_Payload_Size>";
            if (port)
                x += QByteArray("<LoRa_FPort>") + port + "</LoRa_FPort>";
            return x + "</Par_Gen><!--SW_VERSION = 1.001-->";
        };
        // With no file, the payload is 0 and FPort counts as fixed.
        QTest::newRow("no file") << QByteArray() << 0 << true;
        QTest::newRow("Variable") << file("51", "Variable") << 51 << false;
        // The FPort text is trimmed and compared without case, so " variable " still means not
        // fixed.
        QTest::newRow(" variable ") << file("51", " variable ") << 51 << false;
        QTest::newRow("Fixed") << file("242", "Fixed") << 242 << true;
        // Any FPort value other than Variable counts as fixed.
        QTest::newRow("another value") << file("242", "Variable2") << 242 << true;
        QTest::newRow("no elements") << file(nullptr, nullptr) << 0 << true;
        // A payload that is not a number reads as 0, while the FPort value is still read.
        QTest::newRow("payload not a number") << file("5x", "Variable") << 0 << false;
        // The payload text is not trimmed, so " 51" is not a number and reads as 0.
        QTest::newRow("payload with blanks") << file(" 51", "Fixed") << 0 << true;
        // A payload too large for int also reads as 0.
        QTest::newRow("payload beyond int") << file("99999999999", "Fixed") << 0 << true;
    }

    void settings() {
        QFETCH(QByteArray, pargen);
        QFETCH(int, payload);
        QFETCH(bool, fixed);
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        if (!pargen.isEmpty())
            QVERIFY(writeFile(path, pargen));
        const Settings s = readSettings(path);
        QCOMPARE(s.MaxPayloadSize, payload);
        QCOMPARE(s.FPortFixed, fixed);
    }

    void check_data() {
        QTest::addColumn<QStringList>("uplink");
        QTest::addColumn<QStringList>("downlink");
        QTest::addColumn<int>("payload");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("first"); // empty: passes
        QTest::addColumn<int>("count");     // failing rules in all

        // The row number in each message counts from 1 within its own list.
        const QString up = "Error row %1!! [LoraWAN Uplink] ";
        const QString down = "Error row %1!! [LoraWAN Downlink] ";
        // The Number Byte limit is the payload size minus 2, so payload 51 allows 0 to 49.
        QTest::newRow("payload 51, 49 bytes pass")
            << QStringList{"Y|0|49|N|N|N|||"} << QStringList() << 51 << true << "" << 0;
        QTest::newRow("payload 51, 50 bytes fail") << QStringList{"Y|0|50|N|N|N|||"} << QStringList() << 51 << true
                                                   << up.arg(1) + "Number Byte must be between 0 and 49" << 1;
        // With payload 0 the limit is -2, so even 0 bytes fail.
        QTest::newRow("no payload size: bound -2") << QStringList{"Y|0|0|N|N|N|||"} << QStringList() << 0 << true
                                                   << up.arg(1) + "Number Byte must be between 0 and -2" << 1;
        // Start Byte must be in 0..1536; the second rule, 1537, is the only failure.
        QTest::newRow("start byte 1536 passes, 1537 fails")
            << QStringList{"Y|1536|1|N|N|N|||", "Y|1537|1|N|N|N|||"} << QStringList() << 51 << true
            << up.arg(2) + "Start Byte must be between 0 and 1536" << 1;
        // Start Byte is not trimmed, so "1 " fails the number check.
        QTest::newRow("start byte not a number") << QStringList{"Y|1 |1|N|N|N|||"} << QStringList() << 51 << true
                                                 << up.arg(1) + "Start Byte must be between 0 and 1536" << 1;
        // The Time column is checked against 30..86400 only when On Timer, the sixth column, is
        // "Y".
        QTest::newRow("time 29 with On Timer") << QStringList{"Y|0|1|N|N|Y|29||"} << QStringList() << 51 << true
                                               << up.arg(1) + "Time (s) must be between 30 and 86400" << 1;
        QTest::newRow("time 86400 with On Timer")
            << QStringList{"Y|0|1|N|N|Y|86400||"} << QStringList() << 51 << true << "" << 0;
        // An On Timer value of " N" does not turn the time check on, so time 29 passes.
        QTest::newRow("time ignored without On Timer")
            << QStringList{"Y|0|1|Y|Y| N|29||"} << QStringList() << 51 << true << "" << 0;
        // A rule whose Enable is not "Y" is skipped entirely, even with values far out of range.
        QTest::newRow("a disabled rule is not checked")
            << QStringList{"N|5000|900|N|N|Y|1|0|"} << QStringList() << 51 << true << "" << 0;
        // " Y " is trimmed and counts as enabled, but "y" does not match, so only row 1 fails.
        QTest::newRow("Enable is trimmed, not folded")
            << QStringList{" Y |5000|1|N|N|N|||", "y|5000|1|N|N|N|||"} << QStringList() << 51 << true
            << up.arg(1) + "Start Byte must be between 0 and 1536" << 1;
        // A Start Byte of blanks ends the uplink list, so the 5000 in row 3 is never checked. The
        // downlink list is checked on its own and fails at its row 1.
        QTest::newRow("the table ends at the first blank Start Byte")
            << QStringList{"Y|0|1|N|N|N|||", "Y| |1|N|N|N|||", "Y|5000|1|N|N|N|||"} << QStringList{"Y|7000|1||"} << 51
            << true << down.arg(1) + "Start Byte must be between 0 and 1536" << 1;
        // When FPort is not fixed, the eighth uplink column must be in 1..223.
        QTest::newRow("FPort checked when shown") << QStringList{"Y|0|1|N|N|N||0|"} << QStringList() << 51 << false
                                                  << up.arg(1) + "FPort must be between 1 and 223" << 1;
        QTest::newRow("FPort 1 and 223 pass") << QStringList{"Y|0|1|N|N|N||1|", "Y|0|1|N|N|N||223|"}
                                              << QStringList{"Y|0|1|223|"} << 51 << false << "" << 0;
        // When FPort is fixed, the column is not checked, so 999 and "x" both pass.
        QTest::newRow("FPort hidden: not checked")
            << QStringList{"Y|0|1|N|N|N||999|"} << QStringList{"Y|0|1|x|"} << 51 << true << "" << 0;
        // Row 2 fails on Number Byte and row 3 fails on FPort 224. The first message reported is
        // row 2's.
        QTest::newRow("downlink rules and their texts")
            << QStringList() << QStringList{"Y|0|1|5|", "Y|0|60|5|", "Y|0|1|224|"} << 51 << false
            << down.arg(2) + "Number Byte must be between 0 and 49" << 2;
        // Uplink rule 2 breaks three limits but counts once, and its Start Byte message comes
        // first. The downlink failure makes the total 2.
        QTest::newRow("uplink first, every failing rule counted")
            << QStringList{"Y|0|1|N|N|N|||", "Y|-1|99|N|N|Y|0||"} << QStringList{"Y|0|99||"} << 51 << true
            << up.arg(2) + "Start Byte must be between 0 and 1536" << 2;
    }

    // Controllo_dati must give exactly the first message that failures() plus message() yield, or
    // an empty string when every rule passes.
    void check() {
        QFETCH(QStringList, uplink);
        QFETCH(QStringList, downlink);
        QFETCH(int, payload);
        QFETCH(bool, fixed);
        QFETCH(QString, first);
        QFETCH(int, count);
        const RuleLists lists{rules(uplink), rules(downlink)};
        const Settings settings{payload, fixed};
        QCOMPARE(Controllo_dati(lists, settings, m_texts).value_or(QString()), first);
        const QList<Failure> all = failures(lists, settings);
        QCOMPARE(all.size(), count);
        if (count > 0)
            QCOMPARE(message(all.first(), m_texts), first);
    }

    // The blank Start Byte in the second rule ends the rules read back from the table, so only the
    // first rule returns.
    void tableGlue() {
        RuleTable table;
        table.setShape(5, UplinkColumns);
        QCOMPARE(fillTable(table, rules({"N|1|2|N|N|N|||a", "Y||2|N|N|N|||b", "Y|3|2|N|N|N|||c", "Y|4|2|N|N|N|||d",
                                         "Y|5|2|N|N|N|||e", "Y|6|2|N|N|N|||f"})),
                 2);
        QCOMPARE(table.cellText(4, 0), "3");
        QCOMPARE(table.cellText(4, Up_Mnemonic), "d");
        // The rules end before the blank Start Byte of row 2.
        QCOMPARE(tableRules(table, Direction::Uplink), rules({"N|1|2|N|N|N|||a"}));

        // Refilling with fewer rules resets the remaining rows to Enable "Y" with empty cells, so
        // nothing is left over from the earlier fill.
        fillTable(table, rules({"N|1|2|N|N|N|||a"}));
        QCOMPARE(RulesTest::dump(table), (QStringList{"N|1|2|N|N|N|||a", "Y||||||||", "Y||||||||", "Y||||||||"}));
    }

    void notShown() {
        // Counts of 0 for both lists give no warning at all.
        QCOMPARE(notShownWarning(0, 0, 223, m_texts), QString());
        // Each list with hidden rules adds its own line, uplink first, and the lines are joined by
        // a newline.
        QCOMPARE(notShownWarning(33, 1, 223, m_texts),
                 "Warning!! 33 rules of the LoRaWAN Uplink list are not shown: the table holds 223 rules. They will "
                 "be dropped if you press OK.\nWarning!! 1 rules of the LoRaWAN Downlink list are not shown: the "
                 "table holds 223 rules. They will be dropped if you press OK.");
    }

    void checkFilesOfAConfiguration() {
        QTemporaryDir dir;
        const QString pargen = dir.filePath("ParGen.xml");
        const QString rulesFile = dir.filePath("LoRaWAN_SetAccess.xml");
        // With neither file present, checkFiles reports nothing.
        QCOMPARE(checkFiles(pargen, rulesFile, m_texts), QStringList());
        saveRules(rulesFile, {rules({"Y|0|1|N|N|N|||", "Y|0|50|N|N|N|||"}), rules({"Y|2000|1||"})});
        // This ParGen file has no LoRa_FPort element, so FPort counts as fixed and is not checked.
        // Payload 51 limits Number Byte to 49.
        QVERIFY(writeFile(pargen, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>"));
        // One message per failing rule, uplink messages before downlink.
        QCOMPARE(checkFiles(pargen, rulesFile, m_texts),
                 (QStringList{"Error row 2!! [LoraWAN Uplink] Number Byte must be between 0 and 49",
                              "Error row 1!! [LoraWAN Downlink] Start Byte must be between 0 and 1536"}));
    }

private:
    // Text catalogue filled once in initTestCase and shared by every test that builds a message.
    TextCatalogue m_texts;
};

// Runs the tests with a core application and no GUI. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLoRaWANRules)
#include "tst_lorawanrules.moc"
