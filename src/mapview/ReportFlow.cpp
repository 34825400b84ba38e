// SPDX-License-Identifier: MIT
#include "ReportFlow.h"

#include "app/AppState.h"
#include "common/FileError.h"
#include "common/MessageService.h"
#include "common/SaveFile.h"
#include "language/AddedTexts.h"
#include "report/CommissioningReport.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ReportFlow {

// The function-local static is created on the first call and returned by reference, so anything
// assigned through it replaces the file chooser for every later run.
ChooseFile& chooseFile() {
    static ChooseFile choose = [](QWidget* parent, const QString& title, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, title, suggested, QStringLiteral("PDF (*.pdf);;HTML (*.html)"),
                                            nullptr, QFileDialog::DontUseNativeDialog);
    };
    return choose;
}

// The key question comes before the save dialog. The suggested file sits inside the configuration
// folder and is named after it, so the folder /data/Plant gives /data/Plant/Plant-report.pdf.
QString run(AppState& state, QWidget* parent) {
    const QString folder = state.ActiveConfigPath;
    const bool showKeys = Messages::question(state.Text(AddedTexts::ReportAskKeys));
    const QString suggested = QDir(folder).filePath(QFileInfo(folder).fileName() + QStringLiteral("-report.pdf"));
    QString path = chooseFile()(parent, state.Text(AddedTexts::ReportSaveTitle), suggested);
    if (path.isEmpty())
        return {};
    // A name without a suffix becomes a PDF. Any other suffix goes through unchanged, and render
    // returns nullopt for one it cannot write, which becomes the error below.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    try {
        const std::optional<QByteArray> bytes =
            CommissioningReport::render(path, folder, state.catalogue, {showKeys, QDateTime::currentDateTime()});
        if (!bytes)
            throw FileError(QStringLiteral("The report is written as .pdf or .html, not as \"%1\".").arg(path));
        saveFileOrThrow(path, *bytes);
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return {};
    }
    return path;
}

} // namespace ReportFlow
