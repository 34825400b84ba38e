// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

class ParGenSet;

namespace Xml {
class Element;
}

// ParGen.xml as it was read, once: for each element name under the root (the document's first node),
// the text of the first child element of that name. Every reader of the file works from this: the
// parameter editor's set (ParGenSet::fromKeys), the LoRaWAN settings of the rule editor and the payload
// check, and the image builder.
class ParGenKeys {
public:
    ParGenKeys() = default; // a file without any key

    // Nothing when the file does not exist. Throws FileError when it cannot be read or is not
    // well-formed.
    static std::optional<ParGenKeys> read(const QString& path);
    static ParGenKeys fromRoot(const Xml::Element& root);
    // The keys of the file the parameter editor would write for `set`.
    static ParGenKeys fromSet(const ParGenSet& set);

    std::optional<QString> text(QStringView element) const;

private:
    QHash<QString, QString> m_texts;
};

namespace ParGen {

// The LoRaWAN settings that more than one reader takes from ParGen.xml, worked out in one place, so
// the editors show what the images carry.
struct LoRaSettings {
    // LoRa_Payload_Size as stored (the editor of the parameters shows the maximum of the region and data
    // rate instead, and writes that back); nothing when the key is missing or not a number.
    std::optional<qint32> storedPayloadSize;
    // LoRa_FPort read as a keyword equal to "VARIABLE": each rule carries its own FPort.
    bool variablePort = false;
    // LoRa_RF_Band read as a keyword: the region code the image carries (0 for a text no region names).
    quint32 regionCode = 0;
    // LoRa_DataRate: the number before the first "-" (0 when there is none).
    quint32 dataRate = 0;

    // The two readings of a payload size that is missing or not a number: the rule editor and the
    // payload check take 0 (every rule fails until it is set), the image carries 1.
    int payloadSizeForRules() const { return storedPayloadSize.value_or(0); }
    quint32 payloadSizeForImage() const { return quint32(storedPayloadSize.value_or(1)); }
};

LoRaSettings loRaSettings(const ParGenKeys& keys);

struct RegionName {
    quint32 code;
    const char* name;
};
// The region codes the image carries for LoRa_RF_Band; codes 2, 3 and 4 are not produced.
inline constexpr std::array<RegionName, 7> RegionCodes{{
    {0, "AS923"},
    {1, "AU915"},
    {5, "EU868"},
    {6, "KR920"},
    {7, "IN865"},
    {8, "US915"},
    {9, "US915-HYBRID"},
}};

// Region code of a LoRa_RF_Band text (compared as a keyword); nothing for a text no region names.
std::optional<quint32> regionCode(QStringView band);

} // namespace ParGen
