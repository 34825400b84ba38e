// SPDX-License-Identifier: MIT
#include "Updater.h"

#include "UpdateScript.h"
#include "common/ReadFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Updater {

// Always joined with '/', even on Windows, where Qt accepts it; "/opt/x" gives
// "/opt/x/Flashvane.exe".
QString updaterPath(const QString& programFolder) {
    return programFolder + QLatin1Char('/') + UpdateScript::UpdaterName;
}

#ifndef Q_OS_WIN
namespace {

bool isWindowsProgram(const QString& path) {
    if (!QFileInfo(path).isFile()) // never open a FIFO or a device to look at it
        return false;
    QFile f(path);
    // Only the first two bytes are read; a file that cannot be opened or is shorter than two bytes
    // counts as no Windows program and is run directly.
    return f.open(QIODevice::ReadOnly) && f.read(2) == "MZ";
}

} // namespace
#endif

Command command(const QString& updater) {
    Command c;
#ifndef Q_OS_WIN
    // Only compiled outside Windows; on Windows the updater is always run itself.
    if (isWindowsProgram(updater)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty()) {
            c.error = QStringLiteral("The updater %1 is a Windows program and needs Wine to run here; "
                                     "wine was not found on the path. Install Wine and update again.")
                          .arg(Files::shown(updater));
            return c;
        }
        c.program = wine;
        // The updater's path is wine's only argument, so the updater itself still gets none.
        c.arguments << updater;
        return c;
    }
#endif
    c.program = updater;
    return c;
}

Outcome run(const QString& updater, LaunchRequest request, const Launcher& launcher) {
    Outcome out;
    const Command c = command(updater);
    if (!c.error.isEmpty()) {
        out.error = c.error;
        return out;
    }
    request.program = c.program;
    request.arguments = c.arguments;
    request.workingFolder = QFileInfo(updater).absolutePath();
    out.launch = launcher ? launcher(request) : startAndPoll(request);
    // Only NotStarted yields an error; a run that ended with any exit code, or is still running
    // after the wait, leaves `error` empty.
    if (out.launch.state == LaunchResult::State::NotStarted) {
        QString why = out.launch.error;
        // A missing file replaces the launcher's own reason with a plainer one.
        if (!QFileInfo::exists(updater))
            why = QStringLiteral("the file does not exist");
        out.error = QStringLiteral("The updater %1 cannot be started: %2").arg(Files::shown(updater), why);
    }
    return out;
}

} // namespace Updater
