// SPDX-License-Identifier: MIT
// The Data Map window and the Report button, driven from the main window as a user drives them.
#include "common/MessageService.h"
#include "mapview/ReportFlow.h"
#include "mapview/TFDataMap.h"
#include "rules/RuleGrid.h"
#include "rules/TFLoRa_Set_Access.h"
#include "rules/TFOPC_UA_Server_Access.h"
#include "shell/TFTessaroFirmWare.h"
#include "support/GuiSupport.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace TestSupport;

namespace {

// Text of the message expected when either button is pressed with no configuration loaded;
// buttonsNeedConfiguration compares the whole recorded list against exactly this one entry.
const QString Text18 = QStringLiteral("Error! Project not Valid");
// Fixture folder that start() copies into the temporary program folder; TESSARO_FIXTURES is a
// macro joined to the literal at compile time.
const QString Plant3 = QStringLiteral(TESSARO_FIXTURES "/map/Plant3");

} // namespace

// Each test builds its own main window with start(); init and cleanup give every test function and
// data row a fresh temporary folder and message recorder, so files written by one test are never
// seen by the next.
class TestDataMapWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TempFolder> m_dir;
    // Records the messages the window shows during a test; tests read their texts and entries
    // through it and set the answer to the next question.
    std::unique_ptr<MessageRecorder> m_messages;

    // The main window over a program folder whose active configuration is a copy of Plant3.
    std::unique_ptr<TFTessaroFirmWare> start(bool withConfiguration = true) {
        // With false the folder stays empty, so the window starts with no active configuration,
        // which buttonsNeedConfiguration relies on.
        if (withConfiguration) {
            // The copy lands under PROJECTS with the same name, Plant3, that the settings file
            // below names as the last project.
            const QString to = m_dir->path(QStringLiteral("PROJECTS/Plant3"));
            // mkpath also makes the project folder itself, so the file copies below have somewhere
            // to go.
            QDir().mkpath(to + QStringLiteral("/bin"));
            // Only plain files are taken from the fixture; subfolders are not copied.
            for (const QString& name : QDir(Plant3).entryList(QDir::Files))
                QFile::copy(QDir(Plant3).filePath(name), QDir(to).filePath(name));
            // Settings naming Plant3 as the last project and English as the language; they must be
            // on disk before the window is built from this folder.
            const QByteArray settings = "<Conf_Settings><lastproj><projectname>Plant3</projectname></lastproj>"
                                        "<lastlang><language>English</language></lastlang></Conf_Settings>";
            // Without this file no test here would see a configuration, so a failed write ends the
            // whole run instead of failing later checks one by one.
            if (!m_dir->write(QStringLiteral("Tessaro.xml"), settings))
                qFatal("cannot write the settings");
        }
        // Built only after the files exist, over the folder root rather than the project folder.
        auto w = std::make_unique<TFTessaroFirmWare>(m_dir->path());
        w->show();
        // A window that is not exposed only warns; the test still goes on.
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("main window not exposed");
        return w;
    }

private Q_SLOTS:
    // Runs before each test function and before each of its data rows.
    void init() {
        m_dir = std::make_unique<TempFolder>();
        m_messages = std::make_unique<MessageRecorder>();
    }
    // Released in the reverse order of creation, so the next test starts from new objects.
    void cleanup() {
        m_messages.reset();
        m_dir.reset();
    }

    // Both buttons stand in the band below the bottom line and need a configuration.
    void buttonsNeedConfiguration_data() {
        // Object name passed to child() and click().
        QTest::addColumn<QByteArray>("button");
        // Exact geometry in window coordinates.
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        // The buttons share their height and size; the report button starts 8 pixels after the map
        // button ends (80 + 170 = 250, and 258 - 250 = 8).
        QTest::newRow("map") << QByteArray("Btn_Data_Map") << QRect(80, 355, 170, 36) << QStringLiteral("Data Map");
        QTest::newRow("report") << QByteArray("Btn_Report") << QRect(258, 355, 170, 36) << QStringLiteral("Report");
    }

    void buttonsNeedConfiguration() {
        QFETCH(QByteArray, button);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        // start(false) gives no configuration, so the click below must end in the error.
        auto w = start(false);
        auto* b = child<QPushButton>(w.get(), button.constData());
        QCOMPARE(b->geometry(), place);
        QCOMPARE(b->text(), caption);
        // Only checks that some tooltip text is set, not its wording.
        QVERIFY(!b->toolTip().trimmed().isEmpty());
        // The button must lie wholly below the Shape1 line and above the window's bottom edge.
        QVERIFY(place.top() > child(w.get(), "Shape1")->geometry().bottom());
        QVERIFY(place.bottom() < w->height());
        click(w.get(), button.constData());
        // Exactly one message with the error text; a second message or a different text fails.
        QCOMPARE(m_messages->texts(), QStringList{Text18});
        // The refused click must leave no dialog behind as a child of the window.
        QCOMPARE(w->findChildren<QDialog*>(), QList<QDialog*>());
    }

    // The window shows the map of the files as they are now, with the same picture as the files of
    // `tessaro-cli map`, and the findings in the map's order.
    void showsTheFilesEachTime() {
        auto w = start();
        // clickAndDrive clicks the button and runs the lambda on the modal dialog that opens; each
        // lambda here ends with reject to close it.
        clickAndDrive(w.get(), "Btn_Data_Map", [&](QDialog& d) {
            // The static_cast holds only while this button opens a TFDataMap.
            auto& map = static_cast<TFDataMap&>(d);
            QCOMPARE(d.windowTitle(), QStringLiteral("Data Map of the Internal Array"));
            // The expected map is read straight from the files of the active folder and laid out
            // with the window's catalogue, so equality shows the window used what is on disk.
            const DataMap::Map expected = DataMap::read(ConfigFiles::inFolder(w->state().ActiveConfigPath));
            QCOMPARE(map.picture(), MapPicture::layOut(expected, w->state().catalogue));
            auto* list = child<QListWidget>(&d, "LB_Findings");
            // The fixture gives seven findings; items 0 and 4 are checked by the start of their
            // text only, which also pins the order.
            QCOMPARE(list->count(), 7);
            QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Warning: Uplink row 2 sends bytes 8 to 9")));
            QVERIFY(list->item(4)->text().startsWith(QStringLiteral("Note: Downlink row 2")));
            d.reject();
        });
        // Fixed on disk: the next showing has nothing to report.
        QVERIFY(m_dir->write(QStringLiteral("PROJECTS/Plant3/LoRaWAN_SetAccess.xml"),
                             "<LoRaWAN_Set_Access><LoRaWAN_Uplink/><LoRaWAN_Downlink/></LoRaWAN_Set_Access>"));
        // With the empty LoRaWAN file above, an OPC UA file without variables leaves no runs to
        // clash, so the list falls back to its single "No findings" line.
        QVERIFY(m_dir->write(QStringLiteral("PROJECTS/Plant3/OPC_UA_Server.xml"),
                             "<OPC_UA_Server><OPC_UA_Server_Variables/></OPC_UA_Server>"));
        // The second showing must reread the files rather than repeat the earlier result.
        clickAndDrive(w.get(), "Btn_Data_Map", [&](QDialog& d) {
            auto* list = child<QListWidget>(&d, "LB_Findings");
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), QStringLiteral("No findings"));
            d.reject();
        });
        // A broken file: the general error, no window, nothing written.
        QVERIFY(m_dir->write(QStringLiteral("PROJECTS/Plant3/OPC_UA_Server.xml"), "<OPC_UA_Server><"));
        // Earlier messages are dropped so the count below sees only this click's.
        m_messages->clear();
        click(w.get(), "Btn_Data_Map");
        QCOMPARE(m_messages->entries().size(), 1);
        // The message must name the broken file.
        QVERIFY(m_messages->lastText().contains(QStringLiteral("OPC_UA_Server.xml")));
        // No modal window may be left open after the failed click.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Byte 45 lies in two runs: uplink row 3 covers 40..51 and the variable Mode_Low covers
    // 45..46, so the tip must list both.
    void tooltipNamesEverythingOnTheByte() {
        auto w = start();
        clickAndDrive(w.get(), "Btn_Data_Map", [&](QDialog& d) {
            // describeByte is called directly on the dialog's map instead of hovering over the
            // picture.
            const auto& map = static_cast<TFDataMap&>(d).map();
            const QString tip = DataMap::describeByte(map, 45, w->state().catalogue);
            QVERIFY(tip.contains(QStringLiteral("Uplink row 3: 40..51")));
            QVERIFY(tip.contains(QStringLiteral("Variable row 7 \"Mode_Low\": 45..46, Int16")));
            d.reject();
        });
    }

    // A click on a byte with one run opens that run's editor at its row; a finding opens its rule's.
    void clickOpensTheEditorAtTheRow_data() {
        // A byte of -1 means the row is reached through the finding index instead.
        QTest::addColumn<int>("byte");    // -1: the finding below
        QTest::addColumn<int>("finding"); // the index in the list
        QTest::addColumn<QString>("editor");
        // Tab of the LoRaWAN editor that must be current: 0 selects the uplink grid, 1 the
        // downlink grid; -1 marks the OPC UA editor, whose grid is taken without a tab.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        // Bytes 600, 300 and 1500 each lie in a single run, so one click names one editor and one
        // row.
        QTest::newRow("variable") << 600 << -1 << QStringLiteral("TFOPC_UA_Server_Access") << -1 << 11;
        QTest::newRow("downlink") << 300 << -1 << QStringLiteral("TFLoRa_Set_Access") << 1 << 3;
        QTest::newRow("uplink") << 1500 << -1 << QStringLiteral("TFLoRa_Set_Access") << 0 << 5;
        // Finding 1 is the second line of the list; it must open the downlink page at row 1.
        QTest::newRow("finding") << -1 << 1 << QStringLiteral("TFLoRa_Set_Access") << 1 << 1;
    }

    void clickOpensTheEditorAtTheRow() {
        QFETCH(int, byte);
        QFETCH(int, finding);
        QFETCH(QString, editor);
        QFETCH(int, page);
        QFETCH(int, row);
        auto w = start();
        // Runs on the editor dialog: checks its object name, picks the grid for the page and
        // checks its current row.
        const ModalDriver::Drive checkEditor = [&](QDialog& d) {
            QCOMPARE(d.objectName(), editor);
            const RuleGrid* grid = nullptr;
            if (page < 0) {
                grid = static_cast<TFOPC_UA_Server_Access&>(d).grid();
            } else {
                auto* tabs = d.findChild<QTabWidget*>();
                // A failed QVERIFY here returns from the lambda only; the failure is still
                // recorded for the test.
                QVERIFY(tabs);
                QCOMPARE(tabs->currentIndex(), page);
                grid = d.findChild<RuleGrid*>(page == 0 ? QStringLiteral("ACG_LoRa_Uplink")
                                                        : QStringLiteral("ACG_LoRa_Downlink"));
            }
            QVERIFY(grid);
            // The editor must have moved to the row the map pointed at.
            QCOMPARE(grid->currentRow(), row);
            d.reject();
        };
        // The editor comes up once the map has closed; its driver waits from the map's last moment.
        std::unique_ptr<ModalDriver> opened;
        // The editor's driver is made inside the map's callback, just before the choice that
        // closes the map and opens the editor.
        clickAndDrive(w.get(), "Btn_Data_Map", [&](QDialog& d) {
            auto& map = static_cast<TFDataMap&>(d);
            opened = std::make_unique<ModalDriver>(checkEditor);
            if (byte >= 0)
                map.chooseByte(byte);
            else
                emit child<QListWidget>(&d, "LB_Findings")
                    ->itemActivated(child<QListWidget>(&d, "LB_Findings")->item(finding));
        });
        // done() shows that the editor came up and was driven; if it never opened, this fails.
        QVERIFY(opened && opened->done());
        // Released before the next click, so only the lambda given with that click handles the
        // plain editor.
        opened.reset();
        // The next plain showing of the editor opens at its first row again.
        if (page >= 0)
            clickAndDrive(w.get(), "Btn_LoRaWAN_Access", [](QDialog& d) {
                // Back on tab 0: a row chosen from the map does not stick to later openings.
                QCOMPARE(d.findChild<QTabWidget*>()->currentIndex(), 0);
                d.reject();
            });
    }

    void reportButtonWritesTheReport() {
        auto w = start();
        QString asked;
        // chooseFile() yields an assignable hook used instead of the save dialog; this one keeps
        // the title and returns site.html in the folder of the suggested path.
        ReportFlow::chooseFile() = [&](QWidget*, const QString& title, const QString& suggested) -> QString {
            asked = title;
            return QFileInfo(suggested).path() + QStringLiteral("/site.html");
        };
        // Answer to the next question, the one about the keys.
        m_messages->setNextAnswer(false); // the keys stay hidden
        click(w.get(), "Btn_Report");
        QCOMPARE(asked, QStringLiteral("Save the Commissioning Report"));
        // The key question is the only message of the whole flow.
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Show the LoRaWAN keys in the report?")});
        // The file turns up in the project folder, so the suggested path lies there.
        const QByteArray html = m_dir->read(QStringLiteral("PROJECTS/Plant3/site.html"));
        QVERIFY(html.contains("<td>Plant3</td>"));
        QVERIFY(html.contains("(hidden)"));
        // With the answer No this hex text must not appear in the page.
        QVERIFY(!html.contains("000102030405060708090A0B0C0D0E0F"));

        // Cancelled in the save dialog: nothing is written.
        ReportFlow::chooseFile() = [](QWidget*, const QString&, const QString&) { return QString(); };
        // Removed first, so the check below passes only if the cancelled click wrote nothing.
        QVERIFY(QFile::remove(m_dir->path(QStringLiteral("PROJECTS/Plant3/site.html"))));
        click(w.get(), "Btn_Report");
        QVERIFY(!QFileInfo::exists(m_dir->path(QStringLiteral("PROJECTS/Plant3/site.html"))));
    }
};

// QTEST_MAIN makes the QApplication and runs every private slot as a test, with init and cleanup
// around each.
QTEST_MAIN(TestDataMapWindow)
#include "tst_datamapwindow.moc"
