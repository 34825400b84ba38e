// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What became of a started program.
struct LaunchResult {
    enum class State { NotStarted, Ended, StillRunning };
    State state = State::NotStarted;
    qint64 pid = 0;       // 0 when the program did not start
    int exitCode = 0;     // Ended: the program's exit status
    bool crashed = false; // Ended: killed by a signal or crashed, exitCode says nothing
    QString error;        // NotStarted: why
};

// Starts the program file `NomeSW` with the command line `Parameter` (hidden when `tipo` is on, where
// the platform knows a show state) and waits, checking every 10 ms, until it ends or `timeoutMs` have
// passed since the start. Returns at once when the program cannot be started. A program still running
// when the wait ends is left running. Blocks the calling thread; no events are processed meanwhile.
// On Windows the shell starts the file with its default verb (an updater that asks for administrator
// rights shows the elevation prompt) and `Parameter` is its command line as given.
LaunchResult Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo, int timeoutMs = 150000);

// The same start and wait for a program and its arguments as a list. `betweenPolls`, when set, runs
// after every 10 ms poll: a window that must keep painting processes its events there.
LaunchResult startProgram(const QString& program, const QStringList& arguments, bool tipo, int timeoutMs,
                          const std::function<void()>& betweenPolls = {});

// A start that waits like startProgram, with what an update needs on top: the folder the program runs
// in, the elapsed time after every poll, and a hand-back when a program left running ends later.
struct LaunchRequest {
    QString program;
    QStringList arguments;
    QString workingFolder; // empty: the caller's
    int timeoutMs = 150000;
    // Runs after every 10 ms poll with the milliseconds since the start.
    std::function<void(qint64 elapsedMs)> betweenPolls;
    // For a program still running when the wait ends: runs once it has ended (through the event loop),
    // with its exit status and whether it crashed.
    std::function<void(int exitCode, bool crashed)> endedLater;
};
LaunchResult startAndPoll(const LaunchRequest& request);
