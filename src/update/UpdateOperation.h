// SPDX-License-Identifier: MIT
#pragma once

#include "EchoClient.h"
#include "UpdateHistory.h"
#include "Updater.h"
#include "app/ProcessLauncher.h"
#include "language/AddedTexts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The update of one converter, from the configuration to the updater's end, for the windows and the
// command line alike. Each step either passes (a line saying what was done) or ends the update with
// a failure that carries its catalogue text (or the file error) for the caller to present: the windows
// show boxes, the command line prints lines and an exit status.
//
// The steps, in order: the images (the payload check, bank1.bin and bank2.bin written into the
// configuration's bin folder); the address (decimal octets, leading zeros dropped: the form that is
// pinged is the form written); the reachability check; the files the script names (a path the
// script cannot carry, the firmware file of the chosen option, the images); the program folder's
// update lock, held until the updater ends; the script; the updater, run in the program folder and
// awaited; one record in the configuration's update history.
namespace UpdateOperation {

// Catalogue indices of the texts the update presents.
namespace Texts {
inline constexpr int DeviceNotFound = 1036; // "Device Not Found!"
inline constexpr int CheckAddress = 1037;   // "Error!!! Check the Ip Address"
using namespace AddedTexts;
} // namespace Texts

// What to load, as the dialog's option list and `update --option` name it.
struct OptionName {
    const char* name;
    int option; // UpdateScript::Option
};
inline constexpr OptionName OptionNames[] = {
    {"firmware+configuration", 0},
    {"firmware", 1},
    {"configuration", 2},
};
std::optional<int> optionFromName(const QString& name);
QString optionName(int option);

// "192.168.2.010" as "192.168.2.10"; nothing for a text that is no dotted IPv4 address.
std::optional<QString> canonicalAddress(const QString& typed);

struct Request {
    QString configFolder;  // absolute
    QString programFolder; // absolute; holds MASTER, the updater, the script and the lock
    QString address;       // as typed
    int option = 0;
    bool readBack = true;
    bool scriptOnly = false; // stop after the script: no reachability check, no updater, no record
};

// What the caller may put in place of the real thing.
struct Hooks {
    EchoClient* echo = nullptr;  // null: ICMP echo requests
    std::function<qint64()> now; // the reachability check's clock and pause; null: real time
    std::function<void(int ms)> sleep;
    std::function<void()> duringCheck;                    // between the check's attempts (a window processes events)
    int waitMs = Updater::WaitMs;                         // the bound of the wait for the updater
    Updater::Launcher launcher;                           // null: startAndPoll
    std::function<void(qint64 elapsedMs)> updaterRunning; // after every poll of the running updater
    std::function<void(const QString& line)> passed;      // each step that passed, as it passes
    std::function<QDateTime()> clock;                     // the history's time; null: now
};

enum class Failure {
    None,
    ConfigurationGone,
    PayloadCheck,
    File, // a file that cannot be read or written, or the updater that cannot be started: `detail`
    BadAddress,
    NotAnswered,
    NoPermission,
    PathNotCarried,
    FirmwareMissing,
    ImageMissing,
    Locked,
    UpdaterFailed,
    UpdaterCrashed,
    StillRunning,
};

struct Outcome {
    Failure failure = Failure::None;
    // The text for the user: catalogue text `textIndex` with `numbers` and `names` filled in, or
    // `detail` alone when textIndex is -1 (a file error, the system's refusal of echo requests).
    int textIndex = -1;
    QList<qint64> numbers;
    QStringList names;
    QString detail;
    // The command line's line for the failure, in English.
    QString line;

    QStringList passedLines;                     // what was done, in order
    bool answered = false;                       // the reachability check passed: the dialog remembers its choices
    QString address;                             // the address in the form pinged and written
    LaunchResult launch;                         // the updater's run
    qint64 updaterMs = 0;                        // how long it was awaited
    std::optional<UpdateHistory::Record> record; // appended to the history
    QString historyError;                        // the record could not be written (the update itself stands)

    bool ok() const { return failure == Failure::None; }
    // The text for the user in the catalogue `text` gives (index -> text).
    QString message(const std::function<QString(int)>& text) const;
};

// Fills "%d" from `numbers` and then "%s" from `names`, each from the left.
QString fillText(const QString& text, const QList<qint64>& numbers, const QStringList& names);

// A path as a message shows it: native separators, control characters and the characters no file can
// hold written as \xHH or \uHHHH, so the message names the path that is really there.
QString shownPath(const QString& path);

// The configuration folder is gone: ConfigurationGone with the name and the folder; otherwise None.
Outcome checkConfigurationThere(const QString& configFolder);

// The images step: the payload check, then bank1.bin and bank2.bin built and written into
// ConfigFolder/bin (created when missing).
Outcome writeImages(const QString& configFolder);

// Everything after the images: address, reachability check, files, lock, script, updater, history.
Outcome handOff(const Request& request, const Hooks& hooks = {});

// writeImages, then handOff.
Outcome run(const Request& request, const Hooks& hooks = {});

// ProgramFolder/Flashvane.lock, held from the script's writing until the updater ends.
QString lockPath(const QString& programFolder);
// ProgramFolder/Flashvane.running: the process id of an updater still running when the wait ended;
// no update starts while that process runs, whoever started it.
QString leftRunningPath(const QString& programFolder);

} // namespace UpdateOperation
