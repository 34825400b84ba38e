// SPDX-License-Identifier: MIT
#include "SettingsFile.h"

#include "AppState.h"
#include "common/FileError.h"
#include "common/SaveFile.h"
#include "common/Xml.h"
#include "common/XmlTree.h"

#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>
#include <iterator>

namespace SettingsFile {

namespace {

// Only an element present with the text "1" gives true: a missing element, "0" or any other text
// reads as off.
bool flag(const Xml::Element& root, const QString& name) {
    return root.pathText(u"lastinternet", name) == QStringLiteral("1");
}

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A null root (no file, or a first node that is not an element) makes every lookup miss.
void applyRoot(AppState& state, const Xml::Element& root) {
    // Each value is looked up on its own, so a file that lacks one element still gives the others;
    // a missing project name leaves no configuration named.
    state.ActiveConfigName = root.pathText(u"lastproj", u"projectname").value_or(QString());
    state.LastIpAddress = root.pathText(u"lastipadd", u"ipaddress").value_or(AppState::DefaultIpAddress);
    state.LanguageName = root.pathText(u"lastlang", u"language").value_or(TextCatalogue::DefaultLanguage);
    state.EnableInternet = flag(root, QStringLiteral("enable_internet"));
    state.EnableUpdate = flag(root, QStringLiteral("enable_update"));
    state.EnableJumpFieldTables = flag(root, QStringLiteral("enable_jump_field_tables"));
    state.DoubleClickAutoSize = flag(root, QStringLiteral("Double_Click_Auto_Size"));
    // A missing element gives an empty string, which splits into one empty part that is not a
    // number, so it becomes 0 and is dropped as a trailing zero: the list ends empty.
    state.UplinkColumnWidths = parseColumnWidths(root.pathText(u"columnwidths", u"uplink").value_or(QString()));
    state.DownlinkColumnWidths = parseColumnWidths(root.pathText(u"columnwidths", u"downlink").value_or(QString()));
    state.OpcUaColumnWidths = parseColumnWidths(root.pathText(u"columnwidths", u"opcua").value_or(QString()));
}

// A list of only zeros counts as no width set, as does an empty one.
bool anyWidth(const QList<int>& widths) {
    return std::any_of(widths.begin(), widths.end(), [](int w) { return w > 0; });
}

void writeDocument(QXmlStreamWriter& w, const AppState& state) {
    Xml::prepareWriter(w);
    // The element names written here are the ones applyRoot looks up; a name changed on one side
    // only makes that value fall back to its default on the next read.
    w.writeStartElement(QStringLiteral("Conf_Settings"));

    w.writeStartElement(QStringLiteral("lastproj"));
    Xml::writeTextElement(w, QStringLiteral("projectname"), state.ActiveConfigName);
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("lastipadd"));
    Xml::writeTextElement(w, QStringLiteral("ipaddress"), state.LastIpAddress);
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("lastlang"));
    Xml::writeTextElement(w, QStringLiteral("language"), state.LanguageName);
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("lastinternet"));
    Xml::writeTextElement(w, QStringLiteral("enable_internet"), flagText(state.EnableInternet));
    Xml::writeTextElement(w, QStringLiteral("enable_update"), flagText(state.EnableUpdate));
    Xml::writeTextElement(w, QStringLiteral("enable_jump_field_tables"), flagText(state.EnableJumpFieldTables));
    Xml::writeTextElement(w, QStringLiteral("Double_Click_Auto_Size"), flagText(state.DoubleClickAutoSize));
    w.writeEndElement();

    // Added after the elements every settings file has, and only once a width was set, so a file
    // without them stays as it was.
    const std::pair<QString, const QList<int>*> tables[] = {
        {QStringLiteral("uplink"), &state.UplinkColumnWidths},
        {QStringLiteral("downlink"), &state.DownlinkColumnWidths},
        {QStringLiteral("opcua"), &state.OpcUaColumnWidths},
    };
    // The columnwidths element is written only when some table has a width, and inside it only the
    // tables that have one.
    if (std::any_of(std::begin(tables), std::end(tables), [](const auto& t) { return anyWidth(*t.second); })) {
        w.writeStartElement(QStringLiteral("columnwidths"));
        for (const auto& [name, widths] : tables) {
            if (anyWidth(*widths))
                Xml::writeTextElement(w, name, columnWidthsText(*widths));
        }
        w.writeEndElement();
    }

    w.writeEndElement();
}

} // namespace

// Example: "40, x ,5,120,0" splits into five parts and gives 40, 0 (not a number), 0 (5 is below
// 8), 120 and 0, and the trailing 0 is then dropped, so the result is [40,0,0,120].
QList<int> parseColumnWidths(const QString& text) {
    QList<int> out;
    const QStringList parts = text.split(QLatin1Char(','));
    // Parts past MaxColumns are ignored.
    for (qsizetype i = 0; i < parts.size() && i < MaxColumns; ++i) {
        bool ok = false;
        const int width = parts[i].trimmed().toInt(&ok);
        out.append(ok && width >= MinColumnWidth && width <= MaxColumnWidth ? width : 0);
    }
    while (!out.isEmpty() && out.last() == 0)
        out.removeLast();
    return out;
}

// Out-of-bound entries are written as 0 and trailing zeros are kept, so parseColumnWidths reading
// this text back drops them.
QString columnWidthsText(const QList<int>& widths) {
    QStringList parts;
    for (int w : widths)
        parts.append(QString::number(w >= MinColumnWidth && w <= MaxColumnWidth ? w : 0));
    return parts.join(QLatin1Char(','));
}

// Example: with [40], column 2 and width 100, the list grows to [40,0,100]; a later width of 3 for
// column 2 stores 0, and the trim leaves [40].
void rememberColumnWidth(QList<int>& widths, int column, int width) {
    if (column < 0 || column >= MaxColumns)
        return;
    if (widths.size() <= column)
        widths.resize(column + 1, 0);
    widths[column] = width >= MinColumnWidth && width <= MaxColumnWidth ? width : 0;
    while (!widths.isEmpty() && widths.last() == 0)
        widths.removeLast();
}

// Only columns present in both lists are touched, and a remembered 0 or an out-of-bound entry
// keeps the default; remembered entries past the end of `defaults` are ignored.
QList<int> withRememberedWidths(QList<int> defaults, const QList<int>& remembered) {
    for (qsizetype c = 0; c < defaults.size() && c < remembered.size(); ++c) {
        if (remembered[c] >= MinColumnWidth && remembered[c] <= MaxColumnWidth)
            defaults[c] = remembered[c];
    }
    return defaults;
}

QString filePath(const AppState& state) {
    return state.ProgramFolder + QLatin1Char('/') + FileName;
}

void Read_Setting(AppState& state) {
    std::optional<Xml::Tree> tree;
    try {
        tree = Xml::loadTree(filePath(state));
    } catch (const FileError&) {
        // A damaged or unreadable settings file (a folder, a FIFO, far too large) counts as a missing
        // one; the next save replaces it, or says why it cannot.
        tree.reset();
    }
    applyRoot(state, tree ? tree->firstNodeAsRoot() : Xml::Element());
}

QByteArray toXml(const AppState& state) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    writeDocument(w, state);
    return out;
}

// The whole document is built in memory and checked before saveFileOrThrow is called, so a failure
// while writing it never touches the file on disk.
void Save_Setting(const AppState& state) {
    const QString path = filePath(state);
    QByteArray out;
    QXmlStreamWriter w(&out);
    writeDocument(w, state);
    Xml::checkWriter(w, path);
    saveFileOrThrow(path, out);
}

} // namespace SettingsFile
