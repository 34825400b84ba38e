// SPDX-License-Identifier: MIT
#include "DataMap.h"

#include "ImageLayout.h"
#include "common/TextFormat.h"
#include "language/AddedTexts.h"
#include "language/TextCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <tuple>

namespace DataMap {

namespace {

using Type = Finding::Type;

// Bit per kind of cover, for the roles.
constexpr int UplinkBit = 1;
// Each kind has its own bit, so a byte's cover is the OR of its runs' bits, from 0 (nothing) to 7
// (all three kinds).
constexpr int DownlinkBit = 2;
constexpr int VariableBit = 4;

// Variable shares the fall-through return with any value outside the switch, so every path returns
// a bit.
int coverBit(Kind kind) {
    switch (kind) {
    case Kind::Uplink:
        return UplinkBit;
    case Kind::Downlink:
        return DownlinkBit;
    case Kind::Variable:
        break;
    }
    return VariableBit;
}

// The table is indexed by the cover bits, so its order must follow the bit values. For example,
// uplink plus variable is 1 | 4 = 5, which gives VariableUplink, and downlink plus variable is 6,
// which gives VariableDownlink. Masking with 7 keeps the index inside the table.
Role roleOf(int bits) {
    static constexpr Role roles[8] = {
        Role::Free,     Role::Uplink,         Role::Downlink,         Role::UplinkDownlink,
        Role::Variable, Role::VariableUplink, Role::VariableDownlink, Role::All};
    return roles[bits & 7];
}

// The highest byte a run of this kind may reach: LoRaWANLastByte for both rule lists, and the
// array's last byte for variables.
int lastByteOf(Kind kind) {
    return kind == Kind::Variable ? VariableLastByte : LoRaWANLastByte;
}

// Copies only the position and row of a rule; the variable-only fields keep their defaults.
Run ruleRun(Kind kind, const RuleFiles::LoRaWANRule& rule) {
    Run r;
    r.kind = kind;
    r.row = rule.row;
    r.first = rule.startByte;
    r.length = rule.numByte;
    return r;
}

// Two runs share bytes when their closed ranges intersect. For example, 10..13 and 13..20 share
// byte 13. A zero-length run never shares, even if its first byte lies inside the other run.
bool shareBytes(const Run& a, const Run& b) {
    return a.length > 0 && b.length > 0 && a.first <= b.last() && b.first <= a.last();
}

const char* kindKey(Kind kind) {
    switch (kind) {
    case Kind::Uplink:
        return "uplink";
    case Kind::Downlink:
        return "downlink";
    case Kind::Variable:
        break;
    }
    return "variable";
}

const char* typeKey(Type type) {
    switch (type) {
    case Type::VariablesOverlap:
        return "variables-overlap";
    case Type::DownlinkIntoReadOnly:
        return "downlink-into-read-only";
    case Type::DownlinkIntoReadWrite:
        return "downlink-into-read-write";
    case Type::UplinkCutsVariable:
        return "uplink-cuts-variable";
    case Type::PastEnd:
        break;
    }
    return "past-end";
}

} // namespace

// Copies each list only when its part of the configuration was read; a missing part leaves that
// list empty.
Rows rowsOf(const ParsedConfiguration& configuration) {
    // The one place the map takes its rows from.
    Rows rows;
    if (configuration.rules) {
        rows.uplink = configuration.rules->uplink;
        rows.downlink = configuration.rules->downlink;
    }
    if (configuration.variables)
        rows.variables = *configuration.variables;
    return rows;
}

// The empty first path leaves ParGen out of the read. The first recorded read problem is thrown
// before any rows are taken.
Rows readRows(const ConfigFiles& files) {
    // ParGen.xml does not change where anything lies.
    const ParsedConfiguration configuration = ParsedConfiguration::read({QString(), files.loRaWAN, files.opcUa});
    configuration.throwFirstProblem();
    return rowsOf(configuration);
}

// Relies on the catalogue holding the role captions one after another in the order of Role,
// starting at MapRoleFree.
int roleText(Role role) {
    return AddedTexts::MapRoleFree + int(role);
}

// A linear scan over all runs. Zero-length runs are skipped, and the indices come out in the order
// of `runs`.
QList<int> Map::covering(int byte) const {
    QList<int> out;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        if (r.length > 0 && r.first <= byte && byte <= r.last())
            out.append(int(i));
    }
    return out;
}

// Runs are laid out first, then cover bits per byte, then findings, then cells and legend. The
// cells depend on the sorted findings, so this order matters.
Map build(const Rows& rows) {
    Map map;
    const auto addRules = [&](Kind kind, const QList<RuleFiles::LoRaWANRule>& rules) {
        // Rules past the table size are not added as runs at all, so they take no cells and raise
        // no findings.
        for (const RuleFiles::LoRaWANRule& rule : rules.first(qMin<qsizetype>(rules.size(), Image::RuleTableEntries)))
            map.runs.append(ruleRun(kind, rule));
    };
    addRules(Kind::Uplink, rows.uplink);
    addRules(Kind::Downlink, rows.downlink);
    QList<Run> variables;
    for (const RuleFiles::OpcUaVariable& v : rows.variables) {
        Run r;
        r.kind = Kind::Variable;
        r.row = v.row;
        r.first = v.position;
        r.length = v.length;
        r.writable = v.writable;
        r.varType = v.varType;
        r.name = v.name;
        variables.append(r);
    }
    // The variables are kept in their own list as well, for the overlap and rule-against-variable
    // passes.
    map.runs += variables;

    std::array<int, ArraySize> bits{};
    for (const Run& r : std::as_const(map.runs)) {
        // Clipping to the array's end stops the bit loop at byte 1999. A run starting at or beyond
        // the array, or of length 0, leaves the loop empty.
        const int last = qMin(r.last(), ArraySize - 1);
        for (int b = r.first; b <= last; ++b)
            bits[size_t(b)] |= coverBit(r.kind);
    }

    QList<Finding>& found = map.findings;
    for (const Run& r : std::as_const(map.runs)) {
        // A run past its limit reports only the bytes beyond it. For example, an uplink at 1530
        // with length 10 ends at 1539 and reports 1537..1539.
        if (r.length > 0 && r.last() > lastByteOf(r.kind))
            found.append({Type::PastEnd, r, Run(), lastByteOf(r.kind) + 1, r.last()});
    }
    // Variables sorted by their first byte: each pair that shares bytes is met once, from the earlier.
    QList<Run> byFirst = variables;
    std::stable_sort(byFirst.begin(), byFirst.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    // Because the list is sorted by first byte, the inner loop can stop at the first variable
    // starting after i's last byte; every later one starts even later.
    for (qsizetype i = 0; i < byFirst.size(); ++i) {
        if (byFirst[i].length <= 0)
            continue;
        for (qsizetype j = i + 1; j < byFirst.size() && byFirst[j].first <= byFirst[i].last(); ++j) {
            if (byFirst[j].length <= 0)
                continue;
            // The lower row becomes `a`, whatever the byte order. For example, row 2 at 10..13 and
            // row 1 at 12..15 give a = row 1, b = row 2, bytes 12..13.
            const Run& a = byFirst[i].row < byFirst[j].row ? byFirst[i] : byFirst[j];
            const Run& b = byFirst[i].row < byFirst[j].row ? byFirst[j] : byFirst[i];
            found.append({Type::VariablesOverlap, a, b, qMax(a.first, b.first), qMin(a.last(), b.last())});
        }
    }
    // Each rule is checked against every variable.
    for (const Run& rule : std::as_const(map.runs)) {
        if (rule.kind == Kind::Variable)
            continue;
        for (const Run& v : std::as_const(variables)) {
            if (!shareBytes(rule, v))
                continue;
            const int first = qMax(rule.first, v.first);
            const int last = qMin(rule.last(), v.last());
            // Any shared byte of a downlink counts: it is a note if the variable is read-only and
            // a warning if it is writable.
            if (rule.kind == Kind::Downlink)
                found.append(
                    {v.writable ? Type::DownlinkIntoReadWrite : Type::DownlinkIntoReadOnly, rule, v, first, last});
            else if (first > v.first || last < v.last())
                found.append({Type::UplinkCutsVariable, rule, v, first, last});
        }
    }
    // Findings are ordered by first byte, then type, kind of `a` and the two rows; the stable sort
    // keeps the built order for any exact tie.
    std::stable_sort(found.begin(), found.end(), [](const Finding& x, const Finding& y) {
        return std::tuple(x.first, int(x.type), int(x.a.kind), x.a.row, x.b.row) <
               std::tuple(y.first, int(y.type), int(y.a.kind), y.a.row, y.b.row);
    });

    // Roles come from the cover bits first. Conflict then overwrites the bytes of every finding
    // that is not a note.
    for (size_t b = 0; b < map.cells.size(); ++b)
        map.cells[b] = roleOf(bits[b]);
    for (const Finding& f : std::as_const(found)) {
        if (f.isNote())
            continue;
        // A variable past the array's end has no cell there: its own cells carry the mark.
        const int first = f.type == Type::PastEnd && f.a.kind == Kind::Variable ? f.a.first : f.first;
        for (int b = first; b <= qMin(f.last, ArraySize - 1); ++b)
            map.cells[size_t(b)] = Role::Conflict;
    }
    // The legend is built from the final cells, so a role wholly overwritten by Conflict does not
    // appear.
    std::array<bool, RoleCount> present{};
    for (Role r : map.cells)
        present[size_t(r)] = true;
    for (int r = 0; r < RoleCount; ++r)
        if (present[size_t(r)])
            map.legend.append(Role(r));
    return map;
}

Map read(const ConfigFiles& files) {
    return build(readRows(files));
}

// A variable's name is appended in quotes only when it has one.
QString runName(const Run& run, const TextCatalogue& texts) {
    const int text = run.kind == Kind::Uplink     ? AddedTexts::MapUplinkRow
                     : run.kind == Kind::Downlink ? AddedTexts::MapDownlinkRow
                                                  : AddedTexts::MapVariableRow;
    QString name = TextFormat::withNumbers(texts.Text(text), {run.row});
    if (run.kind == Kind::Variable && !run.name.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(run.name);
    return name;
}

QString describe(const Finding& f, const TextCatalogue& texts) {
    // Each text gets its numbers in a fixed order that must match the placeholders of its
    // catalogue entry. PastEnd falls through to the text chosen by the kind of run.
    switch (f.type) {
    case Type::VariablesOverlap:
        return TextFormat::withNumbers(texts.Text(AddedTexts::MapVariablesOverlap),
                                       {f.a.row, f.b.row, f.first, f.last});
    case Type::DownlinkIntoReadOnly:
        return TextFormat::withNumbers(texts.Text(AddedTexts::MapDownlinkReadOnly),
                                       {f.a.row, f.first, f.last, f.b.row});
    case Type::DownlinkIntoReadWrite:
        return TextFormat::withNumbers(texts.Text(AddedTexts::MapDownlinkReadWrite),
                                       {f.a.row, f.first, f.last, f.b.row});
    case Type::UplinkCutsVariable:
        return TextFormat::withNumbers(texts.Text(AddedTexts::MapUplinkCuts),
                                       {f.a.row, f.first, f.last, f.b.row, f.b.first, f.b.last()});
    case Type::PastEnd:
        break;
    }
    const int text = f.a.kind == Kind::Uplink     ? AddedTexts::MapUplinkPastEnd
                     : f.a.kind == Kind::Downlink ? AddedTexts::MapDownlinkPastEnd
                                                  : AddedTexts::MapVariablePastEnd;
    // PastEnd gives the row, the run's last byte and its kind's limit, for example row 3, 1539,
    // 1536.
    return TextFormat::withNumbers(texts.Text(text), {f.a.row, f.a.last(), lastByteOf(f.a.kind)});
}

QString describeByte(const Map& map, int byte, const TextCatalogue& texts) {
    // The tooltip's first line names the byte. Then comes one line per covering run, with its
    // range and, for a variable, its type name when known, followed by each finding whose byte
    // range holds the byte.
    QStringList lines{TextFormat::withNumbers(texts.Text(AddedTexts::MapByte), {byte})};
    for (int i : map.covering(byte)) {
        const Run& r = map.runs[i];
        QString line = runName(r, texts) + QStringLiteral(": %1..%2").arg(r.first).arg(r.last());
        if (r.kind == Kind::Variable && !RuleFiles::typeName(r.varType).isEmpty())
            line += QStringLiteral(", ") + RuleFiles::typeName(r.varType);
        lines << line;
    }
    for (const Finding& f : map.findings)
        if (f.first <= byte && byte <= f.last)
            lines << describe(f, texts);
    return lines.join(u'\n');
}

QList<Stretch> stretches(const Map& map) {
    // Boundaries where a run starts or ends; between two of them the same runs cover every byte.
    QList<int> cuts{0, ArraySize};
    for (const Run& r : map.runs) {
        if (r.length <= 0 || r.first >= ArraySize)
            continue;
        // The end cut is one past the last byte, clipped to the array's size.
        cuts << r.first << qMin(r.last() + 1, ArraySize);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    QList<Stretch> out;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        // No run starts or ends inside a stretch, so the runs covering its first byte cover all of
        // it.
        Stretch s{cuts[i], cuts[i + 1] - 1, map.covering(cuts[i])};
        if (!s.runs.isEmpty())
            out.append(s);
    }
    return out;
}

QByteArray toJson(const Map& map, const TextCatalogue& texts) {
    QJsonArray runs;
    for (const Run& r : map.runs) {
        QJsonObject o{{QStringLiteral("kind"), QLatin1String(kindKey(r.kind))},
                      {QStringLiteral("row"), r.row},
                      {QStringLiteral("first"), r.first},
                      {QStringLiteral("length"), r.length}};
        // Type, name and the writable flag are written only for variables.
        if (r.kind == Kind::Variable) {
            o.insert(QStringLiteral("type"), RuleFiles::typeName(r.varType));
            o.insert(QStringLiteral("name"), r.name);
            o.insert(QStringLiteral("writable"), r.writable);
        }
        runs.append(o);
    }
    QJsonArray stretchList;
    for (const Stretch& s : stretches(map)) {
        QJsonArray covered;
        for (int i : s.runs)
            covered.append(QJsonObject{{QStringLiteral("kind"), QLatin1String(kindKey(map.runs[i].kind))},
                                       {QStringLiteral("row"), map.runs[i].row}});
        stretchList.append(QJsonObject{
            {QStringLiteral("first"), s.first}, {QStringLiteral("last"), s.last}, {QStringLiteral("runs"), covered}});
    }
    QJsonArray findings;
    for (const Finding& f : map.findings) {
        QJsonObject o{{QStringLiteral("type"), QLatin1String(typeKey(f.type))},
                      {QStringLiteral("severity"), f.isNote() ? QStringLiteral("note") : QStringLiteral("warning")},
                      {QStringLiteral("first"), f.first},
                      {QStringLiteral("last"), f.last},
                      {QStringLiteral("message"), describe(f, texts)}};
        QJsonArray rowsOf{
            QJsonObject{{QStringLiteral("kind"), QLatin1String(kindKey(f.a.kind))}, {QStringLiteral("row"), f.a.row}}};
        // PastEnd has no second run, so its rows list holds only `a`.
        if (f.type != Type::PastEnd)
            rowsOf.append(QJsonObject{{QStringLiteral("kind"), QLatin1String(kindKey(f.b.kind))},
                                      {QStringLiteral("row"), f.b.row}});
        o.insert(QStringLiteral("rows"), rowsOf);
        findings.append(o);
    }
    const QJsonObject root{{QStringLiteral("arraySize"), ArraySize},
                           {QStringLiteral("loRaWANLastByte"), LoRaWANLastByte},
                           {QStringLiteral("runs"), runs},
                           {QStringLiteral("stretches"), stretchList},
                           {QStringLiteral("findings"), findings}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace DataMap
