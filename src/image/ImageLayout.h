// SPDX-License-Identifier: MIT
#pragma once

#include "params/ParGenKeys.h"
#include "rules/RuleFiles.h"

#include <QtGlobal>
#include <array>
#include <span>

// The byte layout of the two images the converter loads: bank1.bin, the general parameter block, and
// bank2.bin, the rules image (LoRaWAN section, then OPC UA section). Every record is a table of fields
// (offset, width, type, name); the builder writes through these tables and the decoder of
// `tessaro-cli dump` reads through the same ones. All integers are little-endian.
namespace Image {

// Both image buffers have this size; nothing is ever written past it.
inline constexpr qsizetype BufferSize = 131072;

// Device addresses at which the updater places the images, and the addresses derived from them.
inline constexpr quint32 Bank1Address = 0x07000;
inline constexpr quint32 Bank2Address = 0x80000; // start of the LoRaWAN section
// Equals Bank2Address plus the 8192-byte LoRaWAN section, as checked below, so the OPC UA section
// directly follows it.
inline constexpr quint32 OpcUaSectionAddress = 0x82000;

// bank1.bin is exactly this one block; the decoder reports any other size.
inline constexpr qsizetype GeneralBlockSize = 2048;
// The checksum field itself sits at this offset, as checked below, so it never sums its own bytes.
inline constexpr qsizetype ChecksumCoveredBytes = 0x7FC; // the checksum sums bytes 0 .. 0x7FB

// Holds the 88-byte parameter record, the uplink table at 1024, the downlink table at 4096 and
// then 1024 more bytes, which add up to exactly this size.
inline constexpr qsizetype LoRaWANSectionSize = 8192;
// The parameter fields end at 86, so bytes 86 and 87 belong to no field and the decoder expects
// them to be zero.
inline constexpr qsizetype LoRaWANParamSize = 88;
// 1024 + 256 × 12 = 4096, so the uplink table ends exactly where the downlink table starts.
inline constexpr qsizetype UplinkTableOffset = 1024;
inline constexpr qsizetype DownlinkTableOffset = 4096;
// Uplink_Count and Downlink_Count may not exceed this; the decoder reports larger counts and reads
// only this many entries.
inline constexpr int RuleTableEntries = 256;
// The rule fields end at 12, but bytes 6 and 7 of each entry belong to no field.
inline constexpr qsizetype RuleSize = 12;

// The header lies at 0x82000, so the first variable record is at 0x82010, the only value Add_NTP's
// neighbour Add_Num_Var may take.
inline constexpr qsizetype OpcUaHeaderSize = 16;
// The string area starts after Num_Var records of this size, so its address depends on the
// variable count.
inline constexpr qsizetype OpcUaVarSize = 16;

// Quad: four single bytes in dotted order (an IPv4 address). Hex: raw bytes in written order (keys).
// Text: single-byte characters, zero-filled to the end of the field.
enum class FieldType { U8, U16, U32, Quad, Hex, Text };

struct Field {
    // Counted from the start of the record, not from the image.
    qsizetype offset;
    // Width in bytes; for Text and Hex it can be any positive size, for the other types it must
    // match the type, as isSoundTable checks.
    qsizetype width;
    FieldType type;
    // The field's name as spelled in its table row; the decoder prints it and looks fields up by
    // it.
    const char* name;
};

// Offsets are relative to the record: the general block, the LoRaWAN section, one rule entry, the
// OPC UA section header, one variable record.
#define KV210_GENERAL_FIELDS(X)                                                                                        \
    X(Fixed_000, 0x000, 4, U32)                                                                                        \
    X(Fixed_004, 0x004, 4, U32)                                                                                        \
    X(Fixed_008, 0x008, 4, U32)                                                                                        \
    X(Fixed_00C, 0x00C, 4, U32)                                                                                        \
    X(IP_Address, 0x028, 4, Quad)                                                                                      \
    X(Subnet_Mask, 0x02C, 4, Quad)                                                                                     \
    X(Gateway, 0x030, 4, Quad)                                                                                         \
    X(Fixed_034, 0x034, 2, U16)                                                                                        \
    X(Fixed_036, 0x036, 2, U16)                                                                                        \
    X(Fixed_038, 0x038, 2, U16)                                                                                        \
    X(Serial_Speed, 0x1A4, 4, U32)                                                                                     \
    X(Serial_Parity, 0x1AD, 1, U8)                                                                                     \
    X(Serial_Stop_Bits, 0x1B3, 1, U8)                                                                                  \
    X(Data_Bits_1, 0x1B4, 1, U8)                                                                                       \
    X(Data_Bits_2, 0x1B5, 1, U8)                                                                                       \
    X(Data_Bits_3, 0x1B6, 1, U8)                                                                                       \
    X(Data_Bits_4, 0x1B7, 1, U8)                                                                                       \
    X(Data_Bits_5, 0x1B8, 1, U8)                                                                                       \
    X(Data_Bits_6, 0x1B9, 1, U8)                                                                                       \
    X(Data_Bits_7, 0x1BA, 1, U8)                                                                                       \
    X(Data_Bits_8, 0x1BB, 1, U8)                                                                                       \
    X(Address_Flags, 0x4E8, 2, U16)                                                                                    \
    X(Device_Name, 0x514, 32, Text)                                                                                    \
    X(Secondary_DNS, 0x53C, 4, Quad)                                                                                   \
    X(Primary_DNS, 0x58C, 4, Quad)                                                                                     \
    X(OPC_UA_Section_Address, 0x620, 4, U32)                                                                           \
    X(LoRaWAN_Section_Address, 0x65C, 4, U32)                                                                          \
    X(Format_Version, 0x66C, 8, Text)                                                                                  \
    X(Checksum, 0x7FC, 4, U32)

// Each row is name, offset, width, type, as in the general block's list; offsets here are relative
// to the start of bank2.bin.
#define KV210_LORAWAN_PARAM_FIELDS(X)                                                                                  \
    X(Region, 0, 1, U8)                                                                                                \
    X(Network_Type, 1, 1, U8)                                                                                          \
    X(Activation_Method, 2, 1, U8)                                                                                     \
    X(Data_Rate, 3, 1, U8)                                                                                             \
    X(Device_Address, 4, 4, Hex)                                                                                       \
    X(JoinEUI, 8, 8, Hex)                                                                                              \
    X(Network_Session_Key, 16, 16, Hex)                                                                                \
    X(Application_Session_Key, 32, 16, Hex)                                                                            \
    X(Application_Key, 48, 16, Hex)                                                                                    \
    X(Adaptive_Data_Rate, 64, 1, U8)                                                                                   \
    X(Confirmed_Uplinks, 65, 1, U8)                                                                                    \
    X(Max_Payload_Size, 66, 1, U8)                                                                                     \
    X(Port_Field_Flag, 67, 1, U8)                                                                                      \
    X(Transmit_Interval, 68, 4, U32)                                                                                   \
    X(Uplink_Table_Address, 72, 4, U32)                                                                                \
    X(Downlink_Table_Address, 76, 4, U32)                                                                              \
    X(Uplink_Count, 80, 2, U16)                                                                                        \
    X(Downlink_Count, 82, 2, U16)                                                                                      \
    X(Frequency_Sub_Band, 84, 1, U8)                                                                                   \
    X(Link_Check_Interval, 85, 1, U8)

// One 12-byte entry of either rule table; offsets are relative to the entry.
#define KV210_RULE_FIELDS(X)                                                                                           \
    X(StartByte, 0, 2, U16)                                                                                            \
    X(NumByte, 2, 2, U16)                                                                                              \
    X(Trigger_Flags, 4, 1, U8)                                                                                         \
    X(FPort, 5, 1, U8)                                                                                                 \
    X(Time, 8, 4, U32)

// Offsets are relative to the start of the OPC UA section, at 0x82000.
#define KV210_OPCUA_HEADER_FIELDS(X)                                                                                   \
    X(Port, 0, 2, U16)                                                                                                 \
    X(Num_Var, 2, 2, U16)                                                                                              \
    X(Add_Num_Var, 4, 4, U32)                                                                                          \
    X(Add_NTP, 8, 4, U32)                                                                                              \
    X(NTP_Time, 12, 4, U32)

// Offsets are relative to one 16-byte variable record.
#define KV210_OPCUA_VAR_FIELDS(X)                                                                                      \
    X(VarType, 0, 4, U32)                                                                                              \
    X(Position, 4, 2, U16)                                                                                             \
    X(Length, 6, 2, U16)                                                                                               \
    X(Options, 8, 4, U32)                                                                                              \
    X(Add_Name, 12, 4, U32)

// Expands one row to its name as an enumerator, so the ids follow the row order.
#define KV210_FIELD_ID(name, offset, width, type) name,
// Expands one row to a Field, turning the name into a string with #name.
#define KV210_FIELD_ROW(name, offset, width, type) Field{offset, width, FieldType::type, #name},

namespace General {
// Count follows the last id, so it equals the number of rows and gives the array its size.
enum Id : int { KV210_GENERAL_FIELDS(KV210_FIELD_ID) Count };
// Because ids and rows share one order, Fields[id] is that field's row, e.g. Fields[Checksum] has
// offset 0x7FC.
inline constexpr std::array<Field, Count> Fields{{KV210_GENERAL_FIELDS(KV210_FIELD_ROW)}};
} // namespace General

namespace LoRaWANParam {
enum Id : int { KV210_LORAWAN_PARAM_FIELDS(KV210_FIELD_ID) Count };
inline constexpr std::array<Field, Count> Fields{{KV210_LORAWAN_PARAM_FIELDS(KV210_FIELD_ROW)}};
} // namespace LoRaWANParam

namespace Rule {
enum Id : int { KV210_RULE_FIELDS(KV210_FIELD_ID) Count };
inline constexpr std::array<Field, Count> Fields{{KV210_RULE_FIELDS(KV210_FIELD_ROW)}};
} // namespace Rule

namespace OpcUaHeader {
enum Id : int { KV210_OPCUA_HEADER_FIELDS(KV210_FIELD_ID) Count };
inline constexpr std::array<Field, Count> Fields{{KV210_OPCUA_HEADER_FIELDS(KV210_FIELD_ROW)}};
} // namespace OpcUaHeader

namespace OpcUaVar {
enum Id : int { KV210_OPCUA_VAR_FIELDS(KV210_FIELD_ID) Count };
inline constexpr std::array<Field, Count> Fields{{KV210_OPCUA_VAR_FIELDS(KV210_FIELD_ROW)}};
} // namespace OpcUaVar

#undef KV210_FIELD_ID
#undef KV210_FIELD_ROW

// A table is sound when its fields follow each other without overlapping, fit the record, and each
// integer or quad field has its type's width.
constexpr bool isSoundTable(std::span<const Field> fields, qsizetype recordSize) {
    // `end` is where the previous field stopped, so rows must be listed by rising offset; gaps
    // between fields are allowed.
    qsizetype end = 0;
    for (const Field& f : fields) {
        // Rejects a field that overlaps the previous one, has no width, or runs past the record.
        if (f.offset < end || f.width <= 0 || f.offset + f.width > recordSize)
            return false;
        // Text and Hex take their own width, so only integer and quad widths are constrained.
        const qsizetype typeWidth = f.type == FieldType::U8                                 ? 1
                                    : f.type == FieldType::U16                              ? 2
                                    : f.type == FieldType::U32 || f.type == FieldType::Quad ? 4
                                                                                            : f.width;
        if (f.width != typeWidth)
            return false;
        end = f.offset + f.width;
    }
    return true;
}

// The asserts run at compile time, so editing a row or a size into an overlap or a wrong width
// stops the build.
static_assert(isSoundTable(General::Fields, GeneralBlockSize));
static_assert(General::Fields[General::Checksum].offset == ChecksumCoveredBytes);
static_assert(isSoundTable(LoRaWANParam::Fields, LoRaWANParamSize));
static_assert(isSoundTable(Rule::Fields, RuleSize));
static_assert(isSoundTable(OpcUaHeader::Fields, OpcUaHeaderSize));
static_assert(isSoundTable(OpcUaVar::Fields, OpcUaVarSize));
// 1024 + 3072 = 4096: the uplink table fills exactly the space up to the downlink table.
static_assert(UplinkTableOffset + RuleTableEntries * RuleSize == DownlinkTableOffset);
// 4096 + 3072 + 1024 = 8192: the downlink table is followed by 1024 bytes up to the end of the
// section.
static_assert(DownlinkTableOffset + RuleTableEntries * RuleSize + 1024 == LoRaWANSectionSize);
// 0x80000 + 0x2000 = 0x82000.
static_assert(Bank2Address + LoRaWANSectionSize == OpcUaSectionAddress);

// VarType codes by the exact type name of a variable row, kept with the rows that carry them.
using TypeName = RuleFiles::TypeName;
// A reference to the same table, so the image code and the rule readers cannot disagree on the
// codes.
inline constexpr const auto& TypeNames = RuleFiles::TypeNames;

// LoRaWAN region codes by region text (compared as a keyword); 2, 3 and 4 have no text. Region codes of
// LoRa_RF_Band, kept with the one reader of ParGen.xml.
inline constexpr const auto& RegionCodes = ParGen::RegionCodes;

} // namespace Image
