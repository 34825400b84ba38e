// SPDX-License-Identifier: MIT
#pragma once
// The --table option of `export` and `import`, which name one table of a configuration.

#include "rules/TableCsv.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>

namespace Cli {

QCommandLineOption tableOption();

// The table that --table names; none, after the usage message on stderr, when it names no table.
std::optional<TableCsv::Table> namedTable(const QCommandLineParser& parser, const QCommandLineOption& option,
                                          const QString& command, const QString& usage);

} // namespace Cli
