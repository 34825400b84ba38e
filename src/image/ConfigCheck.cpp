// SPDX-License-Identifier: MIT
#include "ConfigCheck.h"

#include "DataMap.h"
#include "ImageLayout.h"
#include "common/FileError.h"
#include "language/TextCatalogue.h"
#include "params/ParGenSet.h"
#include "rules/LoRaWANSetAccess.h"
#include "rules/OpcUaVariables.h"
#include "rules/PayloadCheck.h"

#include <QFileInfo>
#include <algorithm>

namespace ConfigCheck {

namespace {

using Severity = Finding::Severity;

// Highest byte a LoRaWAN rule and an OPC UA variable may reach in the device's data array.
constexpr int LoRaWANLastByte = 1536;
// Both bounds are inclusive: runWarnings warns only when a run's last byte is greater.
constexpr int OpcUaLastByte = 1999;

// Findings name a file by its last path component, so the folder never appears in a message.
QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QList<Finding> payload(const ParsedConfiguration& c, const TextCatalogue& texts) {
    using File = ParsedConfiguration::File;
    // checkConfiguration already turns that Problem into an error, so no payload finding is added
    // on top of a file that did not read.
    if (c.problem(File::ParGen) || c.problem(File::LoRaWAN))
        return {}; // reported as a file error
    const QList<PayloadCheck::Failure> failures = PayloadCheck::failingRules(c);
    if (failures.isEmpty())
        return {};
    // Looked up once, since every failure is measured against the same payload size.
    const int size = c.lora.payloadSizeForRules();
    QList<Finding> out;
    for (const PayloadCheck::Failure& f : failures) {
        // An empty numByte means the rule's Num. Byte did not read as a number.
        const QString numByte = f.numByte ? QStringLiteral("Num. Byte %1").arg(*f.numByte)
                                          : QStringLiteral("Num. Byte missing or not a number");
        // Num. Byte is shown the range 0 to size - 2, e.g. size 10 reads "allows 0 to 8"; below 2
        // that range would be empty, so another text is used.
        const QString room = size >= 2 ? QStringLiteral("Max Payload Size %1 allows 0 to %2").arg(size).arg(size - 2)
                                       : QStringLiteral("Max Payload Size %1 leaves no room for a rule").arg(size);
        // Each payload finding points at the uplink list of the LoRaWAN file, with the catalogue
        // text first and the details in brackets.
        out.append({Severity::Error, fileName(c.files.loRaWAN), QStringLiteral("LoRaWAN_Uplink"), f.row,
                    QStringLiteral("%1 (%2; %3)").arg(texts.Text(PayloadCheck::TextNumByteTooLarge), numByte, room)});
    }
    return out;
}

// A LoRaWAN key of zeros passes every check of the editor, and any network server takes it: the device
// then talks with a key anyone can guess. Only the keys of the chosen activation are in use.
QList<Finding> zeroKeys(const ParsedConfiguration& c) {
    using namespace ParGen;
    // True only when the stored method equals the first of the method's choice items; any other
    // value, an empty one included, checks the application key alone.
    const bool abp = c.parameters.value(LoRa_Activation_Method) == choiceItems(LoRa_Activation_Method).first();
    const QList<std::pair<Field, const char*>> keys =
        abp ? QList<std::pair<Field, const char*>>{{LoRa_Network_Session_Key, "LoRa_Network_Session_Key"},
                                                   {LoRa_Application_Session_Key, "LoRa_Application_Session_Key"}}
            : QList<std::pair<Field, const char*>>{{LoRa_Application_Key, "LoRa_Application_Key"}};
    QList<Finding> out;
    for (const auto& [field, name] : keys) {
        // Trimmed, so surrounding blanks do not hide a zero key; an empty key gives no warning
        // here.
        const QString key = c.parameters.value(field).trimmed();
        // Any length counts: "0" and thirty-two zeros both warn.
        if (!key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar ch) { return ch == u'0'; }))
            out.append({Severity::Warning, fileName(c.files.parGen), QString(), 0,
                        QStringLiteral("%1 is all zeros: the device would use a key anyone can guess")
                            .arg(QLatin1String(name))});
    }
    return out;
}

QList<Finding> communication(const ParsedConfiguration& c, const TextCatalogue& texts) {
    // A parameter file that failed to read is already an error of its own.
    if (c.problem(ParsedConfiguration::File::ParGen))
        return {};
    // Reached only without a Problem, so an empty parGen here means the file is absent rather than
    // unreadable.
    if (!c.parGen) {
        return {{Severity::Warning, fileName(c.files.parGen), QString(), 0,
                 QStringLiteral("the file does not exist: the images are built from default values and every "
                                "enabled uplink rule fails the payload check")}};
    }
    QList<Finding> out;
    // These errors carry no list and no row, so describe shows only the file name before the
    // message.
    for (int rule : ParGen::failingRules(c.parameters))
        out.append(
            {Severity::Error, fileName(c.files.parGen), QString(), 0, ParGen::ruleMessage(c.parameters, rule, texts)});
    // Zero-key warnings follow the rule errors of the same file.
    out += zeroKeys(c);
    return out;
}

// The LoRaWAN editor's data check over the stored rules, every failing rule.
QList<Finding> loRaWANData(const ParsedConfiguration& c, const TextCatalogue& texts) {
    // Without the stored rule texts there is nothing to check and no finding is made.
    if (!c.ruleTexts)
        return {};
    QList<Finding> out;
    // Each failure carries its direction and row, so one loop covers both lists.
    for (const LoRaWAN::Failure& f : LoRaWAN::failures(*c.ruleTexts, c.loRaWANSettings()))
        out.append({Severity::Error, fileName(c.files.loRaWAN),
                    f.direction == LoRaWAN::Direction::Uplink ? QStringLiteral("LoRaWAN_Uplink")
                                                              : QStringLiteral("LoRaWAN_Downlink"),
                    f.row, LoRaWAN::message(f, texts)});
    return out;
}

// The OPC UA editor's data check over the stored variables, every failing row.
QList<Finding> opcUaData(const ParsedConfiguration& c, const TextCatalogue& texts) {
    if (!c.variableTexts)
        return {};
    QList<Finding> out;
    // Only row numbers come back; each message is built from its row and the texts.
    for (int row : OpcUaVariables::failingRows(*c.variableTexts))
        out.append({Severity::Error, fileName(c.files.opcUa), QStringLiteral("OPC_UA_Server_Variables"), row,
                    OpcUaVariables::positionError(row, texts)});
    return out;
}

// A run of bytes in the device's data array: its first and last byte. Empty runs have none.
struct Run {
    // The row in its list, used to name and order the findings.
    int row;
    // First byte of the run, inclusive.
    int first;
    // Last byte, inclusive: start plus length minus 1.
    int last;
};

// A one-byte run reads "(byte 7)", a longer one "(bytes 7 to 10)".
QString bytesText(const Run& r) {
    return r.first == r.last ? QStringLiteral("(byte %1)").arg(r.first)
                             : QStringLiteral("(bytes %1 to %2)").arg(r.first).arg(r.last);
}

// Runs ending beyond `lastByte`, and every pair of runs sharing a byte.
QList<Finding> runWarnings(QList<Run> runs, int lastByte, const QString& file, const QString& list,
                           const QString& what) {
    QList<Finding> out;
    // Out-of-range warnings come first, in the order the runs were given.
    for (const Run& r : runs) {
        if (r.last > lastByte)
            out.append({Severity::Warning, file, list, r.row,
                        QStringLiteral("%1 run %2 ends beyond byte %3").arg(what, bytesText(r)).arg(lastByte)});
    }
    // Sorted on the copy taken by value; stable, so runs with equal starts keep their input order.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    QList<std::pair<Run, Run>> pairs;
    // With runs sorted by start, the inner loop stops at the first run starting after
    // runs[i].last, as every later one starts further on: (row 1, 0..3), (row 2, 2..5), (row 3,
    // 6..7) give only the pair of rows 1 and 2.
    for (qsizetype i = 0; i < runs.size(); ++i)
        for (qsizetype j = i + 1; j < runs.size() && runs[j].first <= runs[i].last; ++j)
            pairs.append(runs[i].row < runs[j].row ? std::pair(runs[i], runs[j]) : std::pair(runs[j], runs[i]));
    // Pairs are listed by row, not by byte, each under its lower row, so the warnings follow the
    // table from top to bottom.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.row, a.second.row) < std::pair(b.first.row, b.second.row);
    });
    for (const auto& [a, b] : pairs)
        out.append({Severity::Warning, file, list, a.row,
                    QStringLiteral("%1 run %2 overlaps the run of row %3 %4")
                        .arg(what, bytesText(a))
                        .arg(b.row)
                        .arg(bytesText(b))});
    return out;
}

QList<Finding> loRaWANRuns(const ParsedConfiguration& c, const TextCatalogue&) {
    const std::optional<RuleFiles::LoRaWANLists>& lists = c.rules;
    if (!lists)
        return {};
    QList<Finding> out;
    const QString file = fileName(c.files.loRaWAN);
    const auto check = [&](const QList<RuleFiles::LoRaWANRule>& rules, const QString& list) {
        // Rules past the table's capacity give one warning, at the first row left out.
        if (rules.size() > Image::RuleTableEntries)
            out.append({Severity::Warning, file, list, rules[Image::RuleTableEntries].row,
                        QStringLiteral("%1 enabled rules: only the first %2 reach the device; this row and the "
                                       "enabled rows after it are left out")
                            .arg(rules.size())
                            .arg(Image::RuleTableEntries)});
        QList<Run> runs;
        // Only the rules that reach the device are checked for runs; a Num. Byte of 0 or less has
        // no bytes and makes no run.
        for (const RuleFiles::LoRaWANRule& r : rules.first(qMin<qsizetype>(rules.size(), Image::RuleTableEntries)))
            if (r.numByte > 0)
                runs.append({r.row, r.startByte, r.startByte + r.numByte - 1});
        out += runWarnings(runs, LoRaWANLastByte, file, list, QStringLiteral("the rule's"));
    };
    // Uplink and downlink are checked apart, so an uplink run never counts as overlapping a
    // downlink run here.
    check(lists->uplink, QStringLiteral("LoRaWAN_Uplink"));
    check(lists->downlink, QStringLiteral("LoRaWAN_Downlink"));
    return out;
}

QList<Finding> opcUaVariables(const ParsedConfiguration& c, const TextCatalogue&) {
    const std::optional<QList<RuleFiles::OpcUaVariable>>& variables = c.variables;
    if (!variables)
        return {};
    const QString file = fileName(c.files.opcUa);
    const QString list = QStringLiteral("OPC_UA_Server_Variables");
    QList<Run> runs;
    for (const RuleFiles::OpcUaVariable& v : *variables)
        if (v.length > 0)
            runs.append({v.row, v.position, v.position + v.length - 1});
    // Variables use the same run check as the rules, with their own last byte.
    QList<Finding> out = runWarnings(runs, OpcUaLastByte, file, list, QStringLiteral("the variable's"));

    // Maps each name to the row where it first appears; with rows 2, 5 and 9 named "T", rows 5 and
    // 9 each warn and name row 2. Names are compared exactly, and empty ones never.
    QHash<QString, int> firstRow;
    for (const RuleFiles::OpcUaVariable& v : *variables) {
        if (v.name.isEmpty())
            continue;
        const auto it = firstRow.constFind(v.name);
        if (it == firstRow.cend())
            firstRow.insert(v.name, v.row);
        else
            out.append({Severity::Warning, file, list, v.row,
                        QStringLiteral("the name \"%1\" is also the name of row %2").arg(v.name).arg(*it)});
    }
    return out;
}

// Where the rules and the variables meet in the data array: a downlink writing a variable, an uplink
// sending part of one. Overlaps within one list and runs past the end are the rows above.
QList<Finding> dataMap(const ParsedConfiguration& c, const TextCatalogue& texts) {
    QList<Finding> out;
    // Each finding of the data map is placed by its first party a.
    for (const DataMap::Finding& f : DataMap::build(DataMap::rowsOf(c)).findings) {
        if (f.type == DataMap::Finding::Type::VariablesOverlap || f.type == DataMap::Finding::Type::PastEnd)
            continue;
        // Every a that is not an uplink is filed under LoRaWAN_Downlink, and the file is always
        // the LoRaWAN file.
        out.append(
            {Severity::Warning, fileName(c.files.loRaWAN),
             f.a.kind == DataMap::Kind::Uplink ? QStringLiteral("LoRaWAN_Uplink") : QStringLiteral("LoRaWAN_Downlink"),
             f.a.row, DataMap::describe(f, texts)});
    }
    return out;
}

} // namespace

// Built on the first call; the order of this list is the order of the findings in
// checkConfiguration's output.
const QList<Check>& checks() {
    // Another editor's data check joins here as a row of its own.
    static const QList<Check> list = {
        {"payload", payload},           {"communication", communication}, {"lorawan-rules", loRaWANData},
        {"opcua-positions", opcUaData}, {"lorawan-runs", loRaWANRuns},    {"opcua-variables", opcUaVariables},
        {"data-map", dataMap},
    };
    return list;
}

QList<Finding> checkConfiguration(const ParsedConfiguration& configuration, const TextCatalogue& texts) {
    QList<Finding> out;
    // Read problems come first, with no file, list or row of their own.
    for (const ParsedConfiguration::Problem& p : configuration.problems)
        out.append({Severity::Error, QString(), QString(), 0, p.error.message()});
    // Every check runs even after a problem; each one above returns nothing for data it cannot
    // use.
    for (const Check& check : checks())
        out += check.run(configuration, texts);
    return out;
}

QList<Finding> checkConfiguration(const ConfigFiles& files, const TextCatalogue& texts) {
    // Reading problems listed in the parsed configuration come back as error findings.
    return checkConfiguration(ParsedConfiguration::read(files), texts);
}

QString describe(const Finding& f) {
    QString where = f.file;
    // Row 0 means no row: file "a.csv", list "LoRaWAN_Uplink" and row 4 give "a.csv,
    // LoRaWAN_Uplink row 4", and no list with row 3 gives "a.csv, row 3".
    if (!f.list.isEmpty() || f.row > 0) {
        QString row = f.list;
        if (f.row > 0)
            row += (row.isEmpty() ? QStringLiteral("row ") : QStringLiteral(" row ")) + QString::number(f.row);
        where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + row;
    }
    // With neither file nor place, as for read problems, the message follows the severity
    // directly.
    return (f.isError() ? QStringLiteral("error: ") : QStringLiteral("warning: ")) +
           (where.isEmpty() ? QString() : where + QStringLiteral(": ")) + f.message;
}

} // namespace ConfigCheck
