// SPDX-License-Identifier: MIT
#include "ProcessLauncher.h"

#include <QElapsedTimer>
#include <QProcess>

#ifdef Q_OS_WIN
#include "common/ReadFile.h"

#include <QDir>
#include <qt_windows.h>
#include <shellapi.h>
#include <string>
#endif

#ifdef Q_OS_WIN

// On Windows the shell starts the file, with its default verb, as Explorer would: an updater whose
// manifest asks for administrator rights then shows the elevation prompt instead of failing with
// "elevation required", which is all CreateProcess (and so QProcess) can do with it. The process handle
// the shell returns is polled for the exit code.

namespace {

// One argument as the C runtime's command-line parser reads it back: quoted when it holds a blank or a
// quote (or is empty), a quote escaped with a backslash, and the backslashes before a quote or before
// the closing quote doubled.
QString quotedArgument(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) && !argument.contains(QLatin1Char('\t')) &&
        !argument.contains(QLatin1Char('"')))
        return argument;
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            out += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            out += c;
        } else {
            out += QString(backslashes, QLatin1Char('\\'));
            out += c;
        }
        backslashes = 0;
    }
    out += QString(backslashes * 2, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}

QString commandLine(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& a : arguments)
        quoted << quotedArgument(a);
    return quoted.join(QLatin1Char(' '));
}

LaunchResult shellStart(const QString& program, const QString& parameters, bool tipo, int timeoutMs,
                        const QString& workingFolder, const std::function<void(qint64)>& betweenPolls) {
    LaunchResult result;
    if (program.isEmpty()) {
        result.error = QStringLiteral("no program named");
        return result;
    }
    const std::wstring file = QDir::toNativeSeparators(program).toStdWString();
    const std::wstring params = parameters.toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(workingFolder).toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No message box of the shell's own: a failure comes back to the caller as an error code.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = nullptr; // the default verb
    info.lpFile = file.c_str();
    info.lpParameters = params.empty() ? nullptr : params.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = tipo ? SW_HIDE : SW_SHOWNORMAL;

    QElapsedTimer clock;
    clock.start();
    if (!ShellExecuteExW(&info)) {
        result.error = Files::windowsReason(GetLastError());
        return result;
    }
    if (!info.hProcess) {
        // The shell handed the file to a program already running: there is no process to wait for.
        result.state = LaunchResult::State::StillRunning;
        return result;
    }
    result.pid = qint64(GetProcessId(info.hProcess));

    for (;;) {
        // The handle's state first, then the exit code: read the other way round, a program that ends
        // between the two reads gives STILL_ACTIVE (259) as its exit status.
        const DWORD state = WaitForSingleObject(info.hProcess, 0);
        if (state == WAIT_FAILED)
            break; // the handle went bad: nothing more can be learnt, the program is taken as running on
        if (state == WAIT_OBJECT_0) {
            DWORD code = 0;
            if (!GetExitCodeProcess(info.hProcess, &code))
                break;
            result.state = LaunchResult::State::Ended;
            result.exitCode = int(code);
            // An unhandled exception ends a program with its NTSTATUS, an error severity code.
            result.crashed = code >= 0xC0000000u && code < 0xD0000000u;
            CloseHandle(info.hProcess);
            return result;
        }
        if (clock.elapsed() >= timeoutMs)
            break;
        WaitForSingleObject(info.hProcess, 10); // ends early when the program does
        if (betweenPolls)
            betweenPolls(clock.elapsed());
    }
    // Closing the handle leaves the program running.
    CloseHandle(info.hProcess);
    result.state = LaunchResult::State::StillRunning;
    return result;
}

} // namespace

LaunchResult Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo, int timeoutMs) {
    // The command line goes to the program as it was given.
    return shellStart(NomeSW, Parameter, tipo, timeoutMs, QString(), {});
}

LaunchResult startProgram(const QString& program, const QStringList& arguments, bool tipo, int timeoutMs,
                          const std::function<void()>& betweenPolls) {
    std::function<void(qint64)> poll;
    if (betweenPolls)
        poll = [&betweenPolls](qint64) { betweenPolls(); };
    return shellStart(program, commandLine(arguments), tipo, timeoutMs, QString(), poll);
}

// The updater through the shell as well. A program still running when the wait ends is not watched
// further here (`endedLater` is not called): the update lock finds out from its process id.
LaunchResult startAndPoll(const LaunchRequest& request) {
    return shellStart(request.program, commandLine(request.arguments), false, request.timeoutMs, request.workingFolder,
                      request.betweenPolls);
}

#else

// The process object is kept as a child of nothing and outlives the wait: QProcess's destructor would
// kill a program still running, and the updater has to go on with its transfer after the wait gives
// up. The object deletes itself once the program ends (that needs the event loop, which the main
// window runs); one still running when this program exits is simply never destroyed.
//
// A detached start with a polled pid was the other choice. It is worse here: the detached program is
// not our child, so once it ends it may stay a zombie under a parent that does not reap, and a pid
// check would then report it running until the bound.
namespace {
constexpr int StartBoundMs = 30000;
}

LaunchResult Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo, int timeoutMs) {
    return startProgram(NomeSW, QProcess::splitCommand(Parameter), tipo, timeoutMs);
}

LaunchResult startProgram(const QString& program, const QStringList& arguments, bool tipo, int timeoutMs,
                          const std::function<void()>& betweenPolls) {
    Q_UNUSED(tipo); // no show state here
    LaunchRequest request;
    request.program = program;
    request.arguments = arguments;
    request.timeoutMs = timeoutMs;
    if (betweenPolls)
        request.betweenPolls = [&betweenPolls](qint64) { betweenPolls(); };
    return startAndPoll(request);
}

LaunchResult startAndPoll(const LaunchRequest& request) {
    LaunchResult result;
    if (request.program.isEmpty()) {
        result.error = QStringLiteral("no program named");
        return result;
    }
    auto* process = new QProcess;
    process->setProgram(request.program);
    process->setArguments(request.arguments);
    if (!request.workingFolder.isEmpty())
        process->setWorkingDirectory(request.workingFolder);
    // No pipes to us: a program left running must not depend on this process reading its output. Its
    // output goes where ours goes and its input reads nothing; the open mode below asks for no pipe
    // either, or QProcess would redirect the output to the null device against the forwarding and
    // warn about the contradiction.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process->start(QIODevice::ReadOnly);
    // The start has a bound of its own: a start slower than the wait's bound (a loaded machine) is
    // still a start, and the program must not be killed as one that failed.
    if (!process->waitForStarted(StartBoundMs)) {
        result.error = process->errorString();
        delete process;
        return result;
    }
    result.pid = process->processId();
    for (;;) {
        if (process->state() == QProcess::NotRunning) {
            result.state = LaunchResult::State::Ended;
            result.crashed = process->exitStatus() == QProcess::CrashExit;
            result.exitCode = process->exitCode();
            delete process;
            return result;
        }
        if (clock.elapsed() >= request.timeoutMs)
            break;
        process->waitForFinished(10);
        if (request.betweenPolls)
            request.betweenPolls(clock.elapsed());
    }
    result.state = LaunchResult::State::StillRunning;
    const auto endedLater = request.endedLater;
    QObject::connect(process, &QProcess::finished, process,
                     [process, endedLater](int code, QProcess::ExitStatus status) {
                         if (endedLater)
                             endedLater(code, status == QProcess::CrashExit);
                         process->deleteLater();
                     });
    return result;
}
#endif
