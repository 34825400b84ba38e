// SPDX-License-Identifier: MIT
#pragma once

#include "RuleTable.h"

#include <QObject>
#include <functional>
#include <vector>

class QUndoStack;

// Records every change of a RuleTable as one step of an undo stack: each announcement of the table (a
// cell edit, a toggled box, a whole row operation run in one Batch) becomes one command holding the
// cells it changed, before and after. Undo and redo write those cells back in one Batch and make the
// first of them current through `focus`.
class TableUndo : public QObject {
    Q_OBJECT
public:
    TableUndo(RuleTable* table, QUndoStack* stack, QObject* parent = nullptr);

    // Takes the table as it stands as the state that later changes start from; changes made before
    // (loading the table) are no steps.
    void start();
    // Changes made while paused are no steps either; resume() takes the table as it stands then.
    void pause() { m_paused = true; }
    void resume() { start(); }

    std::function<void(int row, int column)> focus;

private:
    friend class TableCellsCommand;
    struct Change {
        int row;
        int column;
        RuleTable::Cell before;
        RuleTable::Cell after;
    };
    void changed();
    void apply(const QList<Change>& changes, bool undo);
    std::vector<RuleTable::Cell> snapshot() const;

    RuleTable* m_table;
    QUndoStack* m_stack;
    std::vector<RuleTable::Cell> m_last;
    int m_rows = 0;
    int m_columns = 0;
    bool m_paused = true;
};
