// SPDX-License-Identifier: MIT
#include "PaintApplication.h"

#include <QGuiApplication>

namespace PaintApplication {

// The first argument not starting with "-" is taken as the command, and the loop stops as soon as
// it has one.
std::unique_ptr<QCoreApplication> create(int& argc, char** argv, const QStringList& drawing) {
    QString command;
    for (int i = 1; i < argc && command.isEmpty(); ++i) {
        if (argv[i][0] != '-')
            command = QString::fromLocal8Bit(argv[i]);
    }
    if (!drawing.contains(command))
        return std::make_unique<QCoreApplication>(argc, argv);
    // A QT_QPA_PLATFORM already set is kept, and only an unset or empty one becomes offscreen, so
    // drawing works without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace PaintApplication
