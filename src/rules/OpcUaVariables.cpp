// SPDX-License-Identifier: MIT
#include "OpcUaVariables.h"

#include "common/ReadFile.h"
#include "common/SaveFile.h"
#include "common/TextFormat.h"
#include "common/TextValues.h"
#include "common/Xml.h"
#include "common/XmlTree.h"
#include "language/TextCatalogue.h"

#include <QXmlStreamWriter>

namespace OpcUaVariables {

namespace {

// Element names the writer uses; the reader looks up only kList, since it takes the document's
// first node as the root whatever its name.
const QString kRoot = QStringLiteral("OPC_UA_Server");
const QString kList = QStringLiteral("OPC_UA_Server_Variables");
const QString kRow = QStringLiteral("row");
// Written as an XML comment after the root element closes, not inside it.
const QString kVersionComment = QStringLiteral("SW_VERSION = 1.001");

// Attribute names in the order they are written.
const QString kEnable = QStringLiteral("Enable");
const QString kType = QStringLiteral("Type");
const QString kPosition = QStringLiteral("Position");
const QString kLength = QStringLiteral("Length");
const QString kName = QStringLiteral("Name");
const QString kReadWrite = QStringLiteral("ReadWrite");
const QString kMnemonic = QStringLiteral("Mnemonic");

} // namespace

// A function-local static, built once on first call. The nine numeric types lock their length to
// their byte size; String and ByteString start at 10 with the length left open.
const QList<TypeInfo>& types() {
    static const QList<TypeInfo> list = {
        {"Boolean", 1, true},      {"Signed Byte", 1, true}, {"Byte", 1, true},   {"Int16", 2, true},
        {"UInt16", 2, true},       {"Int32", 4, true},       {"UInt32", 4, true}, {"Int64", 8, true},
        {"UInt64", 8, true},       {"Float", 4, true},       {"Double", 8, true}, {"String", 10, false},
        {"ByteString", 10, false},
    };
    return list;
}

// Copied from types(), so the Type list and the lengths stay in one order.
QStringList VarType() {
    QStringList names;
    for (const TypeInfo& t : types())
        names.append(QString::fromLatin1(t.name));
    return names;
}

// The second entry is ReadWriteDefault itself, so the default is always one of the list's names.
QStringList RWType() {
    return {QStringLiteral("Read Only"), QString::fromLatin1(ReadWriteDefault)};
}

// Exact comparison over the 13 entries: "int16" or " Int16" find nothing.
std::optional<TypeInfo> typeNamed(const QString& name) {
    for (const TypeInfo& t : types())
        if (name == QLatin1String(t.name))
            return t;
    return std::nullopt;
}

// A Type of only blanks ends the table as well as an empty one.
bool endsTable(const OpcUaVariable& row) {
    return row.type.trimmed().isEmpty();
}

FileContents parse(const QByteArray& data, const QString& path) {
    return contentsOf(Xml::parseTree(data, path));
}

FileContents contentsOf(const Xml::Tree& tree) {
    const Xml::Element list = tree.firstNodeAsRoot().firstChild(kList);
    FileContents contents;
    // An absent list gives hasList false; the rows then stay empty.
    contents.hasList = !list.isNull();
    const QList<Xml::Element> children = list.children();
    contents.rows.reserve(children.size());
    for (const Xml::Element& e : children) {
        OpcUaVariable v;
        // Read without a default and compared with "N": only that exact text unchecks, so "n", "
        // N" or a missing attribute all leave the row enabled.
        v.enable = e.attribute(kEnable) != QStringLiteral("N");
        // The explicit empty default makes a missing attribute an empty text.
        v.type = e.attribute(kType, QString());
        v.position = e.attribute(kPosition, QString());
        v.length = e.attribute(kLength, QString());
        v.name = e.attribute(kName, QString());
        v.readWrite = e.attribute(kReadWrite, QString());
        v.mnemonic = e.attribute(kMnemonic, QString());
        contents.rows.append(std::move(v));
    }
    return contents;
}

FileContents load(const QString& path) {
    const std::optional<QByteArray> data = Files::readRegularFileIfExists(path);
    // A file that does not exist gives an empty FileContents, hasList false.
    if (!data)
        return {};
    return parse(*data, path);
}

namespace {

// `path` only goes to checkWriter, which reports a writer failure under that name.
QByteArray writeXml(const QList<OpcUaVariable>& rows, const QString& path) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    Xml::prepareWriter(w);
    w.writeStartElement(kRoot);
    w.writeStartElement(kList);
    for (const OpcUaVariable& v : rows) {
        // Stops at the first blank Type: with rows A, blank, C only A is written. failingRows
        // passes over such a row instead.
        if (endsTable(v))
            break;
        w.writeStartElement(kRow);
        w.writeAttribute(kEnable, v.enable ? QStringLiteral("Y") : QStringLiteral("N"));
        w.writeAttribute(kType, Xml::xmlSafe(v.type));
        w.writeAttribute(kPosition, Xml::xmlSafe(v.position));
        w.writeAttribute(kLength, Xml::xmlSafe(v.length));
        w.writeAttribute(kName, Xml::xmlSafe(v.name));
        w.writeAttribute(kReadWrite, Xml::xmlSafe(v.readWrite));
        w.writeAttribute(kMnemonic, Xml::xmlSafe(v.mnemonic));
        w.writeEndElement();
    }
    // Closes the list, then the root, so the version comment follows the root.
    w.writeEndElement();
    w.writeEndElement();
    w.writeComment(kVersionComment);
    Xml::checkWriter(w, path);
    return out;
}

} // namespace

QByteArray toXml(const QList<OpcUaVariable>& rows) {
    // Nothing is written to disk here, so a fixed file name stands in for messages.
    return writeXml(rows, QStringLiteral("OPC_UA_Server.xml"));
}

void save(const QString& path, const QList<OpcUaVariable>& rows) {
    // The bytes are built before saving, so a writer failure throws before the file is touched.
    saveFileOrThrow(path, writeXml(rows, path));
}

qint64 positionValue(const QString& text) {
    // "12" gives 12; " 12", "abc" or a number beyond 32 bits give -1, which the check's range
    // refuses.
    return TextValues::toInt32(text).value_or(-1);
}

QList<int> failingRows(const QList<OpcUaVariable>& rows) {
    QList<int> failing;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const OpcUaVariable& v = rows[i];
        // Skipped, not stopped at: with row 2 blank and row 3 at Position 2000, the result is [3].
        if (endsTable(v) || !v.enable)
            continue;
        const qint64 p = positionValue(v.position);
        // 0 to 1999 pass; 2000 and -1 fail.
        if (p < 0 || p >= PositionLimit)
            failing.append(int(i + 1));
    }
    return failing;
}

QString positionError(int row, const TextCatalogue& texts) {
    // Row and PositionLimit fill the text's two numbers in that order.
    return TextFormat::withNumbers(texts.Text(TextPositionError), {row, PositionLimit});
}

std::optional<QString> Controllo_dati(const QList<OpcUaVariable>& rows, const TextCatalogue& texts) {
    const QList<int> failing = failingRows(rows);
    if (failing.isEmpty())
        return std::nullopt;
    // Only the first failing row is reported.
    return positionError(failing.first(), texts);
}

} // namespace OpcUaVariables
