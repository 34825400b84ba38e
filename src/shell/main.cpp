// SPDX-License-Identifier: MIT
#include "app/DataFolder.h"
#include "common/WidgetMessageHandler.h"
#include "shell/TFTessaroFirmWare.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    WidgetMessageHandler messages;
    Messages::setHandler(&messages);
    // Beside the executable when the user may write there (a portable folder, as on Windows), else in
    // the user's data folder (an installed program); the About window names it.
    const DataFolder::Choice data = DataFolder::forThisProgram();
    if (!data.portable)
        QDir().mkpath(data.folder); // a failure shows where the folders beneath are used
    TFTessaroFirmWare window(data.folder);
    window.show();
    const int result = app.exec();
    Messages::setHandler(nullptr);
    return result;
}
