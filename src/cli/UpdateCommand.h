// SPDX-License-Identifier: MIT
#pragma once

#include "update/UpdateOperation.h"

#include <QString>
#include <QStringList>

// What `update` and `update-many` share.
namespace UpdateCommand {

// The program folder given, made absolute; empty: this tool's folder.
QString programFolder(const QString& given);

// Prints the failure (and a history that could not be written) for `command`; the exit status.
int present(const UpdateOperation::Outcome& outcome, const QString& command);

} // namespace UpdateCommand

// `update` with the echo client, clocks and launcher given (a test shortens the waits with them).
int runUpdateWith(const QStringList& args, UpdateOperation::Hooks hooks);
