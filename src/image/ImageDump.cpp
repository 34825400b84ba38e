// SPDX-License-Identifier: MIT
#include "ImageDump.h"

#include "ImageLayout.h"
#include "LeWriter.h"
#include "RuleFiles.h"

#include <QJsonArray>
#include <span>
#include <vector>

using namespace Image;

namespace ImageDump {

namespace {

// Formats a device address or other 32-bit value as upper-case hex padded to eight digits, so
// 0x82000 becomes "0x00082000" and addresses line up in messages and dumps.
QString hex32(quint32 v) {
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(8, u'0');
}

// Formats a file offset in upper-case hex with no padding, so 2044 becomes "0x7FC".
QString hexOffset(qsizetype v) {
    return QStringLiteral("0x") + QString::number(v, 16).toUpper();
}

// Reads each byte as one character, so a string read from an image has exactly as many characters
// as it had bytes; placed() in decodeBank2 relies on this when it advances by the string's size.
QString latin1(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

// Control characters would garble a terminal: shown as \xNN.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    // Escapes control characters, DEL, the double quote and the backslash as \x followed by two
    // lower-case hex digits, e.g. a quote becomes \x22, so the quoted text cannot end early or
    // print raw control bytes; characters from 0x80 up pass through unchanged.
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'"' || c == u'\\')
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

bool isAddressField(const char* name) {
    // Picks the fields whose value is shown in hex. Every name ending in _Address counts except
    // Device_Address and IP_Address, which have their own Hex and Quad types, as do every Add_
    // field and Checksum. So Uplink_Table_Address prints as 0x00080400 rather than in decimal.
    const QLatin1String n(name);
    return (n.endsWith(QLatin1String("_Address")) && n != QLatin1String("Device_Address") &&
            n != QLatin1String("IP_Address")) ||
           n.startsWith(QLatin1String("Add_")) || n == QLatin1String("Checksum");
}

// A record decoded by its table from `base` in `reader`; marks the bytes it covers in `covered`.
Record decodeRecord(const LeReader& reader, qsizetype base, std::span<const Image::Field> table,
                    std::vector<bool>* covered = nullptr) {
    Record record;
    for (const Image::Field& f : table) {
        // Field offsets are relative to the record, so `at` is the field's place in the whole
        // file, e.g. base 1024 + Time's offset 8 = 1032.
        const qsizetype at = base + f.offset;
        Field out;
        out.name = QLatin1String(f.name);
        out.address = isAddressField(f.name);
        switch (f.type) {
        case FieldType::U8:
        case FieldType::U16:
        case FieldType::U32:
            // Integer fields are stored as double so Record::toJson can insert them as JSON
            // numbers; valueText later turns them back into an integer or hex32.
            out.value = double(reader.get(base, f));
            break;
        case FieldType::Quad: {
            const QByteArray b = reader.bytes(at, 4);
            // When fewer than four bytes come back, for instance from a file that ends inside the
            // field, the value is left as an empty string rather than a partial address.
            out.value = b.size() == 4 ? QStringLiteral("%1.%2.%3.%4")
                                            .arg(quint8(b[0]))
                                            .arg(quint8(b[1]))
                                            .arg(quint8(b[2]))
                                            .arg(quint8(b[3]))
                                      : QString();
            break;
        }
        case FieldType::Hex:
            out.value = QString::fromLatin1(reader.bytes(at, f.width).toHex().toUpper());
            break;
        case FieldType::Text: {
            const QByteArray b = reader.bytes(at, f.width);
            // Text fields are zero-filled to their width, so only the bytes before the first zero
            // are kept; a field with no zero keeps all its bytes.
            const qsizetype zero = b.indexOf('\0');
            out.value = latin1(zero < 0 ? b : b.left(zero));
            out.text = true;
            break;
        }
        }
        // Marks the field's bytes as covered so checkZeros skips them; marking stops at the end of
        // `covered`, so a record read past a short file writes nothing out of range.
        if (covered)
            for (qsizetype i = at; i < at + f.width && i < qsizetype(covered->size()); ++i)
                (*covered)[size_t(i)] = true;
        record.fields.append(out);
    }
    return record;
}

// Returns the value of the first field with this name as an unsigned integer, or 0 when the record
// has no such field.
quint32 number(const Record& r, const char* name) {
    for (const Field& f : r.fields)
        if (f.name == QLatin1String(name))
            return quint32(f.value.toDouble());
    return 0;
}

void setNote(Record& r, const char* name, const QString& note) {
    // Sets the note on every field with this name; valueText shows it after the value in
    // parentheses.
    for (Field& f : r.fields)
        if (f.name == QLatin1String(name))
            f.note = note;
}

// Bytes of `reader` in [from, to) that are not covered and not zero.
void checkZeros(const LeReader& reader, const std::vector<bool>& covered, qsizetype from, qsizetype to,
                const QString& what, QStringList& problems) {
    // Counts the bytes in [from, to) that no field covers and that are not zero. The scan stops at
    // the end of the reader, so a short file reports only what it holds. `covered` must be at
    // least as long as this range.
    qsizetype count = 0;
    qsizetype first = -1;
    for (qsizetype i = from; i < to && i < reader.size(); ++i) {
        if (!covered[size_t(i)] && reader.u8(i) != 0) {
            if (first < 0)
                first = i;
            ++count;
        }
    }
    // One problem line per region, giving the count and the first offset, e.g. "bank1.bin: 3
    // byte(s) outside the fields are not zero, the first at offset 0x10".
    if (count > 0)
        problems << QStringLiteral("%1: %2 byte(s) outside the fields are not zero, the first at offset %3")
                        .arg(what)
                        .arg(count)
                        .arg(hexOffset(first));
}

// Bits 0, 1 and 2 name the triggers and higher bits are ignored. For example 5 gives "OnChange
// OnTimer", and 0 gives an empty note.
QString triggerNames(quint32 flags) {
    QStringList names;
    if (flags & 1)
        names << QStringLiteral("OnChange");
    if (flags & 2)
        names << QStringLiteral("OnCMD");
    if (flags & 4)
        names << QStringLiteral("OnTimer");
    return names.join(u' ');
}

void decodeBank1(const QByteArray& bank1, Dump& d) {
    // The reader views the bytes of `bank1` without copying them, so it is only valid while that
    // array lives, which holds for the whole call.
    const LeReader r(std::span(reinterpret_cast<const quint8*>(bank1.constData()), size_t(bank1.size())));
    d.bank1Size = bank1.size();
    // A wrong size is reported but decoding goes on, so the dump still shows what the file does
    // hold.
    if (bank1.size() != GeneralBlockSize)
        d.problems << QStringLiteral("bank1.bin is %1 bytes; the general parameter block is %2 bytes")
                          .arg(bank1.size())
                          .arg(GeneralBlockSize);
    // Sized to at least the block, so decodeRecord can mark every field of a short file without
    // going out of range, and checkZeros can index up to GeneralBlockSize.
    std::vector<bool> covered(size_t(qMax<qsizetype>(bank1.size(), GeneralBlockSize)), false);
    d.general = decodeRecord(r, 0, General::Fields, &covered);
    // The checksum and the other checks below need the whole block, so a short file stops after
    // its fields are decoded.
    if (bank1.size() < GeneralBlockSize)
        return;

    // The checksum is the plain byte sum of everything before the checksum field, kept in a
    // quint32, so it wraps only past 2^32, which 2044 bytes of at most 255 cannot reach.
    quint32 sum = 0;
    for (qsizetype i = 0; i < ChecksumCoveredBytes; ++i)
        sum += r.u8(i);
    const quint32 stored = r.get(0, General::Fields[General::Checksum]);
    if (sum != stored)
        d.problems << QStringLiteral("bank1.bin: the checksum at 0x7FC is %1, but bytes 0 to 0x7FB add up to %2")
                          .arg(stored)
                          .arg(sum);
    // Compares one address field with the only value the layout allows and reports the difference
    // in hex.
    const auto address = [&](General::Id id, quint32 expected) {
        const quint32 v = r.get(0, General::Fields[id]);
        if (v != expected)
            d.problems << QStringLiteral("bank1.bin: %1 is %2; it must be %3")
                              .arg(QLatin1String(General::Fields[id].name), hex32(v), hex32(expected));
    };
    // The OPC UA section must start at 0x82000 and the LoRaWAN section at the start of bank2.
    address(General::OPC_UA_Section_Address, OpcUaSectionAddress);
    address(General::LoRaWAN_Section_Address, Bank2Address);
    const Image::Field& name = General::Fields[General::Device_Name];
    // Only the last byte of the 32-byte name field is tested: a name that fills all 32 bytes would
    // have no terminating zero.
    if (r.u8(name.offset + name.width - 1) != 0)
        d.problems << QStringLiteral("bank1.bin: the device name has no terminating zero byte");
    // Also finds stray bytes in the gaps between fields, e.g. 0x010 to 0x027, which the table does
    // not cover.
    checkZeros(r, covered, 0, GeneralBlockSize, QStringLiteral("bank1.bin"), d.problems);
}

// The zero-terminated string at device address `address`, which must lie in the string area
// [areaStart, areaEnd) of the OPC UA section; nothing (and a problem) otherwise.
std::optional<QString> stringAt(const LeReader& r, quint32 address, quint32 areaStart, quint32 areaEnd,
                                const QString& what, QStringList& problems) {
    // Rejects addresses outside [areaStart, areaEnd) before any byte is read; the message shows
    // the last valid address, areaEnd - 1.
    if (address < areaStart || address >= areaEnd) {
        problems << QStringLiteral("bank2.bin: %1 is %2, outside the string area %3 to %4")
                        .arg(what, hex32(address), hex32(areaStart), hex32(areaEnd - 1));
        return std::nullopt;
    }
    // Device addresses are turned into file offsets by subtracting Bank2Address, since bank2.bin
    // is placed at that address.
    const qsizetype from = qsizetype(address - Bank2Address);
    const qsizetype end = qsizetype(areaEnd - Bank2Address);
    // The search for the zero stops at the end of the area, which is the end of the file, so an
    // unterminated string is reported instead of being read past the data.
    for (qsizetype i = from; i < end; ++i)
        if (r.u8(i) == 0)
            return latin1(r.bytes(from, i - from));
    problems
        << QStringLiteral("bank2.bin: the string of %1 at %2 has no terminating zero byte").arg(what, hex32(address));
    return std::nullopt;
}

void decodeBank2(const QByteArray& bank2, Dump& d) {
    const LeReader r(std::span(reinterpret_cast<const quint8*>(bank2.constData()), size_t(bank2.size())));
    d.bank2Size = bank2.size();
    // 8192 + 16 + 1 = 8209: the LoRaWAN section, the OPC UA header with no variables, and the one
    // zero byte of the empty string at the start of the string area.
    constexpr qsizetype smallest = LoRaWANSectionSize + OpcUaHeaderSize + 1;
    if (bank2.size() < smallest || bank2.size() > BufferSize)
        d.problems << QStringLiteral("bank2.bin is %1 bytes; it must hold %2 to %3 bytes")
                          .arg(bank2.size())
                          .arg(smallest)
                          .arg(BufferSize);

    // LoRaWAN section.
    std::vector<bool> covered(size_t(LoRaWANSectionSize), false);
    // Only the LoRaWAN section is tracked in `covered`; the OPC UA section is checked through its
    // string layout below instead.
    d.loRaWAN = decodeRecord(r, 0, LoRaWANParam::Fields, &covered);
    // Every region entry whose code matches sets the note; a code with no entry gets no note.
    for (const auto& region : RegionCodes)
        if (region.code == number(d.loRaWAN, "Region"))
            setNote(d.loRaWAN, "Region", QLatin1String(region.name));
    // These flags are read as "1 means the first name", so any other value, not only 0, is shown
    // with the second name.
    setNote(d.loRaWAN, "Network_Type",
            number(d.loRaWAN, "Network_Type") == 1 ? QStringLiteral("Public") : QStringLiteral("Private"));
    setNote(d.loRaWAN, "Confirmed_Uplinks",
            number(d.loRaWAN, "Confirmed_Uplinks") == 1 ? QStringLiteral("Confirmed") : QStringLiteral("Unconfirmed"));
    setNote(d.loRaWAN, "Activation_Method",
            number(d.loRaWAN, "Activation_Method") == 1 ? QStringLiteral("OTAA") : QStringLiteral("ABP"));
    setNote(d.loRaWAN, "Port_Field_Flag",
            number(d.loRaWAN, "Port_Field_Flag") == 1 ? QStringLiteral("Variable") : QStringLiteral("Fixed"));
    // The rule tables and the zero check need the whole section.
    if (bank2.size() < LoRaWANSectionSize)
        return;
    const auto table = [&](const char* addressField, const char* countField, qsizetype offset, QList<Record>& out,
                           const char* what) {
        const quint32 address = number(d.loRaWAN, addressField);
        // Each table address must point at the table's fixed place in the section: 0x80400 for the
        // uplink table and 0x81000 for the downlink table.
        if (address != Bank2Address + quint32(offset))
            d.problems << QStringLiteral("bank2.bin: %1 is %2; it must be %3")
                              .arg(QLatin1String(addressField), hex32(address), hex32(Bank2Address + quint32(offset)));
        quint32 count = number(d.loRaWAN, countField);
        // The count is clamped to 256 after it is reported, so the loop below never reads past the
        // table into the next one.
        if (count > quint32(RuleTableEntries)) {
            d.problems << QStringLiteral("bank2.bin: %1 is %2; a table holds %3 entries")
                              .arg(QLatin1String(countField))
                              .arg(count)
                              .arg(RuleTableEntries);
            count = RuleTableEntries;
        }
        // `holding` ends as one past the last entry with any non-zero byte. For a count of 5 whose
        // last two entries are all zero it is 3, and the report names the trailing empty entries.
        quint32 holding = 0; // entries up to the last one that holds a non-zero byte
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype at = offset + qsizetype(i) * RuleSize;
            Record entry = decodeRecord(r, at, Rule::Fields, &covered);
            // Trigger names are only given to uplink rules.
            if (QLatin1String(what) == QLatin1String("uplink"))
                setNote(entry, "Trigger_Flags", triggerNames(number(entry, "Trigger_Flags")));
            out.append(entry);
            if (r.bytes(at, RuleSize).count('\0') != RuleSize)
                holding = i + 1;
        }
        if (holding < count)
            d.problems << QStringLiteral("bank2.bin: %1 is %2, but only the first %3 entries hold data")
                              .arg(QLatin1String(countField))
                              .arg(count)
                              .arg(holding);
    };
    table("Uplink_Table_Address", "Uplink_Count", UplinkTableOffset, d.uplink, "uplink");
    table("Downlink_Table_Address", "Downlink_Count", DownlinkTableOffset, d.downlink, "downlink");
    // Bytes in entries beyond the count are not marked covered, so leftover rule data there is
    // reported here, as are bytes 6 and 7 of each entry and bytes 86 to 87 after the parameter
    // record.
    checkZeros(r, covered, 0, LoRaWANSectionSize, QStringLiteral("bank2.bin, LoRaWAN section"), d.problems);

    // OPC UA section.
    if (bank2.size() < LoRaWANSectionSize + OpcUaHeaderSize)
        return;
    const qsizetype s = LoRaWANSectionSize;
    d.opcUa = decodeRecord(r, s, OpcUaHeader::Fields);
    const quint32 n = number(d.opcUa, "Num_Var");
    const quint32 addNumVar = number(d.opcUa, "Add_Num_Var");
    // The variable records must follow the 16-byte header directly, at 0x82010.
    if (addNumVar != OpcUaSectionAddress + quint32(OpcUaHeaderSize))
        d.problems << QStringLiteral("bank2.bin: Add_Num_Var is %1; it must be %2")
                          .arg(hex32(addNumVar), hex32(OpcUaSectionAddress + quint32(OpcUaHeaderSize)));
    // For example, with Num_Var 3 the area starts at file offset 8192 + 16 + 48 = 8256, which is
    // device address 0x82040.
    const qsizetype areaOffset = s + OpcUaHeaderSize + qsizetype(n) * OpcUaVarSize; // E as a file offset
    // A Num_Var too large for the file stops decoding here, so no variable record is read past the
    // end.
    if (areaOffset >= bank2.size()) {
        d.problems << QStringLiteral("bank2.bin: Num_Var is %1, but the file ends before the string area").arg(n);
        return;
    }
    // areaEnd is the address just past the last byte of the file, so the string area runs to the
    // end of bank2.bin.
    const quint32 areaStart = Bank2Address + quint32(areaOffset);
    const quint32 areaEnd = Bank2Address + quint32(bank2.size());
    if (r.u8(areaOffset) != 0)
        d.problems << QStringLiteral("bank2.bin: the string area does not start with the empty string");
    if (r.u8(bank2.size() - 1) != 0)
        d.problems << QStringLiteral("bank2.bin: the file does not end with a zero byte");

    // The builder lays the strings out in sequence after the empty string at E: the NTP name, then each
    // non-empty name in variable order. Each address is checked against that layout and only a string at
    // its own place is read, so no two addresses share bytes and the output never exceeds the file.
    quint32 next = areaStart + 1;
    // Past the string the builder would have put at `next`: a wrong address then costs one line, not
    // one for every string after it.
    const auto skipExpected = [&] {
        // Moves `next` past the zero that ends the string starting at `next`, or to the end of the
        // area when there is none.
        for (qsizetype i = qsizetype(next - Bank2Address); i < bank2.size(); ++i)
            if (r.u8(i) == 0) {
                next = Bank2Address + quint32(i) + 1;
                return;
            }
        next = areaEnd;
    };
    const auto placed = [&](quint32 address, const QString& what) -> std::optional<QString> {
        // Every empty string shares the single zero byte at the area's start, so an address equal
        // to areaStart is accepted without moving `next`.
        if (address == areaStart)
            return QString();
        if (address < areaStart || address >= areaEnd) {
            // stringAt is called here only for its report of where the out-of-range address
            // points.
            stringAt(r, address, areaStart, areaEnd, what, d.problems); // says where it points
            skipExpected();
            return std::nullopt;
        }
        // With area 0x82040 holding "\0pool\0T1\0", Add_NTP must be 0x82041, which moves next to
        // 0x82041 + 4 + 1 = 0x82046, and the first name must then be at 0x82046.
        if (address != next) {
            d.problems << QStringLiteral("bank2.bin: %1 is %2; the strings lie one after the other, so it must be "
                                         "%3 (or %4 for an empty string)")
                              .arg(what, hex32(address), hex32(next), hex32(areaStart));
            skipExpected();
            return std::nullopt;
        }
        const std::optional<QString> text = stringAt(r, address, areaStart, areaEnd, what, d.problems);
        if (!text) {
            // An unterminated string runs to the end of the file, so no later string can be in its
            // place.
            next = areaEnd;
            return std::nullopt;
        }
        next += quint32(text->size()) + 1;
        // An empty string anywhere but at areaStart breaks the one-empty-string layout, so it is
        // reported and not shown.
        if (text->isEmpty()) {
            d.problems << QStringLiteral("bank2.bin: %1 is %2, an empty string other than the one at %3")
                              .arg(what, hex32(address), hex32(areaStart));
            return std::nullopt;
        }
        return text;
    };

    // The NTP line is added even when its address is wrong, with an empty value, so the dump
    // always has the same fields.
    Field ntp{QStringLiteral("NTP"), QString(), QString(), false, true};
    if (const auto text = placed(number(d.opcUa, "Add_NTP"), QStringLiteral("Add_NTP")))
        ntp.value = *text;
    d.opcUa.fields.append(ntp);

    for (quint32 i = 0; i < n; ++i) {
        // Each variable record follows the header at 16-byte steps; its Name is read through
        // placed() in variable order, the same order the builder writes the names.
        Record v = decodeRecord(r, s + OpcUaHeaderSize + qsizetype(i) * OpcUaVarSize, OpcUaVar::Fields);
        const QString type = RuleFiles::typeName(number(v, "VarType"));
        // Only bit 0 of Options is read: set means writable.
        setNote(v, "Options", number(v, "Options") & 1 ? QStringLiteral("Read/Write") : QStringLiteral("Read Only"));
        v.fields.append({QStringLiteral("Type"), type, QString(), false, true});
        Field name{QStringLiteral("Name"), QString(), QString(), false, true};
        if (const auto text = placed(number(v, "Add_Name"), QStringLiteral("Add_Name of variable %1").arg(i)))
            name.value = *text;
        v.fields.append(name);
        d.variables.append(v);
    }
    // When no address leads to the bytes after the last expected string, they are reported, e.g.
    // 0x82049 to the end of the file.
    if (next < areaEnd)
        d.problems << QStringLiteral("bank2.bin: %1 byte(s) after the last string, from %2, belong to no address")
                          .arg(areaEnd - next)
                          .arg(hex32(next));
}

// Text fields are quoted and escaped; other string values such as Quad and Hex are shown as they
// are; address fields are shown in hex; everything else as a decimal integer. A note follows in
// parentheses, e.g. "1 (Public)".
QString valueText(const Field& f) {
    QString text;
    if (f.text)
        text = quoted(f.value.toString());
    else if (f.value.isString())
        text = f.value.toString();
    else if (f.address)
        text = hex32(quint32(f.value.toDouble()));
    else
        text = QString::number(qint64(f.value.toDouble()));
    if (!f.note.isEmpty())
        text += QStringLiteral(" (") + f.note + u')';
    return text;
}

void appendBlock(QString& out, const Record& r) {
    for (const Field& f : r.fields)
        out += QStringLiteral("  %1 = %2\n").arg(f.name, -24).arg(valueText(f));
}

void appendLines(QString& out, const QList<Record>& records) {
    // One line per record, prefixed with its index, e.g. "[0] StartByte=0 NumByte=4 ...".
    for (qsizetype i = 0; i < records.size(); ++i) {
        QStringList parts;
        for (const Field& f : records[i].fields)
            parts << f.name + u'=' + valueText(f);
        out += QStringLiteral("  [%1] ").arg(i) + parts.join(u' ') + u'\n';
    }
}

QJsonArray jsonArray(const QList<Record>& records) {
    QJsonArray a;
    for (const Record& r : records)
        a.append(r.toJson());
    return a;
}

} // namespace

// Only names and values go into the JSON: notes and the address flag are left out, and a repeated
// name keeps the last value.
QJsonObject Record::toJson() const {
    QJsonObject o;
    for (const Field& f : fields)
        o.insert(f.name, f.value);
    return o;
}

// bank1 holds the general fields plus its size; bank2 holds its size, the LoRaWAN settings with
// both rule lists, and the OPC UA header with its variables. All problems from both files go into
// one list.
QJsonObject Dump::toJson() const {
    QJsonObject bank1 = general.toJson();
    bank1.insert(QStringLiteral("size"), double(bank1Size));
    QJsonObject lora = loRaWAN.toJson();
    lora.insert(QStringLiteral("uplink"), jsonArray(uplink));
    lora.insert(QStringLiteral("downlink"), jsonArray(downlink));
    QJsonObject opc = opcUa.toJson();
    opc.insert(QStringLiteral("variables"), jsonArray(variables));
    QJsonObject bank2;
    bank2.insert(QStringLiteral("size"), double(bank2Size));
    bank2.insert(QStringLiteral("lorawan"), lora);
    bank2.insert(QStringLiteral("opcua"), opc);
    QJsonObject o;
    o.insert(QStringLiteral("bank1"), bank1);
    o.insert(QStringLiteral("bank2"), bank2);
    o.insert(QStringLiteral("problems"), QJsonArray::fromStringList(problems));
    return o;
}

QString Dump::toText() const {
    QString out;
    out += QStringLiteral("bank1.bin: general parameter block, %1 bytes\n").arg(bank1Size);
    appendBlock(out, general);
    out += QStringLiteral("\nbank2.bin: %1 bytes\nLoRaWAN settings\n").arg(bank2Size);
    appendBlock(out, loRaWAN);
    out += QStringLiteral("Uplink rules: %1\n").arg(uplink.size());
    appendLines(out, uplink);
    out += QStringLiteral("Downlink rules: %1\n").arg(downlink.size());
    appendLines(out, downlink);
    out += QStringLiteral("OPC UA server\n");
    appendBlock(out, opcUa);
    out += QStringLiteral("Variables: %1\n").arg(variables.size());
    appendLines(out, variables);
    return out;
}

// bank1 is decoded before bank2, so its problems come first in the list.
Dump decode(const QByteArray& bank1, const QByteArray& bank2) {
    Dump d;
    decodeBank1(bank1, d);
    decodeBank2(bank2, d);
    return d;
}

} // namespace ImageDump
