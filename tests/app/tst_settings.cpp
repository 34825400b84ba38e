// SPDX-License-Identifier: MIT
#include "app/AppState.h"
#include "app/SettingsFile.h"
#include "common/FileError.h"
#include "support/AwkwardValues.h"
#include "support/NodeFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The values the reader fills, in one comparable line.
struct Values {
    // The field order matters: Values::of, Defaults and Full all fill these fields by position, so
    // reordering them reorders every expected row.
    QString name, ip, language;
    bool internet, update, jump, autoSize;

    // Copies the seven values the reader is expected to set, in field order. ActiveConfigPath and
    // the column widths are left out here and checked on their own where a test needs them.
    static Values of(const AppState& s) {
        return {s.ActiveConfigName, s.LastIpAddress,         s.LanguageName,       s.EnableInternet,
                s.EnableUpdate,     s.EnableJumpFieldTables, s.DoubleClickAutoSize};
    }
    // The defaulted comparison lets QCOMPARE check all seven fields at once, and toString below
    // supplies the text shown on a mismatch.
    bool operator==(const Values&) const = default;
};

// What a read yields when the file gives nothing usable: an empty name, a fixed address and
// language, and every flag off. The rows for missing elements repeat the address and language
// literally, so those rows must change together with this.
const Values Defaults{QString(), QStringLiteral("192.168.2.205"), QStringLiteral("English"), false, false, false,
                      false};

// Builds a settings document holding every element the reader knows, under a root named
// Conf_Settings unless another name is given. It has no XML declaration and no line breaks, the
// same shape the round trip test requires of a save. Every flag holds exactly 1, the one text the
// rows below show reading as on.
QByteArray fullFile(const QByteArray& root = "Conf_Settings") {
    return "<" + root +
           "><lastproj><projectname>Alpha</projectname></lastproj>"
           "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
           "<lastlang><language>Italiano</language></lastlang>"
           "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
           "<enable_jump_field_tables>1</enable_jump_field_tables>"
           "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></" +
           root + ">";
}

// The values fullFile() reads as, in field order. Most rows start from this and change only what
// their edit removes.
const Values Full{
    QStringLiteral("Alpha"), QStringLiteral("10.0.0.7"), QStringLiteral("Italiano"), true, true, true, true};

// Returns a changed copy of v. Each row's captureless lambda converts to this function pointer, so
// a row states only how it differs from Full or Defaults.
Values with(Values v, void (*change)(Values&)) {
    change(v);
    return v;
}

// Cuts the span from the first opening tag to the first closing tag, both tags included. Callers
// pass an element that appears once in fullFile(), so these two matches bound it. For example,
// lastlang drops "<lastlang><language>Italiano</language></lastlang>" and leaves its siblings as
// they were.
QByteArray without(const QByteArray& xml, const QByteArray& element) {
    QByteArray out = xml;
    const qsizetype start = out.indexOf(QByteArray("<" + element + ">"));
    const QByteArray close = "</" + element + ">";
    const qsizetype end = out.indexOf(close);
    out.remove(start, end + close.size() - start);
    return out;
}

// xml is taken by value, so the caller's array is untouched. QByteArray::replace changes every
// occurrence, and each text the rows replace occurs in fullFile() either once or as a pair of
// tags.
QByteArray replaced(QByteArray xml, const QByteArray& from, const QByteArray& to) {
    return xml.replace(from, to);
}

// a0="" a1="" ... for one element.
QByteArray attributes(int count) {
    QByteArray out;
    // Each attribute has its own name, a0, a1 and so on, so the start tag stays well-formed
    // however many there are.
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out;
}

// QTest finds this through argument-dependent lookup when a QCOMPARE on Values fails. The buffer
// comes from QTest::toString, and the test library frees it after printing.
char* toString(const Values& v) {
    return QTest::toString(QStringLiteral("name \"%1\", ip \"%2\", language \"%3\", flags %4%5%6%7")
                               .arg(v.name, v.ip, v.language)
                               .arg(v.internet)
                               .arg(v.update)
                               .arg(v.jump)
                               .arg(v.autoSize));
}

} // namespace

// Registers Values with the meta-type system so it can serve as a data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Values)

class TestSettings : public QObject {
    Q_OBJECT

    // A state whose values all differ from the defaults, so a reader that leaves a value alone shows.
    static AppState dirtyState(const QString& folder) {
        AppState s;
        // The program folder decides where filePath puts the settings file, so each test points it
        // at its own temporary directory.
        s.setProgramFolder(folder);
        s.ActiveConfigName = QStringLiteral("Old");
        s.LastIpAddress = QStringLiteral("1.2.3.4");
        s.LanguageName = QStringLiteral("Deutsch");
        s.EnableInternet = s.EnableUpdate = s.EnableJumpFieldTables = s.DoubleClickAutoSize = true;
        return s;
    }

private Q_SLOTS:
    // Rows without a usable document expect Defaults rather than the dirty state. A read that
    // finds nothing still resets every value.
    void reading_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<Values>("expected");

        QTest::newRow("no file") << QByteArray() << Defaults;
        // Truncated XML is rejected as a whole: even though lastproj was opened, nothing is taken
        // from it.
        QTest::newRow("not well-formed") << QByteArray("<Conf_Settings><lastproj>") << Defaults;
        QTest::newRow("not XML at all") << QByteArray("\x01\x02garbage") << Defaults;
        QTest::newRow("complete") << fullFile() << Full;
        // The root element's name is not checked; only its children matter.
        QTest::newRow("other root name") << fullFile("Whatever") << Full;
        // A comment before the root makes the read give Defaults, although the same elements
        // follow it.
        QTest::newRow("comment before root") << "<!-- x -->" + fullFile() << Defaults;

        // Removing one leaf resets only the value it carries, and the other values in the document
        // keep theirs.
        QTest::newRow("no projectname") << without(fullFile(), "projectname")
                                        << with(Full, [](Values& v) { v.name.clear(); });
        QTest::newRow("no lastproj") << without(fullFile(), "lastproj")
                                     << with(Full, [](Values& v) { v.name.clear(); });
        // A missing address or language falls back to the values in Defaults, not to the dirty
        // state's, so the literals here must match Defaults.
        QTest::newRow("no ipaddress") << without(fullFile(), "ipaddress")
                                      << with(Full, [](Values& v) { v.ip = QStringLiteral("192.168.2.205"); });
        QTest::newRow("no lastlang") << without(fullFile(), "lastlang")
                                     << with(Full, [](Values& v) { v.language = QStringLiteral("English"); });
        QTest::newRow("no enable_internet")
            << without(fullFile(), "enable_internet") << with(Full, [](Values& v) { v.internet = false; });
        QTest::newRow("no enable_update")
            << without(fullFile(), "enable_update") << with(Full, [](Values& v) { v.update = false; });
        QTest::newRow("no enable_jump_field_tables")
            << without(fullFile(), "enable_jump_field_tables") << with(Full, [](Values& v) { v.jump = false; });
        QTest::newRow("no Double_Click_Auto_Size")
            << without(fullFile(), "Double_Click_Auto_Size") << with(Full, [](Values& v) { v.autoSize = false; });
        // Dropping the group turns all four of its flags off at once.
        QTest::newRow("no lastinternet") << without(fullFile(), "lastinternet") << with(Full, [](Values& v) {
            v.internet = v.update = v.jump = v.autoSize = false;
        });
        // Both tags end in the replaced text, so the document stays well-formed. Only the lowered
        // element name goes unrecognised.
        QTest::newRow("element names are case-sensitive")
            << replaced(fullFile(), "Double_Click_Auto_Size>", "double_click_auto_size>")
            << with(Full, [](Values& v) { v.autoSize = false; });

        // A flag is on only for the exact text 1. The texts true and 01, an empty text and a
        // self-closed element all read as off.
        QTest::newRow("flag true") << replaced(fullFile(), "<enable_update>1<", "<enable_update>true<")
                                   << with(Full, [](Values& v) { v.update = false; });
        QTest::newRow("flag 01") << replaced(fullFile(), "<enable_update>1<", "<enable_update>01<")
                                 << with(Full, [](Values& v) { v.update = false; });
        QTest::newRow("flag empty") << replaced(fullFile(), "<enable_update>1<", "<enable_update><")
                                    << with(Full, [](Values& v) { v.update = false; });
        QTest::newRow("flag self-closed")
            << replaced(fullFile(), "<enable_update>1</enable_update>", "<enable_update/>")
            << with(Full, [](Values& v) { v.update = false; });

        // When a leaf is repeated, the first one wins.
        QTest::newRow("two projectname, first counts")
            << replaced(fullFile(), "<projectname>Alpha</projectname>",
                        "<projectname>First</projectname><projectname>Second</projectname>")
            << with(Full, [](Values& v) { v.name = QStringLiteral("First"); });
        QTest::newRow("empty projectname") << replaced(fullFile(), "<projectname>Alpha</projectname>", "<projectname/>")
                                           << with(Full, [](Values& v) { v.name.clear(); });
        // Groups may come in any order and under any root. Values the file does not hold get the
        // Defaults fallbacks.
        QTest::newRow("other order") << QByteArray("<C><lastinternet><enable_update>1</enable_update></lastinternet>"
                                                   "<lastlang><language>Francais</language></lastlang></C>")
                                     << with(Defaults, [](Values& v) {
                                            v.update = true;
                                            v.language = QStringLiteral("Francais");
                                        });
        // Whitespace text between elements, CR LF line ends and the missing declaration do not
        // hide any value.
        QTest::newRow("indented with declaration-less CRLF")
            << QByteArray("<Conf_Settings>\r\n  <lastproj>\r\n    <projectname>Alpha</projectname>\r\n  </lastproj>\r\n"
                          "  <lastinternet>\r\n    <enable_internet>1</enable_internet>\r\n  </lastinternet>\r\n"
                          "</Conf_Settings>\r\n")
            << with(Defaults, [](Values& v) {
                   v.name = QStringLiteral("Alpha");
                   v.internet = true;
               });
        // Text is taken verbatim: blanks are not trimmed, and nothing checks that the address is
        // one.
        QTest::newRow("values taken as they stand")
            << QByteArray("<S><lastproj><projectname> My Conf </projectname></lastproj>"
                          "<lastipadd><ipaddress>not an address</ipaddress></lastipadd></S>")
            << with(Defaults, [](Values& v) {
                   v.name = QStringLiteral(" My Conf ");
                   v.ip = QStringLiteral("not an address");
               });
        // The file holds the name as raw UTF-8 bytes with no declaration, and the read must decode
        // it to the expected character.
        QTest::newRow("UTF-8 name") << replaced(fullFile(), "Alpha", "Caf\xc3\xa9")
                                    << with(Full, [](Values& v) { v.name = QStringLiteral("Caf\u00e9"); });
    }

    // An empty content column means no file is written at all, which is how the "no file" row
    // tests an absent file.
    void reading() {
        QFETCH(QByteArray, content);
        QFETCH(Values, expected);
        QTemporaryDir dir;
        AppState state = dirtyState(dir.path());
        if (!content.isEmpty()) {
            QFile f(SettingsFile::filePath(state));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        SettingsFile::Read_Setting(state);
        // The whole comparison uses the dirty starting state, so every field must have been set by
        // the read itself.
        QCOMPARE(Values::of(state), expected);
        // The path of the active configuration is expected to be empty after the read in every
        // row, whatever the file holds.
        QVERIFY(state.ActiveConfigPath.isEmpty());
    }

    void unreadableFileGivesDefaults() {
        // A folder in the place of the file cannot be read as one.
        QTemporaryDir dir;
        AppState state = dirtyState(dir.path());
        // mkpath creates a folder at the very path of the settings file, so opening it as a file
        // fails.
        QVERIFY(QDir().mkpath(SettingsFile::filePath(state)));
        SettingsFile::Read_Setting(state);
        QCOMPARE(Values::of(state), Defaults);
    }

    // A fresh state is read with no file present and then saved. The saved bytes must equal a
    // fixture file exactly, so any change to the writer's layout shows up here.
    void firstRunFileBytes() {
        QTemporaryDir dir;
        AppState state;
        state.setProgramFolder(dir.path());
        SettingsFile::Read_Setting(state);
        SettingsFile::Save_Setting(state);

        QFile written(dir.filePath(QStringLiteral("Tessaro.xml")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QFile golden(QStringLiteral(TESSARO_FIXTURES "/app/Tessaro_first_run.xml"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), golden.readAll());
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("flags"); // bit 0 internet, 1 update, 2 jump, 3 auto size
        QTest::newRow("all on") << QStringLiteral("Alpha") << 0xF;
        // 0x5 sets bits 0 and 2: internet and jump on, update and auto size off.
        QTest::newRow("mixed") << QStringLiteral("Beta") << 0x5;
        // Markup characters are escaped on save, so this raw name does not appear in the bytes.
        // That is why the last check accepts any name containing '<'.
        QTest::newRow("markup in name") << QStringLiteral("a<b>&\"c'") << 0xA;
        // Leading and trailing blanks survive the round trip, as the verbatim read promises.
        QTest::newRow("blanks kept") << QStringLiteral("  spaced  ") << 0;
        QTest::newRow("non-Latin") << QStringLiteral("\u0417\u0430\u0432\u043e\u0434 \u2116 1") << 0x2;
    }

    void roundTrip() {
        QFETCH(QString, name);
        QFETCH(int, flags);
        QTemporaryDir dir;
        AppState out;
        out.setProgramFolder(dir.path());
        out.ActiveConfigName = name;
        out.LastIpAddress = QStringLiteral("172.16.0.9");
        out.LanguageName = QStringLiteral("Italiano");
        // Each masked int converts to bool; 0xA, for example, turns on update (bit 1) and auto
        // size (bit 3).
        out.EnableInternet = flags & 1;
        out.EnableUpdate = flags & 2;
        out.EnableJumpFieldTables = flags & 4;
        out.DoubleClickAutoSize = flags & 8;
        SettingsFile::Save_Setting(out);

        // The read goes into a dirty state, so any value the reader skips would differ from out.
        AppState in = dirtyState(dir.path());
        SettingsFile::Read_Setting(in);
        QCOMPARE(Values::of(in), Values::of(out));

        QFile f(SettingsFile::filePath(out));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // A save writes no XML declaration and no line breaks, the same shape as fullFile().
        QVERIFY(!bytes.startsWith("<?xml"));
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.contains(name.toUtf8()) || name.contains(QLatin1Char('<')));
    }

    // Every text the settings file holds, with every awkward value: it comes back as XML can hold it, and
    // saving what came back gives the same bytes.
    void awkwardValues_data() { AwkwardValues::addRows(); }
    // Each awkward value goes into all three texts with different additions, so a value that
    // leaked into the wrong element would show. Each row gives the value saved and the form XML
    // can hold of it.
    void awkwardValues() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        AppState out;
        out.setProgramFolder(dir.path());
        out.ActiveConfigName = value;
        out.LastIpAddress = value + QStringLiteral("ip");
        out.LanguageName = QStringLiteral("lang") + value;
        SettingsFile::Save_Setting(out);
        const QByteArray first = TestSupport::readFile(SettingsFile::filePath(out));

        AppState in = dirtyState(dir.path());
        SettingsFile::Read_Setting(in);
        QCOMPARE(in.ActiveConfigName, expected);
        QCOMPARE(in.LastIpAddress, expected + QStringLiteral("ip"));
        QCOMPARE(in.LanguageName, QStringLiteral("lang") + expected);
        // All four flags must read as off, replacing the dirty state's on values.
        QVERIFY(!in.EnableInternet && !in.EnableUpdate && !in.EnableJumpFieldTables && !in.DoubleClickAutoSize);

        // Saving the read-back values must reproduce the first file byte for byte. Whatever the
        // first save changed in a value stays stable from then on.
        SettingsFile::Save_Setting(in);
        QCOMPARE(TestSupport::readFile(SettingsFile::filePath(in)), first);
    }

    // Whatever stands in the place of the settings file, reading it never blocks and gives the defaults;
    // saving replaces only a regular file (through a link too) and otherwise says why.
    void oddSettingsFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("saveError"); // empty: the save succeeds
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        QTest::newRow("character device") << "char"
                                          << "not a regular file";
        QTest::newRow("folder") << "dir"
                                << "it is a folder";
        // The file is made sparse up to 17 << 20 bytes (17 MiB). A read gives Defaults, yet a save
        // replaces it without complaint.
        QTest::newRow("far too large") << "large" << QString();
        // A document type declares an entity for the name. The expected result is Defaults, so the
        // entity is not taken as the name's text.
        QTest::newRow("document type") << "doctype" << QString();
        // 5000 attributes on one start tag make the read give Defaults.
        QTest::newRow("attribute-heavy") << "attributes" << QString();
        // Only this row reads the values: a link to a regular file is read as that file.
        QTest::newRow("link to a settings file") << "link" << QString();
    }
    void oddSettingsFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, saveError);
        QTemporaryDir dir;
        AppState state = dirtyState(dir.path());
        const QString path = SettingsFile::filePath(state);
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.xml"));
        // made starts as false, so a kind not handled below fails the test instead of running on
        // nothing.
        bool made = false;
        if (kind == "fifo")
            made = NodeFiles::makeFifo(path);
        else if (kind == "char")
            made = NodeFiles::makeCharDevice(path, NodeFiles::Zero);
        else if (kind == "dir")
            made = QDir().mkdir(path);
        else if (kind == "large")
            made = TestSupport::writeFile(path, fullFile()) && NodeFiles::makeSparseFile(path, 17 << 20);
        else if (kind == "doctype")
            made = TestSupport::writeFile(path, "<!DOCTYPE C [<!ENTITY n \"Alpha\">]>" +
                                                    replaced(fullFile(), ">Alpha<", ">&n;<"));
        else if (kind == "attributes")
            made =
                TestSupport::writeFile(path, replaced(fullFile(), "<lastproj>", "<lastproj" + attributes(5000) + ">"));
        else if (kind == "link")
            made = TestSupport::writeFile(elsewhere, fullFile()) && NodeFiles::makeLink(elsewhere, path);
        VERIFY_MADE(made);
        // The node's kind is recorded before the read and the save, so the last check can tell
        // whether the node was replaced.
        const QString kindBefore = NodeFiles::kindOf(path);

        SettingsFile::Read_Setting(state);
        QCOMPARE(Values::of(state), kind == "link" ? Full : Defaults);

        // A changed name, so the read-back proves that the save reached the file.
        state.ActiveConfigName = QStringLiteral("Saved");
        if (saveError.isEmpty()) {
            SettingsFile::Save_Setting(state);
            AppState back = dirtyState(dir.path());
            SettingsFile::Read_Setting(back);
            QCOMPARE(back.ActiveConfigName, QStringLiteral("Saved"));
        } else {
            try {
                SettingsFile::Save_Setting(state);
                // Reached only when the save did not throw.
                QFAIL("saved over something that is not a regular file");
            } catch (const FileError& e) {
                // The message must name the path in the form TestSupport::shown gives, followed by
                // a colon and the row's reason.
                QVERIFY2(e.message().startsWith("Cannot write the file " + TestSupport::shown(path) + ": ") &&
                             e.message().contains(saveError),
                         qPrintable(e.message()));
            }
        }
        // A refused save leaves the node as it was. A save through a link keeps the link and
        // writes its target. Every other row ends with a regular file.
        QCOMPARE(NodeFiles::kindOf(path), kind == "link" || !saveError.isEmpty() ? kindBefore : "file");
        if (kind == "link")
            QVERIFY(TestSupport::readFile(elsewhere).contains("<projectname>Saved</projectname>"));
    }

    // The column widths set in the table editors: one list per table, read entry by entry; an entry that
    // is not a width within the bounds gives the editor's own width (0).
    void columnWidths_data() {
        QTest::addColumn<QByteArray>("element"); // put after the other elements; empty: none
        QTest::addColumn<QList<int>>("uplink");
        QTest::addColumn<QList<int>>("downlink");
        QTest::addColumn<QList<int>>("opcua");
        const QList<int> none;
        QByteArray many;
        // many is 100 widths of 50 joined by commas, more than MaxColumns, so the read keeps only
        // the first MaxColumns of them.
        for (int i = 0; i < 100; ++i)
            many += QByteArray(i ? "," : "") + "50";

        QTest::newRow("absent") << QByteArray() << none << none << none;
        QTest::newRow("all three") << QByteArray("<columnwidths><uplink>40,120</uplink><downlink>0,75</downlink>"
                                                 "<opcua>40,50,300</opcua></columnwidths>")
                                   << QList<int>{40, 120} << QList<int>{0, 75} << QList<int>{40, 50, 300};
        QTest::newRow("one table only") << QByteArray("<columnwidths><opcua>0,0,90</opcua></columnwidths>") << none
                                        << none << QList<int>{0, 0, 90};
        QTest::newRow("not a number") << QByteArray("<columnwidths><uplink>40,wide,90</uplink></columnwidths>")
                                      << QList<int>{40, 0, 90} << none << none;
        // Entries below 8 or above 2000 become 0, and zeros at the end are dropped. So
        // 7,2001,2000,8,-50 gives 0,0,2000,8, while leading zeros, as in the row above, are kept.
        QTest::newRow("out of bounds") << QByteArray("<columnwidths><uplink>7,2001,2000,8,-50</uplink></columnwidths>")
                                       << QList<int>{0, 0, 2000, 8} << none << none;
        // Only plain decimal integers count, so 60.5 and 0x40 both become 0.
        QTest::newRow("fraction and hex") << QByteArray("<columnwidths><uplink>60.5,0x40,70</uplink></columnwidths>")
                                          << QList<int>{0, 0, 70} << none << none;
        // Blanks around an entry are allowed.
        QTest::newRow("blanks around") << QByteArray("<columnwidths><downlink> 60 , 70 </downlink></columnwidths>")
                                       << none << QList<int>{60, 70} << none;
        QTest::newRow("empty elements") << QByteArray("<columnwidths><uplink/><downlink></downlink></columnwidths>")
                                        << none << none << none;
        // Every entry here is invalid, so only zeros remain, and dropping the zeros at the end
        // leaves an empty list.
        QTest::newRow("nothing valid") << QByteArray("<columnwidths><uplink>a,b,,</uplink></columnwidths>") << none
                                       << none << none;
        QTest::newRow("more columns than kept") << "<columnwidths><uplink>" + many + "</uplink></columnwidths>"
                                                << QList<int>(SettingsFile::MaxColumns, 50) << none << none;
        // A group or table name in the wrong case is not read, so both cases here leave every list
        // empty.
        QTest::newRow("names are case-sensitive")
            << QByteArray("<ColumnWidths><uplink>60</uplink></ColumnWidths><columnwidths><Uplink>60</Uplink>"
                          "</columnwidths>")
            << none << none << none;
    }
    void columnWidths() {
        QFETCH(QByteArray, element);
        QFETCH(QList<int>, uplink);
        QFETCH(QList<int>, downlink);
        QFETCH(QList<int>, opcua);
        QTemporaryDir dir;
        AppState state = dirtyState(dir.path());
        // The lists start non-empty, so a read that left them alone would fail the "absent" row.
        state.UplinkColumnWidths = state.DownlinkColumnWidths = state.OpcUaColumnWidths = {99, 99};
        QVERIFY(TestSupport::writeFile(SettingsFile::filePath(state),
                                       replaced(fullFile(), "</Conf_Settings>", element + "</Conf_Settings>")));
        SettingsFile::Read_Setting(state);
        QCOMPARE(Values::of(state), Full); // the other values are read as before
        QCOMPARE(state.UplinkColumnWidths, uplink);
        QCOMPARE(state.DownlinkColumnWidths, downlink);
        QCOMPARE(state.OpcUaColumnWidths, opcua);

        // Saved and read again, the widths come back; the elements before them keep their bytes.
        SettingsFile::Save_Setting(state);
        const QByteArray saved = TestSupport::readFile(SettingsFile::filePath(state));
        AppState back = dirtyState(dir.path());
        SettingsFile::Read_Setting(back);
        QCOMPARE(back.UplinkColumnWidths, uplink);
        QCOMPARE(back.DownlinkColumnWidths, downlink);
        QCOMPARE(back.OpcUaColumnWidths, opcua);
        // plain is the same state with no widths. Its XML, minus the closing root tag, must begin
        // every save, so the widths are written after all other elements.
        AppState plain = state;
        plain.UplinkColumnWidths = plain.DownlinkColumnWidths = plain.OpcUaColumnWidths = {};
        const QByteArray without = SettingsFile::toXml(plain);
        // chopped removes the closing root tag, leaving the prefix that the save with widths must
        // start with.
        QCOMPARE(saved.startsWith(without.chopped(int(qstrlen("</Conf_Settings>")))), true);
        // The two files are equal exactly when no table has widths, so empty lists write no
        // columnwidths element.
        QCOMPARE(saved == without, uplink.isEmpty() && downlink.isEmpty() && opcua.isEmpty());
    }

    // Remembering a width keeps it within the bounds; the editor's widths take the remembered ones.
    void rememberedWidths() {
        QList<int> widths;
        // Remembering a width beyond the end pads the list with zeros: column 3 gives three zeros,
        // then 120.
        SettingsFile::rememberColumnWidth(widths, 3, 120);
        QCOMPARE(widths, (QList<int>{0, 0, 0, 120}));
        SettingsFile::rememberColumnWidth(widths, 1, 5000); // beyond the bound: not remembered
        QCOMPARE(widths, (QList<int>{0, 0, 0, 120}));
        SettingsFile::rememberColumnWidth(widths, 3, 2); // too narrow: forgets the column
        QCOMPARE(widths, QList<int>());
        // Index MaxColumns is one past the last kept column, so nothing is stored.
        SettingsFile::rememberColumnWidth(widths, SettingsFile::MaxColumns, 60);
        QCOMPARE(widths, QList<int>());
        // The result keeps the editor's length, three here. A remembered 0 keeps the editor's
        // width, any other width replaces it, and extra remembered entries such as 60 are ignored.
        QCOMPARE(SettingsFile::withRememberedWidths({40, 50, 80}, {0, 90, 70, 60}), (QList<int>{40, 90, 70}));
        // The text form writes a width outside the bounds as 0, so 3 becomes 0.
        QCOMPARE(SettingsFile::columnWidthsText({0, 90, 3}), QStringLiteral("0,90,0"));
    }

    void failedSaveThrows() {
        QTemporaryDir dir;
        AppState state;
        // The program folder does not exist, so the save cannot create its file.
        state.setProgramFolder(dir.path() + QStringLiteral("/missing"));
        QVERIFY_THROWS_EXCEPTION(FileError, SettingsFile::Save_Setting(state));
        // The failed save must leave no file at the settings path.
        QVERIFY(!QFile::exists(SettingsFile::filePath(state)));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
