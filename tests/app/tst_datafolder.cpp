// SPDX-License-Identifier: MIT
#include "app/DataFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestDataFolder : public QObject {
    Q_OBJECT

    // Nothing is left behind by the write attempt.
    static QStringList entries(const QString& folder) {
        // Hidden entries are included so that a hidden probe file left by the write attempt would
        // show.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    // Redirects QStandardPaths to test locations, so the user's real data folder is never touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void writableFolderKeepsTheDataBesideTheProgram() {
        TestSupport::TempFolder dir;
        QVERIFY(dir.makeDir(QStringLiteral("bin")));
        const QString bin = dir.path(QStringLiteral("bin"));
        QVERIFY(DataFolder::isWritable(bin));
        const DataFolder::Choice c =
            DataFolder::choose(QDir::toNativeSeparators(bin), dir.path(QStringLiteral("user")));
        QVERIFY(c.portable);
        QCOMPARE(c.folder, QDir::cleanPath(bin));
        // Deciding leaves nothing in the folder.
        QVERIFY(entries(bin).isEmpty());
    }

    void missingFolderIsNotWritable() {
        TestSupport::TempFolder dir;
        QVERIFY(!DataFolder::isWritable(dir.path(QStringLiteral("missing"))));
        const DataFolder::Choice c =
            DataFolder::choose(dir.path(QStringLiteral("missing")), dir.path(QStringLiteral("user")));
        QVERIFY(!c.portable);
        // A folder that cannot be written sends the data to the user folder exactly as given.
        QCOMPARE(c.folder, dir.path(QStringLiteral("user")));
    }

    // The permission bits of the class the user falls in decide, even for root, whom the kernel lets
    // write anywhere.
    void permissionBits_data() {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("writable");
        QTest::newRow("owner rwx") << false << 0700 << true;
        QTest::newRow("owner r-x") << false << 0555 << false;
        // 0557: others may write, but the owner's r-x bits decide for the owner, so the folder is
        // not writable.
        QTest::newRow("owner r-x, others rwx") << false << 0557 << false;
        // 0775: the group may write, but the user is not in the group, so the r-x bits of others
        // decide.
        QTest::newRow("other owner, others r-x") << true << 0775 << false;
        QTest::newRow("other owner, others rwx") << true << 0777 << true;
    }

    void permissionBits() {
#ifdef Q_OS_UNIX
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        QFETCH(bool, writable);
        TestSupport::TempFolder dir;
        const QString folder = dir.path(QStringLiteral("bin"));
        QVERIFY(dir.makeDir(QStringLiteral("bin")));
        const QByteArray native = QFile::encodeName(folder);
        if (otherOwner) {
            // A group this user is not in either, so the bits of "others" apply.
            if (::geteuid() != 0)
                QSKIP("giving the folder to another user needs root");
            QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        }
        QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
        QCOMPARE(DataFolder::isWritable(folder), writable);
        QCOMPARE(DataFolder::choose(folder, dir.path(QStringLiteral("user"))).portable, writable);
        ::chmod(native.constData(), 0700);
        QVERIFY(entries(folder).isEmpty());
#else
        QSKIP("Windows has no permission bits for folders; the write attempt alone decides there");
#endif
    }

    void systemProgramFolders_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("system");
        QTest::newRow("/usr/bin") << QStringLiteral("/usr/bin") << true;
        // A trailing slash still counts as the system folder.
        QTest::newRow("/usr/bin/") << QStringLiteral("/usr/bin/") << true;
        QTest::newRow("/usr/local/bin") << QStringLiteral("/usr/local/bin") << true;
        QTest::newRow("/bin") << QStringLiteral("/bin") << true;
        QTest::newRow("/opt/tessaro/bin") << QStringLiteral("/opt/tessaro/bin") << false;
        // A folder below a system folder is not one of them itself.
        QTest::newRow("/usr/bin/tessaro") << QStringLiteral("/usr/bin/tessaro") << false;
    }

    void systemProgramFolders() {
#ifdef Q_OS_UNIX
        QFETCH(QString, folder);
        QFETCH(bool, system);
        QCOMPARE(DataFolder::isSystemProgramFolder(folder), system);
        if (system) {
            // Root may write /usr/bin; the data goes to the user's folder all the same.
            const DataFolder::Choice c = DataFolder::choose(folder, QStringLiteral("/home/u/.local/share/tessaro"));
            QVERIFY(!c.portable);
            QCOMPARE(c.folder, QStringLiteral("/home/u/.local/share/tessaro"));
        }
#else
        QSKIP("the folders of installed programs are Unix paths");
#endif
    }

    // The configurator and tessaro-cli share one user folder, whatever each program's name.
    void userDataFolderIsShared() {
        const QString before = DataFolder::userDataFolder();
        // Renaming the application does not move the user folder.
        QCoreApplication::setApplicationName(QStringLiteral("tessaro-cli"));
        QCOMPARE(DataFolder::userDataFolder(), before);
        QVERIFY(before.endsWith(QStringLiteral("/tessaro")));
        QCoreApplication::setApplicationName(QStringLiteral("tessaro"));
        // Under the application name "tessaro", Qt's own application data location is the same
        // folder.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation), before);
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
