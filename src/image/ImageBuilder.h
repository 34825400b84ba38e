// SPDX-License-Identifier: MIT
#pragma once

#include "ImageLayout.h"
#include "rules/ParsedConfiguration.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <span>

// One OPC UA server variable as the device gets it.
struct TOPC_UA_Var2 {
    quint32 VarType = 0;
    quint16 Position = 0;
    quint16 Length = 0;
    quint32 Options = 0; // bit 0: writable
    quint32 Add_Name = 0;
    QString Name;
};

// The OPC UA section of bank2.bin before it is serialised.
struct TOPC_UA_Server2 {
    quint16 Port = 4840;
    quint16 Num_Var = 0;
    QList<TOPC_UA_Var2> Variables;
    quint32 Add_Num_Var = 0;
    QString NTP;
    quint32 Add_NTP = 0;
    quint32 NTP_Time = 10;
};

// Compiles a configuration into the two images the converter loads, from the configuration as it was
// read (never an editor's controls), and keeps the result until the next build, which starts from a
// full reset.
class ImageBuilder {
public:
    ImageBuilder();
    ~ImageBuilder();
    ImageBuilder(const ImageBuilder&) = delete;
    ImageBuilder& operator=(const ImageBuilder&) = delete;

    // Builds both images. Throws FileError when a file could not be read, is not well-formed or lacks
    // one of its lists (the configuration's first problem), or when bank2.bin would not fit in its
    // 131072 bytes; the images are then left empty, so nothing of a failed build can be saved.
    void Build_Images(const ParsedConfiguration& configuration);
    // Reads the files first.
    void Build_Images(const ConfigFiles& files);

    // Writes bank1.bin and bank2.bin into `folder`, creating the folder itself when it is missing
    // (not its parents). An image whose file already holds exactly its bytes is left alone. Both are
    // written and synced to the disk before either replaces its old version, then the two renames
    // follow back to back; when the second fails, the old bank1.bin is put back. A symbolic link in
    // the place of the folder or of an image is refused, naming it, and nothing is written. Throws
    // FileError naming the file on any failure; also when nothing was built.
    struct Saved {
        bool bank1Written = false;
        bool bank2Written = false;
    };
    Saved Save_Images(const QString& folder) const;

    // The bytes Save_Images writes: empty before a successful build.
    QByteArray bank1() const;
    QByteArray bank2() const;

    // The records of the last build, for the tests and the configuration check.
    std::span<const quint8> generalBlock() const { return m_general; }
    std::span<const quint8> loRaWANSection() const { return m_loRaWAN; }
    const TOPC_UA_Server2& opcUaServer() const { return m_opcUa; }

private:
    void build(const ParsedConfiguration& configuration);
    void reset();
    void readParGen(const ParGenKeys& keys, const ParGen::LoRaSettings& lora);
    void readOpcUa(const QList<RuleFiles::OpcUaVariable>& variables);
    void layOutOpcUa(quint32 sectionAddress, const ConfigFiles& files);
    void readLoRaWAN(const std::optional<RuleFiles::LoRaWANLists>& lists, quint32 imageAddress);
    void finishGeneralBlock();
    qsizetype serialiseLoRaWAN(qsizetype count);
    qsizetype serialiseOpcUa(qsizetype count);

    std::array<quint8, Image::GeneralBlockSize> m_general{};
    // TLoRaWAN_Param and both rule tables, held exactly as the section is laid out.
    std::array<quint8, Image::LoRaWANSectionSize> m_loRaWAN{};
    TOPC_UA_Server2 m_opcUa;

    using Buffer = std::array<quint8, Image::BufferSize>;
    std::unique_ptr<Buffer> m_bank1;
    std::unique_ptr<Buffer> m_bank2;
    qsizetype m_count1 = 0;
    qsizetype m_count2 = 0;
};
