// SPDX-License-Identifier: MIT
#include "GridTestUtil.h"
#include "RulesTestUtil.h"
#include "app/AppState.h"
#include "common/MessageService.h"
#include "image/EditorChecks.h"
#include "rules/LoRaWANSetAccess.h"
#include "rules/ProblemsPanel.h"
#include "rules/RowOperations.h"
#include "rules/RuleGrid.h"
#include "rules/RuleTable.h"
#include "rules/TFLoRa_Set_Access.h"
#include "support/GuiSupport.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace LoRaWAN;
using namespace RulesTest;
using TestSupport::ModalDriver;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only if the file opens for writing and every byte is written; a short write counts as a
// failure.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Builds a minimal ParGen.xml with only the payload size and the FPort mode, plus the trailing
// version comment. An empty `payload` leaves the element empty, which the "payload not set" case
// of modes relies on.
QByteArray parGen(const QByteArray& payload, const QByteArray& port) {
    return "<Par_Gen><LoRa_Payload_Size>" + payload + "</LoRa_Payload_Size><LoRa_FPort>" + port +
           "</LoRa_FPort></Par_Gen><!--SW_VERSION = 1.001-->";
}

// Each string becomes one Rule from its '|'-separated fields, and empty fields between bars stay
// as empty strings. For example, "Y|1|1||a" gives five fields with an empty fourth.
QList<Rule> rules(const QStringList& rows) {
    QList<Rule> out;
    for (const QString& r : rows)
        out.append(r.split(QLatin1Char('|')));
    return out;
}

// A program folder with one active configuration, the default catalogue and recorded messages.
struct Env {
    // Declared before `state`, so the folder exists when the constructor hands its path to the
    // state. It is removed with the Env.
    QTemporaryDir dir;
    AppState state;
    // The tests read the shown messages back from here and preset the answer to the next question.
    MessageRecorder messages;

    // Makes the temporary folder the program folder and creates the project "Plant" under
    // ProjectsFolder as the active configuration. It then builds the default texts, which the
    // expected English strings throughout the tests depend on.
    Env() {
        state.setProgramFolder(dir.path());
        QDir().mkpath(state.ProjectsFolder + "/Plant");
        state.ActiveConfigName = "Plant";
        state.ActiveConfigPath = state.ProjectsFolder + "/Plant";
        state.catalogue.Build_Default_Texts();
    }
    // The port defaults to "Fixed". A failing QVERIFY here returns from this helper only, not from
    // the calling test.
    void setParGen(const QByteArray& payload, const QByteArray& port = "Fixed") {
        QVERIFY(writeFile(state.ParGenFile(), parGen(payload, port)));
    }
    QStringList texts() const { return messages.texts(); }
};

// The editor, shown non-modally over the files of `env`.
struct Editor {
    // Built over `env.state`, so an Editor must not outlive the Env it was made from.
    TFLoRa_Set_Access dlg;
    bool opened = false;

    // With `withCheck`, editorChecker is installed as Check_Configuration, which the problems
    // tests need. If FormShow fails (for example, an unreadable file), the dialog is never shown
    // and `opened` stays false. Otherwise `opened` ends as whether the window became active.
    explicit Editor(Env& env, bool withCheck = false)
        : dlg(env.state) {
        if (withCheck)
            dlg.Check_Configuration = editorChecker(env.state.catalogue);
        opened = dlg.FormShow();
        if (!opened)
            return;
        dlg.show();
        opened = QTest::qWaitForWindowActive(&dlg);
    }

    RuleGrid* up() const { return dlg.ACG_LoRa_Uplink; }
    RuleGrid* down() const { return dlg.ACG_LoRa_Downlink; }
    QTabWidget* pages() const { return dlg.findChild<QTabWidget*>("PC_LoRa"); }
    // Looks the button up by object name; a misspelt name gives a null widget to the click.
    void click(const char* button) {
        QTest::mouseClick(dlg.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    void page(int index) { pages()->setCurrentIndex(index); }

    // Types `text` into a cell and commits it with Enter.
    void enter(RuleGrid* grid, int row, int column, const QString& text) {
        // Focus goes to the grid first so the typed keys reach it and not another widget.
        grid->setFocus();
        grid->setCurrentCell(row, column);
        type(text + "<Enter>", grid);
    }
};

} // namespace

class TestTFLoRaSetAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The C locale keeps number formatting independent of the machine the tests run on.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Checks the fixed look of the dialog: size, title, code label, tab captions and which tab
    // holds which grid.
    void layout() {
        Env env;
        env.setParGen("51", "Variable");
        Editor e(env);
        QVERIFY(e.opened);
        QCOMPARE(e.dlg.width(), 900);
        QCOMPARE(e.dlg.windowTitle(), "Set LoRaWAN Access");
        QCOMPARE(e.dlg.findChild<QLabel*>("L_SW_Code")->text(), "SWKV210");
        QCOMPARE(e.dlg.findChild<QLabel*>("L_SW_Desc")->text(), "Set LoRaWAN Access");
        QCOMPARE(e.pages()->tabText(0), "LoRaWAN Uplink");
        QCOMPARE(e.pages()->tabText(1), "LoRaWAN Downlink");
        QVERIFY(e.dlg.findChild<QWidget*>("TS_LoRa_Uplink")->isAncestorOf(e.up()));
        QVERIFY(e.dlg.findChild<QWidget*>("TS_LoRa_Downlink")->isAncestorOf(e.down()));

        const struct {
            const char* name;
            const char* caption;
            const char* hint;
        } buttons[] = {
            {"Btn_OK", "OK", "Confirm and save the LoRaWAN Access List"},
            {"Btn_Cancel", "Cancel", "Exit without save the LoRaWAN Access List"},
            {"Btn_DelRow", "Delete Row", "Delete the Selected Row in the table"},
            {"Btn_InsRow", "Insert Row", "Insert a Row in the Table"},
            {"Btn_CopyRow", "Copy Row", "Copy all Fields of the Selected Row"},
            {"Btn_PasteRow", "Paste Row", "Paste the Copied Fields in the Selected Row"},
        };
        for (const auto& b : buttons) {
            auto* button = e.dlg.findChild<QPushButton*>(QLatin1String(b.name));
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), QLatin1String(b.caption));
            QCOMPARE(button->toolTip(), QLatin1String(b.hint));
            // The bottom-right corner of each button, mapped into dialog coordinates, must lie
            // inside the dialog, so no button is clipped.
            QVERIFY(e.dlg.rect().contains(button->mapTo(&e.dlg, button->rect().bottomRight())));
        }

        const QStringList upHeaders{"N",      "Enable",   "Start Byte", "Num. Byte", "On Change",
                                    "On CMD", "On Timer", "Time (s)",   "FPort",     "Mnemonic"};
        const QList<int> upWidths{40, 50, 80, 80, 70, 55, 65, 80, 60, 280};
        // Row 1 background per column. The numbering column reads 0 because toUInt of a missing
        // value gives 0.
        const QList<unsigned> upColours{0,        0xFFD8B0, 0xE0FAFE, 0xE0FAFE, 0xA8FFA8,
                                        0xA8FFA8, 0xA8FFA8, 0xA8FFA8, 0xFCD6F4, 0xFFFFFF};
        RuleTable* up = e.dlg.uplinkTable();
        // For each uplink column, the header text, the grid width and the row 1 background are
        // compared against the lists above.
        for (int c = 0; c < UplinkColumns; ++c) {
            QCOMPARE(up->headerData(c, Qt::Horizontal).toString(), upHeaders[c]);
            QCOMPARE(e.up()->columnWidth(c), upWidths[c]);
            QCOMPARE(up->data(up->cellIndex(1, c), RuleTable::BackgroundRgbRole).toUInt(), upColours[c]);
        }
        const QStringList downHeaders{"N", "Enable", "Start Byte", "Num. Byte", "FPort", "Mnemonic"};
        const QList<int> downWidths{40, 50, 80, 80, 60, 550};
        for (int c = 0; c < DownlinkColumns; ++c) {
            QCOMPARE(e.dlg.downlinkTable()->headerData(c, Qt::Horizontal).toString(), downHeaders[c]);
            QCOMPARE(e.down()->columnWidth(c), downWidths[c]);
        }
        // Of the downlink colours only the FPort column is checked; it shares the uplink FPort
        // colour.
        QCOMPARE(e.dlg.downlinkTable()
                     ->data(e.dlg.downlinkTable()->cellIndex(1, Down_FPort), RuleTable::BackgroundRgbRole)
                     .toUInt(),
                 0xFCD6F4u);
    }

    // Only a port mode of exactly "Variable" after trimming, in any letter case, gives 223 rows
    // and shows FPort. Any other value, or no file, gives 256 rows. A missing file or an empty
    // payload size gives the single "payload not set" warning.
    void modes_data() {
        QTest::addColumn<QByteArray>("pargen"); // empty: no ParGen.xml
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("fportShown");
        QTest::addColumn<bool>("warned");

        QTest::newRow("no ParGen.xml") << QByteArray() << 256 << false << true;
        QTest::newRow("Fixed") << parGen("51", "Fixed") << 256 << false << false;
        QTest::newRow("Variable") << parGen("51", "Variable") << 223 << true << false;
        QTest::newRow(" variable ") << parGen("51", " variable ") << 223 << true << false;
        // Whole-value matching: "Variable port" is not taken as variable, so it falls back to the
        // fixed layout.
        QTest::newRow("another value") << parGen("51", "Variable port") << 256 << false << false;
        QTest::newRow("payload not set") << parGen("", "Variable") << 223 << true << true;
    }

    // The same row count and numbering hold on both pages, whatever the mode.
    void modes() {
        QFETCH(QByteArray, pargen);
        QFETCH(int, rows);
        QFETCH(bool, fportShown);
        QFETCH(bool, warned);

        Env env;
        if (!pargen.isEmpty())
            QVERIFY(writeFile(env.state.ParGenFile(), pargen));
        Editor e(env);
        QVERIFY(e.opened);
        for (RuleTable* t : {e.dlg.uplinkTable(), e.dlg.downlinkTable()}) {
            QCOMPARE(t->rowCount(), rows);
            // Data rows start at grid row 1, and column 0 numbers them from 0. With 223 rows, row
            // 223 shows "222".
            QCOMPARE(t->cellText(1, 0), "0");
            QCOMPARE(t->cellText(rows, 0), QString::number(rows - 1));
            // Even the last, unused row starts enabled.
            QCOMPARE(t->cellText(rows, 1), "Y");
        }
        QCOMPARE(e.up()->isColumnHidden(Up_FPort), !fportShown);
        QCOMPARE(e.down()->isColumnHidden(Down_FPort), !fportShown);
        QCOMPARE(env.texts(), warned ? QStringList{env.state.Text(TextPayloadNotSet)} : QStringList());
        // The editor always opens on the uplink page.
        QCOMPARE(e.pages()->currentIndex(), 0);
    }

    // A user's whole round: three uplink rules and one downlink rule, every row button, OK, reopen.
    void userSession() {
        Env env;
        env.setParGen("51");
        Editor e(env);
        QVERIFY(e.opened);
        // Types 0 in Start Byte, Tab moves on to Num. Byte, and 10 is committed there by the Enter
        // that enter() appends.
        e.enter(e.up(), 1, Up_StartByte, "0<Tab>10");
        e.enter(e.up(), 2, Up_StartByte, "16");
        e.enter(e.up(), 2, Up_NumByte, "4");
        // Space on the On Timer cell sets it to "Y", as the saved fourth rule shows.
        e.up()->setCurrentCell(2, Up_OnTimer);
        type("<Space>", e.up());
        e.enter(e.up(), 2, Up_Time, "60");
        e.enter(e.up(), 3, Up_StartByte, "32");
        e.enter(e.up(), 3, Up_NumByte, "8");
        e.enter(e.up(), 3, Up_Mnemonic, "Pump");

        e.page(1);
        e.enter(e.down(), 1, Down_StartByte, "100");
        e.enter(e.down(), 1, Down_NumByte, "2");
        e.enter(e.down(), 1, Down_Mnemonic, "Valve");

        // Traced: rows are 1 (0/10), 2 (16/4, timer 60), 3 (32/8 Pump). Pasting row 2 into row 4
        // and inserting at row 1 gives 1 (empty), 2 (0/10), 3 (16/4), 4 (32/8 Pump), 5 (16/4).
        // Filling row 1 with 200/1 and deleting row 3 leaves the four rules expected in the file.
        e.page(0);
        e.up()->setCurrentCell(2, Up_Mnemonic);
        e.click("Btn_CopyRow");
        e.up()->setCurrentCell(4, Up_StartByte);
        e.click("Btn_PasteRow");
        e.up()->setCurrentCell(1, Up_NumByte);
        e.click("Btn_InsRow");
        e.enter(e.up(), 1, Up_StartByte, "200");
        e.enter(e.up(), 1, Up_NumByte, "1");
        env.messages.setNextAnswer(true);
        e.up()->setCurrentCell(3, Up_NumByte);
        e.click("Btn_DelRow");
        // The question names the row by its grid row number, 3 here.
        QCOMPARE(env.texts(), QStringList{"Are you sure to delete the Row number 3"});

        e.click("Btn_OK");
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        QVERIFY(!e.dlg.isVisible());
        // Only rows that hold data are written, in grid order. Fields never touched are written as
        // empty strings, not as "N".
        const QByteArray expected =
            "<LoRaWAN_Set_Access><LoRaWAN_Uplink>"
            "<row Enable=\"Y\" StartByte=\"200\" NumByte=\"1\" OnChange=\"\" OnCMD=\"\" OnTimer=\"\" Time=\"\" "
            "FPort=\"\" Mnemonic=\"\"/>"
            "<row Enable=\"Y\" StartByte=\"0\" NumByte=\"10\" OnChange=\"\" OnCMD=\"\" OnTimer=\"\" Time=\"\" "
            "FPort=\"\" Mnemonic=\"\"/>"
            "<row Enable=\"Y\" StartByte=\"32\" NumByte=\"8\" OnChange=\"\" OnCMD=\"\" OnTimer=\"\" Time=\"\" "
            "FPort=\"\" Mnemonic=\"Pump\"/>"
            "<row Enable=\"Y\" StartByte=\"16\" NumByte=\"4\" OnChange=\"\" OnCMD=\"\" OnTimer=\"Y\" Time=\"60\" "
            "FPort=\"\" Mnemonic=\"\"/>"
            "</LoRaWAN_Uplink><LoRaWAN_Downlink>"
            "<row Enable=\"Y\" StartByte=\"100\" NumByte=\"2\" FPort=\"\" Mnemonic=\"Valve\"/>"
            "</LoRaWAN_Downlink></LoRaWAN_Set_Access><!--SW_VERSION = 1.001-->";
        QCOMPARE(readFile(env.state.LoRaWANSetAccessFile()), expected);

        // A second editor over the same files reads back exactly the rules just saved, in the same
        // order.
        Editor again(env);
        QVERIFY(again.opened);
        QCOMPARE(tableRules(*again.dlg.uplinkTable(), Direction::Uplink),
                 rules({"Y|200|1||||||", "Y|0|10||||||", "Y|32|8||||||Pump", "Y|16|4|||Y|60||"}));
        QCOMPARE(tableRules(*again.dlg.downlinkTable(), Direction::Downlink), rules({"Y|100|2||Valve"}));
    }

    void deleteRowAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    // Deleting downlink row 2 asks exactly one question. "Yes" removes rule "b" and closes the
    // gap; "No" leaves all three rules.
    void deleteRowAsks() {
        QFETCH(bool, yes);
        Env env;
        env.setParGen("51");
        // An empty uplink list and three downlink rules.
        saveRules(env.state.LoRaWANSetAccessFile(), {{}, rules({"Y|1|1||a", "Y|2|1||b", "Y|3|1||c"})});
        Editor e(env);
        QVERIFY(e.opened);
        e.page(1);
        e.down()->setCurrentCell(2, Down_Mnemonic);
        env.messages.setNextAnswer(yes);
        e.click("Btn_DelRow");
        QCOMPARE(env.messages.entries().size(), 1);
        QVERIFY(env.messages.entries()[0].question);
        QCOMPARE(env.messages.lastText(), "Are you sure to delete the Row number 2");
        QCOMPARE(tableRules(*e.dlg.downlinkTable(), Direction::Downlink),
                 yes ? rules({"Y|1|1||a", "Y|3|1||c"}) : rules({"Y|1|1||a", "Y|2|1||b", "Y|3|1||c"}));
    }

    // A row copied on one page is never pasted on the other, nor after the editor was shown again.
    void pasteOnlyIntoTheCopiedTable() {
        Env env;
        env.setParGen("51");
        // Uplink rules carry nine fields, downlink rules five.
        saveRules(env.state.LoRaWANSetAccessFile(), {rules({"Y|1|1|N|N|N|||up"}), rules({"Y|2|1||down"})});
        Editor e(env);
        QVERIFY(e.opened);
        e.up()->setCurrentCell(1, Up_StartByte);
        e.click("Btn_CopyRow");
        e.page(1);
        e.down()->setCurrentCell(2, Down_StartByte);
        e.click("Btn_PasteRow");
        // A row copied from the uplink page is refused on the downlink page with one message, and
        // the table is left as it was.
        QCOMPARE(env.texts(), QStringList{env.state.Text(TextNothingCopied)});
        QCOMPARE(tableRules(*e.dlg.downlinkTable(), Direction::Downlink), rules({"Y|2|1||down"}));

        // Copying here clears the other page's flag.
        e.down()->setCurrentCell(1, Down_StartByte);
        e.click("Btn_CopyRow");
        e.page(0);
        e.up()->setCurrentCell(2, Up_StartByte);
        // The copy on the downlink page made the uplink page's copy unusable too, so this paste is
        // also refused, giving a second message.
        e.click("Btn_PasteRow");
        QCOMPARE(env.messages.entries().size(), 2);
        QCOMPARE(env.messages.lastText(), env.state.Text(TextNothingCopied));

        // Showing the form again clears the copied state, so even a paste on the page that was
        // copied from is refused.
        QVERIFY(e.dlg.FormShow());
        e.page(1);
        e.down()->setCurrentCell(2, Down_StartByte);
        e.click("Btn_PasteRow");
        QCOMPARE(env.messages.entries().size(), 3);
        QCOMPARE(env.messages.lastText(), env.state.Text(TextNothingCopied));

        // Within the page the paste works; the buffer outlives the editor.
        e.down()->setCurrentCell(1, Down_StartByte);
        e.click("Btn_CopyRow");
        e.down()->setCurrentCell(2, Down_StartByte);
        e.click("Btn_PasteRow");
        QCOMPARE(tableRules(*e.dlg.downlinkTable(), Direction::Downlink), rules({"Y|2|1||down", "Y|2|1||down"}));
        // The copied fields live in the AppState, not in the dialog.
        QCOMPARE(env.state.rowBuffer.Row_Buffer, (QStringList{"Y", "2", "1", "", "down"}));
    }

    // With the jump option on, Enter moves to the next visible field. It skips a hidden FPort,
    // wraps from Mnemonic to the next row's Enable, and wraps from the last row's Mnemonic back to
    // row 1. With the option off, Enter only commits.
    void enterKey_data() {
        QTest::addColumn<bool>("jump");
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toColumn");

        QTest::newRow("on: Time to Mnemonic over hidden FPort")
            << true << QByteArray("Fixed") << 1 << int(Up_Time) << "<Enter>" << 1 << int(Up_Mnemonic);
        QTest::newRow("on: shown FPort is the next field")
            << true << QByteArray("Variable") << 1 << int(Up_Time) << "<Enter>" << 1 << int(Up_FPort);
        QTest::newRow("on: Mnemonic to the next row")
            << true << QByteArray("Fixed") << 1 << int(Up_Mnemonic) << "<Enter>" << 2 << int(Up_Enable);
        // Row 256 is the last row in fixed mode.
        QTest::newRow("on: last cell to row 1")
            << true << QByteArray("Fixed") << 256 << int(Up_Mnemonic) << "<Enter>" << 1 << int(Up_Enable);
        QTest::newRow("on: an edit commits and jumps")
            << true << QByteArray("Fixed") << 1 << int(Up_StartByte) << "77<Enter>" << 1 << int(Up_NumByte);
        QTest::newRow("off: Enter stays")
            << false << QByteArray("Fixed") << 1 << int(Up_Time) << "<Enter>" << 1 << int(Up_Time);
        QTest::newRow("off: an edit commits and stays")
            << false << QByteArray("Fixed") << 1 << int(Up_StartByte) << "77<Enter>" << 1 << int(Up_StartByte);
    }

    // Each case starts at the given cell, types the keys, and checks where the current cell ends
    // up.
    void enterKey() {
        QFETCH(bool, jump);
        QFETCH(QByteArray, port);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);

        Env env;
        env.setParGen("51", port);
        env.state.EnableJumpFieldTables = jump;
        Editor e(env);
        QVERIFY(e.opened);
        e.up()->setFocus();
        e.up()->setCurrentCell(row, column);
        type(keys, e.up());
        QCOMPARE(e.up()->currentRow(), toRow);
        QCOMPARE(e.up()->currentColumn(), toColumn);
        // Only the cases that type "77" also check that the edit was committed before any move.
        if (keys.startsWith("77"))
            QCOMPARE(e.dlg.uplinkTable()->cellText(1, Up_StartByte), "77");
        QVERIFY(e.dlg.isVisible()); // Enter never closes the dialog
        QVERIFY(env.messages.entries().isEmpty());
    }

    // Auto-sizing happens only when the option is on and the double-click is on the header. A
    // double-click on a data cell never resizes.
    void headerDoubleClick_data() {
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("onHeader");
        QTest::addColumn<bool>("sized");

        QTest::newRow("option on, header") << true << true << true;
        QTest::newRow("option off, header") << false << true << false;
        QTest::newRow("option on, data cell") << true << false << false;
    }

    void headerDoubleClick() {
        QFETCH(bool, option);
        QFETCH(bool, onHeader);
        QFETCH(bool, sized);

        Env env;
        env.setParGen("51");
        // A 60-character mnemonic, so that fitting the column to its contents must go past the
        // default width of 280.
        saveRules(env.state.LoRaWANSetAccessFile(), {rules({"Y|1|1|N|N|N||2|" + QString(60, 'm')}), {}});
        env.state.DoubleClickAutoSize = option;
        Editor e(env);
        QVERIFY(e.opened);
        QHeaderView* header = e.up()->horizontalHeader();
        // A point 20 pixels into the Mnemonic header section.
        const int x = header->sectionViewportPosition(Up_Mnemonic) + 20;
        if (onHeader) {
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        } else {
            const QRect cell = e.up()->visualRect(e.dlg.uplinkTable()->cellIndex(2, Up_Mnemonic));
            QTest::mouseDClick(e.up()->viewport(), Qt::LeftButton, {}, cell.center());
            // Esc drops any cell editing the double-click may have started, so nothing is
            // committed.
            type("<Esc>", e.up());
        }
        QCOMPARE(e.up()->columnWidth(Up_Mnemonic) > 280, sized);
        // Sizing one column leaves the others at their defaults.
        QCOMPARE(e.up()->columnWidth(Up_Enable), 50);
    }

    // Widths the user sets are remembered per grid (a header double-click sizing counts) and come back at
    // the next showing; the column a port mode hides and shows again is not taken for a user's width.
    void columnWidthsRemembered() {
        Env env;
        env.setParGen("51", "Variable");
        env.state.DoubleClickAutoSize = true;
        // The stored widths are indexed by column, and 0 leaves a column at its default. Here only
        // index 2, Start Byte, starts at 95 instead of 80.
        env.state.UplinkColumnWidths = {0, 0, 95}; // from the settings file
        saveRules(env.state.LoRaWANSetAccessFile(), {rules({"Y|1|1|N|N|N||2|" + QString(60, 'm')}), {}});
        Editor e(env);
        QVERIFY(e.opened);
        QCOMPARE(e.up()->columnWidth(Up_StartByte), 95);
        QCOMPARE(e.up()->columnWidth(Up_NumByte), 80);

        QHeaderView* header = e.up()->horizontalHeader();
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(header->sectionViewportPosition(Up_Mnemonic) + 20, header->height() / 2));
        const int sized = e.up()->columnWidth(Up_Mnemonic);
        QVERIFY(sized > 280);
        e.page(1);
        // Resizing the section directly stands for the user dragging its edge.
        e.down()->horizontalHeader()->resizeSection(Down_StartByte, 130); // what dragging the edge does
        QCOMPARE(env.state.UplinkColumnWidths.value(Up_Mnemonic), sized);
        QCOMPARE(env.state.UplinkColumnWidths.value(Up_StartByte), 95);
        // The list only reaches the last column that was set, with zeros before it.
        QCOMPARE(env.state.DownlinkColumnWidths, (QList<int>{0, 0, 130}));

        // Showing the form in fixed mode and then in variable mode hides FPort and shows it again.
        // The checks below confirm that the stored widths survive this.
        env.setParGen("51", "Fixed"); // hides the FPort columns at the next showing
        QVERIFY(e.dlg.FormShow());
        env.setParGen("51", "Variable");
        QVERIFY(e.dlg.FormShow());
        QCOMPARE(e.up()->columnWidth(Up_Mnemonic), sized);
        QCOMPARE(e.down()->columnWidth(Down_StartByte), 130);
        QCOMPARE(e.up()->columnWidth(Up_StartByte), 95);
        // The uplink list still ends at Mnemonic, and its FPort entry stays 0, so hiding and
        // reshowing FPort was not stored as a width.
        QCOMPARE(env.state.UplinkColumnWidths.size(), Up_Mnemonic + 1);
        QCOMPARE(env.state.UplinkColumnWidths[Up_FPort], 0);
        QCOMPARE(env.state.DownlinkColumnWidths.size(), Down_StartByte + 1);
    }

    // GridHint gives a hint only for row 0, the header, and looks it up by the column's own index.
    // The numbering column and data rows get an empty string.
    void headerHints() {
        Env env;
        env.setParGen("51", "Fixed");
        Editor e(env);
        QVERIFY(e.opened);
        const QString mnemonic = "Insert a description of the LoRaWAN Uplink Rule";
        // By the column's real index, whatever is hidden before it.
        QCOMPARE(e.dlg.GridHint(e.up(), 0, Up_Mnemonic), mnemonic);
        QCOMPARE(e.dlg.GridHint(e.up(), 0, Up_FPort), "Port Field (1-223)");
        QCOMPARE(e.dlg.GridHint(e.up(), 0, Up_Enable), "Enable/Disable the LoRaWAN Uplink Rule");
        QCOMPARE(e.dlg.GridHint(e.up(), 3, Up_Mnemonic), QString());
        QCOMPARE(e.dlg.GridHint(e.up(), 0, 0), QString());
        QCOMPARE(e.dlg.GridHint(e.down(), 0, Down_Mnemonic), "Insert a description of the LoRaWAN Downlink Rule");

        // The header section under the mouse shows the hint of its own column.
        QHeaderView* header = e.up()->horizontalHeader();
        // Finds the header section under a point 5 pixels into Mnemonic and checks that it maps to
        // the Mnemonic column's tooltip.
        const int logical = header->logicalIndexAt(header->sectionViewportPosition(Up_Mnemonic) + 5);
        QCOMPARE(logical, int(Up_Mnemonic));
        QCOMPARE(e.dlg.uplinkTable()->headerData(logical, Qt::Horizontal, Qt::ToolTipRole).toString(), mnemonic);
        // Data cells carry no tooltip while nothing marks them.
        QVERIFY(!e.dlg.uplinkTable()->data(e.dlg.uplinkTable()->cellIndex(1, 2), Qt::ToolTipRole).isValid());
    }

    // A click on a row's number makes that row current and selects the row.
    void numberingClickSelectsTheRow() {
        Env env;
        env.setParGen("51");
        Editor e(env);
        QVERIFY(e.opened);
        const QRect cell = e.up()->visualRect(e.dlg.uplinkTable()->cellIndex(4, 0));
        QTest::mouseClick(e.up()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(e.up()->currentRow(), 4);
        // The selection covers every column except the numbering column.
        QCOMPARE(e.up()->selectionModel()->selectedIndexes().size(), UplinkColumns - 1);
    }

    // The problems list against broken rules, the same cases as the configuration check: every failing
    // rule of the data check and the check's warnings, each with its page and cell, errors marked on
    // their cells.
    void problemsList_data() {
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<QStringList>("up");
        QTest::addColumn<QStringList>("down");
        QTest::addColumn<QStringList>("expected"); // "E|W page row column"
        QTest::newRow("none") << QByteArray("Fixed") << QStringList{"Y|0|10|N|N|N|||a"} << QStringList{}
                              << QStringList{};
        // Row 5 repeats row 2's start byte but is disabled, and yields nothing. The Num. Byte of
        // 50 on row 3 is one more than the 49 a rule may send with a 51-byte payload.
        QTest::newRow("start byte, payload, time")
            << QByteArray("Fixed")
            << QStringList{"Y|0|10|N|N|N|||a", "Y|1600|1|N|N|N|||b", "Y|20|50|N|N|N|||c", "Y|80|1|N|N|Y|5||d",
                           "N|1600|1|N|N|N|||off"}
            << QStringList{}
            << QStringList{QString("E 0 2 %1").arg(Up_StartByte), QString("W 0 2 %1").arg(Up_StartByte),
                           QString("E 0 3 %1").arg(Up_NumByte), QString("E 0 4 %1").arg(Up_Time)};
        // In variable mode, downlink ports 0 and 224 fall outside 1-223 and are errors on the
        // FPort cells, while uplink port 5 passes.
        QTest::newRow("variable port, downlink")
            << QByteArray("Variable") << QStringList{"Y|0|10|N|N|N||5|a"} << QStringList{"Y|0|2|0|x", "Y|4|2|224|y"}
            << QStringList{QString("E 1 1 %1").arg(Down_FPort), QString("E 1 2 %1").arg(Down_FPort)};
        // Both cases are warnings only, each reported on row 1 of its page.
        QTest::newRow("warnings: overlap, past the end")
            << QByteArray("Fixed") << QStringList{"Y|0|10|N|N|N|||a", "Y|8|4|N|N|N|||b"}
            << QStringList{"Y|1530|12||far"}
            << QStringList{QString("W 0 1 %1").arg(Up_StartByte), QString("W 1 1 %1").arg(Down_StartByte)};
    }
    // Every problem is formatted as "E|W page row column" and compared in order with the expected
    // list. The count in the list widget and the summary line are checked as well.
    void problemsList() {
        QFETCH(QByteArray, port);
        QFETCH(QStringList, up);
        QFETCH(QStringList, down);
        QFETCH(QStringList, expected);
        Env env;
        env.setParGen("51", port);
        saveRules(env.state.LoRaWANSetAccessFile(), {rules(up), rules(down)});
        Editor e(env, true);
        QVERIFY(e.opened);
        QStringList got;
        for (const ProblemsPanel::Problem& p : e.dlg.problems()->problems())
            got << QString("%1 %2 %3 %4").arg(p.error ? "E" : "W").arg(p.page).arg(p.row).arg(p.column);
        QVERIFY2(got == expected, qPrintable(got.join(" / ")));
        QCOMPARE(e.dlg.problems()->list()->count(), expected.size());
        // Counts the expected lines that start with "E". The "start byte, payload, time" case
        // gives "3 errors, 1 warnings".
        const int errors = int(expected.filter(QRegularExpression("^E")).size());
        QCOMPARE(e.dlg.problems()->summary()->text(),
                 expected.isEmpty() ? QString("No problems")
                                    : QString("%1 errors, %2 warnings").arg(errors).arg(expected.size() - errors));

        // Each error marks its cell, with the message as its tooltip; a double-click on a problem shows
        // its page and cell.
        e.dlg.problems()->setExpanded(true);
        QVERIFY(e.dlg.problems()->list()->isVisible());
        for (int i = 0; i < expected.size(); ++i) {
            const ProblemsPanel::Problem& p = e.dlg.problems()->problems()[i];
            RuleTable* table = p.page == 0 ? e.dlg.uplinkTable() : e.dlg.downlinkTable();
            // The tooltip on the problem's cell is the error mark being checked.
            const QString mark = table->data(table->cellIndex(p.row, p.column), Qt::ToolTipRole).toString();
            // Only errors mark their cells (a warning's cell may carry an error of its own).
            if (p.error)
                QCOMPARE(mark, p.text);
            else if (!expected.contains(QString("E %1 %2 %3").arg(p.page).arg(p.row).arg(p.column)))
                QVERIFY(mark.isEmpty());
            QListWidget* list = e.dlg.problems()->list();
            const QRect item = list->visualItemRect(list->item(i));
            // A double-click as the user makes it: the first press selects, the second opens.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
            // Opening a problem switches to its page and makes its row and column current.
            QCOMPARE(e.pages()->currentIndex(), p.page);
            RuleGrid* grid = p.page == 0 ? e.up() : e.down();
            QCOMPARE(grid->currentRow(), p.row);
            QCOMPARE(grid->currentColumn(), p.column);
        }
    }

    // The list follows typing: a cell put right loses its mark and its line.
    void problemsFollowTyping() {
        Env env;
        env.setParGen("51");
        // A Num. Byte of 60 exceeds the 49 allowed, so the editor opens with one problem.
        saveRules(env.state.LoRaWANSetAccessFile(), {rules({"Y|0|60|N|N|N|||a"}), {}});
        Editor e(env, true);
        QVERIFY(e.opened);
        QCOMPARE(e.dlg.problems()->problems().size(), 1);
        // QTRY_COMPARE keeps processing events until the count matches, so the list may update
        // after the commit rather than during it.
        e.enter(e.up(), 1, Up_NumByte, "49");
        QTRY_COMPARE(e.dlg.problems()->problems().size(), 0);
        QVERIFY(!e.dlg.uplinkTable()->data(e.dlg.uplinkTable()->cellIndex(1, Up_NumByte), Qt::ToolTipRole).isValid());
        // 50 is one past the limit, so the problem comes back.
        e.enter(e.up(), 1, Up_NumByte, "50");
        QTRY_COMPARE(e.dlg.problems()->problems().size(), 1);
    }

    // The limit every uplink rule is held to stands over the pages.
    void payloadBudget() {
        Env env;
        // A ParGen.xml with region and data rate but no FPort element.
        QVERIFY(writeFile(env.state.ParGenFile(),
                          "<Par_Gen><LoRa_RF_Band>EU868</LoRa_RF_Band><LoRa_DataRate>0 -\tLoRa: SF12/125kHz 250 "
                          "[bit/s]</LoRa_DataRate><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>"));
        Editor e(env);
        QVERIFY(e.opened);
        // The tab in the stored data-rate text comes out as a single space in the label.
        QCOMPARE(e.dlg.payloadBudget()->text(), "Region: EU868   Data rate: 0 - LoRa: SF12/125kHz 250 [bit/s]   "
                                                "Maximum payload size: 51 bytes (a rule may send 49)");
        // The per-rule limit, 49 for a 51-byte payload, is also set as data on the Num. Byte cell.
        QCOMPARE(e.dlg.uplinkTable()->data(e.dlg.uplinkTable()->cellIndex(1, Up_NumByte), RuleTable::BudgetRole), 49);
        QVERIFY(e.dlg.payloadBudget()->isVisible());
    }

    // Cancel with a change asks before discarding, writes nothing, and leaves no trace of the
    // change in the next showing.
    void cancelWritesNothing() {
        Env env;
        env.setParGen("51");
        saveRules(env.state.LoRaWANSetAccessFile(), {rules({"Y|1|1|N|N|N|||keep"}), {}});
        const QByteArray before = readFile(env.state.LoRaWANSetAccessFile());
        TFLoRa_Set_Access dlg(env.state);
        // ModalDriver runs the callback while the dialog is modal. The callback edits a cell,
        // answers "yes" to the coming question, and presses Cancel.
        ModalDriver driver([&](QDialog&) {
            dlg.uplinkTable()->setCellText(1, Up_Mnemonic, "changed");
            env.messages.setNextAnswer(true); // yes, discard the change
            QTest::mouseClick(dlg.findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
        });
        // Show_Modal returns true when the dialog was opened.
        QVERIFY(dlg.Show_Modal());
        QVERIFY(driver.done());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(env.texts(), QStringList{"There are changes that are not saved. Close and discard them?"});
        QCOMPARE(readFile(env.state.LoRaWANSetAccessFile()), before);

        // Nothing of the cancelled edit survives the next showing.
        QVERIFY(dlg.FormShow());
        QCOMPARE(dlg.uplinkTable()->cellText(1, Up_Mnemonic), "keep");
    }

    // A failing check: one message, dialog open, the failing cell current, nothing written.
    void checkFailureKeepsEverything() {
        Env env;
        env.setParGen("51");
        // Two downlink rules share start byte 0, yet the only message is the uplink Num. Byte
        // error.
        saveRules(env.state.LoRaWANSetAccessFile(), {rules({"Y|0|49|N|N|N|||"}), rules({"Y|0|1||", "Y|0|1||"})});
        const QByteArray before = readFile(env.state.LoRaWANSetAccessFile());
        Editor e(env);
        QVERIFY(e.opened);
        // 50 is one past the 49 a rule may send.
        e.dlg.uplinkTable()->setCellText(1, Up_NumByte, "50");
        e.page(1);
        // The current cell is put on the other page, so the jump back to the failing cell can be
        // seen.
        e.down()->setCurrentCell(2, Down_Mnemonic);
        e.click("Btn_OK");
        QCOMPARE(env.texts(), QStringList{"Error row 1!! [LoraWAN Uplink] Number Byte must be between 0 and 49"});
        QCOMPARE(env.messages.entries()[0].icon, Messages::Icon::Error);
        QVERIFY(e.dlg.isVisible());
        // The failing cell is made current: the uplink page, rule 1's Num. Byte.
        QCOMPARE(e.pages()->currentIndex(), 0);
        QCOMPARE(e.up()->currentRow(), 1);
        QCOMPARE(e.up()->currentColumn(), int(Up_NumByte));
        QCOMPARE(readFile(env.state.LoRaWANSetAccessFile()), before);
    }

    // A hidden FPort is written back as it was, unchecked.
    void hiddenFPortKept() {
        Env env;
        env.setParGen("51", "Fixed");
        // Ports 999 and "abc" are invalid, but because FPort is hidden in fixed mode they raise no
        // message and are saved byte for byte.
        saveRules(env.state.LoRaWANSetAccessFile(), {rules({"Y|0|1|N|N|N||999|"}), rules({"Y|0|1|abc|"})});
        const QByteArray before = readFile(env.state.LoRaWANSetAccessFile());
        Editor e(env);
        QVERIFY(e.opened);
        e.click("Btn_OK");
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        QVERIFY(env.messages.entries().isEmpty());
        QCOMPARE(readFile(env.state.LoRaWANSetAccessFile()), before);
    }

    // Chooses which of the two files is malformed; the other one is valid.
    void brokenFileNotOpened_data() {
        QTest::addColumn<bool>("pargenBroken");
        QTest::newRow("ParGen.xml") << true;
        QTest::newRow("LoRaWAN_SetAccess.xml") << false;
    }

    void brokenFileNotOpened() {
        QFETCH(bool, pargenBroken);
        Env env;
        // The payload element is never closed.
        const QByteArray broken = "<Par_Gen><LoRa_Payload_Size>51</Par_Gen>";
        const QByteArray good = parGen("51", "Fixed");
        QVERIFY(writeFile(env.state.ParGenFile(), pargenBroken ? broken : good));
        QVERIFY(writeFile(env.state.LoRaWANSetAccessFile(), pargenBroken ? QByteArray("<LoRaWAN_Set_Access/>")
                                                                         : QByteArray("<LoRaWAN_Set_Access><row>")));
        const QByteArray rulesBefore = readFile(env.state.LoRaWANSetAccessFile());
        TFLoRa_Set_Access dlg(env.state);
        // Show_Modal returns before its modal loop: nothing to drive.
        QVERIFY(!dlg.Show_Modal());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(env.messages.entries().size(), 1);
        const QString file = pargenBroken ? env.state.ParGenFile() : env.state.LoRaWANSetAccessFile();
        // The single message names the broken file by its native path.
        QVERIFY2(env.messages.lastText().contains(QDir::toNativeSeparators(file)), qPrintable(env.messages.lastText()));
        // Neither file is rewritten when the editor refuses to open.
        QCOMPARE(readFile(env.state.LoRaWANSetAccessFile()), rulesBefore);
        QCOMPARE(readFile(env.state.ParGenFile()), pargenBroken ? broken : good);
    }

    // A file without its lists, and one with a comment among the rules, are written whole again.
    void handEditedFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("uplink");
        QTest::addColumn<QStringList>("downlink");

        // Missing attributes come back as defaults: Enable "Y" and the three flags "N".
        QTest::newRow("no downlink list") << QByteArray("<LoRaWAN_Set_Access><LoRaWAN_Uplink><row StartByte=\"1\" "
                                                        "NumByte=\"2\"/></LoRaWAN_Uplink></LoRaWAN_Set_Access>")
                                          << QStringList{"Y|1|2|N|N|N|||"} << QStringList();
        QTest::newRow("no lists") << QByteArray("<LoRaWAN_Set_Access/>") << QStringList() << QStringList();
        QTest::newRow("a comment among the rules")
            << QByteArray("<LoRaWAN_Set_Access><LoRaWAN_Uplink><row StartByte=\"1\" NumByte=\"2\"/><!-- spare -->"
                          "<row StartByte=\"3\" NumByte=\"4\"/></LoRaWAN_Uplink><LoRaWAN_Downlink><!-- none -->"
                          "</LoRaWAN_Downlink></LoRaWAN_Set_Access>")
            << QStringList{"Y|1|2|N|N|N|||", "Y|3|4|N|N|N|||"} << QStringList();
    }

    void handEditedFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, uplink);
        QFETCH(QStringList, downlink);

        Env env;
        env.setParGen("51");
        QVERIFY(writeFile(env.state.LoRaWANSetAccessFile(), file));
        Editor e(env);
        QVERIFY(e.opened);
        QVERIFY(env.messages.entries().isEmpty());
        e.click("Btn_OK");
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        // OK writes the rules as toXml gives them, with no XML comments and with both lists
        // present.
        QCOMPARE(readFile(env.state.LoRaWANSetAccessFile()), toXml({rules(uplink), rules(downlink)}));
    }

    // 256 rules saved in the fixed mode, opened in the variable mode: the warning names what is not
    // shown, and OK drops just that.
    void moreRulesThanRows() {
        Env env;
        env.setParGen("51", "Variable");
        QStringList up, down;
        // 256 uplink rules with start bytes 0 to 255, and 224 disabled downlink rules.
        for (int i = 0; i < 256; ++i) {
            up << QString("Y|%1|1|N|N|N||2|").arg(i);
            if (i < 224)
                down << QString("N|%1|1|2|").arg(i);
        }
        saveRules(env.state.LoRaWANSetAccessFile(), {rules(up), rules(down)});
        Editor e(env);
        QVERIFY(e.opened);
        // In variable mode 223 rows are shown. That leaves 256 - 223 = 33 uplink rules and 224 -
        // 223 = 1 downlink rule unshown, which are the numbers the warning carries.
        QCOMPARE(env.texts(), QStringList{notShownWarning(33, 1, 223, env.state.catalogue)});
        QCOMPARE(env.messages.entries()[0].icon, Messages::Icon::Warning);
        // Row 223 holds the rule with start byte 222, the last one shown.
        QCOMPARE(e.dlg.uplinkTable()->cellText(223, Up_StartByte), "222");
        e.click("Btn_OK");
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        const std::optional<RuleLists> saved = loadRules(env.state.LoRaWANSetAccessFile());
        // The saved file keeps only the first 223 rules of each list.
        QCOMPARE(saved->uplink, rules(up.mid(0, 223)));
        QCOMPARE(saved->downlink, rules(down.mid(0, 223)));
    }

    // The write fails half-way (file size limit, which holds for root too): the error names the file,
    // the dialog stays open with the input, the old file stays whole.
    void failedSaveStaysOpen() {
#ifdef Q_OS_UNIX
        Env env;
        env.setParGen("51");
        saveRules(env.state.LoRaWANSetAccessFile(), {rules({"Y|0|1|N|N|N|||old"}), {}});
        const QByteArray before = readFile(env.state.LoRaWANSetAccessFile());
        Editor e(env);
        QVERIFY(e.opened);
        // A 4000-character mnemonic makes the file larger than the 1024-byte limit set below.
        e.dlg.uplinkTable()->setCellText(1, Up_Mnemonic, QString(4000, 'm'));

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, so setrlimit can raise it back without privileges.
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        e.click("Btn_OK");
        // The limit and the handler are restored straight after the click, before any QCOMPARE
        // could return early.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(env.messages.entries().size(), 1);
        QVERIFY2(env.messages.lastText().contains("LoRaWAN_SetAccess.xml"), qPrintable(env.messages.lastText()));
        QVERIFY(e.dlg.isVisible());
        QCOMPARE(e.dlg.uplinkTable()->cellText(1, Up_Mnemonic), QString(4000, 'm'));
        QCOMPARE(readFile(env.state.LoRaWANSetAccessFile()), before);
        // The folder holds only the two files, so no partial or temporary file is left behind.
        QCOMPARE(QDir(env.state.ActiveConfigPath).entryList(QDir::Files),
                 (QStringList{"LoRaWAN_SetAccess.xml", "ParGen.xml"}));
#else
        QSKIP("Windows has no file size limit (RLIMIT_FSIZE) that makes a write fail half-way");
#endif
    }

    void setLangRereadsTexts() {
        Env env;
        env.setParGen("51");
        Editor e(env);
        QVERIFY(e.opened);
        const QString path = env.dir.filePath("Test.lng");
        // Lines in KEY = text form with CRLF endings.
        QVERIFY(writeFile(path, "STR1200 = Regole\r\nSTR1214 = Salita\r\nSTR1222 = Timer\r\nSTR1230 = Suggerimento\r\n"
                                "STR1207 = Incolla\r\n"));
        env.state.catalogue.Read_Language_File(path);
        // After the catalogue has read the file, Set_Lang re-applies its texts to the title, tabs,
        // headers, hints and buttons.
        e.dlg.Set_Lang();
        QCOMPARE(e.dlg.windowTitle(), "Regole");
        QCOMPARE(e.pages()->tabText(0), "Salita");
        QCOMPARE(e.dlg.uplinkTable()->headerData(Up_OnTimer, Qt::Horizontal).toString(), "Timer");
        QCOMPARE(e.dlg.GridHint(e.up(), 0, Up_OnTimer), "Suggerimento");
        QCOMPARE(e.dlg.findChild<QPushButton*>("Btn_PasteRow")->text(), "Incolla");
    }
};

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTFLoRaSetAccess)
#include "tst_tflorasetaccess.moc"
