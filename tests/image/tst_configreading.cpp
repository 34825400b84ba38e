// SPDX-License-Identifier: MIT
// The configuration read once: what each reader of it gets, and that the editors show what the images
// carry.
#include "common/FileError.h"
#include "common/TextValues.h"
#include "image/ImageBuilder.h"
#include "image/ImageLayout.h"
#include "image/LeWriter.h"
#include "params/LoRaRadio.h"
#include "rules/ParsedConfiguration.h"
#include "rules/PayloadCheck.h"
#include "support/TestFiles.h"

#include <QTest>

using TestSupport::TempFolder;

namespace {

QByteArray parGenWith(const QByteArray& keys) {
    return "<Par_Gen>" + keys + "</Par_Gen><!--SW_VERSION = 1.001-->";
}

QByteArray key(const char* name, const QString& text) {
    return QByteArray("<") + name + ">" + text.toUtf8() + "</" + name + ">";
}

quint32 loRaWANField(const ImageBuilder& b, Image::LoRaWANParam::Id id) {
    return Image::LeReader(b.loRaWANSection()).get(0, Image::LoRaWANParam::Fields[id]);
}

} // namespace

class TestConfigReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One reading of a folder: each file parsed once into the editors' rows and the device's rows, each
    // row with its number; a broken file is a problem of its own and leaves the others read.
    void readsAFolderOnce() {
        TempFolder dir;
        QVERIFY(dir.write("ParGen.xml", parGenWith(key("LoRa_FPort", "Variable") + key("LoRa_Payload_Size", "51"))));
        QVERIFY(dir.write("LoRaWAN_SetAccess.xml",
                          "<LoRaWAN_Set_Access><LoRaWAN_Uplink>"
                          "<row Enable=\"Y\" StartByte=\"3\" NumByte=\"4\" OnTimer=\"y\" Time=\"60\" FPort=\"9\"/>"
                          "<row Enable=\"N\" StartByte=\"1\"/>"
                          "<row StartByte=\"70000\" NumByte=\"x\"/>"
                          "</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>"));
        QVERIFY(dir.write("OPC_UA_Server.xml", "<OPC_UA_Server><OPC_UA_Server_Variables"));

        const ParsedConfiguration c = ParsedConfiguration::readFolder(dir.path());
        QVERIFY(c.parGen);
        QVERIFY(c.lora.variablePort);
        QCOMPARE(c.loRaWANSettings().MaxPayloadSize, 51);
        QVERIFY(!c.loRaWANSettings().FPortFixed);

        QVERIFY(c.ruleTexts);
        QCOMPARE(c.ruleTexts->uplink.size(), 3);
        QCOMPARE(c.ruleTexts->uplink[2].value(LoRaWAN::Up_Enable - 1), "Y"); // a missing Enable shows checked
        QVERIFY(c.rules);
        QCOMPARE(c.rules->uplink.size(), 2);
        QCOMPARE(c.rules->uplink[0].row, 1);
        QCOMPARE(c.rules->uplink[0].fPort, quint8(9));
        QCOMPARE(c.rules->uplink[0].triggers, quint8(4));
        QCOMPARE(c.rules->uplink[1].row, 3);
        QCOMPARE(c.rules->uplink[1].startByte, quint16(70000 & 0xFFFF));
        QCOMPARE(c.rules->uplink[1].numByte, quint16(0));
        QCOMPARE(c.rules->uplink[1].time, 30u);

        QVERIFY(!c.variableTexts);
        QVERIFY(!c.variables);
        QCOMPARE(c.problems.size(), 1);
        QCOMPARE(c.problems[0].file, ParsedConfiguration::File::OpcUa);
        QVERIFY(c.problem(ParsedConfiguration::File::OpcUa)->message().contains("OPC_UA_Server.xml"));
        QVERIFY_THROWS_EXCEPTION(FileError, c.throwFirstProblem());
    }

    // An editor's unsaved rows give what saving them and reading the files gives: the same device rows,
    // settings and images.
    void partsReadAsTheirFiles() {
        ParGenSet set = ParGenSet::noFileDefaults();
        set.setRegion("EU868");
        set.setValue(ParGen::LoRa_FPort, "Variable");
        set.setValue(ParGen::NTP_Poll_Time, "60");
        LoRaWAN::RuleLists rules;
        rules.uplink = {{"Y", "0", "10", "Y", "N", "y", "", "", "first"},
                        {" y ", "11", "2", "N", "N", "N", "45", "7", ""}};
        rules.downlink = {{"N", "5", "1", "3", ""}, {"Y", "6", "1", "300", ""}};
        QList<OpcUaVariable> variables = {{true, "Int16", "0", "2", "a", "Read Only", ""},
                                          {false, "Byte", "2", "1", "b", "Read/Write", ""},
                                          {true, "String", "4", "", "c", "Read/Write", ""},
                                          {true, "", "9", "1", "after the end", "", ""}};

        TempFolder dir;
        const ConfigFiles files = ConfigFiles::inFolder(dir.path());
        set.save(files.parGen);
        LoRaWAN::saveRules(files.loRaWAN, rules);
        OpcUaVariables::save(files.opcUa, variables);

        const ParsedConfiguration fromFiles = ParsedConfiguration::read(files);
        const ParsedConfiguration fromParts = ParsedConfiguration::fromParts(set, rules, variables, files);
        QVERIFY(fromFiles.problems.isEmpty());
        QCOMPARE(fromParts.parameters, fromFiles.parameters);
        QCOMPARE(fromParts.lora.variablePort, fromFiles.lora.variablePort);
        QCOMPARE(fromParts.lora.storedPayloadSize, fromFiles.lora.storedPayloadSize);

        ImageBuilder a;
        ImageBuilder b;
        a.Build_Images(fromFiles);
        b.Build_Images(fromParts);
        QCOMPARE(b.bank1(), a.bank1());
        QCOMPARE(b.bank2(), a.bank2());
        QCOMPARE(fromParts.rules->uplink.size(), 2);
        QCOMPARE(fromParts.rules->downlink.size(), 1);
        QCOMPARE(fromParts.variables->size(), 2);
        QCOMPARE(fromParts.variables->at(1).length, quint16(1)); // an empty Length is "not a number"
    }

    // Every derived setting of ParGen.xml as the editors show it and as the image carries it, with the
    // spellings that once split them (a no-break space, a dotless i, an ideographic space, a Kelvin sign).
    void editorsAndImageAgree_data() {
        QTest::addColumn<QString>("fport");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("payload");

        QTest::newRow("as written") << "Variable"
                                    << "EU868"
                                    << "3 -\tLoRa: SF9/125kHz 1760 [bit/s]"
                                    << "115";
        QTest::newRow("blanks and case") << " variable "
                                         << " eu868\t"
                                         << "3 -\tlora: sf9/125KHZ 1760 [BIT/S]"
                                         << "+115";
        QTest::newRow("no-break space") << QString("Variable\u00A0") << QString("EU868\u00A0") << "0"
                                        << "51";
        QTest::newRow("dotless i") << QString("var\u0131able") << "US915"
                                   << "1"
                                   << "x";
        QTest::newRow("ideographic space") << QString("\u3000Variable") << QString("\u3000AU915") << ""
                                           << "";
        QTest::newRow("Kelvin sign") << "Fixed" << QString("\u212AR920") << "2"
                                     << "2147483648";
        QTest::newRow("fixed") << "fixed"
                               << "kr920"
                               << "5 - LoRa: SF7/125kHz 5470 [bit/s]"
                               << "0";
    }
    void editorsAndImageAgree() {
        QFETCH(QString, fport);
        QFETCH(QString, band);
        QFETCH(QString, rate);
        QFETCH(QString, payload);
        TempFolder dir;
        QVERIFY(dir.write("ParGen.xml", parGenWith(key("LoRa_RF_Band", band) + key("LoRa_DataRate", rate) +
                                                   key("LoRa_Payload_Size", payload) + key("LoRa_FPort", fport))));
        const ConfigFiles files = ConfigFiles::inFolder(dir.path());
        const LoRaWAN::Settings ruleEditor = LoRaWAN::readSettings(files.parGen);
        const ParGenSet parameterEditor = ParGenSet::load(files.parGen);
        ImageBuilder image;
        image.Build_Images(files);

        // Port mode: the rule editor's grids and the image's port-field flag.
        QCOMPARE(loRaWANField(image, Image::LoRaWANParam::Port_Field_Flag), ruleEditor.FPortFixed ? 0u : 1u);
        QCOMPARE(parameterEditor.value(ParGen::LoRa_FPort) == "Variable", !ruleEditor.FPortFixed);

        // Region: the parameter editor's choice and the image's code; a text no region names shows none
        // in the editor (which then refuses to save) while the image carries code 0.
        const QString region = parameterEditor.value(ParGen::LoRa_RF_Band);
        const quint32 code = loRaWANField(image, Image::LoRaWANParam::Region);
        if (region.isEmpty())
            QCOMPARE(code, 0u);
        else
            QCOMPARE(ParGen::regionCode(region), std::optional<quint32>(code));

        // Data rate: the editor shows the item the text names, else the region's first; the image takes
        // the number before the first "-", else 0. They agree on every item of the region.
        const QString item = parameterEditor.value(ParGen::LoRa_DataRate);
        const bool named = !item.isEmpty() && TextValues::keyword(item) == TextValues::keyword(rate);
        if (named)
            QCOMPARE(loRaWANField(image, Image::LoRaWANParam::Data_Rate),
                     quint32(item.section(u'-', 0, 0).trimmed().toInt()));

        // Payload size: the rule editor's limit is the image's byte; missing or not a number gives 0 to
        // the editor and the payload check, 1 to the image.
        const quint32 carried = loRaWANField(image, Image::LoRaWANParam::Max_Payload_Size);
        if (ruleEditor.MaxPayloadSize == 0 && payload != "0")
            QCOMPARE(carried, 1u);
        else
            QCOMPARE(carried, quint32(ruleEditor.MaxPayloadSize) & 0xFFu);
        QCOMPARE(PayloadCheck::payloadSize(files.parGen), ruleEditor.MaxPayloadSize);
    }

    // The one difference of the payload size between the two editors: the parameter editor shows and
    // writes back the maximum of region and data rate; the rule editor and the image keep the stored one.
    void payloadSizeStoredAndShown() {
        TempFolder dir;
        QVERIFY(dir.write("ParGen.xml", parGenWith(key("LoRa_RF_Band", "EU868") +
                                                   key("LoRa_DataRate", "0 -\tLoRa: SF12/125kHz 250 [bit/s]") +
                                                   key("LoRa_Payload_Size", "7"))));
        const ParsedConfiguration c = ParsedConfiguration::readFolder(dir.path());
        QCOMPARE(c.parameters.value(ParGen::LoRa_Payload_Size), "51");
        QCOMPARE(c.loRaWANSettings().MaxPayloadSize, 7);
        QCOMPARE(c.lora.payloadSizeForImage(), 7u);
    }
};

QTEST_GUILESS_MAIN(TestConfigReading)
#include "tst_configreading.moc"
