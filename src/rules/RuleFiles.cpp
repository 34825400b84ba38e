// SPDX-License-Identifier: MIT
#include "RuleFiles.h"

#include "LoRaWANSetAccess.h"
#include "OpcUaVariables.h"
#include "common/FileError.h"
#include "common/ReadFile.h"
#include "common/TextValues.h"
#include "common/XmlTree.h"

namespace RuleFiles {

namespace {

FileError lacks(const QString& path, const char* element) {
    return FileError(QStringLiteral("The file %1 has no element %2.").arg(Files::shown(path), QLatin1String(element)));
}

// A missing attribute, or one toInt32 rejects, gives the fallback. The signed value is then
// converted to quint32, so -1 becomes 4294967295.
quint32 intAttribute(const Xml::Element& row, QStringView name, qint32 fallback) {
    const std::optional<QString> text = row.attribute(name);
    return quint32(text ? TextValues::toInt32(*text).value_or(fallback) : fallback);
}

// Columns count from 1 and rule entries from 0; a column beyond the rule's entries reads as
// absent.
std::optional<QString> attributeText(const LoRaWAN::Rule& rule, int column) {
    return column - 1 < rule.size() ? std::optional<QString>(rule[column - 1]) : std::nullopt;
}

quint32 intText(const std::optional<QString>& text, qint32 fallback) {
    return quint32(text ? TextValues::toInt32(*text).value_or(fallback) : fallback);
}

// A row counts unless its Enable is a keyword other than "Y"; OnChange, OnCMD and OnTimer count when
// upper-cased (not trimmed) they are "Y".
QList<LoRaWANRule> fromTexts(const QList<LoRaWAN::Rule>& list, LoRaWAN::Direction d, bool variablePort) {
    using namespace LoRaWAN;
    const bool uplink = d == Direction::Uplink;
    const auto flag = [](const std::optional<QString>& t) { return t && TextValues::asciiUpper(*t) == u"Y"; };
    QList<LoRaWANRule> rules;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Rule& rule = list[i];
        // An absent Enable keeps the row; a present Enable keeps it only when isYes accepts it.
        const std::optional<QString> enable = attributeText(rule, uplink ? int(Up_Enable) : int(Down_Enable));
        if (enable && !TextValues::isYes(*enable))
            continue;
        LoRaWANRule r;
        // row is the position in the whole list counted from 1, so skipped rows still advance it.
        r.row = int(i + 1);
        r.startByte = quint16(intText(attributeText(rule, startByteColumn(d)), 0));
        r.numByte = quint16(intText(attributeText(rule, uplink ? int(Up_NumByte) : int(Down_NumByte)), 0));
        // The trigger bits are OnChange 1, OnCMD 2 and OnTimer 4, so OnChange and OnTimer set give
        // 5. Time falls back to 30. Downlink rules keep the defaults of LoRaWANRule for both.
        if (uplink) {
            r.triggers =
                quint8((flag(attributeText(rule, Up_OnChange)) ? 1 : 0) |
                       (flag(attributeText(rule, Up_OnCMD)) ? 2 : 0) | (flag(attributeText(rule, Up_OnTimer)) ? 4 : 0));
            r.time = intText(attributeText(rule, Up_Time), 30);
        }
        // Without variablePort every rule gets port 2, whatever its column holds. With it, a
        // missing or unreadable port also gives 2.
        r.fPort = variablePort ? quint8(intText(attributeText(rule, fportColumn(d)), 2)) : 2;
        rules.append(r);
    }
    return rules;
}

} // namespace

std::optional<LoRaWANLists> readLoRaWAN(const QString& path, bool variablePort) {
    // A file that cannot be loaded as a tree gives nothing. A loaded tree that lacks a list throws
    // FileError from loRaWANRows.
    const std::optional<Xml::Tree> tree = Xml::loadTree(path);
    if (!tree)
        return std::nullopt;
    return loRaWANRows(*tree, path, variablePort);
}

LoRaWANLists loRaWANRows(const Xml::Tree& tree, const QString& path, bool variablePort) {
    const Xml::Element root = tree.firstNodeAsRoot();
    // A null firstNodeAsRoot while a root element exists means something stands before the root;
    // that case gets its own message rather than the plain missing-list one.
    if (root.isNull() && !tree.rootElement().isNull())
        throw FileError(
            QStringLiteral("The file %1 has no element LoRaWAN_Uplink where it is looked for: a declaration, "
                           "comment or processing instruction stands before its root element.")
                .arg(Files::shown(path)));
    const Xml::Element uplink = root.firstChild(u"LoRaWAN_Uplink");
    if (uplink.isNull())
        throw lacks(path, "LoRaWAN_Uplink");
    const Xml::Element downlink = root.firstChild(u"LoRaWAN_Downlink");
    if (downlink.isNull())
        throw lacks(path, "LoRaWAN_Downlink");
    // Both lists are only checked for presence here; the rows come from rulesOf over the whole
    // tree.
    return loRaWANRows(LoRaWAN::rulesOf(tree), variablePort);
}

LoRaWANLists loRaWANRows(const LoRaWAN::RuleLists& texts, bool variablePort) {
    LoRaWANLists lists;
    lists.uplink = fromTexts(texts.uplink, LoRaWAN::Direction::Uplink, variablePort);
    lists.downlink = fromTexts(texts.downlink, LoRaWAN::Direction::Downlink, variablePort);
    return lists;
}

std::optional<QList<OpcUaVariable>> readOpcUa(const QString& path) {
    const std::optional<Xml::Tree> tree = Xml::loadTree(path);
    if (!tree)
        return std::nullopt;
    return opcUaRows(*tree, path);
}

QList<OpcUaVariable> opcUaRows(const Xml::Tree& tree, const QString& path) {
    // This file's root is found by its name, whatever stands before it.
    const Xml::Element root = tree.rootElement();
    // A root with any other name is reported as a missing OPC_UA_Server element.
    if (root.isNull() || root.name() != u"OPC_UA_Server")
        throw lacks(path, "OPC_UA_Server");
    const Xml::Element list = root.firstChild(u"OPC_UA_Server_Variables");
    if (list.isNull())
        throw lacks(path, "OPC_UA_Server_Variables");

    QList<OpcUaVariable> variables;
    int row = 0;
    // row counts every child of the list, enabled or not, so it is the position counted from 1.
    for (Xml::Element e = list.firstChild(); !e.isNull(); e = e.nextSibling()) {
        ++row;
        // Enable must be exactly "Y", with no case folding; an absent Enable skips the row.
        if (e.attribute(u"Enable") != QStringLiteral("Y"))
            continue;
        OpcUaVariable v;
        v.row = row;
        v.varType = typeCode(e.attribute(u"Type").value_or(QString()));
        v.position = quint16(intAttribute(e, u"Position", 0));
        const std::optional<QString> length = e.attribute(u"Length");
        // A missing Length gives 0, while a present but unreadable one gives 1.
        v.length = length ? quint16(TextValues::toInt32(*length).value_or(1)) : 0;
        // Only the exact text "Read/Write" makes a variable writable.
        v.writable = e.attribute(u"ReadWrite") == QStringLiteral("Read/Write");
        v.name = e.attribute(u"Name").value_or(QString());
        variables.append(v);
    }
    return variables;
}

QList<OpcUaVariable> opcUaRows(const QList<::OpcUaVariable>& texts) {
    QList<OpcUaVariable> variables;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const ::OpcUaVariable& t = texts[i];
        // Rows after the first one that endsTable marks are ignored, even when enabled. row is the
        // position counted from 1.
        if (OpcUaVariables::endsTable(t))
            break; // the editor writes the rows before the first one without a type
        if (!t.enable)
            continue;
        OpcUaVariable v;
        v.row = int(i + 1);
        v.varType = typeCode(t.type);
        v.position = quint16(intText(t.position, 0));
        // An unreadable length falls back to 1 here.
        v.length = quint16(intText(t.length, 1));
        v.writable = t.readWrite == QStringLiteral("Read/Write");
        v.name = t.name;
        variables.append(v);
    }
    return variables;
}

// Searches TypeNames in order and returns the first match; an unknown name gives 0. typeName maps
// the other way and gives an empty text for an unknown code.
quint32 typeCode(QStringView name) {
    for (const TypeName& t : TypeNames)
        if (name == QLatin1String(t.name))
            return t.code;
    return 0;
}

QString typeName(quint32 code) {
    for (const TypeName& t : TypeNames)
        if (t.code == code)
            return QLatin1String(t.name);
    return {};
}

} // namespace RuleFiles
