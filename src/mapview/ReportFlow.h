// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

struct AppState;
class QWidget;

// The main window's "Report": asks whether the keys may show, asks where to save, writes the report.
namespace ReportFlow {

// Asks for the file to write (a save dialog by default); an empty text cancels. Tests replace it.
using ChooseFile = std::function<QString(QWidget* parent, const QString& title, const QString& suggested)>;
ChooseFile& chooseFile();

// Returns the path written, or an empty text when the user cancelled or the write failed (after the
// general error box, which names the reason).
QString run(AppState& state, QWidget* parent);

} // namespace ReportFlow
