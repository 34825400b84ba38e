// SPDX-License-Identifier: MIT
#pragma once

#include "rules/PayloadCheck.h"

#include <QList>
#include <QString>
#include <optional>

struct ParsedConfiguration;

// The build of a configuration's two images as one operation, for every command that builds them (the
// main window's update step, tessaro-cli build and update): the payload check, the images, the save.
// It shows nothing; it returns what happened, and each caller presents that in its own way.
namespace BuildImages {

enum class Step {
    PayloadCheck, // an enabled uplink rule does not fit the payload (text PayloadCheck::TextNumByteTooLarge)
    Build,        // a file could not be read, or the images would not fit
    Save,         // an image could not be written
};

struct Image {
    QString path;
    qsizetype size = 0;
    bool written = false; // false when the file already held exactly these bytes (it is left alone)
};

struct Result {
    std::optional<Step> failedAt; // nothing: both images are in place
    int text = 0;                 // the catalogue text of a refused check, else 0
    QString error;                // the file error of a failed build or save
    QList<PayloadCheck::Failure> payloadFailures;
    Image bank1;
    Image bank2;

    bool ok() const { return !failedAt; }
};

// Runs the payload check over `configuration`, builds both images and saves them into `folder` (created
// when missing, not its parents). Nothing is written unless every step before the save passed.
Result run(const ParsedConfiguration& configuration, const QString& folder);

} // namespace BuildImages
