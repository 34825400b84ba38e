// SPDX-License-Identifier: MIT
#include "RuleFiles.h"

#include "ImageLayout.h"
#include "common/FileError.h"
#include "common/ReadFile.h"
#include "common/TextValues.h"
#include "common/XmlTree.h"

namespace RuleFiles {

namespace {

// Builds the error that readLoRaWAN and readOpcUa throw when a required element is missing; it is
// returned, not thrown, so each caller writes the throw itself.
FileError lacks(const QString& path, const char* element) {
    return FileError(QStringLiteral("The file %1 has no element %2.").arg(Files::shown(path), QLatin1String(element)));
}

// A missing attribute, or one that TextValues::toInt32 cannot parse, gives the fallback. The
// signed result is then cast to quint32, and callers narrow it further to quint16 or quint8.
quint32 intAttribute(const Xml::Element& row, QStringView name, qint32 fallback) {
    const std::optional<QString> text = row.attribute(name);
    return quint32(text ? TextValues::toInt32(*text).value_or(fallback) : fallback);
}

// A row counts unless its Enable, trimmed and upper-cased, is something other than "Y".
bool ruleEnabled(const Xml::Element& row) {
    const std::optional<QString> enable = row.attribute(u"Enable");
    return !enable || TextValues::isYes(*enable);
}

// Unlike ruleEnabled, the text is upper-cased but not trimmed, so only "Y" or "y" sets the flag,
// and a missing attribute leaves it clear.
bool flagSet(const Xml::Element& row, QStringView name) {
    const std::optional<QString> text = row.attribute(name);
    return text && TextValues::asciiUpper(*text) == u"Y";
}

// The row number counts every child of the list, disabled ones included, so it stays the 1-based
// place among the siblings: if the third child is disabled and the fourth enabled, the fourth
// still gets row 4.
QList<LoRaWANRule> readRules(const Xml::Element& list, bool uplink, bool variablePort) {
    QList<LoRaWANRule> rules;
    int row = 0;
    for (Xml::Element e = list.firstChild(); !e.isNull(); e = e.nextSibling()) {
        ++row;
        if (!ruleEnabled(e))
            continue;
        LoRaWANRule r;
        r.row = row;
        r.startByte = quint16(intAttribute(e, u"StartByte", 0));
        r.numByte = quint16(intAttribute(e, u"NumByte", 0));
        if (uplink) {
            // The flags form a bit mask with OnChange as 1, OnCMD as 2 and OnTimer as 4, so
            // OnChange together with OnTimer gives 5.
            r.triggers = quint8((flagSet(e, u"OnChange") ? 1 : 0) | (flagSet(e, u"OnCMD") ? 2 : 0) |
                                (flagSet(e, u"OnTimer") ? 4 : 0));
            // Time is 30 when it is missing or not a number. Downlink rules leave triggers and
            // time as LoRaWANRule's construction sets them.
            r.time = intAttribute(e, u"Time", 30);
        }
        // FPort is read only when variablePort is set, and then it is 2 when missing. Otherwise
        // every rule gets port 2.
        r.fPort = variablePort ? quint8(intAttribute(e, u"FPort", 2)) : 2;
        rules.append(r);
    }
    return rules;
}

} // namespace

// Returns nullopt when Xml::loadTree gives no tree. A tree that lacks the expected elements throws
// FileError instead.
std::optional<LoRaWANLists> readLoRaWAN(const QString& path, bool variablePort) {
    const std::optional<Xml::Tree> tree = Xml::loadTree(path);
    if (!tree)
        return std::nullopt;
    const Xml::Element root = tree->firstNodeAsRoot();
    // The root is null from firstNodeAsRoot while rootElement exists only when another node
    // precedes the root element. That case gets its own message, so it is not reported as a plain
    // missing element.
    if (root.isNull() && !tree->rootElement().isNull())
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
    LoRaWANLists lists;
    // Both lists must exist before either is read. Only the uplink list reads triggers and time.
    lists.uplink = readRules(uplink, true, variablePort);
    lists.downlink = readRules(downlink, false, variablePort);
    return lists;
}

std::optional<QList<OpcUaVariable>> readOpcUa(const QString& path) {
    const std::optional<Xml::Tree> tree = Xml::loadTree(path);
    if (!tree)
        return std::nullopt;
    // This file's root is found by its name, whatever stands before it.
    const Xml::Element root = tree->rootElement();
    if (root.isNull() || root.name() != u"OPC_UA_Server")
        throw lacks(path, "OPC_UA_Server");
    const Xml::Element list = root.firstChild(u"OPC_UA_Server_Variables");
    if (list.isNull())
        throw lacks(path, "OPC_UA_Server_Variables");

    QList<OpcUaVariable> variables;
    int row = 0;
    for (Xml::Element e = list.firstChild(); !e.isNull(); e = e.nextSibling()) {
        ++row;
        // This check is stricter than ruleEnabled: a missing Enable, or "y", skips the row. The
        // row counter has already advanced, so row numbers still match sibling positions.
        if (e.attribute(u"Enable") != QStringLiteral("Y"))
            continue;
        OpcUaVariable v;
        v.row = row;
        // An unknown or missing Type becomes code 0, through typeCode.
        v.varType = typeCode(e.attribute(u"Type").value_or(QString()));
        v.position = quint16(intAttribute(e, u"Position", 0));
        const std::optional<QString> length = e.attribute(u"Length");
        // A missing Length gives 0, but a Length that is present and not a number gives 1.
        v.length = length ? quint16(TextValues::toInt32(*length).value_or(1)) : 0;
        // Only the exact text "Read/Write" makes the variable writable; a missing attribute or any
        // other value leaves it read-only.
        v.writable = e.attribute(u"ReadWrite") == QStringLiteral("Read/Write");
        v.name = e.attribute(u"Name").value_or(QString());
        variables.append(v);
    }
    return variables;
}

// Searches Image::TypeNames in order and returns the first matching name's code, or 0 when nothing
// matches.
quint32 typeCode(QStringView name) {
    for (const Image::TypeName& t : Image::TypeNames)
        if (name == QLatin1String(t.name))
            return t.code;
    return 0;
}

// This is the reverse of typeCode. If several entries share a code, the first one wins, and an
// unknown code gives an empty string.
QString typeName(quint32 code) {
    for (const Image::TypeName& t : Image::TypeNames)
        if (t.code == code)
            return QLatin1String(t.name);
    return {};
}

} // namespace RuleFiles
