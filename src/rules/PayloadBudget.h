// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

class ParGenSet;

namespace PayloadBudget {

// The enabled uplink rules of `rulesFile` that the rule editor's check would refuse for their Num. Byte
// under the payload size and port mode of `parameters` (the communication editor's fields, not yet
// saved), as rows counted as the check counts them. Nothing when the file does not exist; FileError
// when it cannot be read.
QList<int> uplinkRulesTooLong(const QString& rulesFile, const ParGenSet& parameters);

} // namespace PayloadBudget
