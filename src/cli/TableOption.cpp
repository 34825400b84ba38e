// SPDX-License-Identifier: MIT
#include "TableOption.h"

#include "Cli.h"

namespace Cli {

// The option takes a value; namedTable below turns that value into a table.
QCommandLineOption tableOption() {
    return QCommandLineOption({QStringLiteral("t"), QStringLiteral("table")},
                              QStringLiteral("The table: uplink, downlink or opcua."), QStringLiteral("table"));
}

std::optional<TableCsv::Table> namedTable(const QCommandLineParser& parser, const QCommandLineOption& option,
                                          const QString& command, const QString& usage) {
    // An unset option gives the empty string here; whatever tableNamed does not know gets the
    // usage message on stderr, and the empty optional still goes back to the caller.
    const std::optional<TableCsv::Table> which = TableCsv::tableNamed(parser.value(option));
    if (!which)
        printErr(QStringLiteral("%1 %2: --table must be uplink, downlink or opcua\nUsage: %1 %3")
                     .arg(Program, command, usage));
    return which;
}

} // namespace Cli
