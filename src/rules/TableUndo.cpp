// SPDX-License-Identifier: MIT
#include "TableUndo.h"

#include <QUndoCommand>
#include <QUndoStack>

// The command holds each changed cell with its text before and after. Undo writes the before
// values, and redo writes the after values on every run except the first.
class TableCellsCommand : public QUndoCommand {
public:
    TableCellsCommand(TableUndo* owner, QList<TableUndo::Change> changes)
        : m_owner(owner)
        , m_changes(std::move(changes)) {}

    void undo() override { m_owner->apply(m_changes, true); }
    void redo() override {
        // Pushing runs redo once: the change is already in the table then.
        if (m_done)
            m_owner->apply(m_changes, false);
        m_done = true;
    }

private:
    TableUndo* m_owner;
    QList<TableUndo::Change> m_changes;
    bool m_done = false;
};

TableUndo::TableUndo(RuleTable* table, QUndoStack* stack, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_stack(stack) {
    // Each dataChanged compares the table with the last snapshot. A reset, insert or remove pauses
    // recording until start() takes a new snapshot.
    connect(table, &QAbstractItemModel::dataChanged, this, &TableUndo::changed);
    // A new shape is a new table: no step leads back across it.
    connect(table, &QAbstractItemModel::modelReset, this, [this] { m_paused = true; });
    connect(table, &QAbstractItemModel::rowsInserted, this, [this] { m_paused = true; });
    connect(table, &QAbstractItemModel::rowsRemoved, this, [this] { m_paused = true; });
}

// Row 0 is left out and cells go row by row, so cell (r, c) sits at (r-1)*columns + c. Example:
// with 8 columns, cell (3,2) is at 18. changed() walks the cells in the same order.
std::vector<RuleTable::Cell> TableUndo::snapshot() const {
    std::vector<RuleTable::Cell> cells;
    cells.reserve(size_t(qMax(0, m_table->gridRows() - 1)) * size_t(m_table->gridColumns()));
    for (int r = 1; r < m_table->gridRows(); ++r)
        for (int c = 0; c < m_table->gridColumns(); ++c)
            cells.push_back(m_table->cell(r, c));
    return cells;
}

void TableUndo::start() {
    m_last = snapshot();
    m_rows = m_table->gridRows();
    m_columns = m_table->gridColumns();
    m_paused = false;
}

void TableUndo::changed() {
    // A table whose shape differs from the snapshot's is not compared, because its indexes would
    // not line up.
    if (m_paused || m_table->gridRows() != m_rows || m_table->gridColumns() != m_columns)
        return;
    QList<Change> changes;
    size_t i = 0;
    for (int r = 1; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c, ++i) {
            const RuleTable::Cell& now = m_table->cell(r, c);
            if (!(now == m_last[i])) {
                changes.append({r, c, m_last[i], now});
                m_last[i] = now;
            }
        }
    }
    // All the cells that differ after one dataChanged become one undo step, and the snapshot is
    // updated with them.
    if (!changes.isEmpty())
        m_stack->push(new TableCellsCommand(this, std::move(changes)));
}

void TableUndo::apply(const QList<Change>& changes, bool undo) {
    // Recording is paused while the cells are written, so undo and redo push no new commands.
    // start() then re-snapshots and resumes, and focus shows the first changed cell.
    m_paused = true;
    {
        RuleTable::Batch batch(*m_table);
        for (const Change& change : changes)
            m_table->setCell(change.row, change.column, undo ? change.before : change.after);
    }
    start();
    if (focus && !changes.isEmpty())
        focus(changes.first().row, changes.first().column);
}
