// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace Xml {
class Element;
class Tree;
} // namespace Xml

struct OpcUaVariable;
namespace LoRaWAN {
struct RuleLists;
}

// The two rule files as the device gets them: LoRaWAN_SetAccess.xml (uplink and downlink rules) and
// OPC_UA_Server.xml (server variables). Only the rows the device gets are returned, each with the
// values it gets at their stored widths, and with its row number in the file (the n-th child element
// of the list, counted from 1), so a check can name it. The parsed configuration holds these rows
// beside the editors' text rows of the same files.
namespace RuleFiles {

struct LoRaWANRule {
    int row = 0;
    quint16 startByte = 0;
    quint16 numByte = 0;
    quint8 triggers = 0; // bit 0 OnChange, bit 1 OnCMD, bit 2 OnTimer; 0 for downlink rules
    quint8 fPort = 2;
    quint32 time = 0; // seconds; 0 for downlink rules
};

struct LoRaWANLists {
    // Every enabled row in file order, more than the device's 256 included.
    QList<LoRaWANRule> uplink;
    QList<LoRaWANRule> downlink;
};

// Nothing when the file does not exist. `variablePort`: each rule carries its own FPort (else 2).
// Throws FileError when the file cannot be read, is not well-formed, or its root (the document's first
// node) lacks LoRaWAN_Uplink or LoRaWAN_Downlink.
std::optional<LoRaWANLists> readLoRaWAN(const QString& path, bool variablePort);
// The same over a file already parsed; `path` names it in an error.
LoRaWANLists loRaWANRows(const Xml::Tree& tree, const QString& path, bool variablePort);
// The rows the device gets from the editor's text rows: the same values as from the file the editor
// writes (a text row holds the default text of a missing attribute, which reads as the missing one).
LoRaWANLists loRaWANRows(const LoRaWAN::RuleLists& texts, bool variablePort);

struct OpcUaVariable {
    int row = 0;
    quint32 varType = 0;
    quint16 position = 0;
    quint16 length = 0;
    bool writable = false;
    QString name;
};

// The enabled variables in file order; nothing when the file does not exist. Throws FileError when the
// file cannot be read, is not well-formed, or lacks OPC_UA_Server or OPC_UA_Server_Variables.
std::optional<QList<OpcUaVariable>> readOpcUa(const QString& path);
// The same over a file already parsed. The device's reader finds the root by its name, whatever stands
// before it; the editor takes the document's first node (see ParsedConfiguration).
QList<OpcUaVariable> opcUaRows(const Xml::Tree& tree, const QString& path);
// The rows the device gets from the editor's rows, as from the file the editor writes for them.
QList<OpcUaVariable> opcUaRows(const QList<::OpcUaVariable>& texts);

// VarType codes by the exact type name of a variable row; 12 and 13 have no name.
struct TypeName {
    quint32 code;
    const char* name;
};
inline constexpr std::array<TypeName, 13> TypeNames{{
    {0, "Boolean"},
    {1, "Signed Byte"},
    {2, "Byte"},
    {3, "Int16"},
    {4, "UInt16"},
    {5, "Int32"},
    {6, "UInt32"},
    {7, "Int64"},
    {8, "UInt64"},
    {9, "Float"},
    {10, "Double"},
    {11, "String"},
    {14, "ByteString"},
}};

// VarType code of an exact type name; 0 for anything else.
quint32 typeCode(QStringView typeName);
// Name of a VarType code; empty for the codes no name gives.
QString typeName(quint32 code);

} // namespace RuleFiles
