// SPDX-License-Identifier: MIT
#include "TableActions.h"

#include "RowOperations.h"
#include "RuleGrid.h"
#include "RuleTable.h"
#include "app/AppState.h"
#include "common/MessageService.h"
#include "common/TextFormat.h"
#include "language/AddedTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QUndoStack>

// The object is a child of the dialog. It routes the grid's own copy, cut and paste requests and
// the menu's actions to the same handlers. It records each menu action with its text index so
// retranslate() can relabel them.
TableActions::TableActions(AppState& state, RuleGrid* grid, RuleTable* table, QUndoStack* undo, Layout layout,
                           QWidget* dialog)
    : QObject(dialog)
    , m_state(state)
    , m_grid(grid)
    , m_table(table)
    , m_undo(undo)
    , m_layout(std::move(layout))
    , m_dialog(dialog) {
    // The grid's key-driven requests reach the same copy(), cut() and paste() as the menu items,
    // so both paths behave alike.
    connect(grid, &RuleGrid::copyRequested, this, &TableActions::copy);
    connect(grid, &RuleGrid::cutRequested, this, &TableActions::cut);
    connect(grid, &RuleGrid::pasteRequested, this, &TableActions::paste);

    m_menu = new QMenu(grid);
    m_menu->setObjectName(grid->objectName() + QStringLiteral("_Menu"));
    // Each action is created with an empty label and remembered in m_texts with its text index;
    // retranslate() gives it its label. The action is returned so a shortcut can be set on it.
    const auto add = [this](const char* name, int text, auto handler) {
        QAction* action = m_menu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        m_texts.append({action, text});
        return action;
    };
    add("A_Copy", AddedTexts::CopyRows, [this] { copy(); })->setShortcut(QKeySequence::Copy);
    add("A_Cut", AddedTexts::CutRows, [this] { cut(); })->setShortcut(QKeySequence::Cut);
    add("A_Paste", AddedTexts::PasteRows, [this] { paste(); })->setShortcut(QKeySequence::Paste);
    m_menu->addSeparator();
    // deleteSelected() handles two or more selected rows, with one question. With one row or none
    // it returns false, and the rows are deleted here directly without asking.
    add("A_DeleteRows", AddedTexts::DeleteRows, [this] {
        if (!deleteSelected())
            deleteRows(*m_table, m_grid->selectedGridRows(), m_layout.cells, m_layout.enable);
    });
    // With fewer than two selected rows, one empty row is inserted at the current row.
    add("A_InsertRows", AddedTexts::InsertRows, [this] {
        if (!insertSelected())
            insertRows(*m_table, m_grid->currentRow(), 1, m_layout.cells, m_layout.enable);
    });
    add("A_FillSeries", AddedTexts::FillSeries, [this] { fillSeries(); });
    m_menu->addSeparator();
    add("A_Undo", AddedTexts::Undo, [this] { m_undo->undo(); });
    add("A_Redo", AddedTexts::Redo, [this] { m_undo->redo(); });
    m_menu->addSeparator();
    // A cancelled file dialog gives an empty path, and then nothing runs. Nothing runs either when
    // the editor has not set the exportCsv or importCsv callback.
    add("A_ExportCsv", AddedTexts::ExportCsv, [this] {
        const QString path =
            QFileDialog::getSaveFileName(m_dialog, QString(), m_state.ProgramFolder, Text(AddedTexts::CsvFiles));
        if (!path.isEmpty() && exportCsv)
            exportCsv(path);
    });
    add("A_ImportCsv", AddedTexts::ImportCsv, [this] {
        const QString path =
            QFileDialog::getOpenFileName(m_dialog, QString(), m_state.ProgramFolder, Text(AddedTexts::CsvFiles));
        if (!path.isEmpty() && importCsv)
            importCsv(path);
    });
    // Undo and Redo are enabled afresh each time the menu opens, because the stack changes between
    // showings. They are found among the recorded actions by object name.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        for (const auto& [action, text] : m_texts) {
            if (action->objectName() == QLatin1String("A_Undo"))
                action->setEnabled(m_undo->canUndo());
            if (action->objectName() == QLatin1String("A_Redo"))
                action->setEnabled(m_undo->canRedo());
        }
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is mapped through the grid's viewport to screen coordinates for the
    // popup.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    retranslate();
}

QString TableActions::Text(int index) const {
    return m_state.Text(index);
}

void TableActions::retranslate() {
    for (const auto& [action, text] : m_texts)
        action->setText(Text(text));
}

// This returns true whenever two or more rows are selected, even when the answer is No. That keeps
// the single-row command from also running. The question gets the count, the first row and the
// last row. After deleting, the current column is kept unless it is 0, which becomes 1.
bool TableActions::deleteSelected() {
    const QList<int> rows = m_grid->selectedGridRows();
    if (rows.size() < 2)
        return false;
    if (Messages::question(
            TextFormat::withNumbers(Text(AddedTexts::DeleteSelectedRows), {rows.size(), rows.first(), rows.last()}))) {
        deleteRows(*m_table, rows, m_layout.cells, m_layout.enable);
        m_grid->setCurrentCell(rows.first(), m_grid->currentColumn() > 0 ? m_grid->currentColumn() : 1);
    }
    m_grid->setFocus();
    return true;
}

bool TableActions::insertSelected() {
    const QList<int> rows = m_grid->selectedGridRows();
    if (rows.size() < 2)
        return false;
    // Example: with rows 4, 5 and 6 selected, three empty rows go in at row 4. No question is
    // asked.
    insertRows(*m_table, rows.first(), int(rows.size()), m_layout.cells, m_layout.enable);
    m_grid->setFocus();
    return true;
}

void TableActions::copyRows(const QList<int>& rows, const QList<int>& columns) {
    // With no rows or no columns, neither the clipboard nor m_copiedMany changes.
    if (rows.isEmpty() || columns.isEmpty())
        return;
    QApplication::clipboard()->setText(toTsv(*m_table, rows, columns));
    m_copiedMany = rows.size() > 1;
}

void TableActions::copy() {
    const QList<int> rows = m_grid->selectedGridRows();
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    const QList<int> shown = m_grid->dataColumnsFrom(0);
    QList<int> columns;
    if (selected.isEmpty()) {
        columns = shown;
    } else {
        // Selected cells are turned into positions within the shown data columns, and the span
        // from leftmost to rightmost is taken, unselected columns between them included. Example:
        // shown [1,2,3,5] and cells selected in columns 2 and 5 give positions 1 and 3, so columns
        // [2,3,5]. When only unshown columns are selected, right stays -1, the column list is
        // empty and nothing is copied.
        int left = INT_MAX;
        int right = -1;
        for (const QModelIndex& index : selected) {
            const qsizetype at = shown.indexOf(index.column());
            if (at < 0)
                continue;
            left = qMin(left, int(at));
            right = qMax(right, int(at));
        }
        if (right >= 0)
            columns = shown.mid(left, right - left + 1);
    }
    copyRows(rows, columns);
}

void TableActions::cut() {
    const QList<int> rows = m_grid->selectedGridRows();
    if (rows.isEmpty())
        return;
    copyRows(rows, m_grid->dataColumnsFrom(0));
    deleteRows(*m_table, rows, m_layout.cells, m_layout.enable);
    // The current cell moves to the first cut row, in the first shown data column, or column 1
    // when none is shown.
    m_grid->setCurrentCell(rows.first(), m_grid->dataColumnsFrom(0).value(0, 1));
}

void TableActions::paste() {
    const QList<QStringList> block = parseTsv(QApplication::clipboard()->text());
    const int row = m_grid->currentRow();
    // A current row below 1 is refused like an empty clipboard.
    if (block.isEmpty() || row < 1) {
        Messages::error(Text(AddedTexts::NothingToPaste));
        return;
    }
    const int last = row + int(block.size()) - 1;
    // The whole block must fit below the current row. Example: with 251 grid rows, 3 lines pasted
    // at row 249 give last = 251, which is refused; the message names 3 and 250.
    if (last >= m_table->gridRows()) {
        Messages::error(
            TextFormat::withNumbers(Text(AddedTexts::PasteDoesNotFit), {block.size(), m_table->gridRows() - 1}));
        return;
    }
    QList<int> inUse;
    for (int r = row; r <= last; ++r)
        if (rowInUse(*m_table, r))
            inUse.append(r);
    // Only the first and last rows that hold values are named in the question.
    if (!inUse.isEmpty() &&
        !Messages::question(TextFormat::withNumbers(Text(AddedTexts::OverwriteRows), {inUse.first(), inUse.last()})))
        return;
    const int column = m_grid->currentColumn() > 0 ? m_grid->currentColumn() : 0;
    // The batch is held to the end of the function, so the pasted texts and the fixes made by
    // fixRows form one change of the table.
    RuleTable::Batch batch(*m_table);
    if (const std::optional<QList<int>> written = pasteBlock(*m_table, row, m_grid->dataColumnsFrom(column), block)) {
        if (fixRows)
            fixRows(*written);
        m_grid->selectGridRows(row, last);
    }
}

void TableActions::fillSeries() {
    RuleTable::Batch batch(*m_table);
    const FillResult result = ::fillSeries(*m_table, m_grid->selectedGridRows(), m_layout.startColumn,
                                           m_layout.lengthColumn, m_layout.countColumns);
    // A refused row is named and fixRows is skipped.
    if (result.badRow > 0) {
        Messages::error(TextFormat::withNumbers(Text(AddedTexts::FillSeriesBadRow), {result.badRow}));
        return;
    }
    if (fixRows)
        fixRows(result.changed);
}
