// SPDX-License-Identifier: MIT
#include "TableCsv.h"

#include "common/Csv.h"
#include "common/FileError.h"
#include "language/TextCatalogue.h"

namespace TableCsv {

namespace {

using LoRaWAN::Direction;

// When the sheet has no column for an attribute, every row gets the fallback text. Example: a
// sheet without OnChange gives "N" in every uplink row, and one without Enable gives "Y".
struct Attribute {
    const char16_t* name;
    const char16_t* fallback; // when the sheet has no such column
};

// The XML attributes of each table, in the file's order.
constexpr Attribute kUplink[] = {
    {u"Enable", u"Y"},  {u"StartByte", u""}, {u"NumByte", u""}, {u"OnChange", u"N"}, {u"OnCMD", u"N"},
    {u"OnTimer", u"N"}, {u"Time", u""},      {u"FPort", u""},   {u"Mnemonic", u""},
};
constexpr Attribute kDownlink[] = {
    {u"Enable", u"Y"}, {u"StartByte", u""}, {u"NumByte", u""}, {u"FPort", u""}, {u"Mnemonic", u""},
};
constexpr Attribute kOpcUa[] = {
    {u"Enable", u"Y"}, {u"Type", u""},      {u"Position", u""}, {u"Length", u""},
    {u"Name", u""},    {u"ReadWrite", u""}, {u"Mnemonic", u""},
};
// Each rule attribute list must hold one field fewer than the grid's rule columns, so that header,
// fields and rule texts line up.
static_assert(std::size(kUplink) == LoRaWAN::UplinkColumns - 1);
static_assert(std::size(kDownlink) == LoRaWAN::DownlinkColumns - 1);

// OpcUa, and any value the switch does not list, falls through to the variable attributes.
std::pair<const Attribute*, int> attributes(Table table) {
    switch (table) {
    case Table::Uplink:
        return {kUplink, int(std::size(kUplink))};
    case Table::Downlink:
        return {kDownlink, int(std::size(kDownlink))};
    case Table::OpcUa:
        break;
    }
    return {kOpcUa, int(std::size(kOpcUa))};
}

// Only Downlink maps to the downlink direction; OpcUa maps to Uplink.
Direction direction(Table table) {
    return table == Table::Downlink ? Direction::Downlink : Direction::Uplink;
}

// The field of each row that ends the list when blank: Start Byte for rules, Type for variables.
int endingField(Table table) {
    // Type is field 1 of a variable. For rules, one is subtracted to turn the grid column of Start
    // Byte into its index in the field list.
    return table == Table::OpcUa ? 1 : LoRaWAN::startByteColumn(direction(table)) - 1;
}

// The field order matches kOpcUa, and Enable is written as "Y" or "N".
QStringList variableFields(const OpcUaVariable& v) {
    return {v.enable ? QStringLiteral("Y") : QStringLiteral("N"),
            v.type,
            v.position,
            v.length,
            v.name,
            v.readWrite,
            v.mnemonic};
}

OpcUaVariable variableOf(const QStringList& f) {
    OpcUaVariable v;
    // Any text except "N" enables the variable, so a blank or "y" reads as enabled. The seven
    // indexes rely on readCsv always building one field per attribute.
    v.enable = f[0] != QLatin1String("N");
    v.type = f[1];
    v.position = f[2];
    v.length = f[3];
    v.name = f[4];
    v.readWrite = f[5];
    v.mnemonic = f[6];
    return v;
}

bool allBlank(const QStringList& fields) {
    // Fields holding only whitespace count as blank.
    return std::all_of(fields.cbegin(), fields.cend(), [](const QString& s) { return s.trimmed().isEmpty(); });
}

} // namespace

std::optional<Table> tableNamed(const QString& name) {
    // Names match exactly: "Uplink" gives nullopt.
    if (name == QLatin1String("uplink"))
        return Table::Uplink;
    if (name == QLatin1String("downlink"))
        return Table::Downlink;
    if (name == QLatin1String("opcua"))
        return Table::OpcUa;
    return std::nullopt;
}

QString tableName(Table table) {
    switch (table) {
    case Table::Uplink:
        return QStringLiteral("uplink");
    case Table::Downlink:
        return QStringLiteral("downlink");
    case Table::OpcUa:
        break;
    }
    return QStringLiteral("opcua");
}

QString listName(Table table) {
    switch (table) {
    case Table::Uplink:
        return QStringLiteral("LoRaWAN_Uplink");
    case Table::Downlink:
        return QStringLiteral("LoRaWAN_Downlink");
    case Table::OpcUa:
        break;
    }
    return QStringLiteral("OPC_UA_Server_Variables");
}

QStringList header(Table table) {
    const auto [attrs, count] = attributes(table);
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString::fromUtf16(attrs[i].name));
    return out;
}

QByteArray exportRules(const QList<LoRaWAN::Rule>& rules, Direction d) {
    const Table table = d == Direction::Uplink ? Table::Uplink : Table::Downlink;
    QList<QStringList> records{header(table)};
    // Each rule is already a list of texts in attribute order, so the rules follow the header
    // unchanged.
    records += rules;
    return Csv::write(records);
}

QByteArray exportVariables(const QList<OpcUaVariable>& variables) {
    QList<QStringList> records{header(Table::OpcUa)};
    for (const OpcUaVariable& v : variables)
        records.append(variableFields(v));
    return Csv::write(records);
}

QString describe(const Problem& p) {
    const QString kind = p.error ? QStringLiteral("error") : QStringLiteral("warning");
    return p.line > 0 ? QStringLiteral("line %1: %2: %3").arg(p.line).arg(kind, p.message)
                      : QStringLiteral("%1: %2").arg(kind, p.message);
}

bool Imported::hasError() const {
    // Warnings alone never count as an error.
    return std::any_of(problems.cbegin(), problems.cend(), [](const Problem& p) { return p.error; });
}

bool ImportResult::hasError() const {
    return std::any_of(problems.cbegin(), problems.cend(), [](const Problem& p) { return p.error; });
}

Imported readCsv(const QByteArray& data, Table table, int capacity) {
    Imported out;
    const Csv::ParseResult parsed = Csv::parse(data);
    if (!parsed.ok()) {
        // A file that cannot be parsed gives a single error on the parser's line.
        out.problems.append({true, parsed.errorLine, parsed.error});
        return out;
    }
    if (parsed.records.isEmpty()) {
        out.problems.append({true, 0, QStringLiteral("the file is empty: its first line must name the columns")});
        return out;
    }
    const auto [attrs, count] = attributes(table);
    const QStringList names = header(table);

    // Columns by name, in any order; a column the sheet leaves out takes the file's default.
    const Csv::Record& head = parsed.records.first();
    // source maps each attribute index to its sheet column, with -1 when the sheet leaves it out.
    // Header names are trimmed and matched case-sensitively. Example: a downlink header
    // "Mnemonic,Enable" gives [1,-1,-1,-1,0].
    QList<int> source(count, -1);
    for (int f = 0; f < head.fields.size(); ++f) {
        const QString name = head.fields[f].trimmed();
        const qsizetype at = names.indexOf(name);
        if (at < 0) {
            out.problems.append({true, head.line,
                                 QStringLiteral("unknown column \"%1\"; the columns are %2")
                                     .arg(name, names.join(QStringLiteral(", ")))});
        } else if (source[at] >= 0) {
            out.problems.append({true, head.line, QStringLiteral("the column \"%1\" is named twice").arg(name)});
        } else {
            source[at] = f;
        }
    }
    // Every header error is collected before stopping, and data lines are not read after one.
    if (out.hasError())
        return out;

    QList<QStringList> rows;
    QList<bool> blank; // the line holds nothing but blanks (a spreadsheet's empty row)
    for (qsizetype r = 1; r < parsed.records.size(); ++r) {
        const Csv::Record& record = parsed.records[r];
        // Each line with the wrong field count is reported, and reading goes on so that all of
        // them are named together.
        if (record.fields.size() != head.fields.size()) {
            out.problems.append({true, record.line,
                                 QStringLiteral("%1 fields where the first line names %2")
                                     .arg(record.fields.size())
                                     .arg(head.fields.size())});
            continue;
        }
        QStringList fields;
        for (int a = 0; a < count; ++a)
            fields.append(source[a] >= 0 ? record.fields[source[a]] : QString::fromUtf16(attrs[a].fallback));
        rows.append(fields);
        // Blankness is judged on the sheet's own fields, so fallbacks such as "Y" do not turn an
        // empty spreadsheet row into a rule.
        blank.append(allBlank(record.fields));
        out.lines.append(record.line);
    }
    if (out.hasError())
        return out;

    // Blank lines at the sheet's end are no rows. Before them, the first row that ends the list must
    // be the last: the editor would drop every row after it without a word.
    while (!rows.isEmpty() && blank.last()) {
        rows.removeLast();
        blank.removeLast();
        out.lines.removeLast();
    }
    const int ending = endingField(table);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // The first row with an empty ending field stops the check. Example: among 5 rows, an
        // empty one at index 2 reports 2 lines after it.
        if (rows[r][ending].trimmed().isEmpty()) {
            out.problems.append(
                {true, out.lines[r],
                 QStringLiteral("the %1 is empty, which ends the table: this line and the %2 line(s) after it "
                                "would be lost")
                     .arg(names[ending])
                     .arg(rows.size() - r - 1)});
            return out;
        }
    }
    if (rows.size() > capacity) {
        // out.lines[capacity] is the line of the first row that does not fit. Example: with 252
        // rows and capacity 250, the line of row 251 is named.
        out.problems.append({true, out.lines[capacity],
                             QStringLiteral("%1 rows, the table holds %2: this line and the ones after it do not fit")
                                 .arg(rows.size())
                                 .arg(capacity)});
        return out;
    }
    if (table == Table::OpcUa) {
        for (const QStringList& fields : rows)
            out.variables.append(variableOf(fields));
    } else {
        out.rules = rows;
    }
    return out;
}

void checkImport(Imported& imported, Table table, const ParsedConfiguration& base, const TextCatalogue& texts,
                 const ConfigChecker& checker) {
    const auto lineOf = [&](int row) { return imported.lines.value(row - 1, 0); };
    QList<Problem> found;
    // The rest of the configuration starts from the stored texts, or from empty lists when they
    // were not read.
    LoRaWAN::RuleLists rules = base.ruleTexts.value_or(LoRaWAN::RuleLists{});
    QList<OpcUaVariable> variables = base.variableTexts.value_or(QList<OpcUaVariable>{});
    if (table == Table::OpcUa) {
        for (int row : OpcUaVariables::failingRows(imported.variables))
            found.append({true, lineOf(row), OpcUaVariables::positionError(row, texts)});
        variables = imported.variables;
    } else {
        const Direction d = direction(table);
        // The data check sees only the imported list; the other direction is left empty and the
        // stored LoRaWAN settings are used.
        LoRaWAN::RuleLists only;
        only.list(d) = imported.rules;
        for (const LoRaWAN::Failure& f : LoRaWAN::failures(only, base.loRaWANSettings()))
            found.append({true, lineOf(f.row), LoRaWAN::message(f, texts)});
        rules.list(d) = imported.rules;
    }
    // The warnings of the configuration check, over the configuration as it would be.
    if (checker) {
        const QString list = listName(table);
        const ParsedConfiguration candidate =
            ParsedConfiguration::fromParts(base.parameters, rules, variables, base.files);
        // The checker runs over the configuration with this table replaced. Only its warnings for
        // this table's list are kept; its errors are dropped here.
        for (const CheckFinding& f : checker(candidate))
            if (!f.error && f.list == list)
                found.append({false, lineOf(f.row), f.message});
    }
    // The stable sort orders problems by line while keeping their order within a line. The
    // problems readCsv found stay in front.
    std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
    imported.problems += found;
}

QByteArray exportTable(const ConfigFiles& files, Table table) {
    if (table == Table::OpcUa)
        return exportVariables(OpcUaVariables::load(files.opcUa).rows);
    const Direction d = direction(table);
    // When no rules are loaded, the export holds only the header line.
    const LoRaWAN::RuleLists lists = LoRaWAN::loadRules(files.loRaWAN).value_or(LoRaWAN::RuleLists{});
    return exportRules(lists.list(d), d);
}

int capacity(const ParsedConfiguration& configuration, Table table) {
    if (table == Table::OpcUa)
        return OpcUaVariables::MaxVariables;
    return LoRaWAN::ruleCount(configuration.loRaWANSettings().FPortFixed);
}

ImportResult importTable(const ConfigFiles& files, Table table, const QByteArray& csv, const TextCatalogue& texts,
                         const ConfigChecker& checker) {
    const ParsedConfiguration base = ParsedConfiguration::read(files);
    const ParsedConfiguration::File own =
        table == Table::OpcUa ? ParsedConfiguration::File::OpcUa : ParsedConfiguration::File::LoRaWAN;
    // Only ParGen.xml and the table's own file stop an import; a problem in the other files does
    // not.
    for (const ParsedConfiguration::File file : {ParsedConfiguration::File::ParGen, own})
        if (const FileError* e = base.problem(file))
            throw *e;

    ImportResult result;
    Imported imported = readCsv(csv, table, capacity(base, table));
    // The data check runs only on rows that readCsv fully accepted.
    if (!imported.hasError())
        checkImport(imported, table, base, texts, checker);
    result.problems = imported.problems;
    if (imported.hasError())
        return result;

    if (table == Table::OpcUa) {
        // Compared as the editor reads the file: what it would show is what the sheet holds.
        if (base.variableTexts.value_or(QList<OpcUaVariable>{}) == imported.variables) {
            result.unchanged = true;
            return result;
        }
        OpcUaVariables::save(files.opcUa, imported.variables);
    } else {
        const Direction d = direction(table);
        // The other direction's list is kept as stored, and the LoRaWAN file is rewritten with
        // both lists.
        LoRaWAN::RuleLists lists = base.ruleTexts.value_or(LoRaWAN::RuleLists{});
        if (lists.list(d) == imported.rules) {
            result.unchanged = true;
            return result;
        }
        lists.list(d) = imported.rules;
        LoRaWAN::saveRules(files.loRaWAN, lists);
    }
    result.written = true;
    return result;
}

} // namespace TableCsv
