// SPDX-License-Identifier: MIT
#include "ParGenKeys.h"

#include "ParGenSet.h"
#include "common/TextValues.h"
#include "common/XmlTree.h"

std::optional<ParGenKeys> ParGenKeys::read(const QString& path) {
    const std::optional<Xml::Tree> tree = Xml::loadTree(path);
    if (!tree)
        return std::nullopt;
    // The document's first node is taken as the root, whatever its name.
    return fromRoot(tree->firstNodeAsRoot());
}

ParGenKeys ParGenKeys::fromRoot(const Xml::Element& root) {
    ParGenKeys keys;
    for (Xml::Element e = root.firstChild(); !e.isNull(); e = e.nextSibling()) {
        const QString name = e.name();
        // For a name that appears more than once, the first element's text is kept and any later
        // ones are ignored.
        if (!keys.m_texts.contains(name))
            keys.m_texts.insert(name, e.text());
    }
    return keys;
}

ParGenKeys ParGenKeys::fromSet(const ParGenSet& set) {
    ParGenKeys keys;
    // Every field gets a key under its element name, so text() finds each one, just as it would in
    // a file written from this set.
    for (int f = 0; f < ParGen::FieldCount; ++f) {
        const auto field = ParGen::Field(f);
        // The Wi-Fi flag is always written "0", whatever the set holds.
        keys.m_texts.insert(QString::fromLatin1(ParGen::info(field).element),
                            field == ParGen::Eth_Conn_DHCP_WiFi ? QStringLiteral("0") : set.value(field));
    }
    return keys;
}

std::optional<QString> ParGenKeys::text(QStringView element) const {
    // The lookup uses the exact element name: an absent element gives nothing, while an element
    // that is present but empty gives an empty text.
    const auto it = m_texts.constFind(element.toString());
    return it == m_texts.cend() ? std::nullopt : std::optional<QString>(*it);
}

namespace ParGen {

std::optional<quint32> regionCode(QStringView band) {
    const QString key = TextValues::keyword(band);
    // The first name equal to the keyword wins; for example, " us915-hybrid" becomes
    // "US915-HYBRID" and gives 9.
    for (const RegionName& r : RegionCodes)
        if (key == QLatin1String(r.name))
            return r.code;
    return std::nullopt;
}

LoRaSettings loRaSettings(const ParGenKeys& keys) {
    LoRaSettings s;
    if (const std::optional<QString> size = keys.text(u"LoRa_Payload_Size"))
        s.storedPayloadSize = TextValues::toInt32(*size);
    if (const std::optional<QString> port = keys.text(u"LoRa_FPort"))
        s.variablePort = TextValues::keyword(*port) == u"VARIABLE";
    if (const std::optional<QString> band = keys.text(u"LoRa_RF_Band"))
        s.regionCode = regionCode(*band).value_or(0);
    if (const std::optional<QString> rate = keys.text(u"LoRa_DataRate")) {
        // For example, "6\t- LoRa: SF7/250kHz 11000 [bit/s]" has its dash at index 2, and the left
        // part "6\t" loses the tab to give 6. A text with no dash, or with no number before the
        // dash, leaves 0.
        const qsizetype dash = rate->indexOf(u'-');
        if (dash >= 0)
            s.dataRate =
                quint32(TextValues::toInt32(TextValues::trimControls(QStringView(*rate).left(dash))).value_or(0));
    }
    return s;
}

} // namespace ParGen
