// SPDX-License-Identifier: MIT
#include "UpdateHistory.h"

#include "common/FileError.h"
#include "common/ReadFile.h"
#include "common/SaveFile.h"
#include "common/Xml.h"
#include "common/XmlTree.h"

#include <QCryptographicHash>
#include <QXmlStreamWriter>

namespace UpdateHistory {

namespace {

// The root element's name. read throws a FileError when a loaded file has any other root, and
// append reads first, so a foreign XML file at the history's path is never rewritten.
const QString Root = QStringLiteral("Update_History");
const QString Entry = QStringLiteral("Update");
// These two words share the Updater_Exit element with exit numbers; fromElement tells them apart
// from a number by exact text match.
const QString StillRunning = QStringLiteral("still running");
const QString Crashed = QStringLiteral("crashed");

// A missing child reads as empty text, except Read_Back, which defaults to "1"; only the exact
// text "0" turns readBack off. An Updater_Exit of "3" gives exitStatus 3 with both flags false.
// "crashed" is no number, so it leaves exitStatus empty and sets crashed.
Record fromElement(const Xml::Element& e) {
    Record r;
    r.when = QDateTime::fromString(e.childText(u"Date_Time").value_or(QString()), Qt::ISODate);
    r.address = e.childText(u"IP_Address").value_or(QString());
    r.option = e.childText(u"Option").value_or(QString());
    r.readBack = e.childText(u"Read_Back").value_or(QStringLiteral("1")) != QLatin1String("0");
    r.sha256Bank1 = e.childText(u"SHA256_Bank1").value_or(QString());
    r.sha256Bank2 = e.childText(u"SHA256_Bank2").value_or(QString());
    const QString exit = e.childText(u"Updater_Exit").value_or(QString());
    bool isNumber = false;
    const int status = exit.toInt(&isNumber);
    if (isNumber)
        r.exitStatus = status;
    r.stillRunning = exit == StillRunning;
    r.crashed = exit == Crashed;
    return r;
}

// Writes the children in a fixed order, with readBack as "1" or "0" and the exit through exitText.
// A record with neither a status nor a flag is therefore read back as crashed.
void write(QXmlStreamWriter& w, const Record& r) {
    w.writeStartElement(Entry);
    Xml::writeTextElement(w, QStringLiteral("Date_Time"), r.when.toString(Qt::ISODate));
    Xml::writeTextElement(w, QStringLiteral("IP_Address"), r.address);
    Xml::writeTextElement(w, QStringLiteral("Option"), r.option);
    Xml::writeTextElement(w, QStringLiteral("Read_Back"), r.readBack ? QStringLiteral("1") : QStringLiteral("0"));
    Xml::writeTextElement(w, QStringLiteral("SHA256_Bank1"), r.sha256Bank1);
    Xml::writeTextElement(w, QStringLiteral("SHA256_Bank2"), r.sha256Bank2);
    Xml::writeTextElement(w, QStringLiteral("Updater_Exit"), r.exitText());
    w.writeEndElement();
}

} // namespace

// stillRunning wins over everything, and the absence of a status also counts as crashed, so the
// text is never empty. For example, exitStatus 3 with both flags false gives "3".
QString Record::exitText() const {
    if (stillRunning)
        return StillRunning;
    if (crashed || !exitStatus)
        return Crashed;
    return QString::number(*exitStatus);
}

QString path(const QString& configFolder) {
    return configFolder + QLatin1Char('/') + FileName;
}

QList<Record> read(const QString& configFolder) {
    QList<Record> records;
    // loadTree gives nothing when the file is absent, and then the empty list comes back without a
    // FileError.
    const std::optional<Xml::Tree> tree = Xml::loadTree(path(configFolder));
    if (!tree)
        return records;
    const Xml::Element root = tree->rootElement();
    if (root.name() != Root)
        throw FileError(QStringLiteral("The file %1 is no update history: its root element is <%2>, not <%3>.")
                            .arg(Files::shown(path(configFolder)), root.name(), Root));
    // Only elements named Update are visited, in document order. Since append adds at the end,
    // this yields oldest first.
    for (Xml::Element e = root.firstChild(Entry); !e.isNull(); e = e.nextSibling(Entry))
        records << fromElement(e);
    return records;
}

// A FileError is swallowed, so a broken history only loses the remembered address. A last record
// with an empty address also gives none, without falling back to an earlier record.
std::optional<QString> lastAddress(const QString& configFolder) {
    try {
        const QList<Record> records = read(configFolder);
        if (!records.isEmpty() && !records.last().address.isEmpty())
            return records.last().address;
    } catch (const FileError&) {
    }
    return std::nullopt;
}

// Rebuilds the whole file from the records read plus the new one. Because read throws on a foreign
// or unreadable file, and the writer is checked before saving, nothing is saved in those cases.
void append(const QString& configFolder, const Record& record) {
    QList<Record> records = read(configFolder);
    records << record;
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    Xml::prepareWriter(w);
    w.writeStartElement(Root);
    for (const Record& r : records)
        write(w, r);
    w.writeEndElement();
    Xml::checkWriter(w, path(configFolder));
    saveFileOrThrow(path(configFolder), bytes);
}

// A FileError is reduced to an empty string, the same as a missing file, so a record cannot tell
// the two apart. toHex gives 64 lower-case hex digits.
QString sha256OfFile(const QString& file) {
    try {
        const std::optional<QByteArray> bytes = Files::readRegularFileIfExists(file);
        if (!bytes)
            return QString();
        return QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
    } catch (const FileError&) {
        return QString();
    }
}

} // namespace UpdateHistory
