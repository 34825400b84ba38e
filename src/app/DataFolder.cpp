// SPDX-License-Identifier: MIT
#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace DataFolder {

namespace {

#ifdef Q_OS_UNIX
// The write bit of the class this user falls in. The kernel lets root past these bits; the program
// must not take that as an invitation.
bool writeBitForThisUser(const struct stat& st) {
    const uid_t uid = ::geteuid();
    if (st.st_uid == uid)
        return (st.st_mode & S_IWUSR) != 0;
    bool inGroup = st.st_gid == ::getegid();
    if (!inGroup) {
        const int n = ::getgroups(0, nullptr);
        if (n > 0) {
            std::vector<gid_t> groups(static_cast<size_t>(n));
            const int got = ::getgroups(n, groups.data());
            for (int i = 0; i < got && !inGroup; ++i)
                inGroup = groups[size_t(i)] == st.st_gid;
        }
    }
    if (inGroup)
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}
#endif

} // namespace

bool isWritable(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !writeBitForThisUser(st))
        return false;
#endif
    // The bits can say yes where the file system says no (a read-only mount, a folder under Program
    // Files without elevation): only a file really made there settles it. It is removed at once.
    QTemporaryFile probe(folder + QStringLiteral("/.tessaro-write-probe-XXXXXX"));
    return probe.open();
}

bool isSystemProgramFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    static const char* const systemFolders[] = {"/bin",       "/sbin",          "/usr/bin",       "/usr/sbin",
                                                "/usr/games", "/usr/local/bin", "/usr/local/sbin"};
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    for (const char* f : systemFolders) {
        if (clean == QLatin1String(f))
            return true;
    }
#else
    Q_UNUSED(folder);
#endif
    return false;
}

QString userDataFolder() {
    // AppDataLocation would follow the application name, which differs between the two programs.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tessaro");
}

Choice choose(const QString& executableFolder, const QString& userFolder) {
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(executableFolder));
    if (!isSystemProgramFolder(folder) && isWritable(folder))
        return {folder, true};
    return {QDir::cleanPath(QDir::fromNativeSeparators(userFolder)), false};
}

Choice forThisProgram() {
    return choose(QCoreApplication::applicationDirPath(), userDataFolder());
}

} // namespace DataFolder
