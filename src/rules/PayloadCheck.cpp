// SPDX-License-Identifier: MIT
#include "PayloadCheck.h"

#include "ParsedConfiguration.h"
#include "common/TextValues.h"

namespace PayloadCheck {

int payloadSize(const QString& parGenFile) {
    const std::optional<ParGenKeys> keys = ParGenKeys::read(parGenFile);
    // A ParGen.xml that does not exist gives 0.
    return keys ? ParGen::loRaSettings(*keys).payloadSizeForRules() : 0;
}

QList<Failure> failingRules(const ParsedConfiguration& c) {
    using File = ParsedConfiguration::File;
    // Only ParGen.xml and LoRaWAN_SetAccess.xml problems stop the check; OPC_UA_Server.xml is not
    // involved.
    for (const File file : {File::ParGen, File::LoRaWAN})
        if (const FileError* e = c.problem(file))
            throw *e;
    // No file, or a file the device's rows refused, gives no failures.
    if (!c.rules || !c.ruleTexts)
        return {};
    // Two bytes are kept from the payload: with 51, Num. Byte 49 passes and 50 fails.
    const qint64 bound = qint64(c.lora.payloadSizeForRules()) - 2;
    QList<Failure> failures;
    // The rules the device gets are the rules that are checked; their NumByte as written, not as the
    // 16 bits the image keeps.
    for (const RuleFiles::LoRaWANRule& r : c.rules->uplink) {
        // r.row counts from 1, hence the index row - 1 into the text rows.
        const LoRaWAN::Rule& rule = c.ruleTexts->uplink[r.row - 1];
        const std::optional<qint32> numByte =
            LoRaWAN::Up_NumByte - 1 < rule.size() ? TextValues::toInt32(rule[LoRaWAN::Up_NumByte - 1]) : std::nullopt;
        if (!numByte || *numByte < 0 || *numByte > bound)
            failures.append({r.row, numByte});
    }
    return failures;
}

QList<Failure> failingRules(const QString& parGenFile, const QString& loRaWANFile) {
    // The empty OPC UA path leaves that file unread.
    return failingRules(ParsedConfiguration::read({parGenFile, loRaWANFile, QString()}));
}

} // namespace PayloadCheck

// True when no enabled uplink rule fails; a read or parse error throws FileError.
bool Check_Config_LoraWAN(const QString& parGenFile, const QString& loRaWANFile) {
    return PayloadCheck::failingRules(parGenFile, loRaWANFile).isEmpty();
}
