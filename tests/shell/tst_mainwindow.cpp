// SPDX-License-Identifier: MIT
#include "app/Configurations.h"
#include "app/Product.h"
#include "common/MessageService.h"
#include "options/VersionCheck.h"
#include "rules/RuleGrid.h"
#include "rules/RuleTable.h"
#include "rules/TFOPC_UA_Server_Access.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFTessaroFirmWare.h"
#include "support/GuiSupport.h"
#include "support/HttpTestServer.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace TestSupport;

namespace {

// Expected status and message texts, compared character for character; Text9 keeps its trailing
// blank, so a label that trimmed its text would fail every check that uses it.
const QString Text9 = QStringLiteral("None Configuration Opened ");
const QString Text10 = QStringLiteral("Use Step1 to open or create new configuration");
const QString Text11 = QStringLiteral("Opened Configuration of the Converter : ");
const QString Text18 = QStringLiteral("Error! Project not Valid");
const QString Text1242 =
    QStringLiteral("Warning!! Max Payload Size not Set Up. Set it in \"Set Communication\" section");

// Builds a settings body with the remembered configuration name and the two flags pasted in
// unescaped; the IP address, English and the other two flags are fixed. Example: settings("Plant",
// "1", "1") remembers Plant with internet and update both on, the only pair that starts the update
// timer. A name holding '<' or '&' would give malformed XML, so the data rows below avoid them.
QByteArray settings(const QByteArray& project, const QByteArray& internet = "0", const QByteArray& update = "0") {
    return "<Conf_Settings><lastproj><projectname>" + project +
           "</projectname></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
           "<lastlang><language>English</language></lastlang><lastinternet><enable_internet>" +
           internet + "</enable_internet><enable_update>" + update +
           "</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
           "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";
}

// Finds a label below w by object name and returns its text; the callers rely on child<QLabel>
// finding that label.
QString labelText(const QWidget* w, const char* name) {
    return child<QLabel>(w, name)->text();
}

} // namespace

// Each test slot starts a main window on a fresh temporary program folder. It then checks the
// window through widget object names, the state() fields, the files written below the folder and
// the recorded message boxes. init and cleanup run around every slot and every data row, so no
// folder, file or message carries over from one case to the next.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> m_dir;
    // Collects the message boxes the window shows; tests read their texts and icons, clear them
    // between phases, and preset the next yes/no answer.
    std::unique_ptr<MessageRecorder> m_messages;

    // Absolute path below the temporary program folder, in the same form the window stores in
    // ActiveConfigPath and the derived file paths.
    QString path(const QString& relative) const { return m_dir->path(relative); }

    // Creates the window on the temporary folder, shows it and waits until it is exposed.
    // Visibility, geometry and mouse-click checks need an exposed window, so a failed wait is
    // logged, though the test still runs on. The caller owns the window, and releasing the pointer
    // destroys it.
    std::unique_ptr<TFTessaroFirmWare> start() {
        auto w = std::make_unique<TFTessaroFirmWare>(m_dir->path());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("main window not exposed");
        return w;
    }

    // A program folder whose settings name `configuration`, and that configuration's folder.
    void prepare(const QByteArray& configuration) {
        // QVERIFY in a helper returns only from the helper; the failure is recorded and the
        // calling slot goes on. The bin sub-folder matches what the New dialog creates (see
        // newConfiguration).
        QVERIFY(
            m_dir->makeDir(QStringLiteral("PROJECTS/") + QString::fromUtf8(configuration) + QStringLiteral("/bin")));
        QVERIFY(m_dir->write(QStringLiteral("Tessaro.xml"), settings(configuration)));
    }

private Q_SLOTS:
    void init() {
        // A new temporary folder and recorder for each slot and data row, so one case's files and
        // messages never reach the next.
        m_dir = std::make_unique<TempFolder>();
        m_messages = std::make_unique<MessageRecorder>();
    }

    void cleanup() {
        // Torn down in the reverse order of creation: the recorder goes first, then the folder.
        m_messages.reset();
        m_dir.reset();
    }

    // With no settings file, the window creates MASTER, PROJECTS and LANGUAGE and starts in
    // English with no configuration and no update timer. On close it writes a settings file equal,
    // byte for byte, to the first-run fixture. No message box may appear at any point.
    void firstStartInEmptyFolder() {
        auto w = start();
        for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY2(QFileInfo(path(QLatin1String(folder))).isDir(), folder);
        QCOMPARE(labelText(w.get(), "L_Name_Conf"), Text9);
        QCOMPARE(labelText(w.get(), "L_Name_Conf_L2"), Text10);
        QCOMPARE(w->state().LanguageName, QStringLiteral("English"));
        QCOMPARE(w->state().ActiveConfigPath, QString());
        QVERIFY(!child<QTimer>(w.get(), "Timer_Update")->isActive());
        QCOMPARE(w->windowTitle(), Product::WindowCaption);
        QCOMPARE(labelText(w.get(), "L_SW_Code"), QStringLiteral("SWKV210"));
        QCOMPARE(labelText(w.get(), "L_SW_Desc"), QStringLiteral("OPC UA Server / LoRaWAN - Converter"));
        QVERIFY(!child(w.get(), "LL_Update")->isVisible());

        // The settings are written on close, and the comparison that follows assumes the write is
        // finished when close() returns.
        w->close();
        QCOMPARE(m_dir->read(QStringLiteral("Tessaro.xml")),
                 readFile(QStringLiteral(TESSARO_FIXTURES "/app/Tessaro_first_run.xml")));
        QCOMPARE(m_messages->texts(), QStringList());
    }

    // The update timer starts only when both flags read exactly "1"; any other text, such as
    // "true", counts as off. EnableInternet follows the same exact comparison.
    void updateTimerRule_data() {
        QTest::addColumn<QByteArray>("internet");
        QTest::addColumn<QByteArray>("update");
        QTest::addColumn<bool>("active");
        QTest::newRow("internet only") << QByteArray("1") << QByteArray("0") << false;
        QTest::newRow("update only") << QByteArray("0") << QByteArray("1") << false;
        QTest::newRow("both") << QByteArray("1") << QByteArray("1") << true;
        QTest::newRow("true is not 1") << QByteArray("true") << QByteArray("1") << false;
    }

    void updateTimerRule() {
        QFETCH(QByteArray, internet);
        QFETCH(QByteArray, update);
        QFETCH(bool, active);
        QVERIFY(m_dir->write(QStringLiteral("Tessaro.xml"), settings("", internet, update)));
        auto w = start();
        auto* timer = child<QTimer>(w.get(), "Timer_Update");
        // Checked at once after start, so the timer rule is applied while the window is being
        // built, not on a later event.
        QCOMPARE(timer->isActive(), active);
        QCOMPARE(w->state().EnableInternet, internet == "1");
        // The first tick comes one minute after start (60000 ms); versionNotice shows later ticks
        // use 7200000 ms.
        if (active)
            QCOMPARE(timer->interval(), 60000);
    }

    // The timer's tick asks the version service (here a local server) and shows or hides the notice.
    void versionNotice() {
        HttpTestServer server;
        // Gathers the URLs the window asks to open, so clicking the notice can be checked without
        // a browser.
        LinkCatcher catcher;
        QVERIFY(m_dir->write(QStringLiteral("Tessaro.xml"), settings("", "1", "1")));
        auto w = start();
        // Redirected to the local server before any tick, so every request below reaches the
        // answers set by server.answer.
        w->versionCheck().setServer(QStringLiteral("127.0.0.1"), server.serverPort());
        auto* timer = child<QTimer>(w.get(), "Timer_Update");
        auto* notice = child<QLabel>(w.get(), "LL_Update");
        // finished is emitted after every tick, the 404 included, because each loop pass waits for
        // it; the spy replaces fixed sleeps.
        QSignalSpy checked(&w->versionCheck(), &VersionCheck::finished);

        // Each row is the raw HTTP reply for one tick and whether the notice is visible
        // afterwards. 1.002 shows it, then 1.001 hides it again, so visibility is worked out anew
        // on each answer. A 404 whose body names a high version also hides it, so the status code
        // counts, not just the body.
        const struct {
            QByteArray response;
            bool shown;
        } ticks[] = {
            {HttpTestServer::ok("VER. 1.002"), true},
            {HttpTestServer::ok("VER. 1.001"), false},
            {QByteArray("HTTP/1.0 404 Not Found\r\n\r\nVER. 9.999"), false},
            {HttpTestServer::ok("VER. 2.017"), true},
        };
        for (const auto& tick : ticks) {
            server.answer(tick.response);
            // Emptied before each tick, so the wait below counts only this tick's finished signal.
            checked.clear();
            w->Timer_UpdateTimer();
            QVERIFY(!timer->isActive()); // no second tick while the request runs
            // The wait allows three times the check's own time limit, so a slow answer still
            // arrives before the test gives up.
            QVERIFY(checked.wait(3 * VersionCheck::TimeLimitMs));
            QCOMPARE(notice->isVisible(), tick.shown);
            // After every answer, success or failure, the timer runs again on the two-hour
            // interval.
            QVERIFY(timer->isActive());
            QCOMPARE(timer->interval(), 7200000);
        }
        // The notice's position is fixed; the click at x = 4, half its height, lands inside its
        // text and must open the download page.
        QCOMPARE(notice->geometry(), QRect(208, 19, 294, 17));
        QTest::mouseClick(notice, Qt::LeftButton, {}, QPoint(4, notice->height() / 2));
        QCOMPARE(catcher.urls, QList<QUrl>{Product::downloadPageUrl()});

        // Switching the check off stops the ticks; the notice shown stays. A tick already due asks nothing.
        w->state().EnableUpdate = false;
        // Changing the state flag alone does nothing; the timer stops only once the rule is
        // applied again.
        w->applyUpdateTimerRule();
        QVERIFY(!timer->isActive());
        checked.clear();
        // Calling the slot by hand acts as a tick already queued when the check was switched off.
        // It must start no request and emit nothing within 100 ms, and it must not restart the
        // timer.
        w->Timer_UpdateTimer();
        QVERIFY(!w->versionCheck().isRunning());
        QVERIFY(!checked.wait(100));
        QVERIFY(!timer->isActive());
        QVERIFY(notice->isVisible());
    }

    // A remembered name whose folder is gone is kept in the state without a path. The step buttons
    // refuse with Text18 as an error box, and on close the name is written back unchanged.
    void rememberedConfigurationDeleted() {
        QVERIFY(m_dir->write(QStringLiteral("Tessaro.xml"), settings("Gone")));
        auto w = start();
        QCOMPARE(w->state().ActiveConfigPath, QString());
        QCOMPARE(w->state().ActiveConfigName, QStringLiteral("Gone"));
        QCOMPARE(labelText(w.get(), "L_Name_Conf"), Text9);
        QCOMPARE(labelText(w.get(), "L_Name_Conf_L2"), Text10);

        click(w.get(), "Btn_Prm_Gen");
        QCOMPARE(m_messages->texts(), QStringList{Text18});
        QCOMPARE(m_messages->entries().first().icon, Messages::Icon::Error);

        w->close();
        QVERIFY(m_dir->read(QStringLiteral("Tessaro.xml")).contains("<projectname>Gone</projectname>"));
    }

    // Only a plain name whose folder lies directly in PROJECTS is restored. Each other row creates
    // the folder the name would point to: PROJECTS for the empty name and ".", MASTER through
    // "../", and a nested A/bin. Each is still refused, so refusal comes from the name's form, not
    // from whether the folder exists.
    void rememberedConfigurationRestored_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("folder"); // created below the program folder
        QTest::addColumn<bool>("active");
        QTest::newRow("folder present") << QByteArray("Plant 7") << QStringLiteral("PROJECTS/Plant 7") << true;
        QTest::newRow("empty name") << QByteArray("") << QStringLiteral("PROJECTS") << false;
        QTest::newRow("outside PROJECTS") << QByteArray("../MASTER") << QStringLiteral("MASTER") << false;
        QTest::newRow("nested") << QByteArray("A/bin") << QStringLiteral("PROJECTS/A/bin") << false;
        QTest::newRow("PROJECTS itself") << QByteArray(".") << QStringLiteral("PROJECTS") << false;
    }

    void rememberedConfigurationRestored() {
        QFETCH(QByteArray, name);
        QFETCH(QString, folder);
        QFETCH(bool, active);
        QVERIFY(m_dir->makeDir(folder));
        QVERIFY(m_dir->write(QStringLiteral("Tessaro.xml"), settings(name)));
        auto w = start();
        // ActiveConfigName keeps the remembered text as read in every row, refused ones included.
        QCOMPARE(w->state().ActiveConfigName, QString::fromUtf8(name));
        if (active) {
            QCOMPARE(w->state().ActiveConfigPath, path(folder));
            // The derived file paths are built from ActiveConfigPath, and they are empty while no
            // path is set.
            QCOMPARE(w->state().ParGenFile(), path(folder + QStringLiteral("/ParGen.xml")));
            QCOMPARE(labelText(w.get(), "L_Name_Conf"), Text11);
            QCOMPARE(labelText(w.get(), "L_Name_Conf_L2"), QString::fromUtf8(name));
        } else {
            QCOMPARE(w->state().ActiveConfigPath, QString());
            QCOMPARE(w->state().ParGenFile(), QString());
            QCOMPARE(labelText(w.get(), "L_Name_Conf"), Text9);
            // Any step button shows whether a configuration is active; step 5 refuses with the
            // same Text18 as step 2.
            click(w.get(), "Btn_CreateBin");
            QCOMPARE(m_messages->texts(), QStringList{Text18});
            // The name stays remembered as it was.
            w->close();
            QVERIFY(m_dir->read(QStringLiteral("Tessaro.xml"))
                        .contains(QByteArray("<projectname>" + name + "</projectname>")));
        }
    }

    void stepButtons_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("opens");        // objectName of the dialog; empty: the step does nothing yet
        QTest::addColumn<QStringList>("messages"); // shown on the way, in a new configuration
        const QStringList none;
        // In a new configuration only step 3 shows a message, Text1242, because its ParGen.xml has
        // no payload size yet. setLoRaWANAccessEditsRules writes one and gets no message. All four
        // rows name a dialog, so the empty-name branch below is not reached by them.
        QTest::newRow("step 2") << QByteArray("Btn_Prm_Gen") << QStringLiteral("TFParGen") << none;
        QTest::newRow("step 3") << QByteArray("Btn_LoRaWAN_Access") << QStringLiteral("TFLoRa_Set_Access")
                                << QStringList{Text1242};
        QTest::newRow("step 4") << QByteArray("Btn_OPC_UA_Server_Access") << QStringLiteral("TFOPC_UA_Server_Access")
                                << none;
        QTest::newRow("step 5") << QByteArray("Btn_CreateBin") << QStringLiteral("FBoot") << none;
    }

    // Steps 2 to 5 are refused while no configuration is active; with one, each runs its own step.
    void stepButtons() {
        QFETCH(QByteArray, button);
        QFETCH(QString, opens);
        QFETCH(QStringList, messages);
        auto w = start();

        click(w.get(), button.constData());
        // The refusal comes before any dialog is built: no QDialog child exists afterwards.
        QCOMPARE(m_messages->texts(), QStringList{Text18});
        QCOMPARE(w->findChildren<QDialog*>(), QList<QDialog*>());

        QVERIFY(m_dir->makeDir(QStringLiteral("PROJECTS/A")));
        // The folder is made first, so the name activated directly in the state points to a real
        // folder, just as after the Open dialog.
        Configurations::activate(w->state(), QStringLiteral("A"));
        // Drops the refusal from the first click, so only the messages from the second click are
        // compared with the row.
        m_messages->clear();
        if (opens.isEmpty()) {
            click(w.get(), button.constData());
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
        } else {
            // The lambda gets the dialog the click opened; rejecting it closes it without saving,
            // so each row leaves the configuration untouched.
            clickAndDrive(w.get(), button.constData(), [&](QDialog& d) {
                QCOMPARE(d.objectName(), opens);
                d.reject();
            });
        }
        QCOMPARE(m_messages->texts(), messages);
    }

    // Step 2 end to end: the communication editor opens on the active configuration's ParGen.xml.
    void setCommunicationEditsParGen() {
        // Step 2 on a fresh configuration: OK with an empty poll time fails the check, shows the
        // range message and leaves the dialog open. After typing 3600, OK saves to ParGen.xml.
        prepare("Plant");
        auto w = start();
        const QString parGen = QStringLiteral("PROJECTS/Plant/ParGen.xml");

        clickAndDrive(w.get(), "Btn_Prm_Gen", [&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("TFParGen"));
            click(&d, "Btn_OK");
            QCOMPARE(m_messages->lastText(),
                     QStringLiteral("Error NTP!! Poll Time must be between 0 and 10000000 seconds"));
            QVERIFY(d.isVisible());
            // 3600 lies within the 0..10000000 second range named in the message, so the second OK
            // is accepted.
            QTest::keyClicks(child(&d, "E_NTP_Poll_Time"), QStringLiteral("3600"));
            click(&d, "Btn_OK");
        });
        QVERIFY(m_dir->read(parGen).contains("<NTP_Poll_Time>3600</NTP_Poll_Time>"));

        // Reopening shows the saved 3600, not an empty field.
        clickAndDrive(w.get(), "Btn_Prm_Gen", [&](QDialog& d) {
            QCOMPARE(child<QLineEdit>(&d, "E_NTP_Poll_Time")->text(), QStringLiteral("3600"));
            d.reject();
        });

        // A broken file: the general error names it, the editor stays closed, the file is untouched.
        QVERIFY(m_dir->write(parGen, "<Par_Gen><oops></Par_Gen>"));
        m_messages->clear();
        click(w.get(), "Btn_Prm_Gen");
        // Exactly one message, and it names ParGen.xml, so the user can tell which file failed.
        QCOMPARE(m_messages->entries().size(), 1);
        QVERIFY2(m_messages->lastText().contains(QStringLiteral("ParGen.xml")), qPrintable(m_messages->lastText()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The broken file is neither rewritten nor repaired by the failed open.
        QCOMPARE(m_dir->read(parGen), QByteArray("<Par_Gen><oops></Par_Gen>"));
    }

    // Step 3 end to end: the rules editor reads ParGen.xml and writes LoRaWAN_SetAccess.xml.
    void setLoRaWANAccessEditsRules() {
        // ParGen.xml gives a payload size, so step 3 shows no Text1242, and it sets the FPort mode
        // on which the grid's row count and FPort column depend.
        prepare("Plant");
        QVERIFY(m_dir->write(
            QStringLiteral("PROJECTS/Plant/ParGen.xml"),
            "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size><LoRa_FPort>Variable</LoRa_FPort></Par_Gen>"));
        auto w = start();
        const QString rulesFile = QStringLiteral("PROJECTS/Plant/LoRaWAN_SetAccess.xml");

        clickAndDrive(w.get(), "Btn_LoRaWAN_Access", [&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("TFLoRa_Set_Access"));
            // The grid is reached by object name and driven through its table, not by typing into
            // cells.
            auto* grid = child<RuleGrid>(&d, "ACG_LoRa_Uplink");
            QCOMPARE(grid->table()->rowCount(), 223); // the variable FPort mode
            QVERIFY(!grid->isColumnHidden(8));
            // Row 1's columns 2, 3 and 8 end up in the file as StartByte, NumByte and FPort.
            // Enable is written as "Y", and the untouched attributes are written empty.
            grid->table()->setCellText(1, 2, QStringLiteral("10"));
            grid->table()->setCellText(1, 3, QStringLiteral("49"));
            grid->table()->setCellText(1, 8, QStringLiteral("7"));
            click(&d, "Btn_OK");
        });
        // No message: these values pass the editor's checks on OK.
        QCOMPARE(m_messages->texts(), QStringList());
        QVERIFY(m_dir->read(rulesFile).contains(
            "<LoRaWAN_Uplink><row Enable=\"Y\" StartByte=\"10\" NumByte=\"49\" OnChange=\"\" OnCMD=\"\" "
            "OnTimer=\"\" Time=\"\" FPort=\"7\" Mnemonic=\"\"/></LoRaWAN_Uplink>"));

        // A broken file: the general error names it, the editor stays closed, the file is untouched.
        QVERIFY(m_dir->write(rulesFile, "<LoRaWAN_Set_Access><oops></LoRaWAN_Set_Access>"));
        click(w.get(), "Btn_LoRaWAN_Access");
        QCOMPARE(m_messages->entries().size(), 1);
        QVERIFY2(m_messages->lastText().contains(QStringLiteral("LoRaWAN_SetAccess.xml")),
                 qPrintable(m_messages->lastText()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(m_dir->read(rulesFile), QByteArray("<LoRaWAN_Set_Access><oops></LoRaWAN_Set_Access>"));
    }

    // The About dialog opens without a configuration, LbButton1 closes it, and no message appears.
    void infoWithoutConfiguration() {
        auto w = start();
        clickAndDrive(w.get(), "Btn_Info", [](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("FAbout"));
            click(&d, "LbButton1");
        });
        QCOMPARE(m_messages->texts(), QStringList());
    }

    void optionsWithoutConfiguration_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    // Options work without a configuration. Both check boxes are turned on, then the row decides
    // between OK and Cancel.
    void optionsWithoutConfiguration() {
        QFETCH(bool, confirmed);
        auto w = start();
        clickAndDrive(w.get(), "Btn_Opz", [&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("FSoftOptions"));
            child<QCheckBox>(&d, "CB_En_Con")->setChecked(true);
            child<QCheckBox>(&d, "CB_Update")->setChecked(true);
            click(&d, confirmed ? "Btn_OK" : "Btn_Cancel");
        });
        QCOMPARE(m_messages->texts(), QStringList());
        // OK stores the settings at once and applies the timer rule; Cancel does neither.
        QCOMPARE(w->state().EnableInternet && w->state().EnableUpdate, confirmed);
        // The fresh folder had no settings file, so its presence after OK proves the settings are
        // saved at once, not only on close.
        QCOMPARE(m_dir->exists(QStringLiteral("Tessaro.xml")), confirmed);
        // With both options on, OK starts the timer at the same one-minute interval the start-up
        // rule uses.
        QCOMPARE(child<QTimer>(w.get(), "Timer_Update")->isActive(), confirmed);
        if (confirmed)
            QCOMPARE(child<QTimer>(w.get(), "Timer_Update")->interval(), 60000);
    }

    // A language picked in the options shows in every window at once; only OK makes it the stored one.
    void languageSwitch_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    // The catalogue holds one "KEY = text" line per entry with CRLF line ends; only the keys these
    // checks read are given.
    void languageSwitch() {
        QFETCH(bool, confirmed);
        QVERIFY(
            m_dir->write(QStringLiteral("LANGUAGE/Deutsch.lng"),
                         "STR0015 = Neue Konfiguration\r\nSTR0100 = Neue\r\nSTR0200 = Offnen\r\nSTR0312 = Gut\r\n"));
        // An empty remembered name, so the window starts in English with no configuration.
        QVERIFY(m_dir->write(QStringLiteral("Tessaro.xml"), settings("")));
        auto w = start();
        const auto newButton = [&] { return child<QPushButton>(w.get(), "Btn_New")->text(); };
        // The New dialog exists before the switch, the Open dialog only after it.
        clickAndDrive(w.get(), "Btn_New", [](QDialog& d) { click(&d, "Btn_Cancel"); });

        clickAndDrive(w.get(), "Btn_Opz", [&](QDialog& d) {
            // The first pick is answered No and the language stays English. The second is answered
            // Yes, and the main window, the New dialog built earlier and the options dialog itself
            // all change at once.
            m_messages->setNextAnswer(false);
            click(&d, "L_L1");
            QCOMPARE(newButton(), QStringLiteral("New Configuration"));

            m_messages->setNextAnswer(true);
            click(&d, "L_L1");
            QCOMPARE(newButton(), QStringLiteral("Neue Konfiguration"));
            QCOMPARE(child<QDialog>(w.get(), "FNew_Project")->windowTitle(), QStringLiteral("Neue"));
            QCOMPARE(child<QPushButton>(&d, "Btn_OK")->text(), QStringLiteral("Gut"));
            // The language is already switched on screen; OK or Cancel decides only whether it is
            // stored.
            click(&d, confirmed ? "Btn_OK" : "Btn_Cancel");
        });
        // The same question is asked once per pick, the refused one included, so two identical
        // entries appear.
        QCOMPARE(m_messages->texts(),
                 QStringList(2, QStringLiteral("Do you want to change the Language from English to Deutsch?")));
        // The Open dialog is built only now, after the switch, so it takes the German texts when
        // it is created.
        clickAndDrive(w.get(), "Btn_Open", [](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Offnen"));
            click(&d, "Btn_Cancel");
        });
        QCOMPARE(newButton(), QStringLiteral("Neue Konfiguration")); // for the rest of this run either way
        QCOMPARE(w->state().LanguageName, confirmed ? QStringLiteral("Deutsch") : QStringLiteral("English"));
        if (confirmed)
            QVERIFY(m_dir->read(QStringLiteral("Tessaro.xml")).contains("<language>Deutsch</language>"));
        // Closing writes the settings, and reset destroys the window, so the next start reads only
        // what was stored.
        w->close();
        w.reset();

        // The next start is in the stored language.
        QCOMPARE(m_dir->read(QStringLiteral("Tessaro.xml")).contains("<language>Deutsch</language>"), confirmed);
        // A second start on the same folder within the same slot.
        w = start();
        QCOMPARE(newButton(), confirmed ? QStringLiteral("Neue Konfiguration") : QStringLiteral("New Configuration"));
    }

    // Three ways to create: the OK button, Enter in the field, and a name with a leading blank
    // that is kept exactly as typed.
    void newConfiguration_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("OK button") << QStringLiteral("Plant A") << false;
        QTest::newRow("Enter in the field") << QStringLiteral("Plant B") << true;
        QTest::newRow("leading blank kept") << QStringLiteral(" Plant C") << true;
    }

    void newConfiguration() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        auto w = start();
        clickAndDrive(w.get(), "Btn_New", [&](QDialog& d) {
            auto* edit = child<QLineEdit>(&d, "E_New_Proj");
            // Focus starts in the name field, so typing goes straight into it.
            QCOMPARE(d.focusWidget(), edit);
            QTest::keyClicks(edit, typed);
            if (byEnter)
                QTest::keyClick(edit, Qt::Key_Return);
            else
                click(&d, "Btn_OK");
            // Checked inside the lambda while the dialog is still open to inspection.
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        // One creation only: a second OK from the same Enter would have answered "already exists".
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(w->state().ActiveConfigName, typed);
        // The folder below PROJECTS keeps the name exactly, leading blank included.
        QCOMPARE(w->state().ActiveConfigPath, path(QStringLiteral("PROJECTS/") + typed));
        QCOMPARE(w->state().OPCUAServerFile(),
                 path(QStringLiteral("PROJECTS/") + typed + QStringLiteral("/OPC_UA_Server.xml")));
        // A bin sub-folder is created together with the configuration folder.
        QVERIFY(QFileInfo(w->state().ActiveConfigPath + QStringLiteral("/bin")).isDir());
        QCOMPARE(labelText(w.get(), "L_Name_Conf"), Text11);
        QCOMPARE(labelText(w.get(), "L_Name_Conf_L2"), typed);

        // The next showing starts with an empty field.
        clickAndDrive(w.get(), "Btn_New", [](QDialog& d) {
            QCOMPARE(child<QLineEdit>(&d, "E_New_Proj")->text(), QString());
            d.reject();
        });
    }

    // Tab to a button and Enter presses it: OK creates, Cancel leaves.
    void newConfigurationByKeyboard() {
        // In the New dialog, Tab moves from the field to OK and then to Cancel. Return on a
        // focused button presses it, so one Tab and Return creates, and two Tabs and Return
        // cancels.
        auto w = start();
        clickAndDrive(w.get(), "Btn_New", [&](QDialog& d) {
            QTest::keyClicks(child<QLineEdit>(&d, "E_New_Proj"), QStringLiteral("Keys"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Btn_OK"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        QCOMPARE(w->state().ActiveConfigName, QStringLiteral("Keys"));
        clickAndDrive(w.get(), "Btn_New", [&](QDialog& d) {
            QTest::keyClicks(child<QLineEdit>(&d, "E_New_Proj"), QStringLiteral("Other"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The second Tab reaches Cancel, which a plain Return in the field would never press.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Btn_Cancel"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(d.result(), int(QDialog::Rejected));
        });
        QCOMPARE(w->state().ActiveConfigName, QStringLiteral("Keys"));
        // Cancel leaves no folder behind, and the first configuration stays active.
        QVERIFY(!m_dir->exists(QStringLiteral("PROJECTS/Other")));
        QCOMPARE(m_messages->texts(), QStringList());
    }

    // Each refused name with its exact message. The empty name gets a differently capitalized text
    // than text105, and an existing folder gets its own text. Path-like names and trailing blanks
    // all get text105.
    void newConfigurationRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString text105 = QStringLiteral("Error! Name project is not valid");
        QTest::newRow("empty") << QString() << QStringLiteral("Error! Name Project is not valid");
        QTest::newRow("exists") << QStringLiteral("Old")
                                << QStringLiteral("Error! Name project is not valid because directory already exists");
        QTest::newRow("climbs out") << QStringLiteral("../Evil") << text105;
        QTest::newRow("sub-folder") << QStringLiteral("a/b") << text105;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << text105;
        QTest::newRow("dot dot") << QStringLiteral("..") << text105;
        // Windows would drop the blanks: the configuration could not move there.
        QTest::newRow("trailing blanks") << QStringLiteral("Plant C  ") << text105;
    }

    void newConfigurationRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Old exists and is remembered, so it stays the active configuration in every row.
        QVERIFY(m_dir->makeDir(QStringLiteral("PROJECTS/Old")));
        QVERIFY(m_dir->write(QStringLiteral("Tessaro.xml"), settings("Old")));
        auto w = start();
        clickAndDrive(w.get(), "Btn_New", [&](QDialog& d) {
            auto* edit = child<QLineEdit>(&d, "E_New_Proj");
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
            // Enter with a refused name keeps the dialog open with the text unchanged, so the user
            // can correct it.
            QVERIFY(d.isVisible());
            QCOMPARE(edit->text(), typed);
            click(&d, "Btn_Cancel");
        });
        QCOMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(m_messages->entries().first().icon, Messages::Icon::Error);
        QCOMPARE(w->state().ActiveConfigName, QStringLiteral("Old"));
        // PROJECTS still holds only Old: no folder was created for any row, a/b and a\b included.
        QCOMPARE(QDir(path(QStringLiteral("PROJECTS"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Old")});
        // "../Evil" would land in the program folder itself, so that spot is checked too.
        QVERIFY(!m_dir->exists(QStringLiteral("Evil")));
        QCOMPARE(labelText(w.get(), "L_Name_Conf_L2"), QStringLiteral("Old"));
    }

    // The Open list is sorted, and a double-click on a name opens it.
    void openListSortedDoubleClickOpens() {
        // Mixed case, so the expected order Alpha, Bravo, charlie, delta shows the list is sorted
        // without regard to case.
        for (const char* folder : {"PROJECTS/delta", "PROJECTS/Alpha", "PROJECTS/charlie", "PROJECTS/Bravo"})
            QVERIFY(m_dir->makeDir(QLatin1String(folder)));
        auto w = start();
        clickAndDrive(w.get(), "Btn_Open", [&](QDialog& d) {
            auto* list = child<QListWidget>(&d, "ListBox1");
            QStringList names;
            for (int i = 0; i < list->count(); ++i)
                names.append(list->item(i)->text());
            QCOMPARE(names, (QStringList{"Alpha", "Bravo", "charlie", "delta"}));
            // After sorting, row 2 is charlie. The single click selects it, and the double-click
            // accepts the dialog.
            const QRect item = list->visualItemRect(list->item(2));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        QCOMPARE(w->state().ActiveConfigName, QStringLiteral("charlie"));
    }

    // Tab walks the main window as it reads: step 1's two buttons, steps 2 to 5, the two buttons of the band
    // below them, then the icons.
    void tabOrderFollowsTheScreen() {
        // Starting from Btn_New, ten Tabs visit the eleven names expected below in order.
        auto w = start();
        child<QWidget>(w.get(), "Btn_New")->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        // Exactly ten steps, so focus returning to an earlier widget too soon would show up as a
        // wrong name.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(order,
                 (QStringList{"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_LoRaWAN_Access", "Btn_OPC_UA_Server_Access",
                              "Btn_CreateBin", "Btn_Data_Map", "Btn_Report", "Btn_Info", "Btn_Opz", "Btn_Close"}));
    }

    // The active name is Alpha and the folder is alpha. The dialog preselects alpha by matching
    // without case, and Name_Conf takes the folder's spelling, so OK activates alpha with the
    // folder's exact path.
    void openPreselectsActiveIgnoringCase() {
        for (const char* folder : {"PROJECTS/alpha", "PROJECTS/Beta"})
            QVERIFY(m_dir->makeDir(QLatin1String(folder)));
        auto w = start();
        // Remembered in another case than the folder's.
        Configurations::activate(w->state(), QStringLiteral("Alpha"));
        // The dialog is built after the activation, so the preselection reflects the current
        // state.
        clickAndDrive(w.get(), "Btn_Open", [&](QDialog& d) {
            auto* list = child<QListWidget>(&d, "ListBox1");
            QCOMPARE(list->count(), 2);
            QVERIFY(list->currentItem());
            QCOMPARE(list->currentItem()->text(), QStringLiteral("alpha"));
            QCOMPARE(qobject_cast<TFOpenConf*>(&d)->Name_Conf, QStringLiteral("alpha"));
            click(&d, "Btn_OK");
        });
        QCOMPARE(w->state().ActiveConfigName, QStringLiteral("alpha"));
        QCOMPARE(w->state().ActiveConfigPath, path(QStringLiteral("PROJECTS/alpha")));
        QCOMPARE(labelText(w.get(), "L_Name_Conf_L2"), QStringLiteral("alpha"));
    }

    void openByClickingAnEntry() {
        // A hand-made empty folder is listed; files are not.
        for (const char* folder : {"PROJECTS/First", "PROJECTS/Made by hand"})
            QVERIFY(m_dir->makeDir(QLatin1String(folder)));
        QVERIFY(m_dir->write(QStringLiteral("PROJECTS/stray.xml"), "<x/>"));
        auto w = start();
        clickAndDrive(w.get(), "Btn_Open", [&](QDialog& d) {
            auto* list = child<QListWidget>(&d, "ListBox1");
            // Both folders are listed, the stray file is not.
            QCOMPARE(list->count(), 2);
            // Nothing active: the first entry is preselected.
            QCOMPARE(list->currentRow(), 0);
            const auto found = list->findItems(QStringLiteral("Made by hand"), Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            // A single click is enough to set Name_Conf; no double-click is needed.
            QCOMPARE(qobject_cast<TFOpenConf*>(&d)->Name_Conf, QStringLiteral("Made by hand"));
            click(&d, "Btn_OK");
        });
        QCOMPARE(w->state().ActiveConfigName, QStringLiteral("Made by hand"));
        // After opening, the step 3 file path is derived from the chosen folder, blanks included.
        QCOMPARE(w->state().LoRaWANSetAccessFile(),
                 path(QStringLiteral("PROJECTS/Made by hand/LoRaWAN_SetAccess.xml")));
    }

    // The active folder is removed after start. Open then lists nothing, and OK on the empty list
    // clears both name and path, bringing back the two no-configuration labels.
    void openWithEmptyListClearsConfiguration() {
        prepare("Only");
        auto w = start();
        QVERIFY(QDir(path(QStringLiteral("PROJECTS/Only"))).removeRecursively());
        clickAndDrive(w.get(), "Btn_Open", [](QDialog& d) {
            QCOMPARE(child<QListWidget>(&d, "ListBox1")->count(), 0);
            click(&d, "Btn_OK");
        });
        QCOMPARE(w->state().ActiveConfigPath, QString());
        QCOMPARE(w->state().ActiveConfigName, QString());
        QCOMPARE(labelText(w.get(), "L_Name_Conf"), Text9);
        QCOMPARE(labelText(w.get(), "L_Name_Conf_L2"), Text10);
    }

    // A different row from the preselected one is chosen before Cancel, so a Cancel that still
    // applied the selection would change the name.
    void openCancelChangesNothing() {
        prepare("Kept");
        QVERIFY(m_dir->makeDir(QStringLiteral("PROJECTS/Other")));
        auto w = start();
        clickAndDrive(w.get(), "Btn_Open", [](QDialog& d) {
            auto* list = child<QListWidget>(&d, "ListBox1");
            // Picks row 1 when row 0 is current, otherwise row 0, so the selection always changes.
            list->setCurrentRow(list->currentRow() == 0 ? 1 : 0);
            click(&d, "Btn_Cancel");
        });
        QCOMPARE(w->state().ActiveConfigName, QStringLiteral("Kept"));
        QCOMPARE(labelText(w.get(), "L_Name_Conf_L2"), QStringLiteral("Kept"));
    }

    // A state change made after start reaches the file through Btn_Close, which also hides the
    // window.
    void closeButtonSavesAndCloses() {
        auto w = start();
        w->state().LastIpAddress = QStringLiteral("10.1.1.1");
        click(w.get(), "Btn_Close");
        QVERIFY(!w->isVisible());
        QVERIFY(m_dir->read(QStringLiteral("Tessaro.xml")).contains("<ipaddress>10.1.1.1</ipaddress>"));
    }

    void failedSaveStillCloses() {
        auto w = start();
        // A folder in the place of the settings file cannot be replaced.
        QVERIFY(m_dir->makeDir(QStringLiteral("Tessaro.xml")));
        w->close();
        QVERIFY(!w->isVisible());
        // Exactly one message, naming the settings file, and the window still closes despite the
        // failed save.
        QCOMPARE(m_messages->entries().size(), 1);
        QVERIFY2(m_messages->lastText().contains(QStringLiteral("Tessaro.xml")), qPrintable(m_messages->lastText()));
    }

    // Start-up builds no dialog; each is created when its step first needs it, and kept.
    void dialogsCreatedOnFirstUse() {
        // Start-up builds no dialog. Two rounds of step 2 get the same dialog object, and it is
        // the only QDialog child of the window.
        prepare("Plant");
        auto w = start();
        QCOMPARE(w->findChildren<QDialog*>(), QList<QDialog*>());

        QList<QDialog*> seen;
        // Two rounds: the first creates the dialog, and the second must reuse it rather than build
        // another.
        for (int round = 0; round < 2; ++round) {
            clickAndDrive(w.get(), "Btn_Prm_Gen", [&](QDialog& d) {
                seen << &d;
                d.reject();
            });
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(w->findChildren<QDialog*>(), QList<QDialog*>{seen[0]});
    }

    // A language change reaches the dialogs built so far; one built later reads the current texts.
    void languageChangeReachesDialogs() {
        // Deutsch.lng is written after start, so only the explicit Load_Language below reads it.
        prepare("Plant");
        auto w = start();
        QVERIFY(m_dir->write(QStringLiteral("LANGUAGE/Deutsch.lng"),
                             "STR0000 = Anfang\r\nSTR0100 = Neue Konfiguration\r\nSTR0400 = Kommunikation\r\n"
                             "STR1200 = Zugriff\r\n"));
        // Both dialogs are built and closed in English first, so the change must reach existing
        // objects.
        clickAndDrive(w.get(), "Btn_Prm_Gen", [](QDialog& d) { d.reject(); });
        auto* parGen = child<QDialog>(w.get(), "TFParGen");
        QCOMPARE(parGen->windowTitle(), QStringLiteral("Set Communication"));
        clickAndDrive(w.get(), "Btn_LoRaWAN_Access", [](QDialog& d) { d.reject(); });
        auto* rules = child<QDialog>(w.get(), "TFLoRa_Set_Access");
        QCOMPARE(rules->windowTitle(), QStringLiteral("Set LoRaWAN Access"));

        // A manual switch: set the name, load the catalogue from LanguageFolder, then
        // Change_Language pushes the texts. Change_Language runs after the load, so it applies the
        // loaded texts.
        w->state().LanguageName = QStringLiteral("Deutsch");
        w->state().catalogue.Load_Language(w->state().LanguageFolder, w->state().LanguageName);
        w->Change_Language();
        QCOMPARE(labelText(w.get(), "L_Begin"), QStringLiteral("Anfang"));
        QCOMPARE(parGen->windowTitle(), QStringLiteral("Kommunikation"));
        QCOMPARE(rules->windowTitle(), QStringLiteral("Zugriff"));
        // The New dialog is not built yet; built afterwards, it shows the German title it reads
        // then.
        QCOMPARE(w->findChild<TFNew_Project*>(), nullptr);

        clickAndDrive(w.get(), "Btn_New", [](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Neue Konfiguration"));
            d.reject();
        });
    }

    // The address label shows a pointing hand, and a click opens the home page URL, whose exact
    // form is checked below.
    void webAddressOpensHomePage() {
        LinkCatcher catcher;
        auto w = start();
        QCOMPARE(labelText(w.get(), "L_Velmora"), Product::WebAddress);
        QCOMPARE(child(w.get(), "L_Velmora")->cursor().shape(), Qt::PointingHandCursor);
        click(w.get(), "L_Velmora");
        QCOMPARE(catcher.urls, QList<QUrl>{Product::homePageUrl()});
        // The URL is built from WebHost, a fixed path and a query naming the software code shown
        // in L_SW_Code.
        QCOMPARE(catcher.urls.first().toString(),
                 QStringLiteral("http://") + Product::WebHost + QStringLiteral("/HOME/default.asp?frompg=SWKV210"));
    }

    // The step buttons sit 44 px apart from 112 down to 288 (112, 156, 200, 244, 288), and each
    // step label sits at the same spacing. Label rows give only a position, because labels size
    // themselves to their text.
    void mainWindowGeometry_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QRect>("rect"); // an empty size: only the position is fixed
        QTest::newRow("L_SW_Code") << QByteArray("L_SW_Code") << QRect(16, 8, 0, 0);
        QTest::newRow("L_SW_Desc") << QByteArray("L_SW_Desc") << QRect(16, 42, 0, 0);
        QTest::newRow("Btn_Info") << QByteArray("Btn_Info") << QRect(516, 8, 50, 50);
        QTest::newRow("Btn_Opz") << QByteArray("Btn_Opz") << QRect(574, 8, 50, 50);
        QTest::newRow("Btn_Close") << QByteArray("Btn_Close") << QRect(632, 8, 50, 50);
        QTest::newRow("LL_Update") << QByteArray("LL_Update") << QRect(208, 19, 294, 17);
        QTest::newRow("Shape2") << QByteArray("Shape2") << QRect(80, 70, 348, 36);
        QTest::newRow("L_Begin") << QByteArray("L_Begin") << QRect(16, 84, 0, 0);
        QTest::newRow("L_Name_Conf") << QByteArray("L_Name_Conf") << QRect(87, 75, 0, 0);
        QTest::newRow("L_Name_Conf_L2") << QByteArray("L_Name_Conf_L2") << QRect(87, 88, 0, 0);
        QTest::newRow("L_Step_1") << QByteArray("L_Step_1") << QRect(16, 128, 0, 0);
        QTest::newRow("L_Step_3") << QByteArray("L_Step_3") << QRect(16, 216, 0, 0);
        QTest::newRow("L_Step_5") << QByteArray("L_Step_5") << QRect(16, 304, 0, 0);
        // Step 1's two buttons share a row: 80 + 170 plus an 8 px gap puts Btn_Open at 258.
        QTest::newRow("Btn_New") << QByteArray("Btn_New") << QRect(80, 112, 170, 36);
        QTest::newRow("Btn_Open") << QByteArray("Btn_Open") << QRect(258, 112, 170, 36);
        QTest::newRow("Btn_Prm_Gen") << QByteArray("Btn_Prm_Gen") << QRect(80, 156, 170, 36);
        QTest::newRow("Btn_LoRaWAN_Access") << QByteArray("Btn_LoRaWAN_Access") << QRect(80, 200, 170, 36);
        QTest::newRow("Btn_OPC_UA_Server_Access") << QByteArray("Btn_OPC_UA_Server_Access") << QRect(80, 244, 170, 36);
        QTest::newRow("Btn_CreateBin") << QByteArray("Btn_CreateBin") << QRect(80, 288, 170, 36);
        QTest::newRow("Shape1") << QByteArray("Shape1") << QRect(10, 339, 674, 1);
    }

    void mainWindowGeometry() {
        QFETCH(QByteArray, name);
        QFETCH(QRect, rect);
        auto w = start();
        QWidget* c = child(w.get(), name.constData());
        // QRect(x, y, 0, 0) is empty, so those rows compare only the top-left point, and the
        // others compare the full geometry.
        if (rect.isEmpty())
            QCOMPARE(c->pos(), rect.topLeft());
        else
            QCOMPARE(c->geometry(), rect);
    }

    // The window is fixed at 694x440 (minimum equals maximum), with no minimize or maximize button
    // but with a close button, on the expected background color.
    void mainWindowFrame() {
        auto w = start();
        QCOMPARE(w->size(), QSize(694, 440));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w->palette().color(QPalette::Window), QColor(248, 247, 237));
        // The web address stands level with step 5 and inside the window.
        QWidget* web = child(w.get(), "L_Velmora");
        // 304 is the y of L_Step_5, so the address lines up with step 5.
        QCOMPARE(web->y(), 304);
        QVERIFY(web->geometry().right() < 694);
        // Every button has its caption from the catalogue, left-aligned next to its icon.
        for (const char* name : {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_LoRaWAN_Access", "Btn_OPC_UA_Server_Access",
                                 "Btn_CreateBin"}) {
            auto* b = child<QPushButton>(w.get(), name);
            // Every step button needs both a caption that is not blank and an icon.
            QVERIFY2(!b->text().trimmed().isEmpty() && !b->icon().isNull(), name);
        }
        // One caption is checked literally, to make sure the captions come from the catalogue's
        // English text.
        QCOMPARE(child<QPushButton>(w.get(), "Btn_OPC_UA_Server_Access")->text(), QStringLiteral("OPC UA Access"));
        QCOMPARE(child(w.get(), "Btn_Info")->toolTip(), QStringLiteral("Information"));
    }

    // The New dialog has a fixed size. The Open dialog grows: enlarging it by 100x100 grows the
    // list by the same amount while OK stays inside.
    void dialogs() {
        auto w = start();
        // New: fixed size; Open: resizable, the list growing with the window.
        clickAndDrive(w.get(), "Btn_New", [](QDialog& d) {
            QCOMPARE(d.size(), QSize(331, 162));
            QCOMPARE(d.minimumSize(), d.maximumSize());
            QCOMPARE(d.windowTitle(), QStringLiteral("Create New Configuration"));
            QCOMPARE(labelText(&d, "L_SW_Code"), QStringLiteral("SWKV210"));
            QCOMPARE(child(&d, "L_SW_Code")->pos(), QPoint(16, 8));
            d.reject();
        });
        clickAndDrive(w.get(), "Btn_Open", [](QDialog& d) {
            QCOMPARE(labelText(&d, "Label1"), QStringLiteral("List of Avaliable Configurations"));
            QCOMPARE(labelText(&d, "L_SW_Code"), QStringLiteral("SWKV210"));
            // The default size, before the resize below.
            QCOMPARE(d.size(), QSize(377, 351));
            auto* list = child(&d, "ListBox1");
            const QRect before = list->geometry();
            d.resize(477, 451);
            // The list keeps its top-left and grows with the window in both directions.
            QCOMPARE(list->geometry(), before.adjusted(0, 0, 100, 100));
            QVERIFY(child(&d, "Btn_OK")->geometry().bottom() < 451);
            d.reject();
        });
    }

    // Step 4 end to end: the variables editor writes OPC_UA_Server.xml of the active configuration and
    // follows a language change.
    void opcUaAccessEditsVariables() {
        // Step 4 on a fresh configuration: one Float variable at position 12 is saved, and the
        // German file is present before the language switch later in this slot.
        prepare("Plant");
        auto w = start();
        QVERIFY(m_dir->write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR5800 = Variablen\r\n"));
        const QString file = QStringLiteral("PROJECTS/Plant/OPC_UA_Server.xml");

        QDialog* editor = nullptr;
        clickAndDrive(w.get(), "Btn_OPC_UA_Server_Access", [&](QDialog& d) {
            editor = &d;
            QCOMPARE(d.objectName(), QStringLiteral("TFOPC_UA_Server_Access"));
            // The object name was checked on the line before, and the cast relies on it.
            auto* opc = static_cast<TFOPC_UA_Server_Access*>(&d);
            opc->table()->setCellText(1, 2, QStringLiteral("Float"));
            // Setting the type alone fills no length; VarSetLength for Float gives Length="4" in
            // the file.
            opc->VarSetLength(QStringLiteral("Float"), 1);
            opc->table()->setCellText(1, 3, QStringLiteral("12"));
            click(&d, "Btn_OK");
        });
        QCOMPARE(m_messages->texts(), QStringList());
        // The whole file is compared: the single row, the default empty Name, Read/Write, and the
        // version comment after the root element.
        QCOMPARE(m_dir->read(file),
                 QByteArray("<OPC_UA_Server><OPC_UA_Server_Variables><row Enable=\"Y\" Type=\"Float\" "
                            "Position=\"12\" Length=\"4\" Name=\"\" ReadWrite=\"Read/Write\" Mnemonic=\"\"/>"
                            "</OPC_UA_Server_Variables></OPC_UA_Server><!--SW_VERSION = 1.001-->"));

        // The editor kept from the first open is expected to take the new title, the same as the
        // dialogs in languageChangeReachesDialogs.
        w->state().LanguageName = QStringLiteral("Deutsch");
        w->state().catalogue.Load_Language(w->state().LanguageFolder, w->state().LanguageName);
        w->Change_Language();
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Variablen"));

        // A broken file: the general error names it, the editor stays closed, the file is untouched.
        QVERIFY(m_dir->write(file, "<OPC_UA_Server><oops></OPC_UA_Server>"));
        // The broken file is refused at open: one message naming it, no modal dialog, and the
        // content left as written.
        click(w.get(), "Btn_OPC_UA_Server_Access");
        QCOMPARE(m_messages->entries().size(), 1);
        QVERIFY2(m_messages->lastText().contains(QStringLiteral("OPC_UA_Server.xml")),
                 qPrintable(m_messages->lastText()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(m_dir->read(file), QByteArray("<OPC_UA_Server><oops></OPC_UA_Server>"));
    }
};

// QTEST_MAIN provides main with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
