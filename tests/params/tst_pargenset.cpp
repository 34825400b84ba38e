// SPDX-License-Identifier: MIT
#include "ParamsTestUtil.h"
#include "common/FileError.h"
#include "common/ReadFile.h"
#include "language/TextCatalogue.h"
#include "params/LoRaRadio.h"
#include "params/ParGenSet.h"
#include "support/AwkwardValues.h"
#include "support/NodeFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace ParGen;
using namespace ParamsTest;

// Qt Test runs each private slot below as one test, and a slot ending in _data fills the rows that
// its partner slot reads back with QFETCH, once per row. Most tests start from validSet(), which
// passes every check in firstFailingRule, and change only the fields a row names.
class TestParGenSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Makes every default-constructed QLocale the C locale, so numbers are formatted and parsed
    // the same way on any machine the tests run on.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The field table is indexed by the Field enum. Each entry's element name is the XML tag read
    // and written, and its control name belongs to the editor, so a reordered or missing entry
    // shows up here first.
    void tableMatchesFileOrder() {
        QCOMPARE(int(FieldCount), 43);
        QCOMPARE(QLatin1String(info(Eth_Conn_Device_Name).element), QString("Eth_Conn_Device_Name"));
        QCOMPARE(QLatin1String(info(LoRa_Frequency_SubBand).control), QString("CB_LoRa_FrequencySubBand"));
        QCOMPARE(QLatin1String(info(OPC_UA_Server_Port).element), QString("OPC_UA_Server_Port"));
    }

    // A new configuration saved at once, after the one value without a default was filled in.
    void noFileSavedMatchesGolden() {
        // QTemporaryDir deletes its folder when it goes out of scope. The file path inside it does
        // not exist yet, so load takes its no-file branch.
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        ParGenSet set = ParGenSet::load(path);
        // A missing file is not an error: load returns exactly the no-file defaults.
        QCOMPARE(set, ParGenSet::noFileDefaults());
        QCOMPARE(set.value(LoRa_RF_Band), QString("AS923"));
        // The stored data rate is the whole item text, tab included, and not just its number.
        QCOMPARE(set.value(LoRa_DataRate), QString("6\t- LoRa: SF7/250kHz 11000 [bit/s]"));
        // 230 is the payload limit for AS923 with this data rate, the same limit that appears in
        // the AS923 DR6 message further down.
        QCOMPARE(set.value(LoRa_Payload_Size), QString("230"));
        // The poll time has no default. An empty poll time fails the data check with text 2562, so
        // it must be filled in before a valid save.
        QCOMPARE(set.value(NTP_Poll_Time), QString());
        set.setValue(NTP_Poll_Time, "3600");
        set.save(path);
        // The comparison is byte for byte, so any change in element order, spacing or the trailing
        // comment breaks this test.
        QCOMPARE(readFile(path), readFile(goldenDefaultsPath()));
    }

    // Each row gives raw file bytes and a list of "Element=value" pairs. Only the listed fields
    // are compared, and fields the row does not list are left unchecked.
    void load_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("expected");

        // These are the values a field takes when its element is absent from an existing file.
        // They differ from the no-file defaults: the data rate falls back to the region's first
        // item (DR0), and the payload size is derived from it (59 instead of 230).
        const QStringList missing{"Eth_Conn_Device_Name=",
                                  "Eth_Conn_DHCP_Cable=0",
                                  "Eth_Conn_Primary_DNS1=8",
                                  "Eth_Conn_Secondary_DNS3=4",
                                  "LoRa_RF_Band=AS923",
                                  "LoRa_Network_Type=Private",
                                  "LoRa_DataRate=0\t- LoRa: SF12/125kHz 250 [bit/s]",
                                  "LoRa_Transmission_Type=Unconfirmed",
                                  "LoRa_Payload_Size=59",
                                  "LoRa_Activation_Method=Activation by Personalization [ABP]",
                                  "LoRa_FPort=Fixed",
                                  "LoRa_Frequency_SubBand=1",
                                  "LoRa_LNCHECK=5",
                                  "NTP_Poll_Time=",
                                  "OPC_UA_Server_IP4=10",
                                  "OPC_UA_Server_SM4=0",
                                  "OPC_UA_Server_GAT4=1",
                                  "OPC_UA_Server_EN_GAT=0",
                                  "OPC_UA_Server_Port=4840"};
        // A root with no children gives the absent-element value for every field.
        QTest::newRow("empty root") << QByteArray("<Par_Gen/>") << missing;
        // The root's name is not checked, so elements under any root are read. With EU868 and no
        // data rate, the rate falls back to EU868's first item, which gives a payload of 51.
        QTest::newRow("root of another name") << QByteArray("<Other><LoRa_RF_Band>EU868</LoRa_RF_Band></Other>")
                                              << QStringList{"LoRa_RF_Band=EU868", "LoRa_Payload_Size=51"};
        // The expected list is the absent-element one, so with a comment before the root, dev,
        // EU868 and 1 do not reach the set.
        QTest::newRow("comment before root")
            << QByteArray("<!-- x --><Par_Gen><Eth_Conn_Device_Name>dev</Eth_Conn_Device_Name>"
                          "<LoRa_RF_Band>EU868</LoRa_RF_Band><OPC_UA_Server_Port>1</OPC_UA_Server_Port></Par_Gen>")
            << missing;
        // The same holds for an XML declaration before the root: the values inside are not taken.
        QTest::newRow("declaration before root")
            << QByteArray("<?xml version=\"1.0\"?><Par_Gen><Eth_Conn_Device_Name>dev</Eth_Conn_Device_Name>"
                          "<LoRa_RF_Band>EU868</LoRa_RF_Band><OPC_UA_Server_Port>1</OPC_UA_Server_Port></Par_Gen>")
            << missing;

        // A flag becomes set only from the exact text "1". The texts "true" and "01", and an empty
        // element, all read as 0.
        QTest::newRow("flags: only 1 sets")
            << QByteArray("<Par_Gen><Eth_Conn_DHCP_Cable>true</Eth_Conn_DHCP_Cable>"
                          "<Eth_Conn_Enable_DNS>01</Eth_Conn_Enable_DNS><LoRa_Adaptive_DataRate/>"
                          "<OPC_UA_Server_EN_GAT>1</OPC_UA_Server_EN_GAT></Par_Gen>")
            << QStringList{"Eth_Conn_DHCP_Cable=0", "Eth_Conn_Enable_DNS=0", "LoRa_Adaptive_DataRate=0",
                           "OPC_UA_Server_EN_GAT=1"};
        // This flag reads as 0 even when the file holds 1, because the field is fixed (see
        // wifiFlagIsFixed).
        QTest::newRow("Wi-Fi DHCP never read")
            << QByteArray("<Par_Gen><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi></Par_Gen>")
            << QStringList{"Eth_Conn_DHCP_WiFi=0"};

        // The region and the data rate are matched ignoring case. Each is stored in the list's own
        // spelling, and the payload (115) comes from EU868 with DR3.
        QTest::newRow("region in lower case")
            << QByteArray("<Par_Gen><LoRa_RF_Band>eu868</LoRa_RF_Band>"
                          "<LoRa_DataRate>3 -\tlora: sf9/125khz 1760 [BIT/S]</LoRa_DataRate></Par_Gen>")
            << QStringList{"LoRa_RF_Band=EU868", "LoRa_DataRate=3 -\tLoRa: SF9/125kHz 1760 [bit/s]",
                           "LoRa_Payload_Size=115"};
        // A data rate that is not in the region's list is replaced by that region's first item.
        // Note the two blanks before the dash in US915's item. The payload is that item's limit,
        // 11.
        QTest::newRow("data rate of another region")
            << QByteArray("<Par_Gen><LoRa_RF_Band>US915</LoRa_RF_Band>"
                          "<LoRa_DataRate>5 -\tLoRa: SF7/125kHz 5470 [bit/s]</LoRa_DataRate></Par_Gen>")
            << QStringList{"LoRa_RF_Band=US915", "LoRa_DataRate=0  -\tLoRa: SF10/125kHz 980 [bit/s]",
                           "LoRa_Payload_Size=11"};
        // An item from another region's list is not accepted even when its number is in range, so
        // EU868's first item is used instead.
        QTest::newRow("IN865 FSK item under EU868")
            << QByteArray("<Par_Gen><LoRa_RF_Band>EU868</LoRa_RF_Band>"
                          "<LoRa_DataRate>7 -\tFSK: 50kbps 50000 [bit/s]</LoRa_DataRate></Par_Gen>")
            << QStringList{"LoRa_DataRate=0 -\tLoRa: SF12/125kHz 250 [bit/s]", "LoRa_Payload_Size=51"};
        // AU915's items are written with two blanks and no tab. The item matches as written and
        // gives a payload of 33.
        QTest::newRow("data rate kept with its tab")
            << QByteArray("<Par_Gen><LoRa_RF_Band>AU915</LoRa_RF_Band>"
                          "<LoRa_DataRate>8  - LoRa: SF12/500kHz 980 [bit/s]</LoRa_DataRate></Par_Gen>")
            << QStringList{"LoRa_DataRate=8  - LoRa: SF12/500kHz 980 [bit/s]", "LoRa_Payload_Size=33"};
        // The stored payload size is ignored. It is always derived again from the region and the
        // rate, so 7 becomes 230 for AS923 with DR4.
        QTest::newRow("stored payload replaced")
            << QByteArray("<Par_Gen><LoRa_RF_Band>AS923</LoRa_RF_Band>"
                          "<LoRa_DataRate>4\t- LoRa: SF8/125kHz 3125 [bit/s]</LoRa_DataRate>"
                          "<LoRa_Payload_Size>7</LoRa_Payload_Size></Par_Gen>")
            << QStringList{"LoRa_Payload_Size=230"};
        // A region outside the known list loads as empty. That empties the data rate too, and the
        // payload becomes 0.
        QTest::newRow("unknown region")
            << QByteArray("<Par_Gen><LoRa_RF_Band>CN470</LoRa_RF_Band>"
                          "<LoRa_DataRate>0\t- LoRa: SF12/125kHz 250 [bit/s]</LoRa_DataRate></Par_Gen>")
            << QStringList{"LoRa_RF_Band=", "LoRa_DataRate=", "LoRa_Payload_Size=0"};
        // Choice fields match their items ignoring case and keep the item's own text. Sub-band 8
        // is a listed item.
        QTest::newRow("choices ignore case, keep the item's text")
            << QByteArray("<Par_Gen><LoRa_Network_Type>PUBLIC</LoRa_Network_Type>"
                          "<LoRa_Activation_Method>over-the-air activation [otaa]</LoRa_Activation_Method>"
                          "<LoRa_FPort>variable</LoRa_FPort><LoRa_Frequency_SubBand>8</LoRa_Frequency_SubBand>"
                          "</Par_Gen>")
            << QStringList{"LoRa_Network_Type=Public", "LoRa_Activation_Method=Over-the-Air Activation [OTAA]",
                           "LoRa_FPort=Variable", "LoRa_Frequency_SubBand=8"};
        // Read as keywords, as the image builder reads them: blanks at either end do not count.
        QTest::newRow("choice padded with blanks")
            << QByteArray("<Par_Gen><LoRa_Network_Type> public\t</LoRa_Network_Type>"
                          "<LoRa_FPort>\nVariable </LoRa_FPort></Par_Gen>")
            << QStringList{"LoRa_Network_Type=Public", "LoRa_FPort=Variable"};
        // A value matching no item becomes empty, and that includes sub-band 9 and an empty
        // element.
        QTest::newRow("choice matching no item is empty")
            << QByteArray("<Par_Gen><LoRa_Network_Type>Privat</LoRa_Network_Type>"
                          "<LoRa_Transmission_Type></LoRa_Transmission_Type>"
                          "<LoRa_Frequency_SubBand>9</LoRa_Frequency_SubBand></Par_Gen>")
            << QStringList{"LoRa_Network_Type=", "LoRa_Transmission_Type=", "LoRa_Frequency_SubBand="};
        // Text and number fields take whatever was stored, with no range check; the data check is
        // what rejects 300 or "abc" later. When an element appears twice, the first occurrence
        // wins: DNS1 stays empty although the second copy holds 9. The unknown element is skipped,
        // and absent fields still take their defaults.
        QTest::newRow("texts and numbers as stored, one element at a time")
            << QByteArray(
                   "<Par_Gen><Eth_Conn_Device_Name>KV-1</Eth_Conn_Device_Name>"
                   "<Eth_Conn_Primary_DNS1></Eth_Conn_Primary_DNS1><Eth_Conn_Primary_DNS1>9</Eth_Conn_Primary_DNS1>"
                   "<Unknown>1</Unknown><NTP_Poll_Time>abc</NTP_Poll_Time>"
                   "<OPC_UA_Server_GAT1>300</OPC_UA_Server_GAT1></Par_Gen>")
            << QStringList{"Eth_Conn_Device_Name=KV-1", "Eth_Conn_Primary_DNS1=", "Eth_Conn_Primary_DNS2=8",
                           "NTP_Poll_Time=abc",         "OPC_UA_Server_GAT1=300", "OPC_UA_Server_GAT2=168"};
    }

    // The file is written as raw bytes, so rows can hold anything the XML reader must cope with.
    void load() {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        QVERIFY(writeFile(path, xml));
        const ParGenSet set = ParGenSet::load(path);
        for (const QString& e : expected) {
            const qsizetype eq = e.indexOf('=');
            // The split is at the first '=', so the name is what comes before it and everything
            // after it, even an empty string, is the expected value.
            QCOMPARE(set.value(fieldNamed(e.left(eq))), e.mid(eq + 1));
        }
    }

    // What is saved loads back unchanged (tabs of the data rate included), unknown elements are
    // dropped, and a second save gives the same bytes.
    void saveLoadRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        // The old file carries an element the table does not know and a trailing version comment.
        // Neither should survive a save.
        QVERIFY(writeFile(path, "<Par_Gen><Extra_Element>x</Extra_Element>"
                                "<LoRa_RF_Band>US915</LoRa_RF_Band></Par_Gen><!--SW_VERSION = 0.9-->"));
        ParGenSet set = ParGenSet::load(path);
        // The device name holds <, >, & and a double quote, which save must escape and load must
        // turn back. The empty DNS2 checks that an empty value also makes the round trip.
        apply(set, {"Eth_Conn_Device_Name=Hall <3> & \"east\"", "Eth_Conn_DHCP_Cable=1",
                    "LoRa_DataRate=3  -\tLoRa: SF7/125kHz 5470 [bit/s]", "LoRa_JoinEUI=0011AABB",
                    "NTP_Server_URL=pool.ntp.org", "NTP_Poll_Time=60", "Eth_Conn_Primary_DNS2="});
        // The payload size is derived from the region and the rate. US915 with this DR3 item gives
        // 242.
        set.recomputePayloadSize();
        QCOMPARE(set.value(LoRa_Payload_Size), QString("242"));
        set.save(path);
        const QByteArray first = readFile(path);
        // Only table fields are written, so Extra_Element from the loaded file is gone.
        QVERIFY(!first.contains("Extra_Element"));
        QVERIFY(!first.contains("0.9"));
        QVERIFY(first.startsWith("<Par_Gen><Eth_Conn_Device_Name>"));
        // The file starts directly with the root, with no XML declaration, and ends with the
        // version comment that save writes in place of the old one.
        QVERIFY(first.endsWith("</Par_Gen><!--SW_VERSION = 1.001-->"));
        QVERIFY(first.contains("<LoRa_DataRate>3  -\tLoRa: SF7/125kHz 5470 [bit/s]</LoRa_DataRate>"));

        const ParGenSet again = ParGenSet::load(path);
        // Loading what was saved gives a set equal to the one saved, and saving that set again
        // must reproduce the same bytes, so save's output depends only on the set's values.
        QCOMPARE(again, set);
        again.save(path);
        QCOMPARE(readFile(path), first);
    }

    // Every field kept as typed (the texts and numbers) with every awkward value: it loads back as XML
    // can hold it, and saving what came back gives the same bytes.
    void awkwardValues_data() { AwkwardValues::addRows(); }
    // Each row sets an awkward string, and the expected column holds what XML can carry back for
    // it.
    void awkwardValues() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        QList<Field> asTyped;
        for (int f = 0; f < FieldCount; ++f) {
            const Kind kind = info(Field(f)).kind;
            // The payload size is left out because load replaces it with the derived value. Choice
            // and flag fields are left out because load would map them to items or 0/1.
            if (f != LoRa_Payload_Size && (kind == Kind::Text || kind == Kind::Number || kind == Kind::Octet))
                asTyped.append(Field(f));
        }
        ParGenSet set = validSet();
        for (Field f : asTyped)
            set.setValue(f, value);
        set.save(path);
        const QByteArray first = readFile(path);

        const ParGenSet back = ParGenSet::load(path);
        for (Field f : asTyped)
            QCOMPARE(back.value(f), expected);
        // The data rate is a choice and was not touched, so it must come back as validSet's item.
        QCOMPARE(back.value(LoRa_DataRate), validSet().value(LoRa_DataRate));
        back.save(path);
        // The second save starts from the loaded values, which can differ from the typed ones, and
        // must still match the first file byte for byte.
        QCOMPARE(readFile(path), first);
    }

    // Read at once or refused at once with the reason; the editor shows the message.
    void oddFiles_data() {
        // The kind column chooses what is put at the path before loading. The reason column is
        // text the error message must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        QTest::newRow("endless device") << "zero"
                                        << "not a regular file";
        QTest::newRow("folder") << "dir"
                                << "it is a folder";
        // The size limit appears in the message in bytes. The test file is made one byte past
        // Files::MaxReadSize.
        QTest::newRow("far too large") << "large"
                                       << "larger than 16777216 bytes";
        // A file with a DOCTYPE declaration is refused outright instead of being parsed.
        QTest::newRow("document type") << "doctype"
                                       << "document type declaration";
    }
    void oddFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        bool made = false;
        // The FIFO and the device are created at the path itself, so load meets them under the
        // expected file name.
        if (kind == "fifo")
            made = NodeFiles::makeFifo(path);
        else if (kind == "zero")
            made = NodeFiles::makeCharDevice(path, NodeFiles::Zero);
        else if (kind == "dir")
            made = QDir().mkdir(path);
        else if (kind == "large")
            made = NodeFiles::makeSparseFile(path, Files::MaxReadSize + 1);
        else if (kind == "doctype")
            made = writeFile(path, "<!DOCTYPE Par_Gen><Par_Gen/>");
        VERIFY_MADE(made);
        // load has to throw, and the message starts with the shown path followed by ": " and then
        // the reason.
        try {
            ParGenSet::load(path);
            QFAIL("no error");
        } catch (const FileError& e) {
            QVERIFY2(e.message().startsWith("Cannot read the file " + TestSupport::shown(path) + ": ") &&
                         e.message().contains(reason),
                     qPrintable(e.message()));
        }
        // Saving over anything but a regular file is refused too.
        if (kind != "large" && kind != "doctype")
            QVERIFY_THROWS_EXCEPTION(FileError, validSet().save(path));
    }

    // toXml writes 0 for this flag even after setFlag was called with true.
    void wifiFlagAlwaysWrittenClear() {
        ParGenSet set = validSet();
        set.setFlag(Eth_Conn_DHCP_WiFi, true);
        QVERIFY(set.toXml().contains("<Eth_Conn_DHCP_WiFi>0</Eth_Conn_DHCP_WiFi>"));
    }

    // The element is not closed, so the XML is malformed. The error names the file, and a failed
    // load leaves the file's bytes as they were.
    void brokenFileThrowsAndStaysUntouched() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        const QByteArray broken("<Par_Gen><LoRa_RF_Band>EU868</Par_Gen>");
        QVERIFY(writeFile(path, broken));
        try {
            ParGenSet::load(path);
            QFAIL("no error for a broken file");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains("ParGen.xml"), qPrintable(e.message()));
        }
        QCOMPARE(readFile(path), broken);
    }

    // The parent of the path is a regular file, so no folder can hold the new file. The save
    // throws, and the existing file keeps its one byte.
    void saveIntoMissingFolderThrows() {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file"), "x"));
        const QString path = dir.filePath("file/ParGen.xml");
        QVERIFY_THROWS_EXCEPTION(FileError, validSet().save(path));
        QCOMPARE(readFile(dir.filePath("file")), QByteArray("x"));
    }

    // The write fails half-way (file size limit, which holds for root too): the old file stays whole.
    void failedWriteKeepsOldFile() {
#ifdef Q_OS_UNIX
        // Without a size limit in place, the old file is saved first so that there is something to
        // protect.
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        const ParGenSet old = validSet();
        old.save(path);
        const QByteArray before = readFile(path);

        // The current limit is kept so it can be restored afterwards.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default, a write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process. When the
        // signal is ignored, the write fails with an error instead, and save can report that
        // error.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // 64 bytes is far below the changed set's XML, which carries a URL of 2000 characters, so
        // the write stops part of the way through.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        ParGenSet changed = old;
        changed.setValue(NTP_Server_URL, QString(2000, 'n'));
        bool threw = false;
        try {
            changed.save(path);
        } catch (const FileError& e) {
            // The exception only counts when its message names the file.
            threw = e.message().contains("ParGen.xml");
        }
        // The limit and the handler are restored before any check, because a failing QVERIFY
        // returns from the slot and would otherwise leave them set for the later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(threw);
        // The file still holds the old content, so a failed save does not leave a truncated file
        // behind.
        QCOMPARE(readFile(path), before);
        // The folder holds no leftover temporary or partial file next to ParGen.xml.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ParGen.xml"});
#else
        // QSKIP reports the test as skipped, not failed.
        QSKIP("Windows has no file size limit (RLIMIT_FSIZE) that makes a write fail half-way");
#endif
    }

    // One change (or a few, to show the order) to a valid set per row; the catalogue index of the
    // expected message, or -1 when the check passes.
    void dataCheck_data() {
        // changes are applied in the order given. text is the catalogue index of the first failing
        // rule, or -1 when no rule fails.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("text");
        // The DNS octets are checked only while this flag is 1.
        const QString on = "Eth_Conn_Enable_DNS=1";
        QTest::newRow("valid set") << QStringList{} << -1;
        QTest::newRow("DNS on, default servers") << QStringList{on} << -1;
        // With DNS off, even an empty or out-of-range octet passes.
        QTest::newRow("DNS off: octets not looked at")
            << QStringList{"Eth_Conn_Primary_DNS1=", "Eth_Conn_Secondary_DNS4=999"} << -1;
        // Each octet has its own message, and each rule takes values from 0 to 255 written as
        // plain decimal digits. The rows below cover the other ways a value can fail: a negative
        // number, empty text, a letter, a fraction, a leading blank and an overflowing number.
        QTest::newRow("primary DNS 1") << QStringList{on, "Eth_Conn_Primary_DNS1=256"} << 2925;
        QTest::newRow("primary DNS 2") << QStringList{on, "Eth_Conn_Primary_DNS2=-1"} << 2926;
        QTest::newRow("primary DNS 3") << QStringList{on, "Eth_Conn_Primary_DNS3="} << 2927;
        QTest::newRow("primary DNS 4") << QStringList{on, "Eth_Conn_Primary_DNS4=a"} << 2928;
        QTest::newRow("secondary DNS 1") << QStringList{on, "Eth_Conn_Secondary_DNS1=300"} << 2929;
        QTest::newRow("secondary DNS 2") << QStringList{on, "Eth_Conn_Secondary_DNS2=1.5"} << 2930;
        QTest::newRow("secondary DNS 3") << QStringList{on, "Eth_Conn_Secondary_DNS3= 4"} << 2931;
        // 4294967300 is 2^32 + 4. If it were read into 32 bits it would wrap to 4, which is in
        // range, yet it must still fail.
        QTest::newRow("secondary DNS 4") << QStringList{on, "Eth_Conn_Secondary_DNS4=4294967300"} << 2932;
        QTest::newRow("DNS octets 0 and 255 pass")
            << QStringList{on, "Eth_Conn_Primary_DNS1=0", "Eth_Conn_Secondary_DNS4=255"} << -1;
        // The primary octets are checked before the secondary ones, so primary DNS4's message wins
        // over secondary DNS1's.
        QTest::newRow("primary before secondary")
            << QStringList{on, "Eth_Conn_Secondary_DNS1=x", "Eth_Conn_Primary_DNS4=x"} << 2928;
        QTest::newRow("DNS before region") << QStringList{on, "Eth_Conn_Primary_DNS1=x", "LoRa_RF_Band="} << 2925;

        QTest::newRow("no region") << QStringList{"LoRa_RF_Band="} << 493;
        // Blanks alone count as no region.
        QTest::newRow("blank region") << QStringList{"LoRa_RF_Band=  "} << 493;
        QTest::newRow("no network type") << QStringList{"LoRa_Network_Type="} << 494;
        QTest::newRow("no data rate") << QStringList{"LoRa_DataRate="} << 495;
        QTest::newRow("no transmission type") << QStringList{"LoRa_Transmission_Type="} << 496;
        // Among the choices, the region is reported first, whatever order the changes were made
        // in.
        QTest::newRow("region before the other choices")
            << QStringList{"LoRa_Transmission_Type=", "LoRa_DataRate=", "LoRa_RF_Band="} << 493;
        // The payload must lie between 1 and the limit of the selected region and rate. For
        // validSet's AS923 DR6 that limit is 230, so both 0 and 231 fail.
        QTest::newRow("payload 0") << QStringList{"LoRa_Payload_Size=0"} << 497;
        QTest::newRow("payload above the limit") << QStringList{"LoRa_Payload_Size=231"} << 497;
        QTest::newRow("payload 1") << QStringList{"LoRa_Payload_Size=1"} << -1;
        QTest::newRow("payload empty") << QStringList{"LoRa_Payload_Size="} << 497;
        QTest::newRow("data rate not of the region")
            << QStringList{"LoRa_RF_Band=EU868"} << 497; // AS923's DR6 under EU868: limit 0
        QTest::newRow("no activation method") << QStringList{"LoRa_Activation_Method="} << 499;
        QTest::newRow("payload before activation")
            << QStringList{"LoRa_Activation_Method=", "LoRa_Payload_Size=0"} << 497;
        // LNCHECK must be a decimal number from 5 to 60. A hex digit fails even though it could be
        // read as 10 in base 16.
        QTest::newRow("LNCHECK 4") << QStringList{"LoRa_LNCHECK=4"} << 2935;
        QTest::newRow("LNCHECK 61") << QStringList{"LoRa_LNCHECK=61"} << 2935;
        QTest::newRow("LNCHECK hex digit") << QStringList{"LoRa_LNCHECK=A"} << 2935;
        QTest::newRow("LNCHECK 60") << QStringList{"LoRa_LNCHECK=60"} << -1;
        // The poll time must be a number from 0 to 10000000, and an empty value fails.
        QTest::newRow("poll time empty") << QStringList{"NTP_Poll_Time="} << 2562;
        QTest::newRow("poll time negative") << QStringList{"NTP_Poll_Time=-1"} << 2562;
        QTest::newRow("poll time too long") << QStringList{"NTP_Poll_Time=10000001"} << 2562;
        QTest::newRow("poll time 0") << QStringList{"NTP_Poll_Time=0"} << -1;
        QTest::newRow("poll time 10000000") << QStringList{"NTP_Poll_Time=10000000"} << -1;
        // LNCHECK is checked before the poll time.
        QTest::newRow("LNCHECK before poll time") << QStringList{"NTP_Poll_Time=", "LoRa_LNCHECK=1"} << 2935;

        // The server address octets are always checked, with one message per octet.
        QTest::newRow("IP address 1") << QStringList{"OPC_UA_Server_IP1=256"} << 2771;
        QTest::newRow("IP address 4") << QStringList{"OPC_UA_Server_IP4="} << 2774;
        // DHCP being on does not turn off the address check, even though those fields are locked
        // in the editor then (see editableFields).
        QTest::newRow("IP address checked under DHCP")
            << QStringList{"Eth_Conn_DHCP_Cable=1", "OPC_UA_Server_IP2=x"} << 2772;
        QTest::newRow("subnet mask 1") << QStringList{"OPC_UA_Server_SM1=-5"} << 2775;
        QTest::newRow("subnet mask 4") << QStringList{"OPC_UA_Server_SM4=1000"} << 2778;
        // While OPC_UA_Server_EN_GAT is 0, the gateway octets are not looked at.
        QTest::newRow("gateway off: octets not looked at") << QStringList{"OPC_UA_Server_GAT1=300"} << -1;
        QTest::newRow("gateway 1") << QStringList{"OPC_UA_Server_EN_GAT=1", "OPC_UA_Server_GAT1=300"} << 2779;
        QTest::newRow("gateway 4") << QStringList{"OPC_UA_Server_EN_GAT=1", "OPC_UA_Server_GAT4=300"} << 2782;
        // The subnet mask is checked before the gateway.
        QTest::newRow("mask before gateway")
            << QStringList{"OPC_UA_Server_EN_GAT=1", "OPC_UA_Server_GAT1=x", "OPC_UA_Server_SM3=x"} << 2777;
        // The port must lie between 0 and 65535 and must not be 10000. An empty port fails as
        // well.
        QTest::newRow("port 10000") << QStringList{"OPC_UA_Server_Port=10000"} << 2783;
        QTest::newRow("port 65536") << QStringList{"OPC_UA_Server_Port=65536"} << 2783;
        QTest::newRow("port empty") << QStringList{"OPC_UA_Server_Port="} << 2783;
        QTest::newRow("port 0") << QStringList{"OPC_UA_Server_Port=0"} << -1;
        QTest::newRow("port 65535") << QStringList{"OPC_UA_Server_Port=65535"} << -1;
        // The gateway is checked before the port.
        QTest::newRow("gateway before port")
            << QStringList{"OPC_UA_Server_Port=10000", "OPC_UA_Server_EN_GAT=1", "OPC_UA_Server_GAT2=x"} << 2780;
        // None of these fields has a rule, so any value passes, including an empty key, text that
        // is not hex, and a 100-character name.
        QTest::newRow("fields without a rule") << QStringList{"Eth_Conn_Device_Name=" + QString(100, 'x'),
                                                              "NTP_Server_URL=?",
                                                              "LoRa_JoinEUI=zz",
                                                              "LoRa_Device_Address=1",
                                                              "LoRa_Network_Session_Key=g",
                                                              "LoRa_Application_Key=",
                                                              "LoRa_Frequency_SubBand=",
                                                              "LoRa_FPort=",
                                                              "LoRa_Adaptive_DataRate=1"}
                                               << -1;
    }

    void dataCheck() {
        QFETCH(QStringList, changes);
        QFETCH(int, text);
        ParGenSet set = validSet();
        apply(set, changes);
        // firstFailingRule gives the index alone. Controllo_Dati gives the message the user sees,
        // and the two must agree on whether a rule failed.
        const std::optional<int> failed = firstFailingRule(set);
        QCOMPARE(failed.value_or(-1), text);

        TextCatalogue texts;
        // The catalogue is built with its default texts, so the comparisons below do not depend on
        // any language file.
        texts.Build_Default_Texts();
        const std::optional<QString> message = Controllo_Dati(set, texts);
        QCOMPARE(message.has_value(), text >= 0);
        // Text 497 holds a "%d" that is filled with the limit, so the message differs from the
        // catalogue's raw text. dataCheckMessages checks those messages instead.
        if (text >= 0 && text != 497)
            QCOMPARE(*message, texts.Text(text));
    }

    // The messages as the user reads them, "%d" filled with the limit of the selected pair.
    void dataCheckMessages_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        QTest::newRow("payload, AS923 DR6")
            << QStringList{"LoRa_Payload_Size=0"} << "Error LoRa!! Payload Size must be between 1 and 230";
        // US915's DR0 item has a limit of 11, so 12 is the first value past it.
        QTest::newRow("payload, US915 DR0")
            << QStringList{"LoRa_RF_Band=US915", "LoRa_DataRate=0  -\tLoRa: SF10/125kHz 980 [bit/s]",
                           "LoRa_Payload_Size=12"}
            << "Error LoRa!! Payload Size must be between 1 and 11";
        QTest::newRow("poll time") << QStringList{"NTP_Poll_Time="}
                                   << "Error NTP!! Poll Time must be between 0 and 10000000 seconds";
        QTest::newRow("port") << QStringList{"OPC_UA_Server_Port=10000"}
                              << "Error OPC UA Server!! Port must be between 0 and 65535, and different from 10000";
        QTest::newRow("secondary DNS 4") << QStringList{"Eth_Conn_Enable_DNS=1", "Eth_Conn_Secondary_DNS4="}
                                         << "Error Secondary DNS!! DNS 4 must be between 0 and 255";
    }

    void dataCheckMessages() {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        TextCatalogue texts;
        texts.Build_Default_Texts();
        ParGenSet set = validSet();
        apply(set, changes);
        // With no failing rule the message is absent, and value_or turns that into an empty
        // string.
        QCOMPARE(Controllo_Dati(set, texts).value_or(QString()), message);
    }

    void visibleRows_data() {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("activation");
        QTest::addColumn<QStringList>("hidden"); // element names of the rows not shown
        // The first activation item is ABP and the second is OTAA. The names follow from which key
        // rows each one hides below.
        const QString abp = choiceItems(LoRa_Activation_Method)[0];
        const QString otaa = choiceItems(LoRa_Activation_Method)[1];
        const QStringList abpKeys{"LoRa_Device_Address", "LoRa_Network_Session_Key", "LoRa_Application_Session_Key"};
        // The sub-band row is hidden for AS923 and EU868 and shown for the 915 regions. With ABP
        // only the OTAA key is hidden; with OTAA the three ABP keys are hidden.
        QTest::newRow("AS923, ABP") << "AS923" << abp << QStringList{"LoRa_Frequency_SubBand", "LoRa_Application_Key"};
        QTest::newRow("US915, ABP") << "US915" << abp << QStringList{"LoRa_Application_Key"};
        QTest::newRow("AU915, OTAA") << "AU915" << otaa << abpKeys;
        QTest::newRow("US915-Hybrid, OTAA") << "US915-Hybrid" << otaa << abpKeys;
        // An empty activation method hides the same rows as OTAA.
        QTest::newRow("EU868, no method: as OTAA")
            << "EU868" << QString() << QStringList{"LoRa_Frequency_SubBand"} + abpKeys;
        // With no region, the hidden rows are the same as AS923's with ABP.
        QTest::newRow("no region") << QString() << abp << QStringList{"LoRa_Frequency_SubBand", "LoRa_Application_Key"};
    }

    void visibleRows() {
        QFETCH(QString, region);
        QFETCH(QString, activation);
        QFETCH(QStringList, hidden);
        ParGenSet set = validSet();
        set.setRegion(region);
        set.setValue(LoRa_Activation_Method, activation);
        // FieldSet is indexed by the field's number, and a false entry means the row is not shown.
        const FieldSet shown = ParGen::visibleRows(set);
        QStringList notShown;
        for (int f = 0; f < FieldCount; ++f) {
            if (!shown[f])
                notShown << QLatin1String(info(Field(f)).element);
        }
        // Both lists are sorted, so the order of the hidden rows does not matter.
        hidden.sort();
        notShown.sort();
        QCOMPARE(notShown, hidden);
    }

    void editableFields_data() {
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<QStringList>("locked"); // element names the user cannot change
        // These two are never editable: the Wi-Fi flag is fixed, and the payload is derived from
        // the region and the rate.
        const QStringList always{"Eth_Conn_DHCP_WiFi", "LoRa_Payload_Size"};
        QStringList address;
        // This takes every field whose number lies between IP1 and GAT4 in table order. These are
        // the server address fields that DHCP locks.
        for (int f = OPC_UA_Server_IP1; f <= OPC_UA_Server_GAT4; ++f)
            address << QLatin1String(info(Field(f)).element);
        QTest::newRow("static address") << false << always;
        QTest::newRow("address from DHCP") << true << always + address;
    }

    void editableFields() {
        QFETCH(bool, dhcp);
        QFETCH(QStringList, locked);
        ParGenSet set = validSet();
        set.setFlag(Eth_Conn_DHCP_Cable, dhcp);
        const FieldSet editable = ParGen::editableFields(set);
        QStringList notEditable;
        for (int f = 0; f < FieldCount; ++f) {
            if (!editable[f])
                notEditable << QLatin1String(info(Field(f)).element);
        }
        locked.sort();
        notEditable.sort();
        QCOMPARE(notEditable, locked);
    }

    // This model has no Wi-Fi: no way into the set gives its DHCP flag another value.
    void wifiFlagIsFixed() {
        // For a fixed field, default construction, setFlag and setValue all leave the value at
        // "0".
        QVERIFY(isFixed(Eth_Conn_DHCP_WiFi));
        ParGenSet set;
        QCOMPARE(set.value(Eth_Conn_DHCP_WiFi), QString("0"));
        set.setFlag(Eth_Conn_DHCP_WiFi, true);
        QVERIFY(!set.flag(Eth_Conn_DHCP_WiFi));
        set.setValue(Eth_Conn_DHCP_WiFi, "1");
        QCOMPARE(set.value(Eth_Conn_DHCP_WiFi), QString("0"));
    }

    void setRegion_data() {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("payload");
        QTest::newRow("US915: DR0") << "US915"
                                    << "0  -\tLoRa: SF10/125kHz 980 [bit/s]"
                                    << "11";
        QTest::newRow("EU868: DR0") << "EU868"
                                    << "0 -\tLoRa: SF12/125kHz 250 [bit/s]"
                                    << "51";
        // An empty region leaves no data rate, and the payload becomes 0.
        QTest::newRow("no region") << QString() << QString() << "0";
        // Unlike load, which empties an unknown region, setRegion keeps the text as given. Only
        // the rate and the payload reset.
        QTest::newRow("unknown region") << "Mars" << QString() << "0";
    }

    // A new region starts at its first data rate, whatever was selected before.
    void setRegion() {
        QFETCH(QString, region);
        QFETCH(QString, rate);
        QFETCH(QString, payload);
        ParGenSet set = validSet(); // AS923, DR6
        // setRegion always resets the data rate to the new region's first item and derives the
        // payload from it.
        set.setRegion(region);
        QCOMPARE(set.value(LoRa_RF_Band), region);
        QCOMPARE(set.value(LoRa_DataRate), rate);
        QCOMPARE(set.value(LoRa_Payload_Size), payload);
    }

    void setDataRate_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("payload");
        // The items come from the same list that setDataRate matches against, so these rows follow
        // any change to EU868's table.
        const QStringList eu = LoRaRadio::dataRateItems("EU868");
        // A listed item is kept, and its limit here is 222.
        QTest::newRow("listed") << eu[4] << eu[4] << "222";
        // The match ignores case, and the list's spelling is stored.
        QTest::newRow("other case") << eu[7].toUpper() << eu[7] << "222";
        // An AS923 item that is not in EU868's list falls back to EU868's first item, which gives
        // a payload of 51.
        QTest::newRow("another region's item") << LoRaRadio::dataRateItems("AS923")[3] << eu[0] << "51";
        // Whitespace must match exactly: the same item with its tab turned into a blank matches
        // nothing and falls back to the first item.
        QTest::newRow("tab as blank") << QString(eu[1]).replace('\t', ' ') << eu[0] << "51";
        // An empty rate also falls back to the region's first item.
        QTest::newRow("empty") << QString() << eu[0] << "51";
    }

    void setDataRate() {
        QFETCH(QString, rate);
        QFETCH(QString, selected);
        QFETCH(QString, payload);
        ParGenSet set = validSet();
        set.setRegion("EU868");
        // setDataRate recomputes the payload from the item it kept, so both the stored rate and
        // the payload are checked.
        set.setDataRate(rate);
        QCOMPARE(set.value(LoRa_DataRate), selected);
        QCOMPARE(set.value(LoRa_Payload_Size), payload);
    }
};

// Builds main() around a QCoreApplication, with no GUI, and runs every slot of the class.
QTEST_GUILESS_MAIN(TestParGenSet)
#include "tst_pargenset.moc"
