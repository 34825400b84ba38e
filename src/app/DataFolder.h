// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Where the program keeps its data: the settings file Tessaro.xml, PROJECTS, LANGUAGE, MASTER and the
// updater. A program folder the user may write is portable and keeps them beside the executable, as
// on Windows; an installed program (an executable in a folder of the system, or one the user may not
// write) keeps them in the user's data folder instead.
namespace DataFolder {

struct Choice {
    QString folder;        // where the data is kept, with '/' separators
    bool portable = false; // true: beside the executable
};

// True when the user running the program may create files in `folder`. Judged from the permission bits
// that apply to this user (owner, group or others) and then from a real write attempt: root passes
// every permission check, so a folder without write bits for its owner counts as not writable even
// for root. A missing folder is not writable.
bool isWritable(const QString& folder);

// True for the system's folders of installed programs (/usr/bin, /usr/local/bin, /bin and the like),
// which never hold the data even when the user (root) could write there.
bool isSystemProgramFolder(const QString& folder);

// The user's own data folder of this program (QStandardPaths::AppLocalDataLocation of "tessaro": the
// same as AppDataLocation on Linux, the local, not roaming, one on Windows), the same
// for the configurator and tessaro-cli.
QString userDataFolder();

// The decision for an executable in `executableFolder`; `userFolder` is where the data goes when it
// may not stay beside the executable. Nothing is created.
Choice choose(const QString& executableFolder, const QString& userFolder);

// The decision for the running executable.
Choice forThisProgram();

} // namespace DataFolder
