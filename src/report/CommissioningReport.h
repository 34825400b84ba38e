// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class TextCatalogue;
struct ParsedConfiguration;

// The record an engineer leaves of what was loaded into which converter: one document with the
// configurator, the configuration, its parameters, rules and variables, the data map, every finding
// of the check, the images an update would load and the configuration's update history.
namespace CommissioningReport {

struct Options {
    bool showKeys = false; // the LoRaWAN keys in clear; masked otherwise
    QDateTime date;        // when the report is made
};

// One image as an update would load it, built afresh from the files.
struct Image {
    QString name; // "bank1.bin"
    qsizetype size = 0;
    QByteArray sha256; // hex
    enum class InBin { Matches, Differs, Missing } inBin = InBin::Missing;
};

// Each reads the configuration's files once. The report as one self-contained XHTML file (the map picture inside as PNG
// data).
QByteArray toHtml(const QString& configFolder, const TextCatalogue& texts, const Options& options);
// The report as PDF, through Qt's own PDF writer.
QByteArray toPdf(const QString& configFolder, const TextCatalogue& texts, const Options& options);
// By the file's suffix: ".pdf" gives PDF, ".html"/".htm"/".xhtml" HTML; nothing for another suffix.
std::optional<QByteArray> render(const QString& outputPath, const QString& configFolder, const TextCatalogue& texts,
                                 const Options& options);

// The images an update would load now, and how the files in bin/ beside the configuration's files
// compare with them. Throws FileError when the configuration cannot be built.
QList<Image> images(const ParsedConfiguration& configuration);

} // namespace CommissioningReport
