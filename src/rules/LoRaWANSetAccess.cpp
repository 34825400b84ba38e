// SPDX-License-Identifier: MIT
#include "LoRaWANSetAccess.h"

#include "RuleTable.h"
#include "common/ReadFile.h"
#include "common/SaveFile.h"
#include "common/TextFormat.h"
#include "common/TextValues.h"
#include "common/Xml.h"
#include "common/XmlTree.h"
#include "language/TextCatalogue.h"
#include "params/ParGenKeys.h"

#include <QXmlStreamWriter>

namespace LoRaWAN {

namespace {

// Root element of the rule file, with one child list for each direction.
const QString kRoot = QStringLiteral("LoRaWAN_Set_Access");
const QString kUplink = QStringLiteral("LoRaWAN_Uplink");
const QString kDownlink = QStringLiteral("LoRaWAN_Downlink");
// Each rule is one element of this name, with its columns as attributes.
const QString kRow = QStringLiteral("row");
// render() writes this as a comment after the root element closes.
const QString kVersionComment = QStringLiteral("SW_VERSION = 1.001");

// Name of one XML attribute, and the text a rule gets when the row lacks that attribute.
struct Attribute {
    const char16_t* name;
    // Enable falls back to "Y" and the switch columns to "N"; numbers and mnemonic fall back to
    // empty.
    const char16_t* fallback; // when the attribute is missing
};

// Data columns 1.. in order.
constexpr Attribute kUplinkAttributes[] = {
    {u"Enable", u"Y"},  {u"StartByte", u""}, {u"NumByte", u""}, {u"OnChange", u"N"}, {u"OnCMD", u"N"},
    {u"OnTimer", u"N"}, {u"Time", u""},      {u"FPort", u""},   {u"Mnemonic", u""},
};
// Five data columns for a downlink rule; it has no timer columns.
constexpr Attribute kDownlinkAttributes[] = {
    {u"Enable", u"Y"}, {u"StartByte", u""}, {u"NumByte", u""}, {u"FPort", u""}, {u"Mnemonic", u""},
};
// Each table needs one entry per data column; grid column 0 holds the row number and has no
// attribute.
static_assert(std::size(kUplinkAttributes) == UplinkColumns - 1);
static_assert(std::size(kDownlinkAttributes) == DownlinkColumns - 1);

// Points at the first of columnCount(d)-1 entries, and callers read no more than that many.
const Attribute* attributes(Direction d) {
    return d == Direction::Uplink ? kUplinkAttributes : kDownlinkAttributes;
}

// The order in which check() walks the lists, so uplink failures come before downlink ones.
constexpr Direction kDirections[] = {Direction::Uplink, Direction::Downlink};

// Inclusive ranges for the checked columns.
constexpr qint64 MaxStartByte = 1536;
constexpr qint64 MinTime = 30;
constexpr qint64 MaxTime = 86400;
constexpr qint64 MinFPort = 1;
constexpr qint64 MaxFPort = 223;

// Catalogue indices of the message tail for each kind of failure.
struct RuleTexts {
    int startByte, numByte, time, fport;
};
constexpr RuleTexts kUplinkTexts{1244, 1245, 1246, 1254};
// The time index 0 is never read, because the time check runs for uplink only.
constexpr RuleTexts kDownlinkTexts{1247, 1248, 0, 1255};

bool inRange(const QString& text, qint64 low, qint64 high) {
    // Text that is not a number becomes -1, which is below every low bound used here, so "abc" and
    // "" both fail the 0..1536 range.
    const qint64 n = decimal(text).value_or(-1);
    return n >= low && n <= high;
}

bool isBlank(const QString& text) {
    // Text of whitespace only counts as blank.
    return text.trimmed().isEmpty();
}

// Rule i's text in data column `column` (1..).
const QString& field(const Rule& rule, int column) {
    // A function-local static, so the returned reference stays valid after the call.
    static const QString none;
    // Columns past the rule's end read as empty: a rule of 3 texts gives "" for column 5.
    return column - 1 < rule.size() ? rule[column - 1] : none;
}

// The first rule the rule breaks; nothing when it passes or is not enabled.
std::optional<Failure> checkRule(Direction d, int row, const Rule& rule, const Settings& settings) {
    // Only enabled rules are checked; the trim lets padding around the mark still count.
    if (field(rule, 1).trimmed() != RuleTable::CheckedText)
        return std::nullopt;
    const bool up = d == Direction::Uplink;
    const RuleTexts& texts = up ? kUplinkTexts : kDownlinkTexts;
    if (!inRange(field(rule, startByteColumn(d)), 0, MaxStartByte))
        return Failure{d, row, texts.startByte, std::nullopt};
    // Two bytes below the payload size: with MaxPayloadSize 51, NumByte may be 0..49, and 49 goes
    // into the failure so that the message can state it.
    const qint64 bound = qint64(settings.MaxPayloadSize) - 2;
    if (!inRange(field(rule, up ? int(Up_NumByte) : int(Down_NumByte)), 0, bound))
        return Failure{d, row, texts.numByte, bound};
    // The time counts only when OnTimer is set: a time of 10 passes with OnTimer off and fails
    // with it on, being below 30.
    if (up && field(rule, Up_OnTimer).trimmed() == RuleTable::CheckedText &&
        !inRange(field(rule, Up_Time), MinTime, MaxTime))
        return Failure{d, row, texts.time, std::nullopt};
    // With a fixed port the FPort column is not checked.
    if (!settings.FPortFixed && !inRange(field(rule, fportColumn(d)), MinFPort, MaxFPort))
        return Failure{d, row, texts.fport, std::nullopt};
    // The checks run in column order, so a rule with both a bad start byte and a bad FPort reports
    // the start byte.
    return std::nullopt;
}

// Runs the check over both lists; `all` goes on after a failure.
QList<Failure> check(const RuleLists& rules, const Settings& settings, bool all) {
    QList<Failure> out;
    for (Direction d : kDirections) {
        const QList<Rule>& list = rules.list(d);
        for (int i = 0; i < list.size(); ++i) {
            // A blank start byte ends the list: rows after it are not checked, even when filled.
            if (isBlank(field(list[i], startByteColumn(d))))
                break;
            // Rows in a failure count from 1, as in the grid.
            if (const std::optional<Failure> f = checkRule(d, i + 1, list[i], settings)) {
                out.append(*f);
                // firstFailure stops at the first failure; failures() goes on through both lists.
                if (!all)
                    return out;
            }
        }
    }
    return out;
}

QList<Rule> readList(const Xml::Element& list, Direction d) {
    QList<Rule> out;
    const Attribute* attrs = attributes(d);
    // Every rule read has exactly this many texts, with missing attributes taken from the
    // fallbacks.
    const int count = columnCount(d) - 1;
    // Only elements are rules: a comment a hand has put into the list is none.
    for (const Xml::Element& row : list.children()) {
        Rule rule;
        rule.reserve(count);
        // The attributes follow the data columns, so rule[a] is data column a+1.
        for (int a = 0; a < count; ++a)
            rule.append(row.attribute(attrs[a].name).value_or(QString::fromUtf16(attrs[a].fallback)));
        // Rows are kept as read: a blank start byte does not cut the list here, unlike in check()
        // and tableRules().
        out.append(rule);
    }
    return out;
}

void writeList(QXmlStreamWriter& w, const QString& name, const QList<Rule>& list, Direction d) {
    const Attribute* attrs = attributes(d);
    // Writes every column, empty ones included, so that reading the file back gives the same
    // rules.
    const int count = columnCount(d) - 1;
    w.writeStartElement(name);
    for (const Rule& rule : list) {
        w.writeStartElement(kRow);
        for (int a = 0; a < count; ++a)
            w.writeAttribute(QString::fromUtf16(attrs[a].name), Xml::xmlSafe(field(rule, a + 1)));
        w.writeEndElement();
    }
    w.writeEndElement();
}

QByteArray render(const RuleLists& rules, const QString& path) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    Xml::prepareWriter(w);
    w.writeStartElement(kRoot);
    writeList(w, kUplink, rules.uplink, Direction::Uplink);
    writeList(w, kDownlink, rules.downlink, Direction::Downlink);
    w.writeEndElement();
    // Comes after the root's end tag, so the comment follows the document element.
    w.writeComment(kVersionComment);
    // path names the file in checkWriter's report; toXml passes an empty path.
    Xml::checkWriter(w, path);
    return out;
}

} // namespace

int columnCount(Direction direction) {
    return direction == Direction::Uplink ? int(UplinkColumns) : int(DownlinkColumns);
}

int startByteColumn(Direction direction) {
    return direction == Direction::Uplink ? int(Up_StartByte) : int(Down_StartByte);
}

int fportColumn(Direction direction) {
    return direction == Direction::Uplink ? int(Up_FPort) : int(Down_FPort);
}

bool isCheckBoxColumn(Direction direction, int column) {
    if (direction == Direction::Downlink)
        return column == Down_Enable;
    return column == Up_Enable || column == Up_OnChange || column == Up_OnCMD || column == Up_OnTimer;
}

std::optional<qint64> decimal(const QString& text) {
    return TextValues::toInt32(text);
}

Settings settingsFrom(const ParGen::LoRaSettings& lora) {
    Settings settings;
    settings.MaxPayloadSize = lora.payloadSizeForRules();
    // A variable port means each rule carries its own FPort, which check() then tests; with a
    // fixed port that test is skipped.
    settings.FPortFixed = !lora.variablePort;
    return settings;
}

Settings readSettings(const QString& parGenFile) {
    const std::optional<ParGenKeys> keys = ParGenKeys::read(parGenFile);
    // A ParGen file that is missing or cannot be read gives default settings instead of an error.
    return keys ? settingsFrom(ParGen::loRaSettings(*keys)) : Settings();
}

RuleLists parseRules(const QByteArray& data, const QString& path) {
    return rulesOf(Xml::parseTree(data, path));
}

RuleLists rulesOf(const Xml::Tree& tree) {
    const Xml::Element root = tree.firstNodeAsRoot();
    RuleLists rules;
    rules.uplink = readList(root.firstChild(kUplink), Direction::Uplink);
    rules.downlink = readList(root.firstChild(kDownlink), Direction::Downlink);
    return rules;
}

std::optional<RuleLists> loadRules(const QString& path) {
    const std::optional<QByteArray> data = Files::readRegularFileIfExists(path);
    // No file means no rules; a file that exists is handed to parseRules as it is.
    if (!data)
        return std::nullopt;
    return parseRules(*data, path);
}

QByteArray toXml(const RuleLists& rules) {
    return render(rules, QString());
}

void saveRules(const QString& path, const RuleLists& rules) {
    // The XML is built in memory first and handed to saveFileOrThrow as a whole.
    saveFileOrThrow(path, render(rules, path));
}

QList<Rule> tableRules(const RuleTable& table, Direction direction) {
    QList<Rule> out;
    const int start = startByteColumn(direction);
    // Row 0 holds the headers and column 0 the row number, so the data starts at row 1, column 1.
    for (int r = 1; r < table.gridRows(); ++r) {
        // The same end rule as check(): the first row with a blank start byte ends the list.
        if (isBlank(table.cellText(r, start)))
            break;
        Rule rule;
        rule.reserve(table.gridColumns() - 1);
        for (int c = 1; c < table.gridColumns(); ++c)
            rule.append(table.cellText(r, c));
        out.append(rule);
    }
    return out;
}

void resetTable(RuleTable& table) {
    RuleTable::Batch batch(table);
    for (int r = 1; r < table.gridRows(); ++r) {
        // Column 0 numbers the data rows from 0, so grid row 1 shows 0; column 1 is reset to
        // checked and every other column to empty.
        table.setCellText(r, 0, QString::number(r - 1));
        for (int c = 1; c < table.gridColumns(); ++c)
            table.setCellText(r, c, c == 1 ? RuleTable::CheckedText : QString());
    }
}

int fillTable(RuleTable& table, const QList<Rule>& rules) {
    RuleTable::Batch batch(table);
    // resetTable's Batch nests inside this one.
    resetTable(table);
    const int rows = table.gridRows() - 1;
    const int shown = qMin(rows, int(rules.size()));
    for (int i = 0; i < shown; ++i)
        for (int c = 1; c < table.gridColumns(); ++c)
            table.setCellText(i + 1, c, field(rules[i], c));
    // The number of rules that did not fit: a grid of 21 rows holds 20, so 25 rules leave 5
    // unshown; the result is 0 when all fit.
    return int(rules.size()) - shown;
}

std::optional<Failure> firstFailure(const RuleLists& rules, const Settings& settings) {
    const QList<Failure> found = check(rules, settings, false);
    // The first failure in list order: uplink before downlink, lower rows first.
    return found.isEmpty() ? std::nullopt : std::optional<Failure>(found.first());
}

QList<Failure> failures(const RuleLists& rules, const Settings& settings) {
    return check(rules, settings, true);
}

QString message(const Failure& failure, const TextCatalogue& texts) {
    // The row number goes between two catalogue texts; the bound is added only when the failure
    // carries one, as NumByte failures do.
    QString out = texts.Text(TextErrorRow) + QString::number(failure.row) + texts.Text(failure.text);
    if (failure.bound)
        out += QString::number(*failure.bound);
    return out;
}

std::optional<QString> Controllo_dati(const RuleLists& rules, const Settings& settings, const TextCatalogue& texts) {
    const std::optional<Failure> failure = firstFailure(rules, settings);
    if (!failure)
        return std::nullopt;
    return message(*failure, texts);
}

QStringList checkFiles(const QString& parGenFile, const QString& rulesFile, const TextCatalogue& texts) {
    const Settings settings = readSettings(parGenFile);
    // A missing rule file is checked as empty lists and gives no messages.
    const RuleLists rules = loadRules(rulesFile).value_or(RuleLists());
    QStringList out;
    for (const Failure& f : failures(rules, settings))
        out.append(message(f, texts));
    return out;
}

QString notShownWarning(int uplinkNotShown, int downlinkNotShown, int capacity, const TextCatalogue& texts) {
    // Each count and the grid's capacity fill the two numbers of its text; a list with nothing
    // left out adds no line.
    QStringList lines;
    if (uplinkNotShown > 0)
        lines.append(TextFormat::withNumbers(texts.Text(TextUplinkNotShown), {uplinkNotShown, capacity}));
    if (downlinkNotShown > 0)
        lines.append(TextFormat::withNumbers(texts.Text(TextDownlinkNotShown), {downlinkNotShown, capacity}));
    // An empty string when nothing was left out, and two lines when both lists were cut.
    return lines.join(QLatin1Char('\n'));
}

} // namespace LoRaWAN
