// SPDX-License-Identifier: MIT
#include "RulesTestUtil.h"
#include "app/AppState.h"
#include "app/SettingsFile.h"
#include "common/MessageService.h"
#include "image/EditorChecks.h"
#include "rules/OpcUaTable.h"
#include "rules/OpcUaVariables.h"
#include "rules/ProblemsPanel.h"
#include "rules/RuleGrid.h"
#include "rules/TFOPC_UA_Server_Access.h"
#include "rules/TableActions.h"
#include "support/GuiSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace OpcUaTable;
using RulesTest::dump;
using TestSupport::ModalDriver;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare the same; tests that need to tell them apart use QFile::exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only when the file opens and every byte is written; a short write counts as failure, so
// a QVERIFY around it stops the test before the editor reads half a file.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A variables file from row elements' attribute lists.
QByteArray variablesFile(const QList<QByteArray>& rows) {
    // Each attribute list goes in verbatim with no escaping, so callers write entities such as
    // &quot; or &#10; themselves; the trailing version comment is the same one the editor writes,
    // which lets saved files be compared byte for byte with this form.
    QByteArray xml = "<OPC_UA_Server><OPC_UA_Server_Variables>";
    for (const QByteArray& r : rows)
        xml += "<row " + r + "/>";
    return xml + "</OPC_UA_Server_Variables></OPC_UA_Server><!--SW_VERSION = 1.001-->";
}

// A program folder with one active configuration and the default catalogue; messages are recorded.
struct Env {
    // Removed with all its contents when the Env is destroyed, so every test starts from an empty
    // program folder.
    QTemporaryDir dir;
    AppState state;
    // Tests read what was reported through it (texts, icons, whether it was a question) and set
    // the answer to the next question with setNextAnswer.
    MessageRecorder messages;

    // The active configuration is a fresh "Plant" folder inside the temporary directory, so
    // OPCUAServerFile() points there and failedSaveStaysOpen can list that folder. The default
    // texts are built here because the tests compare against the English captions and messages.
    Env() {
        state.setProgramFolder(dir.path());
        QDir().mkpath(state.ProjectsFolder + "/Plant");
        state.ActiveConfigPath = state.ProjectsFolder + "/Plant";
        state.catalogue.Build_Default_Texts();
    }
};

// The editor opened without a modal loop over the file of `env`, and ways to use it as a user does.
struct Editor {
    // Held by reference: the Env must outlive the Editor, as each test ensures by declaring the
    // Env first.
    Env& env;
    // Declared before grid and table, so it is constructed first; the initialisers of those two
    // references call dlg.grid() and dlg.table() and depend on that order.
    TFOPC_UA_Server_Access dlg;
    RuleGrid& grid;
    RuleTable& table;

    // Binds grid and table once; the tests assume the dialog keeps the same grid and table objects
    // for its lifetime, including across repeated FormShow calls.
    explicit Editor(Env& e)
        : env(e)
        , dlg(e.state)
        , grid(*dlg.grid())
        , table(*dlg.table()) {}

    // FormShow loads the file and resets the editor; false means the showing was refused
    // (brokenFileNotOpened drives Show_Modal instead). Waiting for exposure makes later mouse
    // clicks land on real geometry.
    bool open() {
        if (!dlg.FormShow())
            return false;
        dlg.show();
        return QTest::qWaitForWindowExposed(&dlg);
    }

    // Looks the widget up by object name; it returns null for an unknown name, and click would
    // then send the click to a null widget.
    QWidget* button(const char* name) const { return dlg.findChild<QWidget*>(QLatin1String(name)); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // The rectangle is in viewport coordinates and only useful while the cell is scrolled into
    // view, which clickCell ensures.
    QRect cellRect(int row, int column) const { return grid.visualRect(table.cellIndex(row, column)); }
    // Scrolling comes first because a cell below the visible rows has a rectangle outside the
    // viewport. The click goes to the centre, which toggles an Enable box; checkBoxByMouseAndSpace
    // shows that a click near the corner only moves the current cell.
    void clickCell(int row, int column) {
        grid.scrollTo(table.cellIndex(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellRect(row, column).center());
    }

    // Opens the cell's drop-down list with a key and clicks the item in the open list.
    bool choose(int row, int column, const QString& item) {
        // F2 opens the cell's editor; if the focused widget is not a combo box, or the item is not
        // listed, the method reports failure instead of clicking.
        grid.setCurrentCell(row, column);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* list = qobject_cast<QComboBox*>(dlg.focusWidget());
        if (!list || list->findText(item) < 0)
            return false;
        // The list is clicked as a popup window, so the click has to wait until that window is
        // exposed.
        list->showPopup();
        QAbstractItemView* view = list->view();
        if (!QTest::qWaitForWindowExposed(view->window()))
            return false;
        const QModelIndex entry = view->model()->index(list->findText(item), 0);
        view->scrollTo(entry);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
        // Runs pending deferred deletions, such as an editor closed with deleteLater by the click,
        // before the cell is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Success means the table actually holds the item, not only that a click was sent.
        return table.cellText(row, column) == item;
    }

    // Types `text` into the cell as a user would: select it, type, Enter.
    void typeInto(int row, int column, const QString& text) {
        // The first character goes to the grid and opens the editor, as typing into a spreadsheet
        // cell does. The rest goes to whatever then has focus. On a locked Length cell no editor
        // opens, the keys reach the grid and the value stays, which is how "Float locks 4" keeps 4
        // after "77" is typed.
        grid.setCurrentCell(row, column);
        grid.setFocus();
        QTest::keyClicks(&grid, text.left(1));
        QWidget* editor = dlg.focusWidget(); // the grid itself when the cell is locked
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // dump lists one string per table row starting at row 1, so index 0 is row 1. The format, read
    // from the expectations, is Enable box, Type, Position, Length (with "!" when locked), Name,
    // R/W and Mnemonic, joined by "|".
    QStringList rows(int count) const { return dump(table).mid(0, count); }
};

} // namespace

// Each slot builds its own Env and Editor, so files, messages and undo history do not carry over
// between slots; the system clipboard is shared and set by each test that pastes.
class TestTFOpcUa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Uses the C locale, so numbers the editor shows and parses, such as 1999 or 65533, do not
    // depend on the machine's regional settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Checks the fixed layout. The table has 251 grid rows, of which rows 1 to 250 carry the
    // numbers 1 to 250 and take variables, plus eight columns.
    void frameAndGrid() {
        Env env;
        Editor ed(env);
        QVERIFY(ed.open());
        QCOMPARE(ed.dlg.size(), QSize(1200, 337));
        QCOMPARE(ed.dlg.windowTitle(), QString("Definition of OPC UA Server Variables"));
        QCOMPARE(ed.dlg.findChild<QLabel*>("L_SW_Code")->text(), QString("SWKV210"));
        QCOMPARE(ed.dlg.findChild<QLabel*>("L_SW_Desc")->text(), QString("Definition of OPC UA Server Variables"));
        QCOMPARE(ed.grid.objectName(), QString("ASG"));
        QCOMPARE(ed.table.gridRows(), 251);
        QCOMPARE(ed.table.gridColumns(), 8);

        const QStringList headers{"N", "Enable", "Type", "Position", "Length", "Name", "R/W", "Mnemonic"};
        const QList<int> widths{40, 50, 120, 100, 100, 280, 100, 280};
        // These are the background role values checked on row 7, a plain data row; the number
        // column gives 0 for that role.
        const QList<uint> backgrounds{0, 0xFFD8B0, 0xE0FAFE, 0xA8FFA8, 0xA8FFA8, 0xFCD6F4, 0xFCD6F4, 0xFFFFFF};
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(ed.table.headerData(c, Qt::Horizontal).toString(), headers[c]);
            QVERIFY(!ed.table.headerData(c, Qt::Horizontal, Qt::ToolTipRole).isValid());
            QCOMPARE(ed.grid.columnWidth(c), widths[c]);
            QCOMPARE(ed.table.data(ed.table.cellIndex(7, c), RuleTable::BackgroundRgbRole).toUInt(), backgrounds[c]);
        }
        QCOMPARE(ed.table.cellText(1, 0), QString("1"));
        QCOMPARE(ed.table.cellText(250, 0), QString("250"));
        QCOMPARE(ed.table.data(ed.table.cellIndex(3, ColEnable), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // An untouched row dumps as "[x]||||||": the Enable box starts checked and the other six
        // fields are empty.
        QCOMPARE(ed.rows(2), (QStringList{"[x]||||||", "[x]||||||"}));
        QCOMPARE(dump(ed.table).last(), QString("[x]||||||"));

        // The whole grid and the buttons lie inside the client area, nothing overlaps.
        const QRect client = ed.dlg.rect();
        // Every button must lie inside the client area and intersect neither the grid nor any
        // button checked before it, so each pair is compared once.
        QVERIFY(client.contains(ed.grid.geometry()));
        QList<QRect> taken{ed.grid.geometry()};
        for (const char* name : {"Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow", "Btn_OK", "Btn_Cancel"}) {
            const QRect r = ed.button(name)->geometry();
            QVERIFY2(client.contains(r), name);
            for (const QRect& other : taken)
                QVERIFY2(!r.intersects(other), name);
            taken.append(r);
        }
        // The eight columns fit without a horizontal scroll bar.
        QVERIFY(!ed.grid.horizontalScrollBar()->isVisible());
    }

    // Texts read from a language file replace the defaults by key, and Set_Lang applies them to
    // the open dialog. A key the file lacks keeps its default, which is why the insert button's
    // tooltip stays in English.
    void languageChange() {
        Env env;
        Editor ed(env);
        const QString lng = env.dir.filePath("Test.lng");
        QVERIFY(writeFile(lng, "STR5800 = Variabili\nSTR5801 = Variabili OPC\nSTR5804 = Cancella riga\n"
                               "STR5813 = Incolla\nSTR5816 = Tipo\nSTR5829 = L/S\n"));
        env.state.catalogue.Read_Language_File(lng);
        ed.dlg.Set_Lang();
        QCOMPARE(ed.dlg.windowTitle(), QString("Variabili"));
        QCOMPARE(ed.dlg.findChild<QLabel*>("L_SW_Desc")->text(), QString("Variabili OPC"));
        QCOMPARE(ed.dlg.findChild<QPushButton*>("Btn_DelRow")->text(), QString("Cancella riga"));
        QCOMPARE(ed.button("Btn_PasteRow")->toolTip(), QString("Incolla"));
        QCOMPARE(ed.button("Btn_InsRow")->toolTip(), QString("Insert a Row in the Table"));
        QCOMPARE(ed.table.headerData(ColType, Qt::Horizontal).toString(), QString("Tipo"));
        QCOMPARE(ed.table.headerData(ColReadWrite, Qt::Horizontal).toString(), QString("L/S"));
    }

    // Types chosen through the real drop-down list of row 1, one after the other, then text typed
    // into the Length cell: the row afterwards.
    void chooseType_data() {
        // Each row lists types chosen in order in row 1, text then typed into Length (skipped when
        // empty) and the expected dump of row 1. A "!" before the Length marks a locked cell:
        // typed digits are ignored there, and after String the cell takes the typed 32.
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("row");
        QTest::newRow("Float locks 4") << QStringList{"Float"} << "77"
                                       << "[x]|Float||!4||Read/Write|";
        QTest::newRow("then String: 10, typable") << QStringList{"Float", "String"} << "32"
                                                  << "[x]|String||32||Read/Write|";
        QTest::newRow("ByteString then Double") << QStringList{"ByteString", "Double"} << "3"
                                                << "[x]|Double||!8||Read/Write|";
        QTest::newRow("Signed Byte") << QStringList{"Signed Byte"} << ""
                                     << "[x]|Signed Byte||!1||Read/Write|";
        QTest::newRow("UInt16") << QStringList{"UInt16"} << ""
                                << "[x]|UInt16||!2||Read/Write|";
    }
    // Choosing a type also fills R/W with Read/Write, as every expected row shows, while row 2
    // stays untouched.
    void chooseType() {
        QFETCH(QStringList, types);
        QFETCH(QString, typed);
        QFETCH(QString, row);
        Env env;
        Editor ed(env);
        QVERIFY(ed.open());
        for (const QString& t : types)
            QVERIFY2(ed.choose(1, ColType, t), qPrintable(t));
        if (!typed.isEmpty())
            ed.typeInto(1, ColLength, typed);
        QCOMPARE(ed.rows(2), (QStringList{row, "[x]||||||"}));
    }

    // The type list must hold exactly these thirteen names in this order; Escape then closes it
    // without choosing anything.
    void typeList() {
        Env env;
        Editor ed(env);
        QVERIFY(ed.open());
        ed.grid.setCurrentCell(1, ColType);
        ed.grid.setFocus();
        QTest::keyClick(&ed.grid, Qt::Key_F2);
        auto* list = qobject_cast<QComboBox*>(ed.dlg.focusWidget());
        QVERIFY(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QCOMPARE(items, (QStringList{"Boolean", "Signed Byte", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Int64",
                                     "UInt64", "Float", "Double", "String", "ByteString"}));
        QTest::keyClick(list, Qt::Key_Escape);

        // The R/W list offers the two access names; a choice there changes nothing else.
        QVERIFY(ed.choose(2, ColReadWrite, "Read Only"));
        QCOMPARE(ed.rows(2).at(1), QString("[x]|||||Read Only|"));
    }

    // Row 3 starts checked. The first centre click unchecks it, a click two pixels inside the
    // corner only makes row 3 current, and each Space toggles the current box.
    void checkBoxByMouseAndSpace() {
        Env env;
        Editor ed(env);
        QVERIFY(ed.open());
        ed.clickCell(3, ColEnable);
        QCOMPARE(ed.table.isChecked(3, ColEnable), false);
        // A click beside the box only makes the cell current.
        QTest::mouseClick(ed.grid.viewport(), Qt::LeftButton, {}, ed.cellRect(3, ColEnable).topLeft() + QPoint(2, 2));
        QCOMPARE(ed.table.isChecked(3, ColEnable), false);
        QCOMPARE(ed.grid.currentRow(), 3);
        QTest::keyClick(&ed.grid, Qt::Key_Space);
        QCOMPARE(ed.table.isChecked(3, ColEnable), true);
        QTest::keyClick(&ed.grid, Qt::Key_Space);
        QCOMPARE(ed.table.isChecked(3, ColEnable), false);
        QCOMPARE(ed.rows(3), (QStringList{"[x]||||||", "[x]||||||", "[ ]||||||"}));
    }

    // A stored file as the grid shows it.
    void show_data() {
        // A lower-case "n" shows checked while "N" shows unchecked, so only the upper-case letter
        // clears the box. A stored Length of 7 stays even though Int16 locks the cell, spaces in
        // the Mnemonic are kept, and a missing ReadWrite shows empty. A file without the variables
        // list gives an all-empty table with no message.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("stored Int16 Length 7 locked, Enable n checked")
            << variablesFile({R"(Enable="n" Type="Int16" Position="0" Length="7" Name="a" ReadWrite="Read Only")",
                              R"(Enable="N" Type="String" Position="5000" Length="64" Name="b" Mnemonic=" m ")"})
            << QStringList{"[x]|Int16|0|!7|a|Read Only|", "[ ]|String|5000|64|b|| m ", "[x]||||||"};
        QTest::newRow("no variables list")
            << QByteArray("<OPC_UA_Server><Other/></OPC_UA_Server>") << QStringList{"[x]||||||"};
    }
    // The file is written before the Editor exists because open() reads it through FormShow.
    void show() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(), file));
        Editor ed(env);
        QVERIFY(ed.open());
        QCOMPARE(ed.rows(int(rows.size())), rows);
        QVERIFY(env.messages.entries().isEmpty());
    }

    // A showing starts from scratch: what the previous one left is gone.
    void showResets() {
        // Every kind of edit is made away from row 1. The second FormShow reloads the file, so
        // typed text, a cleared box and a chosen type all vanish, and row 1 returns exactly as
        // stored, with its R/W empty because the file has none.
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(), variablesFile({R"(Type="Float" Length="4")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        ed.typeInto(5, ColName, "left over");
        ed.clickCell(6, ColEnable);
        QVERIFY(ed.choose(7, ColType, "Byte"));
        QVERIFY(ed.dlg.FormShow());
        QCOMPARE(ed.rows(7), (QStringList{"[x]|Float||!4|||", "[x]||||||", "[x]||||||", "[x]||||||", "[x]||||||",
                                          "[x]||||||", "[x]||||||"}));
    }

    // A column the user widens keeps its width at the next showing and, through the settings file, in the
    // next run of the program; the other columns keep theirs.
    void resizedColumnComesBack() {
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(), variablesFile({R"(Type="Float" Length="4")"})));
        // The expected width is the default for Name plus the 90 pixels the drag moves.
        const int wider = ColumnWidths[ColName] + 90;
        {
            Editor ed(env);
            QVERIFY(ed.open());
            // Drag the right edge of the Name column's header.
            QHeaderView* header = ed.grid.horizontalHeader();
            const QPoint edge(header->sectionViewportPosition(ColName) + header->sectionSize(ColName) - 1,
                              header->height() / 2);
            // The edge is grabbed one pixel inside the section's right border. The drag moves in
            // two steps, 45 then 90 pixels, so the header sees real motion before the release.
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
            QTest::mouseMove(header->viewport(), edge + QPoint(45, 0));
            QTest::mouseMove(header->viewport(), edge + QPoint(90, 0));
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(90, 0));
            QCOMPARE(ed.grid.columnWidth(ColName), wider);
            // The new width is already in AppState when the drag ends, before any save; the
            // FormShow that follows must not reset it.
            QCOMPARE(env.state.OpcUaColumnWidths.value(ColName), wider);

            QVERIFY(ed.dlg.FormShow());
            QCOMPARE(ed.grid.columnWidth(ColName), wider);
            QCOMPARE(ed.grid.columnWidth(ColType), ColumnWidths[ColType]);
        }
        // The settings are written while the first Env still exists, so its folder is still on
        // disk for the new run to read.
        SettingsFile::Save_Setting(env.state);

        // The new Env gets its own temporary folder but is pointed at the first run's program
        // folder, so only what Save_Setting wrote can bring the width back.
        Env next; // a new run: only the settings file carries the width
        next.state.setProgramFolder(env.dir.path());
        next.state.ActiveConfigPath = env.state.ActiveConfigPath;
        SettingsFile::Read_Setting(next.state);
        Editor ed(next);
        QVERIFY(ed.open());
        QCOMPARE(ed.grid.columnWidth(ColName), wider);
        QCOMPARE(ed.grid.columnWidth(ColType), ColumnWidths[ColType]);
    }

    void deleteRow_data() {
        // Answering No keeps all three rows. Answering Yes removes row 2 and shifts row 3 up; an
        // empty row is appended at row 250, so the table keeps 250 rows.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("No") << false
                            << QStringList{"[x]|Byte|1|!1|a||", "[ ]|Float|2|!4|b||", "[x]|String|3|12|c||",
                                           "[x]||||||"};
        QTest::newRow("Yes") << true
                             << QStringList{"[x]|Byte|1|!1|a||", "[x]|String|3|12|c||", "[x]||||||", "[x]||||||"};
    }
    void deleteRow() {
        QFETCH(bool, yes);
        QFETCH(QStringList, rows);
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(),
                          variablesFile({R"(Type="Byte" Position="1" Length="1" Name="a")",
                                         R"(Enable="N" Type="Float" Position="2" Length="4" Name="b")",
                                         R"(Type="String" Position="3" Length="12" Name="c")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        ed.clickCell(2, ColName);
        // The answer is set before the click because the delete asks first; exactly one question
        // is expected, and its text names the row.
        env.messages.setNextAnswer(yes);
        ed.click("Btn_DelRow");
        QCOMPARE(env.messages.entries().size(), 1);
        QCOMPARE(env.messages.entries().first().question, true);
        QCOMPARE(env.messages.lastText(), QString("Are you sure to delete the Row number 2"));
        QCOMPARE(ed.rows(4), rows);
        QCOMPARE(dump(ed.table).last(), QString("[x]||||||"));
    }

    // After deletes the rows cleared at the end take typing in every cell.
    void deletedRowsEditable() {
        // 250 stored rows fill the table to the last row. Two deletes at row 1 leave rows 249 and
        // 250 empty, and the Double that used to be there must not leave a lock: row 250 takes a
        // typed Length of 5. mid(247) picks dump indices 247 to 249, which are rows 248 to 250.
        Env env;
        QList<QByteArray> stored;
        for (int i = 0; i < 250; ++i)
            stored << QByteArray(R"(Type="Double" Position="1" Length="8")");
        QVERIFY(writeFile(env.state.OPCUAServerFile(), variablesFile(stored)));
        Editor ed(env);
        QVERIFY(ed.open());
        QCOMPARE(dump(ed.table).last(), QString("[x]|Double|1|!8|||"));
        ed.grid.setCurrentCell(1, ColName);
        for (int i = 0; i < 2; ++i) {
            env.messages.setNextAnswer(true);
            ed.click("Btn_DelRow");
        }
        ed.typeInto(250, ColLength, "5");
        QCOMPARE(dump(ed.table).mid(247), (QStringList{"[x]|Double|1|!8|||", "[x]||||||", "[x]|||5|||"}));
    }

    // The insert asks nothing, puts an empty row at the current row 2, pushes the old row 2 down
    // and keeps the fixed row count; the new row's Length is typable because it has no type.
    void insertRow() {
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(),
                          variablesFile({R"(Type="Byte" Position="1" Length="1")",
                                         R"(Enable="N" Type="Float" Position="2" Length="4")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        ed.clickCell(2, ColPosition);
        ed.click("Btn_InsRow");
        QVERIFY(env.messages.entries().isEmpty());
        QCOMPARE(ed.rows(4), (QStringList{"[x]|Byte|1|!1|||", "[x]||||||", "[ ]|Float|2|!4|||", "[x]||||||"}));
        ed.typeInto(2, ColLength, "3"); // the inserted row is editable
        QCOMPARE(ed.table.cellText(2, ColLength), QString("3"));
    }

    // Copy a row, go to another, paste (answering the "row in use" question): the row afterwards.
    void paste_data() {
        // "from" 0 means nothing is copied before pasting. A question comes only when the target
        // row already holds values. In the declined and nothing-copied cases the row still
        // changes: an empty R/W becomes Read/Write and a Length that matches no lock is locked at
        // its current value, as in "!7" for Float.
        QTest::addColumn<int>("from"); // 0: nothing copied
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("messages");
        const QString inUse = "Row Already used. Do you want to overwrite the values?";
        QTest::newRow("Double over String keeps 8, locked")
            << 1 << 2 << true << "[x]|Double|10|!8|d|Read Only|dm" << QStringList{inUse};
        QTest::newRow("stored Int16 Length 7 keeps 7")
            << 3 << 4 << true << "[ ]|Int16|30|!7|i|Read/Write|" << QStringList{};
        QTest::newRow("declined: the steps still run")
            << 1 << 2 << false << "[x]|String|20|16|s|Read/Write|" << QStringList{inUse};
        QTest::newRow("nothing copied: the steps still run")
            << 0 << 5 << false << "[x]|Float|50|!7||Read/Write|"
            << QStringList{"Error!!! Copy a valid row before Paste it"};
    }
    // Row 5 is set straight on the table, with no editor in between, so Float and Length 7 sit
    // together unlocked before the paste.
    void paste() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, answer);
        QFETCH(QString, row);
        QFETCH(QStringList, messages);
        Env env;
        // Row 2's R/W is missing and row 5's Length unlocked though Float: as a file edited by hand.
        QVERIFY(
            writeFile(env.state.OPCUAServerFile(),
                      variablesFile({R"(Type="Double" Position="10" Length="8" Name="d" ReadWrite="Read Only" )"
                                     R"(Mnemonic="dm")",
                                     R"(Type="String" Position="20" Length="16" Name="s")",
                                     R"(Enable="N" Type="Int16" Position="30" Length="7" Name="i" ReadWrite="")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        ed.table.setCellText(5, ColType, "Float");
        ed.table.setCellText(5, ColPosition, "50");
        ed.table.setCellText(5, ColLength, "7");
        if (from > 0) {
            ed.clickCell(from, ColName);
            ed.click("Btn_CopyRow");
        }
        ed.clickCell(to, ColName);
        env.messages.setNextAnswer(answer);
        ed.click("Btn_PasteRow");
        QCOMPARE(env.messages.texts(), messages);
        // dump index to-1 is grid row "to".
        QCOMPARE(dump(ed.table).at(to - 1), row);
    }

    // A row copied in an earlier showing is not pasted in the next one.
    void copyForgottenOnShow() {
        // A second FormShow forgets the copied row, so the paste reports the error. Row 2 still
        // gets Read/Write, the same as any failed paste.
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(), variablesFile({R"(Type="Byte" Position="1" Length="1")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        ed.clickCell(1, ColName);
        ed.click("Btn_CopyRow");
        QVERIFY(ed.dlg.FormShow());
        ed.clickCell(2, ColName);
        ed.click("Btn_PasteRow");
        QCOMPARE(env.messages.texts(), QStringList{"Error!!! Copy a valid row before Paste it"});
        QCOMPARE(ed.rows(2).at(1), QString("[x]|||||Read/Write|"));
    }

    // OK on a stored file: the message of the data check, or the rows saved.
    void ok_data() {
        // An empty message means OK succeeds and "saved" rows land in the file. Position 1999
        // passes and 2000 fails. An unchecked row is not range-checked. A Type made only of a
        // space stops the save at that row, here after one row, yet the range check goes on past
        // it and finds the -1 on row 3, while Position "x" on the typeless row raises nothing.
        QTest::addColumn<QList<QByteArray>>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("saved");
        QTest::newRow("1999 passes") << QList<QByteArray>{R"(Type="Byte" Position="1999" Length="1")"} << "" << 1;
        QTest::newRow("2000 fails") << QList<QByteArray>{R"(Type="Byte" Position="0" Length="1")",
                                                         R"(Type="Byte" Position="2000" Length="1")"}
                                    << "Error row 2!! Position Must be Between 0 and 2000" << 0;
        QTest::newRow("unchecked 5000 saved")
            << QList<QByteArray>{R"(Enable="N" Type="Byte" Position="5000")", R"(Type="Float" Position="4")"} << ""
            << 2;
        QTest::newRow("empty Type stops the save")
            << QList<QByteArray>{R"(Type="Byte" Position="1")", R"(Type=" " Position="x")",
                                 R"(Type="Byte" Position="3")"}
            << "" << 1;
        QTest::newRow("but not the check")
            << QList<QByteArray>{R"(Type="Byte" Position="1")", R"(Type="" Position="x")",
                                 R"(Type="Byte" Position="-1")"}
            << "Error row 3!! Position Must be Between 0 and 2000" << 0;
    }
    void ok() {
        QFETCH(QList<QByteArray>, stored);
        QFETCH(QString, message);
        QFETCH(int, saved);
        Env env;
        const QByteArray before = variablesFile(stored);
        QVERIFY(writeFile(env.state.OPCUAServerFile(), before));
        Editor ed(env);
        QVERIFY(ed.open());
        // Clicks a cell first, so the current cell moves away from the Position column before OK.
        ed.clickCell(1, ColMnemonic);
        ed.click("Btn_OK");
        if (message.isEmpty()) {
            QVERIFY(env.messages.entries().isEmpty());
            QCOMPARE(ed.dlg.result(), int(QDialog::Accepted));
            QCOMPARE(OpcUaVariables::load(env.state.OPCUAServerFile()).rows.size(), saved);
        } else {
            QCOMPARE(env.messages.texts(), QStringList{message});
            QCOMPARE(env.messages.entries().first().icon, Messages::Icon::Error);
            QVERIFY(ed.dlg.isVisible());
            // The failing row's Position is made current.
            QCOMPARE(ed.grid.currentRow(), message.mid(10, 1).toInt());
            QCOMPARE(ed.grid.currentColumn(), int(ColPosition));
            // A failed check leaves the stored file byte for byte as it was.
            QCOMPARE(readFile(env.state.OPCUAServerFile()), before);
        }
    }

    // A user on a new configuration adds five variables, uses every row button, presses OK; the file
    // holds them in the file's form and a new showing gives them back.
    void newConfiguration() {
        // The whole session runs inside ModalDriver's callback while Show_Modal's loop runs. Every
        // setter fails closed: if a choice fails the dialog is rejected, so the test cannot hang.
        Env env;
        Editor ed(env);
        bool ran = false;
        ModalDriver driver([&](QDialog&) {
            const struct {
                QString type;
                QString position;
                QString name;
                QString rw;
            } vars[] = {{"Boolean", "0", "Pump on", "Read/Write"},
                        {"Int16", "2", "Level", "Read Only"},
                        {"Float", "4", "Temperature", "Read Only"},
                        {"String", "8", "Tag", "Read/Write"},
                        {"UInt32", "20", "Counter", "Read Only"}};
            int row = 1;
            for (const auto& v : vars) {
                if (!ed.choose(row, ColType, v.type) || !ed.choose(row, ColReadWrite, v.rw)) {
                    ed.dlg.reject();
                    return;
                }
                ed.typeInto(row, ColPosition, v.position);
                ed.typeInto(row, ColName, v.name);
                ++row;
            }
            // Row 4 is the String, whose Length is typable; the rows with fixed types get their
            // Length from the type, as the expected file shows (Boolean 1, Int16 2, Float 4,
            // UInt32 4).
            ed.typeInto(4, ColLength, "12");
            ed.typeInto(3, ColMnemonic, "boiler & flow");
            ed.clickCell(5, ColEnable); // Counter off

            // Level is copied, a new row is inserted at 4 and the copy is pasted into it; the
            // inserted row is empty, so no question is asked, and the only message expected is the
            // delete question.
            ed.clickCell(2, ColName); // copy Level into a new row 4
            ed.click("Btn_CopyRow");
            ed.clickCell(4, ColName);
            ed.click("Btn_InsRow");
            ed.click("Btn_PasteRow");
            ed.typeInto(4, ColPosition, "40");
            env.messages.setNextAnswer(true);
            ed.click("Btn_DelRow"); // and away with it again
            // Set before OK so the check after Show_Modal shows the callback reached its end
            // rather than leaving through reject.
            ran = true;
            ed.click("Btn_OK");
        });
        QVERIFY(ed.dlg.Show_Modal());
        QVERIFY(driver.done());
        QVERIFY(ran);
        QCOMPARE(env.messages.texts(), QStringList{"Are you sure to delete the Row number 4"});
        QCOMPARE(ed.dlg.result(), int(QDialog::Accepted));
        // The file writes Enable as Y or N, writes every attribute including empty Mnemonic="" and
        // escapes the typed "&" as "&amp;".
        const QByteArray expected =
            "<OPC_UA_Server><OPC_UA_Server_Variables>"
            R"(<row Enable="Y" Type="Boolean" Position="0" Length="1" Name="Pump on" ReadWrite="Read/Write" Mnemonic=""/>)"
            R"(<row Enable="Y" Type="Int16" Position="2" Length="2" Name="Level" ReadWrite="Read Only" Mnemonic=""/>)"
            R"(<row Enable="Y" Type="Float" Position="4" Length="4" Name="Temperature" ReadWrite="Read Only" )"
            R"(Mnemonic="boiler &amp; flow"/>)"
            R"(<row Enable="Y" Type="String" Position="8" Length="12" Name="Tag" ReadWrite="Read/Write" Mnemonic=""/>)"
            R"(<row Enable="N" Type="UInt32" Position="20" Length="4" Name="Counter" ReadWrite="Read Only" )"
            R"(Mnemonic=""/>)"
            "</OPC_UA_Server_Variables></OPC_UA_Server><!--SW_VERSION = 1.001-->";
        QCOMPARE(readFile(env.state.OPCUAServerFile()), expected);

        QStringList shown;
        // The second showing rereads the saved file; Cancel with nothing changed closes without a
        // question.
        ModalDriver again([&](QDialog&) {
            shown = ed.rows(6);
            ed.click("Btn_Cancel");
        });
        QVERIFY(ed.dlg.Show_Modal());
        QVERIFY(again.done());
        QCOMPARE(shown,
                 (QStringList{"[x]|Boolean|0|!1|Pump on|Read/Write|", "[x]|Int16|2|!2|Level|Read Only|",
                              "[x]|Float|4|!4|Temperature|Read Only|boiler & flow", "[x]|String|8|12|Tag|Read/Write|",
                              "[ ]|UInt32|20|!4|Counter|Read Only|", "[x]||||||"}));
    }

    // Cancel and Escape write nothing; with changes made they ask first, and No keeps the dialog open
    // with the changes.
    void cancelWritesNothing() {
        // The first Cancel comes before any answer is set and is expected to leave the dialog open
        // with the edit kept, so that question counts as answered No. Escape then gets Yes and
        // rejects, which gives two identical questions.
        Env env;
        const QByteArray before = variablesFile({R"(Type="Byte" Position="1" Length="1" Name="a")"});
        QVERIFY(writeFile(env.state.OPCUAServerFile(), before));
        Editor ed(env);
        {
            ModalDriver driver([&](QDialog&) {
                ed.typeInto(1, ColName, "changed");
                ed.choose(2, ColType, "Float");
                ed.click("Btn_Cancel"); // asked, answered No: still open
                QVERIFY(ed.dlg.isVisible());
                QCOMPARE(ed.table.cellText(1, ColName), "changed");
                env.messages.setNextAnswer(true);
                QTest::keyClick(&ed.dlg, Qt::Key_Escape);
            });
            QVERIFY(ed.dlg.Show_Modal());
            QVERIFY(driver.done());
        }
        QCOMPARE(ed.dlg.result(), int(QDialog::Rejected));
        const QString question = "There are changes that are not saved. Close and discard them?";
        QCOMPARE(env.messages.texts(), (QStringList{question, question}));
        env.messages.clear();

        // Without changes, or with every change undone, nothing is asked.
        {
            // With no edits Escape closes at once. An edit undone with Ctrl+Z also counts as no
            // change, so Cancel asks nothing there either.
            ModalDriver driver([&](QDialog&) { QTest::keyClick(&ed.dlg, Qt::Key_Escape); });
            QVERIFY(ed.dlg.Show_Modal());
            QVERIFY(driver.done());
        }
        {
            ModalDriver driver([&](QDialog&) {
                ed.typeInto(1, ColName, "changed");
                QTest::keyClick(&ed.grid, Qt::Key_Z, Qt::ControlModifier);
                ed.click("Btn_Cancel");
            });
            QVERIFY(ed.dlg.Show_Modal());
            QVERIFY(driver.done());
        }
        QCOMPARE(ed.dlg.result(), int(QDialog::Rejected));
        QCOMPARE(readFile(env.state.OPCUAServerFile()), before);
        QVERIFY(env.messages.entries().isEmpty());

        // Without a file, Cancel creates none.
        QVERIFY(QFile::remove(env.state.OPCUAServerFile()));
        ModalDriver driver([&](QDialog&) { ed.click("Btn_Cancel"); });
        QVERIFY(ed.dlg.Show_Modal());
        QVERIFY(driver.done());
        QVERIFY(!QFile::exists(env.state.OPCUAServerFile()));
    }

    void brokenFileNotOpened() {
        Env env;
        // The row element is never closed before the list's closing tag, so the XML is malformed.
        // Show_Modal returns false without a loop, shows one error naming OPC_UA_Server.xml and
        // leaves the file as it was.
        const QByteArray broken = "<OPC_UA_Server><OPC_UA_Server_Variables><row Type=\"Byte\">"
                                  "</OPC_UA_Server_Variables></OPC_UA_Server>";
        QVERIFY(writeFile(env.state.OPCUAServerFile(), broken));
        Editor ed(env);
        // Show_Modal returns before its modal loop: nothing to drive.
        QVERIFY(!ed.dlg.Show_Modal());
        QVERIFY(!ed.dlg.isVisible());
        QCOMPARE(env.messages.entries().size(), 1);
        QCOMPARE(env.messages.entries().first().icon, Messages::Icon::Error);
        QVERIFY2(env.messages.lastText().contains("OPC_UA_Server.xml"), qPrintable(env.messages.lastText()));
        QCOMPARE(readFile(env.state.OPCUAServerFile()), broken);
    }

    // A file without the variables list reads as empty; OK writes a whole file.
    void listMissingWrittenWhole() {
        // A bare root with no variables list loads as an empty table. OK writes the whole
        // structure with defaults: Enable Y, the Byte's Length 1, Read/Write, and empty Name and
        // Mnemonic.
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(), "<OPC_UA_Server/>"));
        Editor ed(env);
        QVERIFY(ed.open());
        QVERIFY(ed.choose(1, ColType, "Byte"));
        ed.typeInto(1, ColPosition, "7");
        ed.click("Btn_OK");
        QCOMPARE(ed.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(readFile(env.state.OPCUAServerFile()),
                 QByteArray("<OPC_UA_Server><OPC_UA_Server_Variables>"
                            R"(<row Enable="Y" Type="Byte" Position="7" Length="1" Name="" ReadWrite="Read/Write" )"
                            R"(Mnemonic=""/></OPC_UA_Server_Variables></OPC_UA_Server><!--SW_VERSION = 1.001-->)"));
    }

    // Every problem at once: positions out of range (errors, marked on their cells), overlapping runs
    // and a repeated name (warnings of the configuration check); a double-click shows the cell.
    void problemsList() {
        // The checker is set before open() so the showing runs it. Row 1 at bytes 0 to 3 overlaps
        // row 2 at bytes 2 to 3. Row 3 at 2000 is both out of range and past byte 1999, and it
        // repeats row 1's name "T". Row 4's -3 is expected to be reported as byte 65533, which is
        // 65536 - 3. That makes 2 errors and 4 warnings.
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(),
                          variablesFile({R"(Type="Float" Position="0" Length="4" Name="T")",
                                         R"(Type="Int16" Position="2" Length="2" Name="U")",
                                         R"(Type="Byte" Position="2000" Length="1" Name="T")",
                                         R"(Type="Byte" Position="-3" Length="1" Name="V")"})));
        Editor ed(env);
        ed.dlg.Check_Configuration = editorChecker(env.state.catalogue);
        QVERIFY(ed.open());
        QStringList got;
        for (const ProblemsPanel::Problem& p : ed.dlg.problems()->problems())
            got << QString("%1 %2 %3: %4").arg(p.error ? "E" : "W").arg(p.row).arg(p.column).arg(p.text);
        QCOMPARE(
            got,
            (QStringList{
                QString("W 1 %1: Row 1: the variable's run (bytes 0 to 3) overlaps the run of row 2 (bytes 2 "
                        "to 3)")
                    .arg(ColPosition),
                QString("E 3 %1: Error row 3!! Position Must be Between 0 and 2000").arg(ColPosition),
                QString("W 3 %1: Row 3: the variable's run (byte 2000) ends beyond byte 1999").arg(ColPosition),
                QString("W 3 %1: Row 3: the name \"T\" is also the name of row 1").arg(ColName),
                QString("E 4 %1: Error row 4!! Position Must be Between 0 and 2000").arg(ColPosition),
                QString("W 4 %1: Row 4: the variable's run (byte 65533) ends beyond byte 1999").arg(ColPosition)}));
        QCOMPARE(ed.dlg.problems()->summary()->text(), "2 errors, 4 warnings");
        // Only range errors are marked on their cells, as the tooltip text of the error shows.
        QCOMPARE(ed.table.data(ed.table.cellIndex(3, ColPosition), Qt::ToolTipRole).toString(),
                 "Error row 3!! Position Must be Between 0 and 2000");

        // Opened, the list takes room below the buttons; a double-click shows the cell.
        ed.dlg.problems()->setExpanded(true);
        // Opening the list adds 120 pixels of height below the buttons, and closing it gives back
        // the exact original size.
        QCOMPARE(ed.dlg.height(), 337 + 120);
        QListWidget* list = ed.dlg.problems()->list();
        // Item 3 is the fourth entry, the repeated-name warning on row 3's Name. A single click
        // first, then the double-click makes that cell current.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
        QCOMPARE(ed.grid.currentRow(), 3);
        QCOMPARE(ed.grid.currentColumn(), int(ColName));
        ed.dlg.problems()->setExpanded(false);
        QCOMPARE(ed.dlg.size(), QSize(1200, 337));

        // Put right as the user types.
        ed.typeInto(3, ColPosition, "20");
        ed.typeInto(4, ColPosition, "21");
        ed.typeInto(3, ColName, "W");
        ed.typeInto(2, ColPosition, "4");
        // QTRY_COMPARE polls until the count matches or it times out, so the recheck after typing
        // need not be synchronous.
        QTRY_COMPARE(ed.dlg.problems()->problems().size(), 0);
        QCOMPARE(ed.dlg.problems()->summary()->text(), "No problems");
        QVERIFY(!ed.table.data(ed.table.cellIndex(3, ColPosition), Qt::ToolTipRole).isValid());
    }

    // In the Type cell the arrows open and browse the list without choosing; typing picks by the whole
    // typed prefix; only Enter (or a click) in the open list chooses.
    void typeListByKeyboard() {
        // Down on the closed editor opens the popup; further Downs only move the highlight, so the
        // cell stays empty and the current row stays 1, and Escape leaves it empty.
        Env env;
        Editor ed(env);
        QVERIFY(ed.open());
        ed.grid.setCurrentCell(1, ColType);
        ed.grid.setFocus();
        QTest::keyClick(&ed.grid, Qt::Key_F2);
        auto* list = qobject_cast<QComboBox*>(ed.dlg.focusWidget());
        QVERIFY(list);
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(QTest::qWaitForWindowExposed(list->view()->window()));
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Down);
        QCOMPARE(ed.table.cellText(1, ColType), "");
        QCOMPARE(ed.grid.currentRow(), 1);
        QTest::keyClick(list->view(), Qt::Key_Escape);
        QCOMPARE(ed.table.cellText(1, ColType), "");

        ed.grid.setCurrentCell(2, ColType);
        ed.grid.setFocus();
        // Typing "S" on the grid opens the editor with its list already showing. The "t" that
        // follows narrows the match to the prefix "St", so Return picks String rather than Signed
        // Byte.
        QTest::keyClicks(&ed.grid, "S");
        list = qobject_cast<QComboBox*>(ed.dlg.focusWidget());
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowExposed(list->view()->window()));
        QTest::keyClicks(list->view(), "t");
        QTest::keyClick(list->view(), Qt::Key_Return);
        QCOMPARE(ed.table.cellText(2, ColType), "String");
        QCOMPARE(ed.grid.currentRow(), 2);
    }

    // The filter shows the rows whose type, position, name or mnemonic holds the text, case aside.
    void filterRows() {
        // isRowHidden takes the view's row, one less than the table row numbers used elsewhere:
        // view row 0 is Temp1 (table row 1) and view row 1 is Level (table row 2). TEMP2 matches
        // "temp" regardless of case. An empty row holds no text, so any non-empty filter hides it.
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(),
                          variablesFile({R"(Type="Float" Position="0" Length="4" Name="Temp1")",
                                         R"(Type="Int16" Position="4" Length="2" Name="Level")",
                                         R"(Type="Float" Position="6" Length="4" Name="TEMP2")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        auto* filter = ed.dlg.findChild<QLineEdit*>("E_Filter");
        QVERIFY(filter);
        QCOMPARE(ed.dlg.findChild<QLabel*>("L_Filter")->text(), QStringLiteral("Filter:"));
        QTest::keyClicks(filter, "temp");
        QCOMPARE(ed.grid.isRowHidden(0), false);
        QCOMPARE(ed.grid.isRowHidden(1), true);
        QCOMPARE(ed.grid.isRowHidden(2), false);
        QCOMPARE(ed.grid.isRowHidden(3), true); // an empty row holds nothing
        // A row that comes to match while the filter stands shows.
        ed.table.setCellText(2, ColName, "temp level");
        QCOMPARE(ed.grid.isRowHidden(1), false);
        filter->clear();
        QCOMPARE(ed.grid.isRowHidden(3), false);
    }

    // ---- Many rows, undo, spreadsheet files -------------------------------------------------------

    // Forty 4-byte variables from a spreadsheet: one paste at row 1. The Length locks follow the types.
    void fortyVariablesByPaste() {
        Env env;
        Editor ed(env);
        QVERIFY(ed.open());
        QString tsv;
        for (int i = 0; i < 40; ++i)
            tsv += QStringLiteral("Float\t%1\t4\tTemp%2\tRead Only\r\n").arg(i * 4).arg(i + 1);
        QApplication::clipboard()->setText(tsv);
        ed.grid.setCurrentCell(1, ColType);
        ed.grid.setFocus();
        QTest::keyClick(&ed.grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ed.rows(41).mid(38), (QStringList{"[x]|Float|152|!4|Temp39|Read Only|",
                                                   "[x]|Float|156|!4|Temp40|Read Only|", "[x]||||||"}));
        // The forty target rows are empty, so the paste asks nothing, and OK saves exactly forty
        // rows.
        QVERIFY(env.messages.entries().isEmpty());
        ed.click("Btn_OK");
        QCOMPARE(ed.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(OpcUaVariables::load(env.state.OPCUAServerFile()).rows.size(), 40);
    }

    // The same forty from one typed row: select rows 1 to 40 by their numbers, Fill Series.
    void fortyVariablesByFill() {
        Env env;
        Editor ed(env);
        QVERIFY(ed.open());
        QVERIFY(ed.choose(1, ColType, "Float"));
        ed.typeInto(1, ColPosition, "0");
        ed.typeInto(1, ColName, "Temp1");
        ed.clickCell(1, ColNumber);
        ed.grid.scrollTo(ed.table.cellIndex(40, 0));
        // The Shift-click on row 40's number extends the selection from row 1 to 40 whole rows.
        QTest::mouseClick(ed.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, ed.cellRect(40, ColNumber).center());
        QCOMPARE(ed.grid.selectedGridRows().size(), 40);
        // The fill continues row 1 down the selection: Position goes up by 4 per row (row 40 is
        // 39*4 = 156) and the number in the name goes up by 1. R/W is Read/Write, the value filled
        // in when the type was chosen.
        ed.dlg.actions()->menu()->findChild<QAction*>("A_FillSeries")->trigger();
        QCOMPARE(ed.rows(41).mid(38), (QStringList{"[x]|Float|152|!4|Temp39|Read/Write|",
                                                   "[x]|Float|156|!4|Temp40|Read/Write|", "[x]||||||"}));
        // One step back undoes the whole fill.
        QTest::keyClick(&ed.grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.rows(2), (QStringList{"[x]|Float|0|!4|Temp1|Read/Write|", "[x]||||||"}));
    }

    // Rows picked with Ctrl and Shift on the numbering column: copied out as tab-separated lines, pasted
    // back at another row after a question for the rows in use, deleted after one question, a check
    // box toggled for all of them.
    void manyRows() {
        // Ctrl-click adds row 3 to row 1 without row 2. Ctrl+C writes one CRLF-ended line per row,
        // with the Enable letter first and empty R/W and Mnemonic fields kept.
        Env env;
        QVERIFY(
            writeFile(env.state.OPCUAServerFile(), variablesFile({R"(Type="Byte" Position="0" Length="1" Name="a")",
                                                                  R"(Type="Byte" Position="1" Length="1" Name="b")",
                                                                  R"(Type="Byte" Position="2" Length="1" Name="c")",
                                                                  R"(Type="Byte" Position="3" Length="1" Name="d")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        ed.clickCell(1, ColNumber);
        QTest::mouseClick(ed.grid.viewport(), Qt::LeftButton, Qt::ControlModifier, ed.cellRect(3, ColNumber).center());
        QCOMPARE(ed.grid.selectedGridRows(), (QList<int>{1, 3}));
        QTest::keyClick(&ed.grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), "Y\tByte\t0\t1\ta\t\t\r\nY\tByte\t2\t1\tc\t\t\r\n");

        // A box toggled in one selected row follows in every selected row.
        ed.clickCell(1, ColNumber);
        QTest::mouseClick(ed.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, ed.cellRect(2, ColNumber).center());
        QTest::mouseClick(ed.grid.viewport(), Qt::LeftButton, {}, ed.cellRect(2, ColEnable).center());
        QCOMPARE(ed.rows(3).mid(0, 3).join(" "), "[ ]|Byte|0|!1|a|| [ ]|Byte|1|!1|b|| [x]|Byte|2|!1|c||");

        // The paste starts at the current row whatever the current column. Rows 4 and 5 are the
        // targets, and only row 4 held values, so the question names "Rows 4 to 4"; pasted rows
        // get Read/Write.
        ed.grid.setCurrentCell(4, ColEnable);
        env.messages.setNextAnswer(true);
        QTest::keyClick(&ed.grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(env.messages.texts(), QStringList{"Rows 4 to 4 already hold values. Do you want to overwrite them?"});
        QCOMPARE(ed.rows(6).mid(3),
                 (QStringList{"[x]|Byte|0|!1|a|Read/Write|", "[x]|Byte|2|!1|c|Read/Write|", "[x]||||||"}));

        env.messages.clear();
        env.messages.setNextAnswer(true);
        // The delete acts on the two pasted rows, 4 and 5, after one question; the expected dump
        // leaves row 4 empty.
        ed.click("Btn_DelRow");
        QCOMPARE(env.messages.texts(), QStringList{"Are you sure to delete the 2 selected rows (4 to 5)?"});
        QCOMPARE(ed.rows(4).mid(3), QStringList{"[x]||||||"});

        // A block that runs past the last row is refused whole.
        QApplication::clipboard()->setText("Byte\t1\r\nByte\t2\r\n");
        ed.grid.setCurrentCell(250, ColType);
        env.messages.clear();
        QTest::keyClick(&ed.grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(env.messages.texts(), QStringList{"The 2 rows to paste do not fit: the table ends at row 250."});
        QCOMPARE(ed.table.cellText(250, ColType), "");
    }

    // Every kind of change is undone back to the loaded table and redone to the changed one.
    void undoRedo_data() {
        // One data row per kind of change, named by the operation it runs.
        QTest::addColumn<QString>("op");
        for (const char* op : {"type", "choose", "box", "delete", "insert", "copy-paste", "many-delete", "paste",
                               "fill", "cut", "import"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void undoRedo() {
        QFETCH(QString, op);
        Env env;
        QVERIFY(writeFile(env.state.OPCUAServerFile(),
                          variablesFile({R"(Type="Byte" Position="0" Length="1" Name="a")",
                                         R"(Type="Int16" Position="5" Length="2" Name="b")",
                                         R"(Type="String" Position="9" Length="5" Name="c")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        const QStringList loaded = dump(ed.table);
        // The freshly loaded table must have a clean stack; undoing back to it must make the stack
        // clean again.
        QVERIFY(ed.dlg.undoStack()->isClean());
        const auto selectRows = [&](int first, int last) {
            ed.clickCell(first, ColNumber);
            QTest::mouseClick(ed.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              ed.cellRect(last, ColNumber).center());
        };
        // Set before every operation so that any question asked, such as delete, cut or overwrite,
        // is answered Yes.
        env.messages.setNextAnswer(true);
        if (op == "type") {
            ed.typeInto(2, ColName, "renamed");
        } else if (op == "choose") {
            QVERIFY(ed.choose(3, ColType, "Double"));
        } else if (op == "box") {
            ed.clickCell(2, ColEnable);
        } else if (op == "delete") {
            ed.grid.setCurrentCell(1, ColName);
            ed.click("Btn_DelRow");
        } else if (op == "insert") {
            ed.grid.setCurrentCell(2, ColName);
            ed.click("Btn_InsRow");
        } else if (op == "copy-paste") {
            ed.grid.setCurrentCell(3, ColName);
            ed.click("Btn_CopyRow");
            ed.grid.setCurrentCell(5, ColName);
            ed.click("Btn_PasteRow");
        } else if (op == "many-delete") {
            selectRows(1, 2);
            ed.click("Btn_DelRow");
        } else if (op == "paste") {
            QApplication::clipboard()->setText("Float\t10\t4\tx\r\nFloat\t14\t4\ty\r\n");
            ed.grid.setCurrentCell(2, ColType);
            QTest::keyClick(&ed.grid, Qt::Key_V, Qt::ControlModifier);
        } else if (op == "fill") {
            selectRows(1, 3);
            ed.dlg.actions()->fillSeries();
        } else if (op == "cut") {
            selectRows(2, 3);
            QTest::keyClick(&ed.grid, Qt::Key_X, Qt::ControlModifier);
        } else if (op == "import") {
            const QString path = env.dir.filePath("in.csv");
            QVERIFY(writeFile(path, "Type,Position,Name\r\nUInt32,100,imported\r\n"));
            QVERIFY(ed.dlg.importCsv(path));
        }
        const QStringList changed = dump(ed.table);
        QVERIFY(changed != loaded);
        // Each operation, even one touching many rows such as fill, cut or import, is one undo
        // step.
        QCOMPARE(ed.dlg.undoStack()->count(), 1);

        QTest::keyClick(&ed.grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dump(ed.table), loaded);
        QVERIFY(ed.dlg.undoStack()->isClean());
        QTest::keyClick(&ed.grid, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(dump(ed.table), changed);
        // Ctrl+Shift+Z redoes like Ctrl+Y: with nothing left to redo it changes nothing, and after
        // one undo it brings the change back.
        QTest::keyClick(&ed.grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dump(ed.table), changed); // nothing left to redo
        QTest::keyClick(&ed.grid, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&ed.grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dump(ed.table), changed);

        // The history goes with the showing.
        ed.dlg.hide();
        QVERIFY(ed.open());
        QCOMPARE(ed.dlg.undoStack()->count(), 0);
    }

    // The editor's spreadsheet files: what it exports it imports unchanged; a bad file changes nothing
    // and every problem is named.
    void csvFromTheEditor() {
        // The first row's Name holds a comma and quotes, and its Mnemonic holds a line feed made
        // with &#10;. The export names the columns on a header line, wraps those fields in quotes
        // with inner quotes doubled, keeps the line feed inside the field, ends records with CRLF
        // and writes the Enable letter.
        Env env;
        QVERIFY(writeFile(
            env.state.OPCUAServerFile(),
            variablesFile(
                {R"(Type="Byte" Position="0" Length="1" Name="a, &quot;b&quot;" ReadWrite="Read/Write" Mnemonic="two&#10;lines")",
                 R"(Enable="N" Type="String" Position="1" Length="9" Name="c" ReadWrite="Read/Write")"})));
        Editor ed(env);
        QVERIFY(ed.open());
        const QStringList loaded = dump(ed.table);
        const QString path = env.dir.filePath("out.csv");
        QVERIFY(ed.dlg.exportCsv(path));
        QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBF"
                                            "Enable,Type,Position,Length,Name,ReadWrite,Mnemonic\r\n"
                                            "Y,Byte,0,1,\"a, \"\"b\"\"\",Read/Write,\"two\nlines\"\r\n"
                                            "N,String,1,9,c,Read/Write,\r\n"));
        // The change made before importing must be overwritten, so the comparison proves the
        // import replaced the table.
        ed.table.setCellText(1, ColName, "changed");
        QVERIFY(ed.dlg.importCsv(path));
        QCOMPARE(dump(ed.table), loaded);

        const QString bad = env.dir.filePath("bad.csv");
        QVERIFY(writeFile(bad, "Type,Position\r\nByte,5000\r\nByte,x\r\nByte\r\n"));
        QVERIFY(!ed.dlg.importCsv(bad));
        QCOMPARE(env.messages.lastText(), "The file was not imported, nothing was changed:\n"
                                          "line 4: error: 1 fields where the first line names 2");
        QCOMPARE(dump(ed.table), loaded);
    }

    void tooManyVariables() {
        // 253 stored rows against 250 table rows: the warning counts 253 - 250 = 3 hidden rows. OK
        // then saves the first 250, so the last saved name is v250.
        Env env;
        QList<QByteArray> stored;
        for (int i = 1; i <= 253; ++i)
            stored << QStringLiteral(R"(Type="Byte" Position="%1" Length="1" Name="v%1")").arg(i).toUtf8();
        QVERIFY(writeFile(env.state.OPCUAServerFile(), variablesFile(stored)));
        Editor ed(env);
        QVERIFY(ed.open());
        QCOMPARE(env.messages.entries().size(), 1);
        QCOMPARE(env.messages.entries().first().icon, Messages::Icon::Warning);
        QCOMPARE(env.messages.lastText(),
                 QString("Warning!! 3 variables are not shown: the table holds 250 variables. They will be dropped "
                         "if you press OK."));
        QCOMPARE(dump(ed.table).last(), QString("[x]|Byte|250|!1|v250||"));
        ed.click("Btn_OK");
        const QList<OpcUaVariable> saved = OpcUaVariables::load(env.state.OPCUAServerFile()).rows;
        QCOMPARE(saved.size(), 250);
        QCOMPARE(saved.last().name, QString("v250"));
    }

    // The file cannot be written: the general error says why, the dialog stays open, the old file is
    // whole.
    void failedSaveStaysOpen() {
#ifdef Q_OS_UNIX
        // A 300-character name makes the saved file larger than the 200-byte file size limit set
        // below, so the write fails part way.
        Env env;
        const QByteArray before = variablesFile({R"(Type="Byte" Position="1" Length="1" Name="a")"});
        QVERIFY(writeFile(env.state.OPCUAServerFile(), before));
        Editor ed(env);
        QVERIFY(ed.open());
        ed.typeInto(1, ColName, QString(300, 'n'));

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // SIGXFSZ is ignored so that exceeding the limit makes the write return an error instead
        // of ending the process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 200;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        ed.click("Btn_OK");
        // The limit and the signal handler are restored right after the click, before any check
        // that could end the test early and leave them in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(env.messages.entries().size(), 1);
        QCOMPARE(env.messages.entries().first().icon, Messages::Icon::Error);
        QVERIFY2(env.messages.lastText().contains("OPC_UA_Server.xml"), qPrintable(env.messages.lastText()));
        QVERIFY(ed.dlg.isVisible());
        QCOMPARE(ed.table.cellText(1, ColName), QString(300, 'n'));
        QCOMPARE(readFile(env.state.OPCUAServerFile()), before);
        // Afterwards the folder holds only the original file: nothing else is left next to it, and
        // its contents are unchanged.
        QCOMPARE(QDir(env.state.ActiveConfigPath).entryList(QDir::Files), QStringList{"OPC_UA_Server.xml"});
#else
        QSKIP("Windows has no file size limit (RLIMIT_FSIZE) that makes a write fail half-way");
#endif
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need, then runs every
// private slot in order.
QTEST_MAIN(TestTFOpcUa)
#include "tst_tfopcua.moc"
