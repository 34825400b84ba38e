// SPDX-License-Identifier: MIT
#include "ImageBuilder.h"

#include "LeWriter.h"
#include "common/FileError.h"
#include "common/ReadFile.h"
#include "common/SaveFile.h"
#include "common/TextValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

using namespace Image;

namespace {

// Field descriptors by id, short names for the many writes below.
const Field& G(General::Id id) {
    return General::Fields[id];
}
const Field& L(LoRaWANParam::Id id) {
    return LoRaWANParam::Fields[id];
}

// A hex key: padded on the left with "0" up to `digits`, then read a pair at a time from the left;
// a pair that is not two ASCII hex digits gives 0, and pairs beyond the field are dropped.
QByteArray hexKey(const QString& text, int digits) {
    const QString padded = text.size() < digits ? QString(digits - text.size(), u'0') + text : text;
    const auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    // Example: "1A2" with 4 digits pads to "01A2" and gives bytes 01 and A2. A pair such as "G1"
    // leaves its byte at the 0 it started with.
    QByteArray out(digits / 2, '\0');
    for (int i = 0; i < digits / 2; ++i) {
        const int hi = nibble(padded[2 * i]);
        const int lo = nibble(padded[2 * i + 1]);
        if (hi >= 0 && lo >= 0)
            out[i] = char(hi * 16 + lo);
    }
    return out;
}

// One ParGen.xml key as the builder reads it: looked up by name under the root, on its own.
class Keys {
public:
    explicit Keys(const ParGenKeys& keys)
        : m_keys(keys) {}

    std::optional<QString> text(QStringView name) const { return m_keys.text(name); }
    // A missing key never equals "1", so it reads as off.
    bool isOne(QStringView name) const { return text(name) == QStringLiteral("1"); }
    quint32 integer(QStringView name, qint32 fallback) const {
        const std::optional<QString> t = text(name);
        // A missing or unreadable value takes the fallback. The result is cast to 32 bits
        // unsigned, so -1 becomes 0xFFFFFFFF.
        return quint32(t ? TextValues::toInt32(*t).value_or(fallback) : fallback);
    }
    // Trimmed and upper-cased, for the keys compared as keywords.
    QString keyword(QStringView name) const { return TextValues::keyword(text(name).value_or(QString())); }
    QByteArray hex(QStringView name, int digits) const { return hexKey(text(name).value_or(QString()), digits); }
    // Four one-byte integer keys `prefix`1 .. `prefix`4.
    QByteArray quad(const QString& prefix, std::array<qint32, 4> fallback) const {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char(integer(QString(prefix + QString::number(i + 1)), fallback[size_t(i)]));
        return out;
    }

private:
    const ParGenKeys& m_keys;
};

} // namespace

// Both banks are allocated before reset, which fills them, so a new builder already holds the
// default blocks with zero counts.
ImageBuilder::ImageBuilder()
    : m_bank1(std::make_unique<Buffer>())
    , m_bank2(std::make_unique<Buffer>()) {
    reset();
}

ImageBuilder::~ImageBuilder() = default;

void ImageBuilder::Build_Images(const ConfigFiles& files) {
    Build_Images(ParsedConfiguration::read(files));
}

// On any failure both counts drop to 0, so bank1() and bank2() return empty arrays and Save_Images
// refuses, and the exception passes on.
void ImageBuilder::Build_Images(const ParsedConfiguration& configuration) {
    try {
        build(configuration);
    } catch (...) {
        m_count1 = 0;
        m_count2 = 0;
        throw;
    }
}

// ParGen must be read before layOutOpcUa, which sizes the NTP string, and readOpcUa must also come
// first, since it supplies the variables counted. finishGeneralBlock must follow every write to
// the general block, because it fixes the checksum. Bank2 is the LoRaWAN section at offset 0
// followed by the OPC UA section.
void ImageBuilder::build(const ParsedConfiguration& c) {
    reset();
    c.throwFirstProblem();
    if (c.parGen)
        readParGen(*c.parGen, c.lora);

    LeWriter general(m_general);
    general.put(0, G(General::LoRaWAN_Section_Address), Bank2Address);
    general.put(0, G(General::OPC_UA_Section_Address), OpcUaSectionAddress);

    if (c.variables)
        readOpcUa(*c.variables);
    layOutOpcUa(OpcUaSectionAddress, c.files);
    readLoRaWAN(c.rules, Bank2Address);

    finishGeneralBlock();
    qsizetype count = serialiseLoRaWAN(0);
    count = serialiseOpcUa(count);
    m_count2 = count;
}

// These defaults are what a build without ParGen keeps. Clearing the banks and counts makes each
// build start from nothing.
void ImageBuilder::reset() {
    m_general.fill(0);
    LeWriter g(m_general);
    g.put(0, G(General::Fixed_000), 250000);
    g.put(0, G(General::Fixed_004), 250000);
    g.put(0, G(General::Fixed_00C), 9600);
    g.putBytes(0, G(General::IP_Address), QByteArrayView("\xC0\xA8\x02\xCD", 4)); // 192.168.2.205
    g.putBytes(0, G(General::Subnet_Mask), QByteArrayView("\xFF\xFF\xFF\x00", 4));
    g.putBytes(0, G(General::Gateway), QByteArrayView("\xFF\xFF\xFF\xFF", 4)); // no gateway
    g.put(0, G(General::Fixed_034), 10000);
    g.put(0, G(General::Fixed_036), 10001);
    g.put(0, G(General::Fixed_038), 10001);
    for (int id = General::Data_Bits_1; id <= General::Data_Bits_8; ++id)
        g.put(0, G(General::Id(id)), 8);

    m_loRaWAN.fill(0);
    LeWriter l(m_loRaWAN);
    l.put(0, L(LoRaWANParam::Data_Rate), 6);
    l.put(0, L(LoRaWANParam::Max_Payload_Size), 1);
    l.put(0, L(LoRaWANParam::Transmit_Interval), 1);
    l.put(0, L(LoRaWANParam::Link_Check_Interval), 5);

    m_opcUa = TOPC_UA_Server2();

    m_bank1->fill(0);
    m_bank2->fill(0);
    m_count1 = 0;
    m_count2 = 0;
}

void ImageBuilder::readParGen(const ParGenKeys& parGen, const ParGen::LoRaSettings& lora) {
    const Keys keys(parGen);
    LeWriter g(m_general);
    LeWriter l(m_loRaWAN);

    g.putText(0, G(General::Format_Version), u"1.001");
    g.putText(0, G(General::Device_Name), keys.text(u"Eth_Conn_Device_Name").value_or(QString()));
    // Bit 1 is DHCP on cable and bit 2 is DHCP on WiFi, so both give 3.
    g.put(0, G(General::Address_Flags),
          (keys.isOne(u"Eth_Conn_DHCP_Cable") ? 1 : 0) | (keys.isOne(u"Eth_Conn_DHCP_WiFi") ? 2 : 0));
    // When DNS is off, both DNS fields keep the zeros from reset.
    if (keys.isOne(u"Eth_Conn_Enable_DNS")) {
        g.putBytes(0, G(General::Primary_DNS), keys.quad(QStringLiteral("Eth_Conn_Primary_DNS"), {8, 8, 8, 8}));
        g.putBytes(0, G(General::Secondary_DNS), keys.quad(QStringLiteral("Eth_Conn_Secondary_DNS"), {8, 8, 4, 4}));
    }

    // The settings the editors show too, worked out once for both.
    l.put(0, L(LoRaWANParam::Region), lora.regionCode);
    l.put(0, L(LoRaWANParam::Network_Type), keys.keyword(u"LoRa_Network_Type") == u"PUBLIC" ? 1 : 0);
    l.put(0, L(LoRaWANParam::Adaptive_Data_Rate), keys.integer(u"LoRa_Adaptive_DataRate", 0));
    l.put(0, L(LoRaWANParam::Data_Rate), lora.dataRate);
    // Compared as the raw text, not as a keyword, so case and spaces count here.
    l.put(0, L(LoRaWANParam::Confirmed_Uplinks), keys.text(u"LoRa_Transmission_Type") == u"Confirmed" ? 1 : 0);
    l.put(0, L(LoRaWANParam::Max_Payload_Size), lora.payloadSizeForImage());
    l.putBytes(0, L(LoRaWANParam::JoinEUI), keys.hex(u"LoRa_JoinEUI", 16));
    l.put(0, L(LoRaWANParam::Transmit_Interval), keys.integer(u"LoRa_Transmit_Interval", 1));
    const bool otaa = keys.keyword(u"LoRa_Activation_Method") == u"OVER-THE-AIR ACTIVATION [OTAA]";
    l.put(0, L(LoRaWANParam::Activation_Method), otaa ? 1 : 0);
    // OTAA writes only the application key; otherwise the address and both session keys are
    // written, and the unused fields stay zero.
    if (otaa) {
        l.putBytes(0, L(LoRaWANParam::Application_Key), keys.hex(u"LoRa_Application_Key", 32));
    } else {
        l.putBytes(0, L(LoRaWANParam::Device_Address), keys.hex(u"LoRa_Device_Address", 8));
        l.putBytes(0, L(LoRaWANParam::Network_Session_Key), keys.hex(u"LoRa_Network_Session_Key", 32));
        l.putBytes(0, L(LoRaWANParam::Application_Session_Key), keys.hex(u"LoRa_Application_Session_Key", 32));
    }
    if (lora.variablePort)
        l.put(0, L(LoRaWANParam::Port_Field_Flag), 1);
    l.put(0, L(LoRaWANParam::Frequency_Sub_Band), keys.integer(u"LoRa_Frequency_SubBand", 1));
    l.put(0, L(LoRaWANParam::Link_Check_Interval), keys.integer(u"LoRa_LNCHECK", 5));

    // Serial line values the firmware expects in every parameter block.
    g.put(0, G(General::Serial_Speed), 19200);
    g.put(0, G(General::Serial_Parity), 0);
    g.put(0, G(General::Serial_Stop_Bits), 1);
    g.put(0, G(General::Data_Bits_6), 8);

    m_opcUa.NTP = keys.text(u"NTP_Server_URL").value_or(QString());
    m_opcUa.NTP_Time = keys.integer(u"NTP_Poll_Time", 1000);

    // These replace the addresses reset wrote.
    g.putBytes(0, G(General::IP_Address), keys.quad(QStringLiteral("OPC_UA_Server_IP"), {192, 168, 0, 5}));
    g.putBytes(0, G(General::Subnet_Mask), keys.quad(QStringLiteral("OPC_UA_Server_SM"), {255, 255, 255, 0}));
    g.putBytes(0, G(General::Gateway), keys.quad(QStringLiteral("OPC_UA_Server_GAT"), {192, 168, 0, 1}));
    // The gateway is written first and then replaced by all-FF when not enabled, so the key's
    // value counts only when enabled.
    if (!keys.isOne(u"OPC_UA_Server_EN_GAT"))
        g.putBytes(0, G(General::Gateway), QByteArrayView("\xFF\xFF\xFF\xFF", 4));
    // Cut to 16 bits, so for example 70000 becomes 4464.
    m_opcUa.Port = quint16(keys.integer(u"OPC_UA_Server_Port", 4840));
}

void ImageBuilder::readOpcUa(const QList<RuleFiles::OpcUaVariable>& variables) {
    // The addresses are laid out afterwards, also without a file.
    m_opcUa.Variables.reserve(variables.size());
    for (const RuleFiles::OpcUaVariable& v : variables) {
        TOPC_UA_Var2 var;
        var.VarType = v.varType;
        var.Position = v.position;
        var.Length = v.length;
        var.Options = v.writable ? 1 : 0;
        var.Name = v.name;
        m_opcUa.Variables.append(var);
    }
}

// The section is the header, then one record per variable, then a single terminator at E, then the
// NTP string, then each non-empty name, each followed by its terminator. Example: with NTP "pool"
// and names "ab" and "", NTP sits at E+1, "ab" at E+6, and the empty name points at E.
void ImageBuilder::layOutOpcUa(quint32 sectionAddress, const ConfigFiles& files) {
    // Worked out in 64 bits first: a hand-edited file may ask for more than the image holds.
    const qint64 n = m_opcUa.Variables.size();
    const qint64 empty = sectionAddress + OpcUaHeaderSize + OpcUaVarSize * n; // E, the empty string
    qint64 next = empty + 1;
    if (!m_opcUa.NTP.isEmpty())
        next += m_opcUa.NTP.size() + 1;
    for (const TOPC_UA_Var2& v : std::as_const(m_opcUa.Variables))
        if (!v.Name.isEmpty())
            next += v.Name.size() + 1;
    // Bank2 holds the LoRaWAN section followed by this section, so its size is checked here before
    // any address is assigned.
    const qint64 bank2Size = LoRaWANSectionSize + (next - sectionAddress);
    if (bank2Size > BufferSize) {
        throw FileError(QStringLiteral("Cannot build the device images: bank2.bin would be %1 bytes, more than the "
                                       "%2 bytes the converter takes. Reduce the OPC UA variables or their names "
                                       "in %3 (%4 enabled variables), or the NTP server name in %5.")
                            .arg(bank2Size)
                            .arg(BufferSize)
                            .arg(Files::shown(files.opcUa))
                            .arg(n)
                            .arg(Files::shown(files.parGen)));
    }

    m_opcUa.Num_Var = quint16(n);
    // The first variable record follows the header directly.
    m_opcUa.Add_Num_Var = sectionAddress + quint32(OpcUaHeaderSize);
    quint32 at = quint32(empty) + 1;
    if (m_opcUa.NTP.isEmpty()) {
        m_opcUa.Add_NTP = quint32(empty);
    } else {
        m_opcUa.Add_NTP = at;
        at += quint32(m_opcUa.NTP.size()) + 1;
    }
    // Names get addresses in list order; serialiseOpcUa must write the strings in this same order.
    for (TOPC_UA_Var2& v : m_opcUa.Variables) {
        if (v.Name.isEmpty()) {
            v.Add_Name = quint32(empty);
        } else {
            v.Add_Name = at;
            at += quint32(v.Name.size()) + 1;
        }
    }
}

void ImageBuilder::readLoRaWAN(const std::optional<RuleFiles::LoRaWANLists>& lists, quint32 imageAddress) {
    LeWriter l(m_loRaWAN);
    // The table addresses and zero counts are written even without lists, so a configuration with
    // no rule file still gives a complete block.
    l.put(0, L(LoRaWANParam::Uplink_Table_Address), imageAddress + quint32(UplinkTableOffset));
    l.put(0, L(LoRaWANParam::Downlink_Table_Address), imageAddress + quint32(DownlinkTableOffset));
    l.put(0, L(LoRaWANParam::Uplink_Count), 0);
    l.put(0, L(LoRaWANParam::Downlink_Count), 0);

    // The rows carry their FPort by the port mode the configuration read (2 in the fixed mode).
    if (!lists)
        return;

    // Only the first 256 enabled rules of a list fit its table; the rest are left out.
    const auto fill = [&](const QList<RuleFiles::LoRaWANRule>& rules, qsizetype table, LoRaWANParam::Id countField) {
        // Example: 300 uplink rules write 256 entries and set the count to 256.
        const int count = int(qMin<qsizetype>(rules.size(), RuleTableEntries));
        for (int i = 0; i < count; ++i) {
            const RuleFiles::LoRaWANRule& r = rules[i];
            // Each entry lies RuleSize bytes after the previous one, from the table's offset.
            const qsizetype entry = table + i * RuleSize;
            l.put(entry, Rule::Fields[Rule::StartByte], r.startByte);
            l.put(entry, Rule::Fields[Rule::NumByte], r.numByte);
            l.put(entry, Rule::Fields[Rule::Trigger_Flags], r.triggers);
            l.put(entry, Rule::Fields[Rule::FPort], r.fPort);
            l.put(entry, Rule::Fields[Rule::Time], r.time);
        }
        l.put(0, L(countField), quint32(count));
    };
    fill(lists->uplink, UplinkTableOffset, LoRaWANParam::Uplink_Count);
    fill(lists->downlink, DownlinkTableOffset, LoRaWANParam::Downlink_Count);
}

void ImageBuilder::finishGeneralBlock() {
    // The sum is taken before the checksum field is written, so a general write after this call
    // would leave the checksum out of date.
    quint32 sum = 0;
    for (qsizetype i = 0; i < ChecksumCoveredBytes; ++i)
        sum += m_general[size_t(i)];
    LeWriter(m_general).put(0, G(General::Checksum), sum);
    LeWriter bank1(*m_bank1);
    // The whole general block is copied into bank1, and its count marks it as built.
    bank1.bytes(0, QByteArrayView(m_general.data(), m_general.size()));
    m_count1 = GeneralBlockSize;
}

qsizetype ImageBuilder::serialiseLoRaWAN(qsizetype count) {
    LeWriter out(*m_bank2);
    // The return value tells whether the block fits the buffer at `count`.
    if (!out.bytes(count, QByteArrayView(m_loRaWAN.data(), m_loRaWAN.size())))
        throw FileError(QStringLiteral("Cannot build the device images: the LoRaWAN section does not fit."));
    return count + LoRaWANSectionSize;
}

qsizetype ImageBuilder::serialiseOpcUa(qsizetype count) {
    LeWriter out(*m_bank2);
    const TOPC_UA_Server2& s = m_opcUa;
    using namespace OpcUaHeader;
    // The header goes at `count`, right after the LoRaWAN section, and the records follow it.
    out.put(count, Fields[Port], s.Port);
    out.put(count, Fields[Num_Var], s.Num_Var);
    out.put(count, Fields[Add_Num_Var], s.Add_Num_Var);
    out.put(count, Fields[Add_NTP], s.Add_NTP);
    out.put(count, Fields[NTP_Time], s.NTP_Time);
    qsizetype at = count + OpcUaHeaderSize;
    for (const TOPC_UA_Var2& v : s.Variables) {
        out.put(at, OpcUaVar::Fields[OpcUaVar::VarType], v.VarType);
        out.put(at, OpcUaVar::Fields[OpcUaVar::Position], v.Position);
        out.put(at, OpcUaVar::Fields[OpcUaVar::Length], v.Length);
        out.put(at, OpcUaVar::Fields[OpcUaVar::Options], v.Options);
        out.put(at, OpcUaVar::Fields[OpcUaVar::Add_Name], v.Add_Name);
        at += OpcUaVarSize;
    }
    // The strings are written in the order layOutOpcUa assigned their addresses: the shared empty
    // string, the NTP string, then the names. Any other order would point the addresses at the
    // wrong text.
    at += out.zeroTerminated(at, u""); // the empty string every empty name points at
    if (!s.NTP.isEmpty())
        at += out.zeroTerminated(at, s.NTP);
    for (const TOPC_UA_Var2& v : s.Variables)
        if (!v.Name.isEmpty())
            at += out.zeroTerminated(at, v.Name);
    // The writer's failure is checked once, after all writes.
    if (out.failed()) {
        // layOutOpcUa refuses such a build first; never save a cut image.
        m_count2 = 0;
        throw FileError(QStringLiteral("Cannot build the device images: the OPC UA section does not fit."));
    }
    // The returned offset is the full length of bank2.
    return at;
}

QByteArray ImageBuilder::bank1() const {
    // Only the built bytes are copied out; after a failed build the count is 0 and the array is
    // empty.
    return QByteArray(reinterpret_cast<const char*>(m_bank1->data()), m_count1);
}

QByteArray ImageBuilder::bank2() const {
    return QByteArray(reinterpret_cast<const char*>(m_bank2->data()), m_count2);
}

ImageBuilder::Saved ImageBuilder::Save_Images(const QString& folder) const {
    // Both banks must have been built, so an earlier failure or no build at all stops the save
    // here.
    if (m_count1 == 0 || m_count2 == 0)
        throw FileError(QStringLiteral("No device image has been built."));

    const QFileInfo dir(folder);
    if (dir.isSymLink())
        throw FileError(QStringLiteral("Cannot write the device images into %1: it is a symbolic link (to %2); a link "
                                       "is not written through.")
                            .arg(Files::shown(folder), Files::shown(dir.symLinkTarget())));
    if (!dir.exists()) {
        // QDir::mkdir creates only the last folder of the path, so a missing parent makes this
        // fail.
        if (!QDir().mkdir(folder))
            throw FileError(QStringLiteral("Cannot create the folder %1.").arg(Files::shown(folder)));
    } else if (!dir.isDir()) {
        throw FileError(
            QStringLiteral("Cannot write the device images into %1: it is not a folder.").arg(Files::shown(folder)));
    }

    const QDir target(folder);
    // The two files are written together. The returned flags are in the same order as the files,
    // bank1 then bank2.
    const QList<bool> written = saveFilesTogetherOrThrow({{target.filePath(QStringLiteral("bank1.bin")), bank1()},
                                                          {target.filePath(QStringLiteral("bank2.bin")), bank2()}});
    return {written[0], written[1]};
}
