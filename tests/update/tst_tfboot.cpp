// SPDX-License-Identifier: MIT
#include "FakeEchoClient.h"
#include "app/AppState.h"
#include "app/Configurations.h"
#include "common/MessageService.h"
#include "common/XmlTree.h"
#include "shell/TFTessaroFirmWare.h"
#include "support/GuiSupport.h"
#include "support/StandinUpdater.h"
#include "support/SystemTestUtil.h"
#include "support/TestFiles.h"
#include "update/IcmpEchoClient.h"
#include "update/TFBoot.h"
#include "update/UpdateHistory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using TestSupport::ModalDriver;
using TestSupport::StandinUpdater;

using Kind = EchoResult::Kind;
// Lets update_data carry an echo script and a message icon as data columns.
Q_DECLARE_METATYPE(QList<EchoResult>)
Q_DECLARE_METATYPE(Messages::Icon)

namespace {

// Owner read, write and execute; also used to give the program folder back its rights in
// readOnlyProgramFolder.
const QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Empty permissions leave the new file's rights as the system set them; they are changed only
// after the whole write has succeeded.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions = {}) {
    return TestSupport::writeFile(path, data) && (!permissions || QFile::setPermissions(path, permissions));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A successful run leaves exactly this one message; several tests compare it word for word.
const QString Done = QStringLiteral("The update is done: the updater ended with status 0.");

// A program folder with an active configuration (its images written), the firmware file, the default
// texts and a message recorder. The updater stand-in copies the script it finds into a folder of its
// own and ends with status 0, or as the actions of `then` make it.
struct Env {
    QTemporaryDir dir;
    // Kept apart from the program folder, so the copy the updater makes can never be mistaken for
    // the script the dialog writes.
    QTemporaryDir record;
    AppState state;
    MessageRecorder messages;

    // The folders that state names once the program folder is set are made under dir before the
    // configuration is activated in them.
    Env() {
        state.setProgramFolder(dir.path());
        for (const QString& f :
             {state.MasterFolder, state.LanguageFolder, QString(state.ProjectsFolder + "/Plant/bin")})
            QDir().mkpath(f);
        Configurations::activate(state, QStringLiteral("Plant"));
        state.catalogue.Build_Default_Texts();
        // ok is true only when the firmware and both images were written; each test that needs
        // them checks env.ok first.
        ok = writeFile(state.MasterFolder + QStringLiteral("/SimKV210.sim"), "firmware") &&
             writeFile(state.ActiveConfigPath + QStringLiteral("/bin/bank1.bin"), "one") &&
             writeFile(state.ActiveConfigPath + QStringLiteral("/bin/bank2.bin"), "two");
    }
    // The default false is set before the constructor body runs, so the assignment above is what
    // stays.
    bool ok = false;

    // The path the dialog starts; the "missing" case expects this path in its message.
    QString updater() const { return dir.filePath(QStringLiteral("Flashvane.exe")); }
    QString found() const { return record.filePath(QStringLiteral("found.xml")); }

    // Copies the script it finds, then does `then` (a sleep, an exit status).
    [[nodiscard]] bool fakeUpdater(const StandinUpdater& then = StandinUpdater()) {
        // The copy comes first, so the script is saved before any sleep or exit status that `then`
        // adds.
        return StandinUpdater().copyScript(found()).then(then).installIn(dir.path());
    }
    // found.xml exists only when the updater ran its first action, so its presence proves the
    // updater started.
    bool updaterStarted() const { return QFile::exists(found()); }
};

// A missing control ends the run with its name, instead of a crash on a null pointer later on.
template <class T = QWidget> T* child(const QWidget& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

QLineEdit* edit(const QWidget& w, int i) {
    return child<QLineEdit>(w, QStringLiteral("E_IP%1").arg(i + 1));
}

QStringList editTexts(const QWidget& w) {
    QStringList out;
    for (int i = 0; i < 4; ++i)
        out << edit(w, i)->text();
    return out;
}

// parts.value(i) gives an empty text for a missing part, so "1.2" fills the edits with "1", "2",
// "", "".
void setAddress(const QWidget& w, const QString& address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        edit(w, i)->setText(parts.value(i));
}

// Form_Type is set to 1 before each showing, the value fromMainWindow sees the main window give;
// waiting for the exposed window lets layout and focus settle.
bool open(TFBoot& dlg) {
    dlg.Form_Type = 1;
    dlg.show();
    return QTest::qWaitForWindowExposed(&dlg);
}

// Counts the paint events of a window.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event, the paint ones included, go on to the window.
        return false;
    }
};

} // namespace

class TestTFBoot : public QObject {
    Q_OBJECT

    // Puts a fake echo client into the dialog, on its own clock.
    static FakeEchoClient* fake(TFBoot& dlg, QList<EchoResult> script) {
        // The dialog takes ownership of the client; the raw pointer stays valid while dlg lives.
        // The hooks share the fake's clock, so no check waits in real time.
        auto client = std::make_unique<FakeEchoClient>();
        FakeEchoClient* raw = client.get();
        raw->script = std::move(script);
        raw->attach(dlg.hooks());
        dlg.setEchoClient(std::move(client));
        return raw;
    }

private Q_SLOTS:
    // The C locale formats the numbers in status texts such as "0 s" the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // in the dialog; width or height 0: not checked
        // Each panel starts where the one above ends: 69, 69+49 = 118, 118+72 = 190, and 190+40 =
        // 230, the dialog's height.
        QTest::newRow("P_Title") << "P_Title" << QRect(0, 0, 449, 69);
        QTest::newRow("P_IP_Address") << "P_IP_Address" << QRect(0, 69, 449, 49);
        QTest::newRow("P_Options") << "P_Options" << QRect(0, 118, 449, 72);
        QTest::newRow("P_Button") << "P_Button" << QRect(0, 190, 449, 40);
        QTest::newRow("L_SW_Code") << "L_SW_Code" << QRect(16, 8, 0, 0);
        QTest::newRow("L_SW_Desc") << "L_SW_Desc" << QRect(16, 42, 0, 0);
        QTest::newRow("L_IP_Address") << "L_IP_Address" << QRect(16, 69 + 4, 0, 0);
        // The four edits are 56 px apart (35, 91, 147, 203), each 41 px wide, with the dots in the
        // gaps between them.
        QTest::newRow("E_IP1") << "E_IP1" << QRect(35, 69 + 23, 41, 0);
        QTest::newRow("E_IP2") << "E_IP2" << QRect(91, 69 + 23, 41, 0);
        QTest::newRow("E_IP3") << "E_IP3" << QRect(147, 69 + 23, 41, 0);
        QTest::newRow("E_IP4") << "E_IP4" << QRect(203, 69 + 23, 41, 0);
        QTest::newRow("L_Dot1") << "L_Dot1" << QRect(83, 69 + 31, 0, 0);
        QTest::newRow("L_Dot2") << "L_Dot2" << QRect(139, 69 + 31, 0, 0);
        QTest::newRow("L_Dot3") << "L_Dot3" << QRect(193, 69 + 31, 0, 0);
        QTest::newRow("L_Update_Option") << "L_Update_Option" << QRect(16, 118 + 4, 0, 0);
        QTest::newRow("CB_Update_Options") << "CB_Update_Options" << QRect(35, 118 + 23, 382, 0);
        QTest::newRow("CB_Update_Option_Read_Back") << "CB_Update_Option_Read_Back" << QRect(16, 118 + 50, 0, 0);
        QTest::newRow("Btn_Cancel") << "Btn_Cancel" << QRect(16, 190 + 6, 110, 0);
        QTest::newRow("Btn_Update") << "Btn_Update" << QRect(132, 190 + 6, 228, 0);
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        Env env;
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        QCOMPARE(dlg.size(), QSize(449, 230));
        auto* w = child(dlg, name);
        // Checked in the shown dialog, so a hidden control fails even where its geometry is right.
        QVERIFY(w->isVisible());
        QCOMPARE(w->mapTo(&dlg, QPoint(0, 0)), geometry.topLeft());
        if (geometry.width() > 0)
            QCOMPARE(w->width(), geometry.width());
        if (geometry.height() > 0)
            QCOMPARE(w->height(), geometry.height());
        // Nothing sticks out of its panel or the window.
        QVERIFY(w->parentWidget()->rect().contains(w->geometry()));
    }

    void texts_data() {
        QTest::addColumn<QString>("name");
        // An empty hint means the control has no tooltip.
        QTest::addColumn<QString>("caption"); // empty: none
        QTest::addColumn<QString>("hint");
        QTest::newRow("L_SW_Code") << "L_SW_Code"
                                   << "SWKV210"
                                   << "";
        QTest::newRow("L_SW_Desc") << "L_SW_Desc"
                                   << "Update Device Using the Ethernet Port"
                                   << "";
        QTest::newRow("L_IP_Address") << "L_IP_Address"
                                      << "Insert the IP Address of Device"
                                      << "";
        QTest::newRow("E_IP1") << "E_IP1"
                               << ""
                               << "Insert first byte of IP Address";
        QTest::newRow("E_IP4") << "E_IP4"
                               << ""
                               << "Insert fourth byte of IP Address";
        QTest::newRow("L_Update_Option") << "L_Update_Option"
                                         << "Select Update Options"
                                         << "";
        QTest::newRow("CB_Update_Options") << "CB_Update_Options"
                                           << ""
                                           << "Select the operation to do in update";
        QTest::newRow("CB_Update_Option_Read_Back")
            << "CB_Update_Option_Read_Back"
            << "Read Back"
            << "Enable or disable the possibility to read back the Firmware/Configuration";
        QTest::newRow("Btn_Cancel") << "Btn_Cancel"
                                    << "Cancel"
                                    << "Exit without to do the Update";
        QTest::newRow("Btn_Update") << "Btn_Update"
                                    << "Execute Update Firmware"
                                    << "Start the update of Device";
    }

    void texts() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        Env env;
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
        auto* w = child(dlg, name);
        QCOMPARE(w->toolTip(), hint);
        // Controls without a caption are checked on their tooltip alone.
        if (caption.isEmpty())
            return;
        // Every captioned control that is not a label is taken as a button.
        if (auto* label = qobject_cast<QLabel*>(w))
            QCOMPARE(label->text(), caption);
        else
            QCOMPARE(qobject_cast<QAbstractButton*>(w)->text(), caption);
        // Sized to the whole text, measured in the window's own font.
        const QFontMetrics metrics = w->fontMetrics();
        QVERIFY2(
            w->width() >= metrics.horizontalAdvance(caption),
            qPrintable(
                QStringLiteral("%1 px wide, the text %2 px").arg(w->width()).arg(metrics.horizontalAdvance(caption))));
    }

    // Set_Lang re-reads every text and refills the option list with its first item selected.
    void languageChange() {
        Env env;
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        auto* options = child<QComboBox>(dlg, "CB_Update_Options");
        // A selection other than 0, so that the reset Set_Lang makes can be seen.
        options->setCurrentIndex(2);
        const QString lng = env.state.LanguageFolder + QStringLiteral("/Deutsch.lng");
        // CRLF line ends; the keys map to the title (STR1002), option 1 (STR1016), the update
        // button (STR1020) and the cancel tooltip (STR1034).
        QVERIFY(writeFile(lng, "\xEF\xBB\xBFSTR1002 = Gerät aktualisieren\r\nSTR1016 = Nur Firmware\r\n"
                               "STR1020 = Jetzt aktualisieren\r\nSTR1034 = Ohne Aktualisierung schließen\r\n"));
        env.state.catalogue.Read_Language_File(lng);
        dlg.Set_Lang();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Gerät aktualisieren"));
        QCOMPARE(child<QPushButton>(dlg, "Btn_Update")->text(), QStringLiteral("Jetzt aktualisieren"));
        QCOMPARE(child<QPushButton>(dlg, "Btn_Cancel")->toolTip(), QStringLiteral("Ohne Aktualisierung schließen"));
        // Still 3 items after the refill: the list is replaced, not appended to.
        QCOMPARE(options->count(), 3);
        QCOMPARE(options->itemText(1), QStringLiteral("Nur Firmware"));
        QCOMPARE(options->currentIndex(), 0);
    }

    void addressSplit_data() {
        QTest::addColumn<QString>("lastIp");
        QTest::addColumn<QStringList>("shown"); // the edits before were 10, 20, 30, 40
        // The rows that expect these keep the edits as they were: an unusable address leaves them
        // untouched.
        const QStringList before{"10", "20", "30", "40"};
        QTest::newRow("default") << "192.168.2.205" << QStringList{"192", "168", "2", "205"};
        // Blanks around the parts and the dots are dropped.
        QTest::newRow("blanks around parts and dots")
            << "  192 . 168 .2.  205 " << QStringList{"192", "168", "2", "205"};
        // A part is shown as written ("000" stays "000"), not normalised.
        QTest::newRow("limits") << "0.255.000.7" << QStringList{"0", "255", "000", "7"};
        QTest::newRow("three parts") << "192.168.2" << before;
        QTest::newRow("a part above 255") << "192.168.256.1" << before;
        QTest::newRow("five parts") << "1.2.3.4.5" << before;
        QTest::newRow("empty fourth part") << "1.2.3." << before;
        QTest::newRow("empty") << "" << before;
        QTest::newRow("not numbers") << "a.b.c.d" << before;
        QTest::newRow("negative") << "-1.2.3.4" << before;
        // A blank inside a part makes the whole address unusable.
        QTest::newRow("blank inside a part") << "1 9.2.3.4" << before;
    }

    // The first showing, the hide and the edits set afterwards prove that each showing reads
    // LastIpAddress anew instead of keeping what the edits hold.
    void addressSplit() {
        QFETCH(QString, lastIp);
        QFETCH(QStringList, shown);
        Env env;
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        dlg.hide();
        setAddress(dlg, QStringLiteral("10.20.30.40"));
        env.state.LastIpAddress = lastIp;
        QVERIFY(open(dlg));
        QCOMPARE(editTexts(dlg), shown);
    }

    void firstShowingWithUnusableAddress() {
        Env env;
        env.state.LastIpAddress = QStringLiteral("192.168.2");
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        // At the first showing there is nothing earlier to keep, so an unusable address leaves
        // zeros in all four edits.
        QCOMPARE(editTexts(dlg), (QStringList{"0", "0", "0", "0"}));
    }

    void showingRestoresChoicesAndFocus() {
        Env env;
        env.state.UpdateOption = 1;
        env.state.ReadBack = false;
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        QCOMPARE(child<QComboBox>(dlg, "CB_Update_Options")->currentIndex(), 1);
        QVERIFY(!child<QCheckBox>(dlg, "CB_Update_Option_Read_Back")->isChecked());
        // QTRY_COMPARE, because the focus arrives only once the window has been activated.
        QTRY_COMPARE(QApplication::focusWidget(), edit(dlg, 0));
    }

    void dotKey_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("focusAfter");
        QTest::newRow("E_IP1") << 0 << 1;
        QTest::newRow("E_IP2") << 1 << 2;
        QTest::newRow("E_IP3") << 2 << 3;
        // The period in the last edit keeps the focus where it is.
        QTest::newRow("E_IP4") << 3 << 3;
    }

    void dotKey() {
        QFETCH(int, from);
        QFETCH(int, focusAfter);
        Env env;
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        // The window has to be active for setFocus to take effect.
        QApplication::setActiveWindow(&dlg);
        edit(dlg, from)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit(dlg, from));
        const QStringList before = editTexts(dlg);
        // The period only moves the focus: no edit receives it as text.
        QTest::keyClick(edit(dlg, from), Qt::Key_Period, Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), edit(dlg, focusAfter));
        QCOMPARE(editTexts(dlg), before);
        // Everything else is typed as it comes: no filter, no length limit.
        QTest::keyClicks(edit(dlg, from), QStringLiteral("x 1234"));
        QCOMPARE(edit(dlg, from)->text(), before.at(from) + QStringLiteral("x 1234"));
    }

    void update_data() {
        QTest::addColumn<QList<EchoResult>>("echoes");
        // "exit N" installs an updater that ends with status N, "missing" installs nothing,
        // "windows" writes a small executable file that the system cannot run itself.
        QTest::addColumn<QString>("updater"); // "fake", "missing" or "windows" (no wine on the path)
        QTest::addColumn<QString>("message"); // a part of the one message expected
        QTest::addColumn<Messages::Icon>("icon");
        // remembered: the address and choices were saved to state; scriptWritten: Flashvane.xml
        // exists in the program folder.
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<bool>("scriptWritten");
        const QList<EchoResult> answers{FakeEchoClient::reply()};
        const QString fake = QStringLiteral("fake");
        QTest::newRow("device answers") << answers << fake << Done << Messages::Icon::Information << true << true;
        QTest::newRow("updater ends with 3")
            << answers << QStringLiteral("exit 3") << QStringLiteral("the updater ended with status 3")
            << Messages::Icon::Error << true << true;
        QTest::newRow("device silent") << QList<EchoResult>{FakeEchoClient::silence()} << fake
                                       << QStringLiteral("Device Not Found!") << Messages::Icon::Warning << false
                                       << false;
        QTest::newRow("unusable address")
            << QList<EchoResult>{FakeEchoClient::error(Kind::BadAddress)} << fake
            << QStringLiteral("Error!!! Check the Ip Address") << Messages::Icon::Error << false << false;
        QTest::newRow("no ICMP permission")
            << QList<EchoResult>{FakeEchoClient::error(Kind::NoPermission)} << fake
            << QStringLiteral("net.ipv4.ping_group_range") << Messages::Icon::Error << false << false;
        // The script is written and the choices remembered even when the updater file is absent:
        // these come before the start.
        QTest::newRow("updater missing") << answers << QStringLiteral("missing")
                                         << QStringLiteral("cannot be started: the file does not exist")
                                         << Messages::Icon::Error << true << true;
        // Six bytes marked executable, with PATH then pointing to a folder that has no wine.
        QTest::newRow("Windows updater without wine")
            << answers << QStringLiteral("windows") << QStringLiteral("needs Wine") << Messages::Icon::Error << true
            << true;
    }

    void update() {
        QFETCH(QList<EchoResult>, echoes);
        QFETCH(QString, updater);
        QFETCH(QString, message);
        QFETCH(Messages::Icon, icon);
        QFETCH(bool, remembered);
        QFETCH(bool, scriptWritten);
#ifdef Q_OS_WIN
        if (updater == QLatin1String("windows"))
            QSKIP("Windows starts a Windows updater itself: wine is only looked for on other systems");
#endif
        Env env;
        QVERIFY(env.ok);
        if (updater == QLatin1String("fake"))
            QVERIFY(env.fakeUpdater());
        else if (updater.startsWith(QLatin1String("exit ")))
            QVERIFY(env.fakeUpdater(StandinUpdater().exit(updater.mid(5).toInt())));
        else if (updater == QLatin1String("windows"))
            QVERIFY(writeFile(env.updater(), QByteArray("MZ\x90\0\3\0", 6), Executable));
        const QByteArray oldPath = qgetenv("PATH");
        if (updater == QLatin1String("windows"))
            qputenv("PATH", QFile::encodeName(env.record.path())); // no wine there

        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        FakeEchoClient* client = fake(dlg, echoes);
        setAddress(dlg, QStringLiteral("10.0.0.9"));
        child<QComboBox>(dlg, "CB_Update_Options")->setCurrentIndex(1);
        child<QCheckBox>(dlg, "CB_Update_Option_Read_Back")->setChecked(false);
        // The click returns only after the whole update ended; every check below depends on that.
        QTest::mouseClick(child(dlg, "Btn_Update"), Qt::LeftButton);
        qputenv("PATH", oldPath);

        QCOMPARE(client->asked.first(), QStringLiteral("10.0.0.9"));
        // Exactly one message, whatever the outcome.
        QCOMPARE(env.messages.entries().size(), 1);
        QVERIFY2(env.messages.lastText().contains(message), qPrintable(env.messages.lastText()));
        QCOMPARE(env.messages.entries().first().icon, icon);
        if (updater == QLatin1String("missing"))
            QVERIFY(env.messages.lastText().contains(QDir::toNativeSeparators(env.updater())));
        if (remembered) {
            QCOMPARE(env.state.LastIpAddress, QStringLiteral("10.0.0.9"));
            QCOMPARE(env.state.UpdateOption, 1);
            QCOMPARE(env.state.ReadBack, false);
        } else {
            QCOMPARE(env.state.LastIpAddress, QStringLiteral("192.168.2.205"));
            QCOMPARE(env.state.UpdateOption, 0);
            QCOMPARE(env.state.ReadBack, true);
        }
        QCOMPARE(QFile::exists(env.dir.filePath(QStringLiteral("Flashvane.xml"))), scriptWritten);
        // The updater runs only where it was installed and the device answered; "missing" and
        // "windows" write the script but start nothing.
        QCOMPARE(env.updaterStarted(), remembered && (updater == QLatin1String("fake") || updater.startsWith(u"exit")));
        if (env.updaterStarted()) {
            // The updater found the whole script: the firmware alone, without read back.
            const Xml::Element root = Xml::loadExistingTree(env.found()).firstNodeAsRoot();
            QCOMPARE(root.childText(u"IP_Address_Dev").value_or(QString()), QStringLiteral("10.0.0.9"));
            const QList<Xml::Element> ops = root.firstChild(u"Operations").children();
            QCOMPARE(ops.size(), 1);
            QCOMPARE(ops[0].childText(u"Ope_Read_Back").value_or(QString()), QStringLiteral("0"));
        }
        QVERIFY(dlg.isVisible()); // the dialog stays open whatever happened
        QVERIFY(!dlg.isBusy());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The bound passes with the updater still running: the user is told, the updater is left running,
    // and the dialog is usable again; a second press meanwhile is refused by the update lock.
    void boundPassesWhileTheUpdaterRuns() {
        Env env;
        // The updater sleeps 1000 ms, longer than the 200 ms wait bound set below, so the bound
        // passes first.
        QVERIFY(env.ok && env.fakeUpdater(StandinUpdater().sleep(1000)));
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        fake(dlg, {FakeEchoClient::reply()});
        dlg.hooks().waitMs = 200;
        dlg.Btn_UpdateClick();
        QCOMPARE(env.messages.entries().size(), 1);
        QCOMPARE(env.messages.entries().first().icon, Messages::Icon::Warning);
        // 200 ms are reported as 0 whole seconds.
        QVERIFY2(env.messages.lastText().startsWith(QStringLiteral("The updater is still running after 0 s.")),
                 qPrintable(env.messages.lastText()));
        QCOMPARE(child<QLabel>(dlg, "L_Status")->text(), QStringLiteral("Updater still running after 0 s"));
        QVERIFY(child(dlg, "Btn_Update")->isEnabled());

        // The updater still runs and holds Flashvane.lock in the program folder, so the second
        // press is refused before any check.
        dlg.Btn_UpdateClick();
        QCOMPARE(env.messages.entries().size(), 2);
        QVERIFY2(env.messages.lastText().startsWith(QStringLiteral("Another update is running")),
                 qPrintable(env.messages.lastText()));
        const QString lock = env.dir.filePath(QStringLiteral("Flashvane.lock"));
        // Up to 10 s for the sleeping updater to end and the lock to be released.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(lock), 10000); // released when the updater ends
    }

    // The dialog proposes the address of this configuration's last update, before the program-wide one.
    void proposesTheLastUpdatesAddress() {
        Env env;
        QVERIFY(env.ok);
        UpdateHistory::Record r;
        r.when = QDateTime::currentDateTime();
        r.address = QStringLiteral("10.4.5.6");
        r.exitStatus = 0;
        // The record is kept under the active configuration; the program-wide address set next
        // differs, so the edits show which source won.
        UpdateHistory::append(env.state.ActiveConfigPath, r);
        env.state.LastIpAddress = QStringLiteral("10.1.1.1");
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        QCOMPARE(editTexts(dlg), (QStringList{"10", "4", "5", "6"}));
        // "Other" has no update history, so the program-wide address is proposed.
        Configurations::activate(env.state, QStringLiteral("Other"));
        dlg.hide();
        QVERIFY(open(dlg));
        QCOMPARE(editTexts(dlg), (QStringList{"10", "1", "1", "1"}));
    }

    // Choices reach the next showing only through a successful check.
    void rememberedChoices() {
        Env env;
        QVERIFY(env.ok && env.fakeUpdater());
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        FakeEchoClient* client = fake(dlg, {FakeEchoClient::reply()});
        auto* options = child<QComboBox>(dlg, "CB_Update_Options");
        auto* readBack = child<QCheckBox>(dlg, "CB_Update_Option_Read_Back");
        options->setCurrentIndex(1);
        readBack->setChecked(false);
        // The reply makes the check pass, so option 1, read back off and the proposed address are
        // saved.
        dlg.Btn_UpdateClick();
        dlg.hide();
        QVERIFY(open(dlg));
        QCOMPARE(options->currentIndex(), 1);
        QVERIFY(!readBack->isChecked());

        // Clearing asked restarts the fake's index at the first entry of the new script, which it
        // reads by the number of asks so far.
        client->script = {FakeEchoClient::silence()};
        client->asked.clear();
        options->setCurrentIndex(2);
        readBack->setChecked(true);
        setAddress(dlg, QStringLiteral("10.9.9.9"));
        dlg.Btn_UpdateClick();
        dlg.hide();
        QVERIFY(open(dlg));
        QCOMPARE(options->currentIndex(), 1);
        QVERIFY(!readBack->isChecked());
        QCOMPARE(editTexts(dlg), (QStringList{"192", "168", "2", "205"}));
    }

    // A script that cannot be written (nor the lock beside it): the general error naming the program
    // folder, and no updater on a stale script.
    void readOnlyProgramFolder() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps no write permission on a folder: its read-only mark does not stop a new file");
#endif
        Env env;
        QVERIFY(env.ok && env.fakeUpdater());
        // A script left from before; the dialog must neither start the updater on it nor change
        // it.
        QVERIFY(writeFile(env.dir.filePath(QStringLiteral("Flashvane.xml")), "<old/>"));
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        fake(dlg, {FakeEchoClient::reply()});
        // Read and execute only: no new file, nor the lock, may be made in the program folder.
        QVERIFY(QFile::setPermissions(env.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        {
            // Dropping CAP_DAC_OVERRIDE makes the folder's rights hold even for root; the scope
            // ends right after the click.
            SystemTest::DropCapability noOverride(CAP_DAC_OVERRIDE);
            QVERIFY(noOverride.active());
            dlg.Btn_UpdateClick();
        }
        // Write rights back, so the temporary folder can be deleted.
        QFile::setPermissions(env.dir.path(), Executable);
        QCOMPARE(env.messages.entries().size(), 1);
        QCOMPARE(env.messages.entries().first().icon, Messages::Icon::Error);
        // The message names the program folder with its trailing separator.
        QVERIFY2(env.messages.lastText().contains(QDir::toNativeSeparators(env.dir.path() + QLatin1Char('/'))),
                 qPrintable(env.messages.lastText()));
        QVERIFY(!env.updaterStarted());
        QCOMPARE(readAll(env.dir.filePath(QStringLiteral("Flashvane.xml"))), QByteArray("<old/>"));
    }

    // The real echo client against 127.0.0.1 and the updater stand-in: the whole hand-off.
    void loopbackEndToEnd() {
        Env env;
        QVERIFY(env.ok && env.fakeUpdater());
        // The real client is tried first; without an ICMP socket the test skips instead of
        // failing.
        if (IcmpEchoClient().echo(QStringLiteral("127.0.0.1")).kind == Kind::NoPermission)
            QSKIP("no ICMP socket may be opened here");
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        setAddress(dlg, QStringLiteral("127.0.0.1"));
        QTest::mouseClick(child(dlg, "Btn_Update"), Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{Done});
        QCOMPARE(dlg.ping_res(), int(ReachabilityCheck::Answered));
        QVERIFY(env.updaterStarted());
        QStringList files;
        const Xml::Element root = Xml::loadExistingTree(env.found()).firstNodeAsRoot();
        for (const Xml::Element& op : root.firstChild(u"Operations").children())
            files << op.childText(u"Ope_FileName").value_or(QString());
        const QString bin = QDir::toNativeSeparators(env.state.ActiveConfigPath + QStringLiteral("/bin/"));
        // The firmware comes first, then the two images, each as a native path.
        QCOMPARE(files, (QStringList{QDir::toNativeSeparators(env.state.MasterFolder + QStringLiteral("/SimKV210.sim")),
                                     bin + QStringLiteral("bank1.bin"), bin + QStringLiteral("bank2.bin")}));
        QCOMPARE(env.state.LastIpAddress, QStringLiteral("127.0.0.1"));
    }

    // During the check and the updater's run the window paints, shows the wait cursor and drops every
    // click, key and close request.
    void busyWhileCheckingAndWaiting() {
        Env env;
        // The updater sleeps 1500 ms, so the 200 ms timer gets several looks while the dialog
        // waits.
        QVERIFY(env.ok && env.fakeUpdater(StandinUpdater().sleep(1500)));
        TFBoot dlg(env.state);
        QVERIFY(open(dlg));
        PaintCounter painted;
        dlg.installEventFilter(&painted);
        FakeEchoClient* client = fake(dlg, {FakeEchoClient::reply()});

        struct Seen {
            bool busy = false;
            Qt::CursorShape cursor = Qt::ArrowCursor;
            int paints = 0;
            bool stayedOpen = false;
            bool anyControlEnabled = true;
            QString status;
        };
        // Each look records the dialog's state, then tries all three ways out, and asks for a
        // repaint for the next look to count.
        auto look = [&] {
            Seen s;
            s.busy = dlg.isBusy();
            s.status = child<QLabel>(dlg, "L_Status")->text();
            s.anyControlEnabled = false;
            for (const char* name :
                 {"E_IP1", "E_IP4", "CB_Update_Options", "CB_Update_Option_Read_Back", "Btn_Cancel", "Btn_Update"})
                s.anyControlEnabled = s.anyControlEnabled || child(dlg, QLatin1String(name))->isEnabled();
            if (const QCursor* c = QGuiApplication::overrideCursor())
                s.cursor = c->shape();
            s.paints = painted.paints;
            // Try to leave: the cancel button, Escape, the close box.
            QTest::mouseClick(child(dlg, "Btn_Cancel"), Qt::LeftButton);
            QTest::keyClick(&dlg, Qt::Key_Escape);
            dlg.close();
            s.stayedOpen = dlg.isVisible();
            dlg.update();
            return s;
        };
        QList<Seen> duringCheck;
        // onEcho runs inside every echo, so each attempt of the check gives one look; the two
        // replies that end it give two.
        client->onEcho = [&] { duringCheck << look(); };
        QList<Seen> duringWait;
        QTimer during;
        during.setInterval(200);
        // The timer looks only once Flashvane.xml exists, so its looks all fall in the wait for
        // the updater, not in the check.
        connect(&during, &QTimer::timeout, &dlg, [&] {
            if (QFile::exists(env.dir.filePath(QStringLiteral("Flashvane.xml"))))
                duringWait << look();
        });
        during.start();

        dlg.Btn_UpdateClick();
        during.stop();

        QVERIFY(env.updaterStarted());
        QCOMPARE(duringCheck.size(), 2);
        QVERIFY2(duringWait.size() >= 2, "the window processed no events while the updater ran");
        for (const QList<Seen>& phase : {duringCheck, duringWait}) {
            for (const Seen& s : phase) {
                QVERIFY(s.busy);
                QCOMPARE(s.cursor, Qt::WaitCursor);
                QVERIFY(s.stayedOpen);
                QVERIFY(!s.anyControlEnabled);
            }
        }
        // What it is doing, and for how long.
        QCOMPARE(duringCheck.first().status, QStringLiteral("Checking the device..."));
        QVERIFY2(duringWait.first().status.startsWith(QStringLiteral("Updater running: ")),
                 qPrintable(duringWait.first().status));
        // The updater sleeps 1500 ms, so the last status during the wait shows 1 whole second.
        QCOMPARE(duringWait.last().status, QStringLiteral("Updater running: 1 s"));
        QCOMPARE(child<QLabel>(dlg, "L_Status")->text(), QStringLiteral("Update done (2 s)"));
        QVERIFY(child(dlg, "Btn_Update")->isEnabled() && child(dlg, "Btn_Cancel")->isEnabled());
        // Each look asked for a repaint; the next one found it done.
        QVERIFY(duringCheck[1].paints > duringCheck[0].paints);
        QVERIFY(duringWait.last().paints > duringWait.first().paints);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.isBusy());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(env.messages.texts(), QStringList{Done});
    }
    // From the main window: "Update Device UDP" writes the images and opens the dialog; the updater
    // stand-in is started on a complete script naming both; closing the program keeps the address.
    void fromMainWindow() {
        QTemporaryDir program;
        QTemporaryDir record;
        MessageRecorder messages;
        const QString config = program.filePath(QStringLiteral("PROJECTS/Plant"));
        QVERIFY(QDir().mkpath(config));
        // The settings name Plant as the last project, so the main window opens with that
        // configuration active.
        QVERIFY(writeFile(program.filePath(QStringLiteral("Tessaro.xml")),
                          "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>"));
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("MASTER"))));
        QVERIFY(writeFile(program.filePath(QStringLiteral("MASTER/SimKV210.sim")), "firmware"));
        const QString found = record.filePath(QStringLiteral("found.xml"));
        QVERIFY(StandinUpdater().copyScript(found).installIn(program.path()));
        if (IcmpEchoClient().echo(QStringLiteral("127.0.0.1")).kind == Kind::NoPermission)
            QSKIP("no ICMP socket may be opened here");

        auto w = std::make_unique<TFTessaroFirmWare>(program.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The configuration goes through the three editors, each confirmed with OK.
        for (const char* step : {"Btn_Prm_Gen", "Btn_LoRaWAN_Access", "Btn_OPC_UA_Server_Access"}) {
            // Each editor opens as a modal dialog; clickAndDrive runs the lambda inside it, and OK
            // saves that editor's file.
            TestSupport::clickAndDrive(w.get(), step, [](QDialog& d) {
                if (auto* poll = d.findChild<QLineEdit*>(QStringLiteral("E_NTP_Poll_Time")))
                    poll->setText(QStringLiteral("3600")); // the one value without a usable default
                QTest::mouseClick(child(d, "Btn_OK"), Qt::LeftButton);
            });
        }
        for (const char* file : {"ParGen.xml", "LoRaWAN_SetAccess.xml", "OPC_UA_Server.xml"})
            QVERIFY2(QFile::exists(config + QLatin1Char('/') + QLatin1String(file)), file);
        // The messages of the editors are dropped, so only the update's are counted.
        messages.clear();

        TFBoot* boot = nullptr;
        int formType = -1;
        bool stayedOpen = false;
        TestSupport::clickAndDrive(w.get(), "Btn_CreateBin", [&](QDialog& d) {
            boot = qobject_cast<TFBoot*>(&d);
            if (!boot)
                return;
            formType = boot->Form_Type;
            setAddress(*boot, QStringLiteral("127.0.0.1"));
            QTest::mouseClick(child(*boot, "Btn_Update"), Qt::LeftButton);
            stayedOpen = boot->isVisible(); // still open after the updater ended
            // Closing the dialog lets clickAndDrive return to the test.
            boot->reject();
        });
        QVERIFY(boot);
        QVERIFY(stayedOpen);
        QCOMPARE(messages.texts(), QStringList{Done});
        messages.clear();
        QCOMPARE(formType, 1);
        QVERIFY(QFile::exists(config + QStringLiteral("/bin/bank1.bin")));
        QVERIFY(QFile::exists(config + QStringLiteral("/bin/bank2.bin")));

        QStringList files;
        const Xml::Element root = Xml::loadExistingTree(found).firstNodeAsRoot();
        QCOMPARE(root.childText(u"IP_Address_Dev").value_or(QString()), QStringLiteral("127.0.0.1"));
        for (const Xml::Element& op : root.firstChild(u"Operations").children())
            files << op.childText(u"Ope_FileName").value_or(QString());
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[1], QDir::toNativeSeparators(config + QStringLiteral("/bin/bank1.bin")));
        QCOMPARE(files[2], QDir::toNativeSeparators(config + QStringLiteral("/bin/bank2.bin")));

        // Form_Type is set again before the next showing, and the updater now missing is reported.
        boot->Form_Type = 0;
        // Without the updater, the next update has to report that it cannot be started, naming its
        // path.
        QFile::remove(program.filePath(QStringLiteral("Flashvane.exe")));
        TestSupport::clickAndDrive(w.get(), "Btn_CreateBin", [&](QDialog& d) {
            formType = static_cast<TFBoot&>(d).Form_Type;
            QTest::mouseClick(child(d, "Btn_Update"), Qt::LeftButton);
            d.reject();
        });
        QCOMPARE(formType, 1);
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("cannot be started")) &&
                     messages.lastText().contains(QDir::toNativeSeparators(program.filePath("Flashvane.exe"))),
                 qPrintable(messages.lastText()));

        // Closing the main window writes its settings, among them the last address.
        w->close();
        const Xml::Element settings =
            Xml::loadExistingTree(program.filePath(QStringLiteral("Tessaro.xml"))).firstNodeAsRoot();
        QCOMPARE(settings.pathText(u"lastipadd", u"ipaddress").value_or(QString()), QStringLiteral("127.0.0.1"));
    }

    // The main window's language change reaches the dialog once it exists.
    void languageChangeFromMainWindow() {
        QTemporaryDir program;
        MessageRecorder messages;
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("PROJECTS/Plant"))));
        QVERIFY(writeFile(program.filePath(QStringLiteral("Tessaro.xml")),
                          "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>"));
        auto w = std::make_unique<TFTessaroFirmWare>(program.path());
        // The first click creates the dialog and the window keeps it as a child, so findChild
        // finds it after it closed.
        TestSupport::clickAndDrive(w.get(), "Btn_CreateBin", [](QDialog& d) { d.reject(); });
        auto* boot = w->findChild<TFBoot*>();
        QVERIFY(boot);
        QVERIFY(writeFile(program.filePath(QStringLiteral("LANGUAGE/Deutsch.lng")), "STR1020 = Aktualisieren\r\n"));
        w->state().LanguageName = QStringLiteral("Deutsch");
        w->state().catalogue.Load_Language(w->state().LanguageFolder, w->state().LanguageName);
        // The new text reaches the dialog, which is not shown, only through the main window's
        // Change_Language.
        w->Change_Language();
        QCOMPARE(child<QPushButton>(*boot, "Btn_Update")->text(), QStringLiteral("Aktualisieren"));
    }
};

// QTEST_MAIN makes a QApplication, which the dialogs and windows need.
QTEST_MAIN(TestTFBoot)
#include "tst_tfboot.moc"
