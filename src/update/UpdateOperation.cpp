// SPDX-License-Identifier: MIT
#include "UpdateOperation.h"

#include "DeviceAddress.h"
#include "FolderLock.h"
#include "IcmpEchoClient.h"
#include "ReachabilityCheck.h"
#include "UpdateScript.h"
#include "common/FileError.h"
#include "common/ReadFile.h"
#include "common/TextFormat.h"
#include "image/BuildImages.h"
#include "language/TextCatalogue.h"
#include "rules/ParsedConfiguration.h"
#include "rules/PayloadCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <memory>

namespace UpdateOperation {

namespace {

// Sets the failure, the catalogue index and the command line's line, and keeps everything gathered
// so far: passed lines, address and launch.
Outcome failed(Outcome out, Failure failure, int textIndex, const QString& line) {
    out.failure = failure;
    out.textIndex = textIndex;
    out.line = line;
    return out;
}

// The failure with its catalogue text in English as the command line's line.
Outcome failedWith(Outcome out, Failure failure, int textIndex, QList<qint64> numbers, QStringList names) {
    // numbers and names stay on the outcome so that Outcome::message can refill the same text in
    // the user's language. The line built here uses the default English text.
    out.numbers = std::move(numbers);
    out.names = std::move(names);
    const QString line = fillText(defaultText(textIndex), out.numbers, out.names);
    return failed(std::move(out), failure, textIndex, line);
}

// With textIndex -1, message() returns detail itself, so the file error's text is both what the
// user sees and the command line's line.
Outcome fileFailed(Outcome out, const QString& detail) {
    out.detail = detail;
    return failed(std::move(out), Failure::File, -1, detail);
}

// Records the step and, when a listener is hooked, reports it at once, so a caller sees progress
// before the operation returns.
void pass(Outcome& out, const Hooks& hooks, const QString& line) {
    out.passedLines << line;
    if (hooks.passed)
        hooks.passed(line);
}

// bank(folder, 2) gives folder/bin/bank2.bin, the same path the script names and the history
// hashes.
QString bank(const QString& configFolder, int n) {
    return configFolder + QStringLiteral("/bin/bank%1.bin").arg(n);
}

// Option 0 needs both the firmware and the images, option 1 only the firmware, and option 2 only
// the images.
bool needsFirmware(int option) {
    return option == UpdateScript::FirmwareAndConfiguration || option == UpdateScript::Firmware;
}

bool needsImages(int option) {
    return option == UpdateScript::FirmwareAndConfiguration || option == UpdateScript::Configuration;
}

// The reachability check; returns with `out.failure` set when the device cannot be used.
Outcome checkReachable(Outcome out, const QString& address, const Hooks& hooks) {
    // The real ICMP client is built on every call but used only when no echo hook is given. It
    // lives in this frame, as does the check that refers to it.
    IcmpEchoClient icmp;
    ReachabilityCheck check(hooks.echo ? *hooks.echo : static_cast<EchoClient&>(icmp));
    if (hooks.now)
        check.now = hooks.now;
    if (hooks.sleep)
        check.sleep = hooks.sleep;
    // Wraps whichever pause was chosen above so that the caller's callback runs after each pause.
    // The old pause is copied first, since capturing check.sleep itself would make the new pause
    // call itself.
    if (hooks.duringCheck) {
        const auto sleep = check.sleep;
        const auto during = hooks.duringCheck;
        check.sleep = [sleep, during](int ms) {
            sleep(ms);
            during();
        };
    }
    if (check.Send_Ping(address)) {
        out.answered = true;
        pass(out, hooks, QStringLiteral("reachability check passed: %1 answers").arg(address));
        return out;
    }
    // The system's refusal of echo requests is singled out first. detail carries the system's
    // message, textIndex -1 shows it alone, and newlines are flattened for the one-line output.
    if (check.lastError.kind == EchoResult::Kind::NoPermission) {
        out.detail = ReachabilityCheck::noPermissionMessage(check.lastError.error);
        const QString line =
            QStringLiteral("reachability check cannot run: ") + QString(out.detail).replace(u'\n', u' ');
        return failed(std::move(out), Failure::NoPermission, -1, line);
    }
    // Only an unanswered device gives DeviceNotFound. Every other failed check is treated as a bad
    // address, with the check's error text in the line.
    if (check.ping_res == ReachabilityCheck::NotAnswered)
        return failed(std::move(out), Failure::NotAnswered, Texts::DeviceNotFound,
                      QStringLiteral("reachability check failed: %1 does not answer (%2)")
                          .arg(address, defaultText(Texts::DeviceNotFound)));
    return failed(std::move(out), Failure::BadAddress, Texts::CheckAddress,
                  QStringLiteral("reachability check failed: %1 (%2)")
                      .arg(check.lastError.error, defaultText(Texts::CheckAddress)));
}

// The files the script names must be there and nameable in it.
Outcome checkFiles(Outcome out, const Request& r, const UpdateScript::Input& in) {
    // Both folders are checked before any file. The first offending folder gives PathNotCarried
    // with the shown path and the character, for example "U+0001".
    for (const QString& path : {in.configPath, in.masterFolder}) {
        if (const std::optional<QString> c = UpdateScript::uncarriedCharacter(path))
            return failedWith(std::move(out), Failure::PathNotCarried, Texts::PathNotCarried, {},
                              {shownPath(path), *c});
    }
    // Only the files the option needs are checked; for example, option 2 never looks for the
    // firmware.
    if (needsFirmware(r.option)) {
        const QString firmware = in.masterFolder + QLatin1Char('/') + UpdateScript::FirmwareName;
        if (!QFileInfo(firmware).isFile())
            return failedWith(std::move(out), Failure::FirmwareMissing, Texts::FirmwareMissing, {},
                              {shownPath(firmware)});
    }
    // bank1 is checked before bank2, so when both are missing only bank1 is named.
    if (needsImages(r.option)) {
        for (int n : {1, 2}) {
            if (!QFileInfo(bank(r.configFolder, n)).isFile())
                return failedWith(std::move(out), Failure::ImageMissing, Texts::ImageMissing, {},
                                  {shownPath(bank(r.configFolder, n))});
        }
    }
    return out;
}

} // namespace

// An exact, case-sensitive match against the table; an unknown name gives none.
std::optional<int> optionFromName(const QString& name) {
    for (const OptionName& o : OptionNames) {
        if (name == QLatin1String(o.name))
            return o.option;
    }
    return std::nullopt;
}

// An option not in the table comes back as its number, so 7 would be recorded in the history as
// "7".
QString optionName(int option) {
    for (const OptionName& o : OptionNames) {
        if (o.option == option)
            return QLatin1String(o.name);
    }
    return QString::number(option);
}

// The parsed 32-bit value is printed octet by octet from the top byte down, which drops leading
// zeros. For example, 0xC0A8020A gives 192, 168, 2 and 10.
std::optional<QString> canonicalAddress(const QString& typed) {
    const std::optional<quint32> a = DeviceAddress::parseDottedIPv4(typed);
    if (!a)
        return std::nullopt;
    return QStringLiteral("%1.%2.%3.%4").arg(*a >> 24).arg((*a >> 16) & 0xFF).arg((*a >> 8) & 0xFF).arg(*a & 0xFF);
}

// The numbers are filled first. Each name then replaces the next "%s" to the right of the previous
// replacement, so a name that itself holds "%s" is never filled again. Extra names are dropped,
// and extra "%s" stay as they are.
QString fillText(const QString& text, const QList<qint64>& numbers, const QStringList& names) {
    QString out = TextFormat::withNumbers(text, numbers);
    qsizetype from = 0;
    for (const QString& name : names) {
        const qsizetype at = out.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        out.replace(at, 2, name);
        from = at + name.size();
    }
    return out;
}

QString shownPath(const QString& path) {
    QString out;
    for (const QChar c : QDir::toNativeSeparators(path)) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u == 0xFFFE || u == 0xFFFF || c.isSurrogate())
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// The caller's catalogue picks the language. With textIndex -1, detail is returned untouched.
QString Outcome::message(const std::function<QString(int)>& text) const {
    if (textIndex < 0)
        return detail;
    return fillText(text(textIndex), numbers, names);
}

QString lockPath(const QString& programFolder) {
    return programFolder + QStringLiteral("/Flashvane.lock");
}

QString leftRunningPath(const QString& programFolder) {
    return programFolder + QStringLiteral("/Flashvane.running");
}

// Only tests whether the path is a directory. The failure names the folder's last component first,
// then the shown full path.
Outcome checkConfigurationThere(const QString& configFolder) {
    Outcome out;
    if (QFileInfo(configFolder).isDir())
        return out;
    return failedWith(std::move(out), Failure::ConfigurationGone, Texts::ConfigurationGone, {},
                      {QFileInfo(configFolder).fileName(), shownPath(configFolder)});
}

// A payload check failure keeps the catalogue index that BuildImages gives and lists the failing
// rows, so rows 3 and 7 give "(LoRaWAN_Uplink row(s) 3, 7)". Any other build failure is a file
// error carrying BuildImages' error text.
Outcome writeImages(const QString& configFolder) {
    Outcome out = checkConfigurationThere(configFolder);
    if (!out.ok())
        return out;
    const BuildImages::Result built = BuildImages::run(ParsedConfiguration::readFolder(configFolder),
                                                       QDir(configFolder).filePath(QStringLiteral("bin")));
    if (built.failedAt == BuildImages::Step::PayloadCheck) {
        QStringList rows;
        for (const PayloadCheck::Failure& f : built.payloadFailures)
            rows << QString::number(f.row);
        return failed(std::move(out), Failure::PayloadCheck, built.text,
                      QStringLiteral("payload check failed: %1 (LoRaWAN_Uplink row(s) %2)")
                          .arg(defaultText(built.text), rows.join(u", ")));
    }
    if (!built.ok())
        return fileFailed(std::move(out), built.error);
    // The lines are only collected here, since this step has no hooks; run reports them.
    out.passedLines << QStringLiteral("payload check passed");
    out.passedLines << QStringLiteral("images written: %1, %2")
                           .arg(Files::shown(bank(configFolder, 1)), Files::shown(bank(configFolder, 2)));
    return out;
}

Outcome handOff(const Request& r, const Hooks& hooks) {
    Outcome out;
    // The canonical form is taken first, so the reachability check, the script and the history all
    // use the same text.
    const std::optional<QString> address = canonicalAddress(r.address);
    if (!address)
        return failed(
            std::move(out), Failure::BadAddress, Texts::CheckAddress,
            QStringLiteral("\"%1\" is not an IPv4 address (%2)").arg(r.address, defaultText(Texts::CheckAddress)));
    out.address = *address;
    // With scriptOnly, the reachability check is skipped and answered stays false.
    if (!r.scriptOnly) {
        // The address is copied before out is moved into the call, so the argument does not refer
        // into the moved-from outcome.
        const QString pinged = out.address;
        out = checkReachable(std::move(out), pinged, hooks);
        if (!out.ok())
            return out;
    }
    // The configuration is checked again after the reachability check, which can take a while. A
    // failure here returns a fresh outcome, without the passed line or the address.
    if (Outcome gone = checkConfigurationThere(r.configFolder); !gone.ok())
        return gone;

    UpdateScript::Input in;
    in.address = out.address;
    in.option = r.option;
    in.readBack = r.readBack;
    // The firmware comes from the program folder's MASTER subfolder, and the images from the
    // configuration folder.
    in.masterFolder = r.programFolder + QStringLiteral("/MASTER");
    in.configPath = r.configFolder;
    out = checkFiles(std::move(out), r, in);
    if (!out.ok())
        return out;

    // One updater at a time per program folder: the lock is held until the updater ends, also when
    // that is after this call returned (then the process' end releases it).
    FolderLock::Taken taken = FolderLock::take(lockPath(r.programFolder));
    // No lock with an error text is a file failure. No lock without one means another holder,
    // which is named in the UpdateLocked text.
    if (!taken.lock) {
        if (!taken.error.isEmpty())
            return fileFailed(std::move(out), taken.error);
        return failedWith(std::move(out), Failure::Locked, Texts::UpdateLocked, {}, {taken.holder});
    }
    // The lock is made shared so the endedLater callback can keep a copy. It is released when both
    // this call and that callback are done with it.
    std::shared_ptr<QLockFile> lock(std::move(taken.lock));
    const QString note = leftRunningPath(r.programFolder);
    // Even when the lock was free, a process id left in the running note by an earlier timed-out
    // wait blocks the update. The id appears in the text, for example "process 4242".
    if (const std::optional<qint64> pid = FolderLock::leftRunning(note))
        return failedWith(std::move(out), Failure::Locked, Texts::UpdateLocked, {},
                          {QStringLiteral("the updater (process %1) that an earlier update left running").arg(*pid)});

    try {
        UpdateScript::Compile_XML_Parameter_New_Boot(r.programFolder, in);
    } catch (const FileError& e) {
        return fileFailed(std::move(out), e.message());
    }
    pass(out, hooks, QStringLiteral("script written: %1").arg(Files::shown(UpdateScript::scriptPath(r.programFolder))));
    // With scriptOnly, the call stops once the script is written; the lock is released on return
    // and no history record is written.
    if (r.scriptOnly)
        return out;

    const QString updater = Updater::updaterPath(r.programFolder);
    pass(out, hooks, QStringLiteral("starting the updater %1").arg(Files::shown(updater)));
    LaunchRequest launch;
    launch.timeoutMs = hooks.waitMs;
    launch.betweenPolls = hooks.updaterRunning;
    // Runs if the updater ends after the wait gave up. It removes the running note and drops this
    // copy of the lock, ignoring the exit code and crash flag.
    launch.endedLater = [lock, note](int, bool) mutable {
        FolderLock::clearLeftRunning(note);
        lock.reset();
    };
    QElapsedTimer waited;
    waited.start();
    const Updater::Outcome run = Updater::run(updater, launch, hooks.launcher);
    // updaterMs covers the whole run call, both the start and the wait.
    out.updaterMs = waited.elapsed();
    out.launch = run.launch;
    // A start failure returns before any history record is written.
    if (!run.error.isEmpty())
        return fileFailed(std::move(out), run.error);

    UpdateHistory::Record record;
    record.when = hooks.clock ? hooks.clock() : QDateTime::currentDateTime();
    record.address = out.address;
    record.option = optionName(r.option);
    record.readBack = r.readBack;
    // Hashes are taken only when the option loads images; for a firmware-only update both stay
    // empty.
    if (needsImages(r.option)) {
        record.sha256Bank1 = UpdateHistory::sha256OfFile(bank(r.configFolder, 1));
        record.sha256Bank2 = UpdateHistory::sha256OfFile(bank(r.configFolder, 2));
    }
    // When the wait ran out, the updater's process id is noted, so later updates refuse to start
    // while that process runs, even once the lock is freed.
    record.stillRunning = run.launch.state == LaunchResult::State::StillRunning;
    if (record.stillRunning)
        FolderLock::noteLeftRunning(note, run.launch.pid);
    record.crashed = run.launch.state == LaunchResult::State::Ended && run.launch.crashed;
    // The exit status is set only for a normal end. A crash or a still-running updater leaves it
    // empty, and exitText then writes the matching word.
    if (run.launch.state == LaunchResult::State::Ended && !run.launch.crashed)
        record.exitStatus = run.launch.exitCode;
    // A failed history write does not fail the update: record stays empty and historyError carries
    // the message.
    try {
        UpdateHistory::append(r.configFolder, record);
        out.record = record;
    } catch (const FileError& e) {
        out.historyError = e.message();
    }

    const QString shownUpdater = Files::shown(updater);
    if (record.stillRunning)
        return failedWith(std::move(out), Failure::StillRunning, Texts::UpdaterStillRunning, {hooks.waitMs / 1000}, {});
    if (record.crashed) {
        // For a crash or a nonzero status, the English catalogue line is replaced by one naming
        // the updater. The catalogue index stays, for message().
        out = failedWith(std::move(out), Failure::UpdaterCrashed, Texts::UpdateCrashed, {}, {});
        out.line = QStringLiteral("the updater %1 crashed").arg(shownUpdater);
        return out;
    }
    const QString ended =
        QStringLiteral("the updater %1 ended with status %2").arg(shownUpdater).arg(run.launch.exitCode);
    if (run.launch.exitCode != 0) {
        out = failedWith(std::move(out), Failure::UpdaterFailed, Texts::UpdateFailedStatus, {run.launch.exitCode}, {});
        out.line = ended;
        return out;
    }
    // Success still sets a catalogue index, so message() gives the success text, while failure
    // stays None.
    out.textIndex = Texts::UpdateSucceeded;
    pass(out, hooks, ended);
    return out;
}

// The image lines are reported through the hook here because writeImages takes no hooks. On
// success they are put ahead of handOff's lines, so passedLines reads in step order.
Outcome run(const Request& request, const Hooks& hooks) {
    Outcome images = writeImages(request.configFolder);
    for (const QString& line : images.passedLines) {
        if (hooks.passed)
            hooks.passed(line);
    }
    if (!images.ok())
        return images;
    Outcome out = handOff(request, hooks);
    out.passedLines = images.passedLines + out.passedLines;
    return out;
}

} // namespace UpdateOperation
