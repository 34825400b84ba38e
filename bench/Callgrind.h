// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

// The instructions callgrind counts in one run of `program`: the whole process, or only inside the
// function `toggle` when one is named. Under xcb a Qt program forks a child at start-up, and callgrind
// then prints a total for each process; the count taken is the started process's own (callgrind runs
// inside it, so its pid is the one QProcess started), never the child's.
inline std::optional<double>
callgrindInstructions(const QString& program, const QStringList& args, const QString& outDir,
                      const QString& toggle = QString(),
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QStringList valgrind{QStringLiteral("--tool=callgrind"),
                         QStringLiteral("--callgrind-out-file=") + outDir + QStringLiteral("/callgrind.%p")};
    if (!toggle.isEmpty())
        valgrind << QStringLiteral("--collect-atstart=no") << QStringLiteral("--toggle-collect=") + toggle;
    p.start(QStringLiteral("valgrind"), valgrind + QStringList{program} + args);
    if (!p.waitForStarted(60000))
        return std::nullopt;
    const qint64 pid = p.processId();
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    const QRegularExpression collected(QStringLiteral("^==%1== Collected : (\\d+)").arg(pid),
                                       QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = collected.match(QString::fromLatin1(p.readAllStandardError()));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}
