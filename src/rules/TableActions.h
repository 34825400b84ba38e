// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <functional>

struct AppState;
class QAction;
class QMenu;
class QUndoStack;
class QWidget;
class RuleGrid;
class RuleTable;

// The commands of a rule-table editor that work on many rows at once, shared by the editors: delete
// and insert the selected rows, copy, cut and paste through the clipboard as tab-separated lines (as
// spreadsheet programs hold them), fill series, and the grid's context menu with them, the spreadsheet
// file commands and undo/redo. Every command is one change of the table, so one undo step.
class TableActions : public QObject {
    Q_OBJECT
public:
    struct Layout {
        bool cells = false;  // moves cell check boxes and read-only marks (the _Check row operations)
        bool enable = false; // a cleared or inserted row's column 1 is enabled
        int startColumn = 0; // Start Byte or Position
        int lengthColumn = 0;
        QList<int> countColumns; // names counted up by fill series
    };

    TableActions(AppState& state, RuleGrid* grid, RuleTable* table, QUndoStack* undo, Layout layout, QWidget* dialog);

    // The editor puts right what follows from the rows' new texts (the OPC UA Length lock).
    std::function<void(const QList<int>& rows)> fixRows;
    // The spreadsheet file commands of the editor; the menu asks for the file.
    std::function<void(const QString& path)> exportCsv;
    std::function<void(const QString& path)> importCsv;

    // With more than one row selected: asks once and deletes them all, or inserts as many empty rows
    // at the first one. False with one row or none (the editor's single-row command then runs).
    bool deleteSelected();
    bool insertSelected();

    // The selected cells' rows, over the shown columns from the leftmost to the rightmost selected one
    // (whole rows when whole rows are selected), onto the clipboard.
    void copy();
    // Copies the selected rows whole and deletes them.
    void cut();
    // The clipboard's lines into the rows from the current one on, their fields into the shown columns
    // from the current one on; asks before overwriting rows that hold values.
    void paste();
    void fillSeries();
    // True when the last copy from this table took more than one row (Paste Row then pastes them).
    bool copiedManyRows() const { return m_copiedMany; }
    void clearCopied() { m_copiedMany = false; }

    QMenu* menu() const { return m_menu; }
    void retranslate();

private:
    void copyRows(const QList<int>& rows, const QList<int>& columns);
    QString Text(int index) const;

    AppState& m_state;
    RuleGrid* m_grid;
    RuleTable* m_table;
    QUndoStack* m_undo;
    Layout m_layout;
    QWidget* m_dialog;
    QMenu* m_menu = nullptr;
    QList<std::pair<QAction*, int>> m_texts;
    bool m_copiedMany = false;
};
