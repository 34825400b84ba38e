// SPDX-License-Identifier: MIT
#include "RuleTable.h"

RuleTable::RuleTable(QObject* parent)
    : QAbstractTableModel(parent) {}

void RuleTable::setShape(int gridRows, int gridColumns) {
    Q_ASSERT(gridRows >= 1 && gridColumns >= 0);
    // Release builds skip the assertion, so the counts are clamped here: at least the header row,
    // and never a negative column count.
    gridRows = qMax(1, gridRows);
    gridColumns = qMax(0, gridColumns);
    // A change in the column count resets the whole model and rebuilds the cells. With the same
    // column count, rows are removed or inserted at the end and the remaining cells are cleared
    // inside one Batch.
    if (gridColumns != m_columns) {
        beginResetModel();
        m_rows = gridRows;
        m_columns = gridColumns;
        // The vector holds data rows only: 11 grid rows and 10 columns give 10 * 10 = 100 cells.
        // Resizing m_columnInfo keeps the properties of the columns that remain and gives new
        // columns default ones.
        m_cells.assign(size_t(m_rows - 1) * size_t(m_columns), Cell());
        m_columnInfo.resize(m_columns);
        endResetModel();
        return;
    }
    // Same columns: rows are added or removed at the end, so a view keeps its column sizes and hidden
    // columns; every remaining cell is emptied.
    if (gridRows < m_rows) {
        // Model rows are grid rows minus one. Shrinking from 11 to 6 grid rows removes model rows
        // 5 to 9, and m_rows must change between the begin and end calls.
        beginRemoveRows(QModelIndex(), gridRows - 1, m_rows - 2);
        m_rows = gridRows;
        m_cells.resize(size_t(m_rows - 1) * size_t(m_columns));
        endRemoveRows();
    } else if (gridRows > m_rows) {
        // Growing from 6 to 11 grid rows inserts model rows 5 to 9. The cells are stored row by
        // row with an unchanged width, so resize appends empty cells and kept cells stay at their
        // offsets.
        beginInsertRows(QModelIndex(), m_rows - 1, gridRows - 2);
        m_rows = gridRows;
        m_cells.resize(size_t(m_rows - 1) * size_t(m_columns));
        endInsertRows();
    }
    // setCell skips cells that are already empty, so the Batch announces only the span of rows
    // that held something, or nothing at all.
    Batch batch(*this);
    for (int r = 1; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            setCell(r, c, Cell());
}

// Maps a grid row (1 and up) and a column into the flat vector: with 10 columns, grid row 3,
// column 2 is (3 - 1) * 10 + 2 = 22.
int RuleTable::offset(int row, int column) const {
    Q_ASSERT_X(row >= 1 && row < m_rows && column >= 0 && column < m_columns, "RuleTable", "cell outside the table");
    return (row - 1) * m_columns + column;
}

// data() reads alignment, background, kind, items and budget from the column, so the column's
// cells are announced as well as its header. With no data rows there is no index range to
// announce.
void RuleTable::setColumn(int column, const Column& info) {
    m_columnInfo[column] = info;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    if (m_rows > 1)
        Q_EMIT dataChanged(index(0, column), index(m_rows - 2, column));
}

void RuleTable::setHeader(int column, const QString& text) {
    m_columnInfo[column].header = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void RuleTable::setHint(int column, const QString& hint) {
    m_columnInfo[column].hint = hint;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// Inside a Batch the row only widens the pending range. Outside one, the whole model row is
// announced at once with no roles, which means any role may have changed.
void RuleTable::touched(int row) {
    if (m_batchDepth > 0) {
        m_firstTouched = m_firstTouched < 0 ? row : qMin(m_firstTouched, row);
        m_lastTouched = qMax(m_lastTouched, row);
        return;
    }
    Q_EMIT dataChanged(index(row - 1, 0), index(row - 1, m_columns - 1));
}

RuleTable::Batch::Batch(RuleTable& table)
    : m_table(table) {
    ++m_table.m_batchDepth;
}

RuleTable::Batch::~Batch() {
    // Only the outermost Batch announces, and only when some row was touched. The range is reset
    // before emitting, so changes made by a receiver start a new range instead of being dropped.
    if (--m_table.m_batchDepth > 0 || m_table.m_firstTouched < 0)
        return;
    const int first = m_table.m_firstTouched;
    const int last = m_table.m_lastTouched;
    m_table.m_firstTouched = m_table.m_lastTouched = -1;
    Q_EMIT m_table.dataChanged(m_table.index(first - 1, 0), m_table.index(last - 1, m_table.m_columns - 1));
}

// All cell setters follow one pattern: change the cell through mutableCell, return silently when
// nothing differs, and report the row through touched().
void RuleTable::setCell(int row, int column, const Cell& cell) {
    Cell& c = mutableCell(row, column);
    if (c == cell)
        return;
    c = cell;
    touched(row);
}

void RuleTable::setCellText(int row, int column, const QString& text) {
    Cell& c = mutableCell(row, column);
    if (c.text == text)
        return;
    c.text = text;
    touched(row);
}

void RuleTable::setCheckBox(int row, int column, bool has) {
    Cell& c = mutableCell(row, column);
    if (c.hasCheckBox == has)
        return;
    c.hasCheckBox = has;
    // Adding or removing the box always clears its state, so a box that comes back starts
    // unchecked.
    c.checked = false;
    touched(row);
}

void RuleTable::setChecked(int row, int column, bool checked) {
    Cell& c = mutableCell(row, column);
    // A cell without a box gets one even when the requested state equals the stored flag. So
    // setChecked(false) on a plain cell still gives it an unchecked box and announces the row.
    if (c.hasCheckBox && c.checked == checked)
        return;
    c.hasCheckBox = true;
    c.checked = checked;
    touched(row);
}

void RuleTable::setReadOnly(int row, int column, bool readOnly) {
    Cell& c = mutableCell(row, column);
    if (c.readOnly == readOnly)
        return;
    c.readOnly = readOnly;
    touched(row);
}

// Finds the rows to announce by scanning both maps: a mark removed, added or with changed text
// touches its row. For example, old {(2,3):"a"} and new {(5,1):"b"} touch grid rows 2 and 5,
// announced as model rows 1 to 4. Only ProblemRole and ToolTipRole are named, so receivers can
// tell this apart from cell edits.
void RuleTable::setCellProblems(const CellProblems& problems) {
    if (problems == m_problems)
        return;
    int first = -1;
    int last = -1;
    const auto touch = [&](int row) {
        // Marks on the header row or beyond the data rows stay in the map but are never announced.
        if (row < 1 || row >= m_rows)
            return;
        first = first < 0 ? row : qMin(first, row);
        last = qMax(last, row);
    };
    for (auto it = m_problems.cbegin(); it != m_problems.cend(); ++it)
        if (problems.value(it.key()) != *it)
            touch(it.key().first);
    for (auto it = problems.cbegin(); it != problems.cend(); ++it)
        if (m_problems.value(it.key()) != *it)
            touch(it.key().first);
    m_problems = problems;
    if (first >= 1)
        Q_EMIT dataChanged(index(first - 1, 0), index(last - 1, m_columns - 1), {ProblemRole, Qt::ToolTipRole});
}

bool RuleTable::isCheckCell(int row, int column) const {
    // Column 0 never counts as a check cell. Other cells do when their column is a text check box
    // column or the cell has its own box.
    return column > 0 && (isTextCheckBoxColumn(column) || hasCheckBox(row, column));
}

int RuleTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows - 1;
}

int RuleTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant RuleTable::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    // Index rows are model rows; gridRow adds one, because cell() and the problem map are keyed by
    // grid row.
    const int row = gridRow(index);
    const int col = index.column();
    const Cell& c = cell(row, col);
    const Column& info = m_columnInfo[col];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c.text;
    case Qt::CheckStateRole:
        // A text check box reads checked only for the exact text CheckedText; empty or any other
        // text reads unchecked.
        if (col > 0 && info.kind == ColumnKind::TextCheckBox)
            return c.text == CheckedText ? Qt::Checked : Qt::Unchecked;
        if (col > 0 && c.hasCheckBox)
            return c.checked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        // The numbering column is always centred, whatever its Column holds.
        return col == 0 ? QVariant(Qt::AlignCenter) : QVariant(info.alignment);
    case BackgroundRgbRole:
        return info.background && col > 0 ? QVariant(*info.background) : QVariant();
    case TextCheckBoxRole:
        return col > 0 && info.kind == ColumnKind::TextCheckBox;
    case ListItemsRole:
        return info.items;
    case ReadOnlyRole:
        return c.readOnly;
    case BudgetRole:
        return col > 0 ? info.budget : 0;
    case ProblemRole:
    case Qt::ToolTipRole: {
        // Both roles give the same problem text; with no mark the result is empty, so no tooltip
        // shows.
        const auto it = m_problems.constFind({row, col});
        return it == m_problems.cend() ? QVariant() : QVariant(*it);
    }
    default:
        return QVariant();
    }
}

bool RuleTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Column 0 and read-only cells refuse every edit. A check toggle on a text check box column
    // stores CheckedText or UncheckedText as text; on a cell with a box it sets the flag. EditRole
    // stores the value as a string. All paths go through the setters, so changes are announced, or
    // batched, like any other.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() == 0)
        return false;
    const int row = gridRow(index);
    const int col = index.column();
    if (isReadOnly(row, col))
        return false;
    if (role == Qt::CheckStateRole) {
        if (!isCheckCell(row, col))
            return false;
        const bool on = value.value<Qt::CheckState>() == Qt::Checked;
        if (isTextCheckBoxColumn(col))
            setCellText(row, col, on ? CheckedText : UncheckedText);
        else
            setChecked(row, col, on);
        return true;
    }
    if (role == Qt::EditRole) {
        setCellText(row, col, value.toString());
        return true;
    }
    return false;
}

QVariant RuleTable::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers exist, because grid row 0 is not a model row; the vertical header
    // gets nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_columnInfo[section].header;
    case Qt::ToolTipRole:
        // The numbering column has no hint.
        return section > 0 && !m_columnInfo[section].hint.isEmpty() ? QVariant(m_columnInfo[section].hint) : QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags RuleTable::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const int col = index.column();
    // Column 0 is enabled but neither selectable nor editable. Read-only cells stay selectable.
    // Other cells are either user-checkable (check cells) or editable, never both.
    if (col == 0)
        return Qt::ItemIsEnabled;
    const int row = gridRow(index);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isReadOnly(row, col))
        return f;
    return f | (isCheckCell(row, col) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}
