// SPDX-License-Identifier: MIT
// The data map: what covers each byte of the converter's array and where the three lists disagree.
#include "image/ConfigCheck.h"
#include "image/DataMap.h"
#include "language/TextCatalogue.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace DataMap;

namespace {

// "u1 0+10": uplink row 1 at byte 0, 10 bytes; "d2 5+2"; "v3 4+4 rw" (Read/Write) or "v3 4+4" (Read Only).
Rows rowsFrom(const QStringList& lines) {
    Rows rows;
    for (const QString& line : lines) {
        const QStringList parts = line.split(u' ');
        // mid(1) drops the kind letter, so "u12" gives row 12.
        const int row = parts[0].mid(1).toInt();
        const int first = parts[1].section(u'+', 0, 0).toInt();
        const int length = parts[1].section(u'+', 1, 1).toInt();
        if (parts[0].startsWith(u'v')) {
            RuleFiles::OpcUaVariable v;
            v.row = row;
            v.position = quint16(first);
            v.length = quint16(length);
            v.writable = parts.value(2) == QLatin1String("rw");
            // Every variable is a Float, which the "cut" cases and the tooltip's ", Float" expect.
            v.varType = RuleFiles::typeCode(u"Float");
            rows.variables.append(v);
        } else {
            // Any kind other than v is a rule, going to the uplink list for u and to the downlink
            // list otherwise.
            RuleFiles::LoRaWANRule r;
            r.row = row;
            r.startByte = quint16(first);
            r.numByte = quint16(length);
            (parts[0].startsWith(u'u') ? rows.uplink : rows.downlink).append(r);
        }
    }
    return rows;
}

QString shortName(const Run& r) {
    // An uplink run of row 2 gives "u2", the form the expected summaries use.
    return QLatin1Char(r.kind == Kind::Uplink ? 'u' : r.kind == Kind::Downlink ? 'd' : 'v') + QString::number(r.row);
}

// "read-only d1 v2 4-5"
QStringList summary(const Map& map) {
    // Indexed by the finding's type as an integer, so the order here has to follow that of
    // Finding::Type.
    static const char* names[] = {"overlap", "read-only", "read-write", "cut", "past-end"};
    QStringList out;
    for (const Finding& f : map.findings) {
        QString s = QLatin1String(names[int(f.type)]) + u' ' + shortName(f.a);
        // A past-end finding concerns a single run, so it names no second one.
        if (f.type != Finding::Type::PastEnd)
            s += u' ' + shortName(f.b);
        out << s + QStringLiteral(" %1-%2").arg(f.first).arg(f.last);
    }
    return out;
}

} // namespace

class TestDataMap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findings_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        // Even here d1 writes into v2, published Read/Write, and that gives the one read-write
        // finding; v3 at 100..107 touches nothing.
        QTest::newRow("clean: each run on its own bytes, a whole variable sent and written")
            << QStringList{"u1 0+4", "d1 4+2", "v1 0+4", "v2 4+2 rw", "v3 100+8"}
            << QStringList{"read-write d1 v2 4-5"};
        QTest::newRow("clean: nothing at all") << QStringList{} << QStringList{};
        QTest::newRow("clean: variables side by side, uplink sends both whole")
            << QStringList{"u1 10+8", "v1 10+4", "v2 14+4"} << QStringList{};
        // v2 covers 10..13 and v1 12..15, so only 12..13 overlap; the pair is named lower row
        // first whatever the list order, and v3 at 20 stands apart.
        QTest::newRow("variables overlap, named once by row order")
            << QStringList{"v2 10+4", "v1 12+4", "v3 20+1"} << QStringList{"overlap v1 v2 12-13"};
        // d1 covers 0..7: bytes 0..3 fall on read-only v1 and 4..7 on writable v2, each finding
        // spanning just its shared bytes.
        QTest::newRow("downlink into read only is a note, into read/write a warning")
            << QStringList{"d1 0+8", "v1 0+4", "v2 4+4 rw"}
            << QStringList{"read-only d1 v1 0-3", "read-write d1 v2 4-7"};
        QTest::newRow("downlink writes part of a variable")
            << QStringList{"d3 2+1", "v1 0+4 rw"} << QStringList{"read-write d3 v1 2-2"};
        // u1 sends 0..1 of v1's 0..3 and u2 sends 6..9 across v2's 4..7; each finding spans only
        // the bytes both cover.
        QTest::newRow("uplink sends half of a Float, from either side")
            << QStringList{"u1 0+2", "u2 6+4", "v1 0+4", "v2 4+4"} << QStringList{"cut u1 v1 0-1", "cut u2 v2 6-7"};
        QTest::newRow("uplink covering a variable and more cuts nothing")
            << QStringList{"u1 0+20", "v1 5+4"} << QStringList{};
        // u1 ends on 1536 and u2 on 1537; v1 ends on 1997, v2 covers 1998..2001, and only its
        // bytes from 2000 on count as past the end.
        QTest::newRow("array ends: rules to 1536, variables to 1999")
            << QStringList{"u1 1530+7", "d1 1536+1", "v1 1994+4", "u2 1530+8", "d2 1537+1", "v2 1998+4"}
            << QStringList{"past-end u2 1537-1537", "past-end d2 1537-1537", "past-end v2 2000-2001"};
        // A zero length puts a run on no byte, so it can neither overlap nor cut.
        QTest::newRow("empty runs cover nothing") << QStringList{"u1 5+0", "v1 5+0", "v2 4+2"} << QStringList{};
    }

    void findings() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        const Map map = build(rowsFrom(rows));
        QCOMPARE(summary(map), expected);
    }

    void cellsAndLegend() {
        const Map map = build(rowsFrom({"u1 0+4", "v1 0+4", "d1 10+2", "v2 10+2 rw", "v3 20+2", "u2 30+1"}));
        // u1 sends all of v1 over bytes 0..3, which show as both.
        QCOMPARE(map.cells[0], Role::VariableUplink);
        QCOMPARE(map.cells[4], Role::Free);
        QCOMPARE(map.cells[10], Role::Conflict); // two writers
        QCOMPARE(map.cells[20], Role::Variable);
        QCOMPARE(map.cells[30], Role::Uplink);
        // The last byte of the 2000-byte array, covered by nothing.
        QCOMPARE(map.cells[1999], Role::Free);
        // Only roles that occur in this map appear: no Downlink or VariableDownlink, since d1's
        // bytes 10..11 both show as Conflict.
        QCOMPARE(map.legend,
                 (QList<Role>{Role::Free, Role::Variable, Role::Uplink, Role::VariableUplink, Role::Conflict}));
        // A note does not mark its bytes.
        const Map note = build(rowsFrom({"d1 0+2", "v1 0+2"}));
        QCOMPARE(note.cells[0], Role::VariableDownlink);
        QCOMPARE(note.findings.size(), 1);
    }

    void tooltipAndStretches() {
        TextCatalogue texts;
        texts.Build_Default_Texts();
        const Map map = build(rowsFrom({"u1 0+6", "v1 4+4 rw", "d1 6+1"}));
        // Byte 6 lies past u1's 0..5 but inside v1's 4..7 and d1's 6..6, so the tip names the
        // variable and the downlink and their clash.
        const QString tip = describeByte(map, 6, texts);
        QVERIFY2(tip.startsWith(QStringLiteral("Byte 6\n")), qPrintable(tip));
        QVERIFY(tip.contains(QStringLiteral("Downlink row 1: 6..6")));
        QVERIFY(tip.contains(QStringLiteral("Variable row 1: 4..7, Float")));
        QVERIFY(!tip.contains(QStringLiteral("Uplink row 1:")));
        QVERIFY(tip.contains(QStringLiteral("two writers")));
        QList<std::pair<int, int>> spans;
        // Here the stretches follow the coverage: 0..3 uplink only, 4..5 uplink and variable, 6
        // variable and downlink, 7 variable only.
        for (const Stretch& s : stretches(map))
            spans.append({s.first, s.last});
        QCOMPARE(spans, (QList<std::pair<int, int>>{{0, 3}, {4, 5}, {6, 6}, {7, 7}}));
    }

    // Only the first 256 rules of a list reach the device; the rest are not on the map.
    void onlyRulesTheDeviceGets() {
        Rows rows;
        // Rule i covers byte i alone, so byte 256 holds the last rule kept and byte 257 would hold
        // the first one dropped.
        for (int i = 1; i <= 300; ++i)
            rows.uplink.append({i, quint16(i), 1, 0, 2, 0});
        const Map map = build(rows);
        QCOMPARE(map.runs.size(), 256);
        QCOMPARE(map.cells[256], Role::Uplink);
        QCOMPARE(map.cells[257], Role::Free);
    }

    void fromFilesAndInCheck() {
        TestSupport::TempFolder dir;
        // The first uplink row is disabled, so only row 2 on bytes 0..1 meets the Float at 0..3;
        // the downlink row writes the Read/Write Int16 at 4..5.
        QVERIFY(dir.write(QStringLiteral("LoRaWAN_SetAccess.xml"),
                          "<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable=\"N\" StartByte=\"0\" NumByte=\"2\"/>"
                          "<row Enable=\"Y\" StartByte=\"0\" NumByte=\"2\"/></LoRaWAN_Uplink><LoRaWAN_Downlink>"
                          "<row Enable=\"Y\" StartByte=\"4\" NumByte=\"2\"/></LoRaWAN_Downlink></LoRaWAN_Set_Access>"));
        QVERIFY(dir.write(
            QStringLiteral("OPC_UA_Server.xml"),
            "<OPC_UA_Server><OPC_UA_Server_Variables>"
            "<row Enable=\"Y\" Type=\"Float\" Position=\"0\" Length=\"4\" Name=\"T\" ReadWrite=\"Read Only\"/>"
            "<row Enable=\"Y\" Type=\"Int16\" Position=\"4\" Length=\"2\" Name=\"S\" ReadWrite=\"Read/Write\"/>"
            "</OPC_UA_Server_Variables></OPC_UA_Server>"));
        const ConfigFiles files = ConfigFiles::inFolder(dir.path());
        QCOMPARE(summary(read(files)), (QStringList{"cut u2 v1 0-1", "read-write d1 v2 4-5"}));

        TextCatalogue texts;
        texts.Build_Default_Texts();
        QStringList lines;
        // Only findings mentioning a variable row are kept, so other checks of the configuration
        // stay out of the comparison.
        for (const ConfigCheck::Finding& f : ConfigCheck::checkConfiguration(files, texts))
            if (f.message.contains(QStringLiteral("variable row")))
                lines << ConfigCheck::describe(f);
        QCOMPARE(lines, (QStringList{
                            "warning: LoRaWAN_SetAccess.xml, LoRaWAN_Uplink row 2: Uplink row 2 sends bytes 0 to 1, "
                            "only part of variable row 1 (bytes 0 to 3)",
                            "warning: LoRaWAN_SetAccess.xml, LoRaWAN_Downlink row 1: Downlink row 1 writes bytes 4 to "
                            "5 of variable row 2, published Read/Write: two writers of one value"}));
    }

    void jsonIsStable() {
        TextCatalogue texts;
        texts.Build_Default_Texts();
        const Rows rows = rowsFrom({"u1 0+2", "v1 0+4", "d1 10+1", "v2 10+1 rw"});
        // Building and serialising twice must give identical bytes.
        const QByteArray json = toJson(build(rows), texts);
        QCOMPARE(toJson(build(rows), texts), json);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc.object().value(QStringLiteral("arraySize")).toInt(), 2000);
        QCOMPARE(doc.object().value(QStringLiteral("findings")).toArray().size(), 2);
        // The JSON names the cut "uplink-cuts-variable", not the short "cut" of summary(), and
        // lists it first of the two findings.
        QCOMPARE(
            doc.object().value(QStringLiteral("findings")).toArray().at(0).toObject().value(QStringLiteral("type")),
            QStringLiteral("uplink-cuts-variable"));
    }
};

QTEST_GUILESS_MAIN(TestDataMap)
#include "tst_datamap.moc"
