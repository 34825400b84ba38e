// SPDX-License-Identifier: MIT
#include "StandinUpdater.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>

namespace TestSupport {

// Writes the action and up to two tab-separated fields, skipping null strings (not empty ones).
// For example, exitIfAddress("A", 3) adds "exit-if-address\tA\t3\n".
StandinUpdater& StandinUpdater::add(const QString& action, const QString& a, const QString& b) {
    QString line = action;
    for (const QString& field : {a, b}) {
        if (!field.isNull())
            line += QLatin1Char('\t') + field;
    }
    m_actions += line.toUtf8() + '\n';
    return *this;
}

StandinUpdater& StandinUpdater::copyScript(const QString& to) {
    return add(QStringLiteral("copy-script"), QDir::toNativeSeparators(to));
}

StandinUpdater& StandinUpdater::copy(const QString& name, const QString& to) {
    return add(QStringLiteral("copy"), name, QDir::toNativeSeparators(to));
}

StandinUpdater& StandinUpdater::writeWorkingFolder(const QString& to) {
    return add(QStringLiteral("cwd"), QDir::toNativeSeparators(to));
}

StandinUpdater& StandinUpdater::appendAddress(const QString& to) {
    return add(QStringLiteral("append-address"), QDir::toNativeSeparators(to));
}

StandinUpdater& StandinUpdater::exitIfAddress(const QString& address, int status) {
    return add(QStringLiteral("exit-if-address"), address, QString::number(status));
}

StandinUpdater& StandinUpdater::sleep(int ms) {
    return add(QStringLiteral("sleep"), QString::number(ms));
}

StandinUpdater& StandinUpdater::crash() {
    return add(QStringLiteral("crash"));
}

StandinUpdater& StandinUpdater::exit(int status) {
    return add(QStringLiteral("exit"), QString::number(status));
}

// Appends the raw lines of `more`, so its actions run after these; `more` itself is left
// unchanged.
StandinUpdater& StandinUpdater::then(const StandinUpdater& more) {
    m_actions += more.m_actions;
    return *this;
}

QString StandinUpdater::program() {
    return QStringLiteral(TESSARO_STANDIN_UPDATER);
}

bool StandinUpdater::installIn(const QString& folder) const {
    const QString target = QDir(folder).filePath(QStringLiteral("Flashvane.exe"));
    // An existing file is removed first because QFile::copy does not overwrite. The chain below
    // stops at the first failure, which can leave the program copied without its actions file.
    if (QFile::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(program(), target) &&
           QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
           writeFile(QDir(folder).filePath(QStringLiteral("Flashvane.actions")), m_actions);
}

} // namespace TestSupport
