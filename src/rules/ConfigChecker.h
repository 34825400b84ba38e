// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <functional>

struct ParsedConfiguration;

// The configuration check that `tessaro-cli check` runs, as the editors and the import call it: it lives
// above this folder (image/), so whoever creates an editor hands it in.
struct CheckFinding {
    bool error = false;
    QString list; // "LoRaWAN_Uplink", "LoRaWAN_Downlink", "OPC_UA_Server_Variables" or empty
    int row = 0;  // the row in its list, counted from 1; 0 when the finding has no row
    QString message;
};
using ConfigChecker = std::function<QList<CheckFinding>(const ParsedConfiguration& configuration)>;
