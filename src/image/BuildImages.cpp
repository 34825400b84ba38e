// SPDX-License-Identifier: MIT
#include "BuildImages.h"

#include "ImageBuilder.h"
#include "common/FileError.h"

#include <QDir>

namespace BuildImages {

Result run(const ParsedConfiguration& configuration, const QString& folder) {
    Result result;
    const QDir dir(folder);
    result.bank1.path = dir.filePath(QStringLiteral("bank1.bin"));
    result.bank2.path = dir.filePath(QStringLiteral("bank2.bin"));
    ImageBuilder builder;
    try {
        // A FileError from the payload check is reported as a Build failure; no other step is set
        // for it.
        result.payloadFailures = PayloadCheck::failingRules(configuration);
    } catch (const FileError& e) {
        result.failedAt = Step::Build;
        result.error = e.message();
        return result;
    }
    // Refused rules stop the run before any image is built; the failures stay in the result for
    // the caller to list.
    if (!result.payloadFailures.isEmpty()) {
        result.failedAt = Step::PayloadCheck;
        result.text = PayloadCheck::TextNumByteTooLarge;
        return result;
    }
    try {
        builder.Build_Images(configuration);
    } catch (const FileError& e) {
        result.failedAt = Step::Build;
        result.error = e.message();
        return result;
    }
    // Sizes are set before the save, so a failed save still reports how large each image is.
    result.bank1.size = builder.bank1().size();
    result.bank2.size = builder.bank2().size();
    try {
        const ImageBuilder::Saved saved = builder.Save_Images(folder);
        result.bank1.written = saved.bank1Written;
        result.bank2.written = saved.bank2Written;
    } catch (const FileError& e) {
        // The written flags stay false here, since the save threw before returning them.
        result.failedAt = Step::Save;
        result.error = e.message();
    }
    return result;
}

} // namespace BuildImages
