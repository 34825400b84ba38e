// SPDX-License-Identifier: MIT
#pragma once

#include "rules/ParsedConfiguration.h"
#include "rules/RuleFiles.h"

#include <QList>
#include <QString>
#include <array>

class TextCatalogue;

// The converter's internal data array as the three lists use it: downlink rules write runs of it,
// uplink rules send runs of it, the OPC UA server publishes variables at runs of it. The map says, for
// every byte, what covers it, and finds the places where the lists disagree. It only lays out: cells
// carry roles, not colours; windows and files paint them.
namespace DataMap {

inline constexpr int ArraySize = 2000;       // bytes 0 to 1999
inline constexpr int LoRaWANLastByte = 1536; // a LoRaWAN rule reaches at most this byte
inline constexpr int VariableLastByte = ArraySize - 1;
inline constexpr int Columns = 50; // the grid: 50 bytes a line, 40 lines
inline constexpr int Lines = ArraySize / Columns;

enum class Kind { Uplink, Downlink, Variable };

// One rule or variable: its row in its list (counted from 1) and its bytes. A run of length 0 covers
// nothing; its last byte is then first - 1.
struct Run {
    Kind kind = Kind::Variable;
    int row = 0;
    int first = 0;
    int length = 0;
    bool writable = false; // variables: published "Read/Write"
    quint32 varType = 0;   // variables: the type code
    QString name;          // variables: the name on the server
    int last() const { return first + length - 1; }
};

// What the map is built from: the enabled rows the device gets, in file order.
struct Rows {
    QList<RuleFiles::LoRaWANRule> uplink;
    QList<RuleFiles::LoRaWANRule> downlink;
    QList<RuleFiles::OpcUaVariable> variables;
};

// The device's rows of a configuration as it was read; a file missing or not read gives no rows.
Rows rowsOf(const ParsedConfiguration& configuration);
// The rows of the configuration's files; a missing file gives no rows. Throws FileError when a rule
// file cannot be read, is not well-formed or lacks one of its lists.
Rows readRows(const ConfigFiles& files);

struct Finding {
    enum class Type {
        VariablesOverlap,      // two variables share bytes
        DownlinkIntoReadOnly,  // the network writes what the server's clients may only read: a note
        DownlinkIntoReadWrite, // two writers of one value
        UplinkCutsVariable,    // an uplink rule sends part of a variable's bytes
        PastEnd,               // a run ends beyond the last byte its list may reach
    };
    Type type = Type::VariablesOverlap;
    Run a;         // the rule, or the first of two variables
    Run b;         // the variable concerned (unused for PastEnd)
    int first = 0; // the bytes concerned
    int last = 0;
    bool isNote() const { return type == Type::DownlinkIntoReadOnly; }
};

// The colour roles of a cell. Conflict: a byte of a finding other than a note.
enum class Role {
    Free,
    Variable,
    Uplink,
    Downlink,
    VariableUplink,
    VariableDownlink,
    UplinkDownlink,
    All,
    Conflict,
};
inline constexpr int RoleCount = 9;

// Parts of the map's text in the catalogue: a role's legend caption.
int roleText(Role role);

struct Map {
    QList<Run> runs; // uplink, downlink and variable runs in list order
    std::array<Role, ArraySize> cells{};
    QList<Role> legend; // the roles that occur, in the order of Role
    QList<Finding> findings;

    // Indices into `runs` of everything covering `byte`, in list order.
    QList<int> covering(int byte) const;
};

// The map of these rows. Only the first 256 rules of each LoRaWAN list reach the device and count.
Map build(const Rows& rows);
// readRows and build.
Map read(const ConfigFiles& files);

// Texts from the catalogue: "Uplink row 3", a finding as a sentence, a byte's tooltip.
QString runName(const Run& run, const TextCatalogue& texts);
QString describe(const Finding& finding, const TextCatalogue& texts);
QString describeByte(const Map& map, int byte, const TextCatalogue& texts);

// A stretch of bytes covered by the same runs; stretches with nothing on them are left out.
struct Stretch {
    int first = 0;
    int last = 0;
    QList<int> runs; // indices into Map::runs
};
QList<Stretch> stretches(const Map& map);

// The map as one JSON document (stable key order), for tools.
QByteArray toJson(const Map& map, const TextCatalogue& texts);

} // namespace DataMap
