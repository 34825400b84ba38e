// SPDX-License-Identifier: MIT
#pragma once

#include "ConfigChecker.h"
#include "LoRaWANSetAccess.h"
#include "OpcUaVariables.h"
#include "ParsedConfiguration.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class TextCatalogue;

// The three tables of a configuration as spreadsheet files (CSV): one column per attribute of the
// table's rows in the XML file, named as the attribute, one line per row, the texts exactly as stored.
// An import is checked as the editor checks its table before it is written, and every problem is named
// with the line of the file it comes from.
namespace TableCsv {

enum class Table { Uplink, Downlink, OpcUa };

// "uplink", "downlink", "opcua".
std::optional<Table> tableNamed(const QString& name);
QString tableName(Table table);
// The header row: the XML attribute names in the file's order.
QStringList header(Table table);
// The list element of the XML file that holds the table ("LoRaWAN_Uplink", ...).
QString listName(Table table);

QByteArray exportRules(const QList<LoRaWAN::Rule>& rules, LoRaWAN::Direction direction);
QByteArray exportVariables(const QList<OpcUaVariable>& variables);

struct Problem {
    bool error = true;
    int line = 0; // line of the CSV file; 0 for the file as a whole
    QString message;
    bool operator==(const Problem&) const = default;
};
// "line 4: error: <message>" / "warning: ..."
QString describe(const Problem& problem);

// What a CSV file holds for a table, with its problems. Rows are in the form the editor holds them:
// rules with every data column, variables with every field; trailing blank lines of the sheet dropped.
struct Imported {
    QList<LoRaWAN::Rule> rules;
    QList<OpcUaVariable> variables;
    QList<int> lines; // the CSV line of each row
    QList<Problem> problems;
    bool hasError() const;
};

// Reads the file's rows and refuses what the editor could not hold: a header that names an unknown or
// repeated column, a line with another number of fields, more rows than the table has, and rows after
// the first one that would end the list (a blank Start Byte or Type), which the editor would drop. The
// data check runs separately (checkImport) because it needs the rest of the configuration.
Imported readCsv(const QByteArray& data, Table table, int capacity);

// The editor's data check and the configuration check's warnings over the imported rows, as the
// configuration `base` would be with the table replaced; the problems go into `imported` with the
// CSV lines. Without a checker only the data check runs.
void checkImport(Imported& imported, Table table, const ParsedConfiguration& base, const TextCatalogue& texts,
                 const ConfigChecker& checker);

// The table's rows as the editor reads them from the configuration's files (FileError when the
// table's file cannot be read).
QByteArray exportTable(const ConfigFiles& files, Table table);

// How many rows the editor's table holds: the rule count of the port mode, or 250.
int capacity(const ParsedConfiguration& configuration, Table table);

struct ImportResult {
    QList<Problem> problems;
    bool written = false;   // the table's file was written
    bool unchanged = false; // the file already held exactly these rows (as the editor reads it): left alone
    bool hasError() const;
};
// Reads, checks and, when no error was found, writes the table's file as the editor would write it
// (the other list of the LoRaWAN file kept as stored). Nothing is written on an error. Throws FileError
// when ParGen.xml or the table's file cannot be read, or the file cannot be written.
ImportResult importTable(const ConfigFiles& files, Table table, const QByteArray& csv, const TextCatalogue& texts,
                         const ConfigChecker& checker);

} // namespace TableCsv
