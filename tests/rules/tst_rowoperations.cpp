// SPDX-License-Identifier: MIT
#include "RulesTestUtil.h"
#include "app/AppState.h"
#include "common/MessageService.h"
#include "language/TextCatalogue.h"
#include "rules/RowOperations.h"
#include "rules/RuleTable.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace RulesTest;

namespace {

// Selects which grid layout shape() builds and which set of row operations a case calls.
enum Family { TextBoxes, CellBoxes };

// Text check-box grid: N | Enable | Start | Num | On Timer | FPort (hidden by its editor) | Mnemonic.
// Cell check-box grid: N | Enable | Type | Length | Name. Both with five data rows.
void shape(RuleTable& table, Family family) {
    // The grid gets 6 rows: header row 0 plus five data rows; columns 1 and 4 become text
    // check-box columns, and the others keep the default column kind.
    if (family == TextBoxes) {
        table.setShape(6, 7);
        RuleTable::Column check;
        check.kind = RuleTable::ColumnKind::TextCheckBox;
        table.setColumn(1, check);
        table.setColumn(4, check);
    } else {
        table.setShape(6, 5);
    }
}

// Each entry fills data columns 1 to 6 of one row, split at "|"; the fifth value is the FPort
// column.
const QStringList kText = {"Y|10|4|N|7|first", "N|20|5|Y|8|second", "Y|30|6|N|9|third", "Y|40|7|N|10|fourth",
                           "Y|50|8|Y|11|fifth"};
// A deleted row leaves this fully empty row at the end; kTextNew is the same row inserted with
// enable, which puts "Y" in the Enable column.
const QString kTextEmpty = "|||||";
const QString kTextNew = "Y|||||";

// "[x]" and "[ ]" are check states and a leading "!" marks a read-only cell; row 5 has a read-only
// check cell.
const QStringList kCells = {"[x]|Int16|!2|a", "[ ]|String|10|b", "[x]|Float|!4|c", "[x]|Byte|!1|d", "![ ]|Double|!8|e"};
const QString kCellsOn = "[x]|||";
const QString kCellsOff = "[ ]|||";

// Picks source rows by 1-based index, then inserts the extra rows starting at 1-based position
// extraAt; rows(kText, {1, 2, 4, 5}, {kTextEmpty}, 5) gives rows 1, 2, 4, 5 and then an empty row,
// the table after deleting row 3.
QStringList rows(const QStringList& source, std::initializer_list<int> picks, std::initializer_list<QString> extra,
                 int extraAt) {
    QStringList out;
    for (int p : picks)
        out << source[p - 1];
    int i = extraAt - 1;
    for (const QString& e : extra)
        out.insert(i++, e);
    return out;
}

} // namespace

class TestRowOperations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Paste messages are looked up in m_texts, so it needs its default texts before any paste case
    // runs.
    void initTestCase() { m_texts.Build_Default_Texts(); }

    void deleteAndInsert_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("after");

        // Text check boxes: texts move, every column alike (the hidden FPort column travels too).
        QTest::newRow("text: delete middle")
            << int(TextBoxes) << "delete" << false << 3 << rows(kText, {1, 2, 4, 5}, {kTextEmpty}, 5);
        QTest::newRow("text: delete first")
            << int(TextBoxes) << "delete" << false << 1 << rows(kText, {2, 3, 4, 5}, {kTextEmpty}, 5);
        QTest::newRow("text: delete last")
            << int(TextBoxes) << "delete" << false << 5 << rows(kText, {1, 2, 3, 4}, {kTextEmpty}, 5);
        QTest::newRow("text: insert first")
            << int(TextBoxes) << "insert" << true << 1 << rows(kText, {1, 2, 3, 4}, {kTextNew}, 1);
        QTest::newRow("text: insert middle drops the last row")
            << int(TextBoxes) << "insert" << true << 2 << rows(kText, {1, 2, 3, 4}, {kTextNew}, 2);
        QTest::newRow("text: insert last replaces it")
            << int(TextBoxes) << "insert" << true << 5 << rows(kText, {1, 2, 3, 4}, {kTextNew}, 5);
        QTest::newRow("text: insert without enable")
            << int(TextBoxes) << "insert" << false << 2 << rows(kText, {1, 2, 3, 4}, {kTextEmpty}, 2);
        // Row 0 is the header and row 6 lies past the five data rows, so both operations leave the
        // table unchanged.
        QTest::newRow("text: delete of row 0 does nothing") << int(TextBoxes) << "delete" << false << 0 << kText;
        QTest::newRow("text: insert past the end does nothing") << int(TextBoxes) << "insert" << true << 6 << kText;

        // Cell check boxes: states and read-only marks move with the texts; cleared rows are editable.
        QTest::newRow("cells: delete middle")
            << int(CellBoxes) << "delete" << true << 3 << rows(kCells, {1, 2, 4, 5}, {kCellsOn}, 5);
        QTest::newRow("cells: delete first, no enable")
            << int(CellBoxes) << "delete" << false << 1 << rows(kCells, {2, 3, 4, 5}, {kCellsOff}, 5);
        QTest::newRow("cells: delete last clears its marks")
            << int(CellBoxes) << "delete" << true << 5 << rows(kCells, {1, 2, 3, 4}, {kCellsOn}, 5);
        QTest::newRow("cells: insert first")
            << int(CellBoxes) << "insert" << true << 1 << rows(kCells, {1, 2, 3, 4}, {kCellsOn}, 1);
        QTest::newRow("cells: insert middle, no enable")
            << int(CellBoxes) << "insert" << false << 2 << rows(kCells, {1, 2, 3, 4}, {kCellsOff}, 2);
        QTest::newRow("cells: insert last")
            << int(CellBoxes) << "insert" << true << 5 << rows(kCells, {1, 2, 3, 4}, {kCellsOn}, 5);
    }

    void deleteAndInsert() {
        QFETCH(int, family);
        QFETCH(QString, op);
        QFETCH(bool, enable);
        QFETCH(int, row);
        QFETCH(QStringList, after);

        RuleTable table;
        // The tester watches the model's signals during the operation and fails the case through
        // QtTest if they are inconsistent.
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        shape(table, Family(family));
        fill(table, family == TextBoxes ? kText : kCells);

        if (family == TextBoxes && op == "delete")
            Delete_Row(row, table);
        else if (family == TextBoxes)
            Insert_Row(row, table, enable);
        else if (op == "delete")
            Delete_Row_Check(row, table, enable);
        else
            Insert_Row_Check(row, table, enable);

        QCOMPARE(dump(table), after);
        // Column 0 must number the data rows again after the operation: row r shows r - 1.
        for (int r = 1; r < table.gridRows(); ++r)
            QCOMPARE(table.cellText(r, 0), QString::number(r - 1));
    }

    // Rows cleared at the end of a cell check-box table by deletes accept typing in every cell.
    void clearedRowsAcceptTyping() {
        // All cells start read-only; deleting row 1 three times moves the old rows 4 and 5 up to
        // rows 1 and 2 and clears rows 3 to 5.
        RuleTable table;
        shape(table, CellBoxes);
        fill(table,
             {"![x]|!Int16|!2|!a", "![x]|!Int16|!2|!a", "![x]|!Int16|!2|!a", "![x]|!Int16|!2|!a", "![x]|!Int16|!2|!a"});
        for (int i = 0; i < 3; ++i)
            Delete_Row_Check(1, table, true);
        for (int r = 3; r <= 5; ++r) {
            for (int c = 2; c <= 4; ++c)
                QVERIFY(table.setData(table.cellIndex(r, c), "typed"));
            // The check box is set through CheckStateRole, and the dump must show it unchecked.
            QVERIFY(table.setData(table.cellIndex(r, 1), Qt::Unchecked, Qt::CheckStateRole));
            QCOMPARE(showCell(table.cell(r, 1)), "[ ]");
        }
        // setData returns false on a read-only cell, and row 2 holds the old row 5 with its marks.
        QVERIFY(!table.setData(table.cellIndex(2, 2), "typed")); // a moved row keeps its marks
    }

    // The copy buffer holds the text of every data column, with check boxes as Y/N; flags mark
    // which entries came from a cell check box, and read-only marks are dropped ("!2" becomes
    // "2").
    void copy_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("buffer");
        QTest::addColumn<QList<bool>>("flags");

        QTest::newRow("text: every data column")
            << int(TextBoxes) << 2 << QStringList{"N", "20", "5", "Y", "8", "second"} << QList<bool>(6, false);
        QTest::newRow("cells: boxes as Y/N")
            << int(CellBoxes) << 2 << QStringList{"N", "String", "10", "b"} << QList<bool>{true, false, false, false};
        QTest::newRow("cells: read-only text as it is")
            << int(CellBoxes) << 1 << QStringList{"Y", "Int16", "2", "a"} << QList<bool>{true, false, false, false};
    }

    void copy() {
        QFETCH(int, family);
        QFETCH(int, row);
        QFETCH(QStringList, buffer);
        QFETCH(QList<bool>, flags);

        RuleTable table;
        shape(table, Family(family));
        fill(table, family == TextBoxes ? kText : kCells);
        // Starts from a stale buffer to show that a copy replaces both lists completely, including
        // the two old flags.
        RowBuffer rb{{"stale"}, {true, true}};
        if (family == TextBoxes)
            Copy_Row(table, row, rb);
        else
            Copy_Row_Check(table, row, rb);
        QCOMPARE(rb.Row_Buffer, buffer);
        QCOMPARE(rb.Check_Flags, flags);
    }

    // copyRow 0 means the buffer is used as given; copied false gives NothingCopied, a buffer of
    // the wrong length gives BadCopy, and a target row in use asks first, with answer deciding.
    void paste_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("copyRow"); // 0: the buffer below is used as it is
        QTest::addColumn<QStringList>("buffer");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("after");

        // Each expected message is a kind prefix (E: for an error, Q: for a question) followed by
        // the catalogue index of its text.
        const QString nothing = "E:1102";
        const QString bad = "E:1101";
        const QString ask = "Q:1100";
        const QStringList t4 = kText.mid(0, 4);
        const auto text = [&](const QString& row5) { return t4 + QStringList{row5}; };
        const QStringList c4 = kCells.mid(0, 4);
        const auto cells = [&](const QString& row5) { return c4 + QStringList{row5}; };

        QTest::newRow("text: nothing copied")
            << int(TextBoxes) << text(kTextEmpty) << 1 << QStringList() << false << 5 << true
            << int(PasteResult::NothingCopied) << QStringList{nothing} << text(kTextEmpty);
        QTest::newRow("text: buffer of another table")
            << int(TextBoxes) << text(kTextEmpty) << 0 << QStringList{"Y", "1", "2"} << true << 5 << true
            << int(PasteResult::BadCopy) << QStringList{bad} << text(kTextEmpty);
        QTest::newRow("text: empty row, no question")
            << int(TextBoxes) << text(kTextEmpty) << 1 << QStringList() << true << 5 << false
            << int(PasteResult::Pasted) << QStringList() << text(kText[0]);
        // In the text family, check-box columns and cells holding only blanks do not make a row in
        // use, but the hidden FPort cell alone does.
        QTest::newRow("text: only check boxes, no question")
            << int(TextBoxes) << text("Y|||Y||") << 2 << QStringList() << true << 5 << false << int(PasteResult::Pasted)
            << QStringList() << text(kText[1]);
        QTest::newRow("text: blank-only cell, no question")
            << int(TextBoxes) << text("N|  ||N| |") << 1 << QStringList() << true << 5 << false
            << int(PasteResult::Pasted) << QStringList() << text(kText[0]);
        QTest::newRow("text: hidden FPort alone is in use, No")
            << int(TextBoxes) << text("||||7|") << 1 << QStringList() << true << 5 << false
            << int(PasteResult::Declined) << QStringList{ask} << text("||||7|");
        QTest::newRow("text: in use, Yes")
            << int(TextBoxes) << kText << 1 << QStringList() << true << 2 << true << int(PasteResult::Pasted)
            << QStringList{ask} << QStringList{kText[0], kText[0], kText[2], kText[3], kText[4]};

        QTest::newRow("cells: nothing copied")
            << int(CellBoxes) << cells(kCellsOn) << 2 << QStringList() << false << 5 << true
            << int(PasteResult::NothingCopied) << QStringList{nothing} << cells(kCellsOn);
        QTest::newRow("cells: buffer of another table")
            << int(CellBoxes) << cells(kCellsOn) << 0 << QStringList{"Y", "1", "2", "3", "4", "5"} << true << 5 << true
            << int(PasteResult::BadCopy) << QStringList{bad} << cells(kCellsOn);
        QTest::newRow("cells: only check boxes, no question")
            << int(CellBoxes) << cells(kCellsOn) << 2 << QStringList() << true << 5 << false << int(PasteResult::Pasted)
            << QStringList() << cells(kCells[1]);
        // In the cell family a cell holding only a blank does count as in use, so the question is
        // asked.
        QTest::newRow("cells: blank-only cell is in use, No")
            << int(CellBoxes) << cells("[x]| ||") << 2 << QStringList() << true << 5 << false
            << int(PasteResult::Declined) << QStringList{ask} << cells("[x]| ||");
        QTest::newRow("cells: blank-only cell is in use, Yes")
            << int(CellBoxes) << cells("[x]| ||") << 2 << QStringList() << true << 5 << true << int(PasteResult::Pasted)
            << QStringList{ask} << cells(kCells[1]);
        // Marks belong to the target: the target's "!" stays on column 3, and a read-only check
        // cell still takes the copied state, while the source's marks are not pasted.
        QTest::newRow("cells: read-only marks stay where they are")
            << int(CellBoxes) << cells("[x]||!|") << 2 << QStringList() << true << 5 << false
            << int(PasteResult::Pasted) << QStringList() << cells("[ ]|String|!10|b");
        QTest::newRow("cells: a read-only row takes checked states")
            << int(CellBoxes) << cells("![ ]|||") << 1 << QStringList() << true << 5 << false
            << int(PasteResult::Pasted) << QStringList() << cells("![x]|Int16|2|a");
    }

    void paste() {
        QFETCH(int, family);
        QFETCH(QStringList, before);
        QFETCH(int, copyRow);
        QFETCH(QStringList, buffer);
        QFETCH(bool, copied);
        QFETCH(int, target);
        QFETCH(bool, answer);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, after);

        RuleTable table;
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        shape(table, Family(family));
        fill(table, before);
        RowBuffer rb{buffer, {}};
        if (copyRow > 0 && family == TextBoxes)
            Copy_Row(table, copyRow, rb);
        else if (copyRow > 0)
            Copy_Row_Check(table, copyRow, rb);

        // The recorder collects the messages shown during the paste, and setNextAnswer presets the
        // reply to a question.
        MessageRecorder recorder;
        recorder.setNextAnswer(answer);
        const PasteResult got = family == TextBoxes ? Paste_Row(table, target, copied, rb, m_texts)
                                                    : Paste_Row_Check(table, target, copied, rb, m_texts);
        QCOMPARE(int(got), result);
        QStringList shown;
        for (const MessageRecorder::Entry& e : recorder.entries()) {
            const QString kind = e.question ? "Q:" : e.icon == Messages::Icon::Error ? "E:" : "?:";
            // Only the three catalogue texts the paste can show are matched; any other message is
            // left out of the comparison.
            for (int index : {TextRowInUse, TextBadCopy, TextNothingCopied})
                if (e.text == m_texts.Text(index))
                    shown << kind + QString::number(index);
        }
        QCOMPARE(shown, messages);
        QCOMPARE(dump(table), after);
    }

    void nextField_data() {
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("toRow"); // 0: no move
        QTest::addColumn<int>("toColumn");

        // Column lists name the visible columns; fportHidden leaves out column 8.
        const QList<int> fportHidden{0, 1, 2, 3, 4, 5, 6, 7, 9};
        const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Grid rows 1 to 256 hold data because 257 rows are passed; a move skips hidden columns,
        // goes from the last visible column to column 1 of the next row, and wraps from row 256
        // back to row 1.
        QTest::newRow("next column") << all << 1 << 2 << 1 << 3;
        QTest::newRow("over the hidden FPort") << fportHidden << 3 << 7 << 3 << 9;
        QTest::newRow("shown FPort is a stop") << all << 3 << 7 << 3 << 8;
        QTest::newRow("last column: next row") << fportHidden << 3 << 9 << 4 << 1;
        QTest::newRow("last cell: back to row 1") << fportHidden << 256 << 9 << 1 << 1;
        // Starting from the numbering column or the header row gives no move, shown as a 0 in
        // toRow.
        QTest::newRow("numbering column: no move") << all << 4 << 0 << 0 << 0;
        QTest::newRow("header row: no move") << all << 0 << 4 << 0 << 0;
    }

    void nextField() {
        QFETCH(QList<int>, visible);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        // The leading :: reaches the free function, which the slot of the same name would
        // otherwise hide.
        const std::optional<GridCell> next = ::nextField({row, column}, visible, 257);
        QCOMPARE(next.has_value(), toRow > 0);
        if (next)
            QCOMPARE(*next, (GridCell{toRow, toColumn}));
    }

    // Many rows at once: any set of rows, in any order, each family moving what it moves.
    void manyRows_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QList<int>>("picked");
        QTest::addColumn<QStringList>("after");
        // Order, duplicates and out-of-range rows do not matter: {4, 2, 2, 9} deletes rows 2 and 4
        // and leaves two empty rows at the end.
        QTest::newRow("text: delete rows 4, 2 (unsorted)") << int(TextBoxes) << "delete" << QList<int>{4, 2, 2, 9}
                                                           << rows(kText, {1, 3, 5}, {kTextEmpty, kTextEmpty}, 4);
        QTest::newRow("text: delete every row")
            << int(TextBoxes) << "delete" << QList<int>{1, 2, 3, 4, 5} << QStringList(5, kTextEmpty);
        QTest::newRow("cells: delete 1 and 5")
            << int(CellBoxes) << "delete" << QList<int>{1, 5} << rows(kCells, {2, 3, 4}, {kCellsOn, kCellsOn}, 4);
        QTest::newRow("text: insert 2 at row 2")
            << int(TextBoxes) << "insert" << QList<int>{2, 3} << rows(kText, {1, 2, 3}, {kTextNew, kTextNew}, 2);
        // dataRows keeps 4 and 5 but drops 6, which lies past the five data rows, so two rows are
        // inserted at row 4 and rows 1 to 3 stay.
        QTest::newRow("cells: insert 3 at row 4 keeps what fits")
            << int(CellBoxes) << "insert" << QList<int>{4, 5, 6} << rows(kCells, {1, 2, 3}, {kCellsOn, kCellsOn}, 4);
    }
    void manyRows() {
        QFETCH(int, family);
        QFETCH(QString, op);
        QFETCH(QList<int>, picked);
        QFETCH(QStringList, after);
        RuleTable table;
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        shape(table, Family(family));
        fill(table, family == TextBoxes ? kText : kCells);
        // The flag tells the row functions whether the grid uses cell check boxes.
        if (op == "delete")
            deleteRows(table, picked, family == CellBoxes, true);
        else
            insertRows(table, picked.first(), int(dataRows(table, picked).size()), family == CellBoxes, true);
        QCOMPARE(dump(table), after);
    }

    // Rows go out as a spreadsheet puts them on the clipboard and come back the same; texts holding
    // tabs, quotes and line ends survive.
    void tsvRoundTrip() {
        // Rows are written in ascending order even when given as {2, 1}; check boxes become Y/N,
        // read-only marks are dropped, lines end in CR LF, and fields holding a tab, quote or line
        // feed are quoted with inner quotes doubled.
        RuleTable table;
        shape(table, CellBoxes);
        fill(table, {"[x]|Int16|!2|tab\there", "[ ]|\"quoted\"|10|two\nlines", "[x]|Float|!4|c"});
        const QString tsv = toTsv(table, {2, 1}, {1, 2, 3, 4});
        QCOMPARE(tsv, "Y\tInt16\t2\t\"tab\there\"\r\nN\t\"\"\"quoted\"\"\"\t10\t\"two\nlines\"\r\n");
        RuleTable copy;
        shape(copy, CellBoxes);
        fill(copy, QStringList(5, "[ ]|||"));
        // Pasting at row 3 writes rows 3 and 4 and returns their numbers; Y/N become check states,
        // and the pasted cells carry no read-only marks.
        const std::optional<QList<int>> written = pasteBlock(copy, 3, {1, 2, 3, 4}, parseTsv(tsv));
        QCOMPARE(written, (QList<int>{3, 4}));
        QCOMPARE(dump(copy),
                 (QStringList{"[ ]|||", "[ ]|||", "[x]|Int16|2|tab\there", "[ ]|\"quoted\"|10|two\nlines", "[ ]|||"}));
    }

    // Either CR LF or LF ends a line, a last line end is optional, and a quote inside an unquoted
    // field or an unclosed opening quote is kept as written.
    void parsesSpreadsheetText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("lines");
        QTest::newRow("CR LF, last end") << "a\tb\r\nc\td\r\n" << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        QTest::newRow("LF, no last end") << "a\tb\nc" << QList<QStringList>{{"a", "b"}, {"c"}};
        QTest::newRow("empty fields") << "\t\t\n" << QList<QStringList>{{"", "", ""}};
        QTest::newRow("quote inside a field stays") << "5\" pipe\tx\n" << QList<QStringList>{{"5\" pipe", "x"}};
        QTest::newRow("unclosed quote taken as written") << "\"open\tx\n" << QList<QStringList>{{"\"open", "x"}};
    }
    void parsesSpreadsheetText() {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, lines);
        QCOMPARE(parseTsv(text), lines);
    }

    // 40 lines from a spreadsheet land in 40 rows in one go; a block that would run past the last row
    // writes nothing.
    void pastesFortyRows() {
        // The 251 grid rows give data rows 1 to 250; 40 lines pasted at row 11 fill rows 11 to 50,
        // and row 50 holds i = 39, so its start is 39 * 4 = 156.
        RuleTable table;
        table.setShape(251, 5);
        QString tsv;
        for (int i = 0; i < 40; ++i)
            tsv += QStringLiteral("Float\t%1\t4\tTemp%2\r\n").arg(i * 4).arg(i + 1);
        const std::optional<QList<int>> written = pasteBlock(table, 11, {1, 2, 3, 4}, parseTsv(tsv));
        QVERIFY(written);
        QCOMPARE(written->size(), 40);
        QCOMPARE(table.cellText(11, 4), "Temp1");
        QCOMPARE(table.cellText(50, 2), "156");
        QVERIFY(!rowInUse(table, 51));
        // A block at row 240 would need rows 240 to 279, past row 250, so pasteBlock returns no
        // value and writes no row.
        QVERIFY(!pasteBlock(table, 240, {1, 2, 3, 4}, parseTsv(tsv)));
        QVERIFY(!rowInUse(table, 240));
    }

    // fillSeries is called with start column 2, length column 3 and counted column 4; each row's
    // start is the row above's start plus its length, and badRow is 0 unless a length is no
    // number.
    void fillSeries_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("picked");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("badRow");
        // Columns: Type | Start | Length | Name (counted up).
        QTest::newRow("forty from one") << QStringList{"Float|0|!4|Temp1"} <<
            [] {
                QList<int> r;
                for (int i = 1; i <= 40; ++i)
                    r << i;
                return r;
            }() <<
            [] {
                QStringList out;
                for (int i = 0; i < 40; ++i)
                    out << QStringLiteral("Float|%1|!4|Temp%2").arg(i * 4).arg(i + 1);
                return out;
            }() << 0;
        // Row 2 keeps Int32 but its start becomes 10 + 1 = 11; row 3 is empty and copies the row
        // above, including its locked length, with start 11 + 4 = 15, and "b" has no number to
        // count.
        QTest::newRow("filled rows keep their texts, lengths vary")
            << QStringList{"Byte|10|!1|a", "Int32|99|!4|b", "|||"} << QList<int>{1, 2, 3}
            << QStringList{"Byte|10|!1|a", "Int32|11|!4|b", "Int32|15|!4|b"} << 0;
        // A single picked row continues the row above it: 7 + 20 = 27, and Label09 counts up to
        // Label10 with its leading zero kept.
        QTest::newRow("one row continues the row above")
            << QStringList{"String|7|20|Label09", "|||"} << QList<int>{2}
            << QStringList{"String|7|20|Label09", "String|27|20|Label10"} << 0;
        // The empty length in row 2 stops the fill before anything is written and is reported as
        // badRow 2.
        QTest::newRow("a length that is no number changes nothing")
            << QStringList{"Byte|0|1|a", "String|1||b", "|||"} << QList<int>{1, 2, 3}
            << QStringList{"Byte|0|1|a", "String|1||b", "|||"} << 2;
    }
    void fillSeries() {
        QFETCH(QStringList, before);
        QFETCH(QList<int>, picked);
        QFETCH(QStringList, after);
        QFETCH(int, badRow);
        RuleTable table;
        // One extra grid row is added for the header, and there are enough data rows for whichever
        // is longer, the filled rows or the picked ones.
        table.setShape(int(qMax<qsizetype>(before.size(), picked.size())) + 1, 5);
        fill(table, before);
        // The leading :: calls the free function instead of the slot of the same name.
        const FillResult r = ::fillSeries(table, picked, 2, 3, {4});
        QCOMPARE(r.badRow, badRow);
        QCOMPARE(dump(table).mid(0, after.size()), after);
    }

    // One announcement per operation, over the rows it touched.
    void operationsAnnounceOnce() {
        // Deleting row 2 must emit exactly one dataChanged signal, whose range the case pins to
        // model rows 1 through 4.
        RuleTable table;
        shape(table, TextBoxes);
        fill(table, kText);
        QList<std::pair<int, int>> changes;
        connect(&table, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& a, const QModelIndex& b) {
            changes.append({a.row(), b.row()});
        });
        Delete_Row(2, table);
        QCOMPARE(changes, (QList<std::pair<int, int>>{{1, 4}}));
    }

private:
    // Filled once in initTestCase and shared by every paste case.
    TextCatalogue m_texts;
};

// Runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestRowOperations)
#include "tst_rowoperations.moc"
