// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace TestSupport {

// The updater stand-in of the update tests (tests/support/standin_updater.cpp): a real program of this
// system, installed as Flashvane.exe in a program folder with the list of what it does when started
// (Flashvane.actions beside it). The actions run in the order they were added; after the last one it
// ends with status 0. Paths given are written as they are: absolute ones name the same file wherever
// the stand-in runs.
//
//   StandinUpdater().copyScript(found).exit(3).installIn(programFolder)
class StandinUpdater {
public:
    // Copies the Flashvane.xml of its own folder to `to`.
    StandinUpdater& copyScript(const QString& to);
    // Copies the file `name` of its working folder to `to`.
    StandinUpdater& copy(const QString& name, const QString& to);
    // Writes its working folder (native separators) and a line end to `to`.
    StandinUpdater& writeWorkingFolder(const QString& to);
    // Appends the <IP_Address_Dev> of the Flashvane.xml in its working folder and a line end to `to`.
    StandinUpdater& appendAddress(const QString& to);
    // Ends with `status` when the script's address is `address`.
    StandinUpdater& exitIfAddress(const QString& address, int status);
    StandinUpdater& sleep(int ms);
    // Ends as a crash: killed by SIGKILL; on Windows with an access violation's status.
    StandinUpdater& crash();
    StandinUpdater& exit(int status);
    // The actions of `more` after these.
    StandinUpdater& then(const StandinUpdater& more);

    // Installs it as <folder>/Flashvane.exe, replacing any file there, with its actions beside it.
    [[nodiscard]] bool installIn(const QString& folder) const;

    // The built stand-in program.
    static QString program();

private:
    StandinUpdater& add(const QString& action, const QString& a = QString(), const QString& b = QString());
    QByteArray m_actions;
};

} // namespace TestSupport

Q_DECLARE_METATYPE(TestSupport::StandinUpdater)
