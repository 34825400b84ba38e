// SPDX-License-Identifier: MIT
#include "EditorChecks.h"

#include "ConfigCheck.h"

ConfigChecker editorChecker(const TextCatalogue& texts) {
    // Maps each finding to the editor's form: the error flag, the list, the row and the message.
    // The file name and the warning-versus-error split beyond that flag are not passed on. `texts`
    // is captured by reference.
    return [&texts](const ParsedConfiguration& configuration) {
        QList<CheckFinding> out;
        for (const ConfigCheck::Finding& f : ConfigCheck::checkConfiguration(configuration, texts))
            out.append({f.isError(), f.list, f.row, f.message});
        return out;
    };
}
