// SPDX-License-Identifier: MIT
#include "PayloadBudget.h"

#include "LoRaWANSetAccess.h"
#include "params/ParGenKeys.h"
#include "params/ParGenSet.h"

namespace PayloadBudget {

QList<int> uplinkRulesTooLong(const QString& rulesFile, const ParGenSet& parameters) {
    const std::optional<LoRaWAN::RuleLists> rules = LoRaWAN::loadRules(rulesFile);
    if (!rules)
        return {};
    // Settings come from the unsaved parameter set through keys built from it, not from the stored
    // ParGen.xml.
    const LoRaWAN::Settings settings = LoRaWAN::settingsFrom(ParGen::loRaSettings(ParGenKeys::fromSet(parameters)));
    // Only the uplink list is copied, so downlink failures never appear.
    LoRaWAN::RuleLists uplink;
    uplink.uplink = rules->uplink;
    QList<int> out;
    for (const LoRaWAN::Failure& f : LoRaWAN::failures(uplink, settings))
        if (f.bound) // the Num. Byte's failure is the one with a bound
            out.append(f.row);
    return out;
}

} // namespace PayloadBudget
