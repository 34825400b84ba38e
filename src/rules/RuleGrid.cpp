// SPDX-License-Identifier: MIT
#include "RuleGrid.h"

#include "RowOperations.h"
#include "RuleTable.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Fixed height of every row: the vertical header uses it as minimum and default size, and
// check-box cells report it as their height.
constexpr int RowHeight = 20;
const QColor ReadOnlyText(120, 120, 120);
const QColor ProblemFrame(220, 0, 0);
const QColor ProblemBackground(255, 215, 215);
// Dynamic property set on a drop-down list when the user activates an item; setModelData writes
// only while it is set and clears it after each write.
const char* const ChosenProperty = "ruleGridChosen";

// Column 0 is the numbering column and never counts; any other cell whose model answers
// CheckStateRole is drawn and toggled as a check box.
bool isCheckCell(const QModelIndex& index) {
    return index.column() > 0 && index.data(Qt::CheckStateRole).isValid();
}

bool isReadOnly(const QModelIndex& index) {
    return index.data(RuleTable::ReadOnlyRole).toBool();
}

bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

// Draws and edits every cell of a RuleGrid.
class RuleGridDelegate : public QStyledItemDelegate {
public:
    // The grid is the QObject parent, so the delegate lives as long as the grid; m_grid is not
    // owned.
    explicit RuleGridDelegate(RuleGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid) {}

    // Column 0 gets a header look only. Other cells are drawn in layers: content, budget bar, then
    // the problem frame last so nothing covers it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() == 0) {
            paintNumber(painter, option, index);
            return;
        }
        paintCell(painter, option, index);
        paintBudget(painter, option, index);
        if (!index.data(RuleTable::ProblemRole).toString().isEmpty()) {
            // A wrong cell: a red frame, kept while it is wrong.
            painter->save();
            painter->setPen(QPen(ProblemFrame, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }

    // A byte count against its budget: a bar along the cell's foot, its share of the budget, red past it.
    static void paintBudget(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
        // A missing or non-positive budget means no bar, which also keeps the division below away
        // from zero.
        const int budget = index.data(RuleTable::BudgetRole).toInt();
        if (budget <= 0)
            return;
        bool ok = false;
        // The shown text must parse as a whole number after trimming; text such as "abc" or "-3"
        // draws no bar.
        const int bytes = index.data(Qt::DisplayRole).toString().trimmed().toInt(&ok);
        if (!ok || bytes < 0)
            return;
        const QRect cell = option.rect.adjusted(2, 0, -2, -2);
        // Width is the cell width scaled by bytes/budget and capped at the cell width, computed in
        // 64 bits so large byte counts cannot overflow. Example: cell 100, budget 40, bytes 30
        // gives 75; bytes 60 gives 150, capped to 100.
        const int width = int(qMin<qint64>(cell.width(), qint64(cell.width()) * bytes / budget));
        // A 3-pixel strip on the cell's foot; a count equal to its budget is still green, only one
        // above it is red.
        painter->fillRect(QRect(cell.left(), cell.bottom() - 2, width, 3),
                          bytes > budget ? QColor(220, 0, 0) : QColor(40, 150, 60));
    }

    // Check cells draw the item background first (text and the built-in indicator are removed in
    // initStyleOption), then a centred box of their own on top.
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        if (!isCheckCell(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        QStyleOptionViewItem box = opt;
        box.rect = checkRect(option, index);
        box.state &= ~QStyle::State_HasFocus;
        // The box's on/off state comes only from the model's CheckStateRole, not from the cell
        // text.
        box.state |= index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                           : QStyle::State_Off;
        // Read-only cells draw the box disabled so it looks untouchable.
        if (isReadOnly(index))
            box.state &= ~QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
    }

    // A check column is as narrow as its box: indicator width plus four focus margins. With a
    // 13-pixel indicator and a margin metric of 1 (margin 2), the width is 21.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!isCheckCell(index))
            return QStyledItemDelegate::sizeHint(option, index);
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
        return QSize(indicatorSize(option).width() + 4 * margin, RowHeight);
    }

    // Non-check cells keep the default handling. For check cells nothing happens unless the model
    // flags the cell user-checkable.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (!isCheckCell(index))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        if (!(model->flags(index) & Qt::ItemIsUserCheckable))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            const auto* me = static_cast<QMouseEvent*>(event);
            // Only left-button events inside the enlarged hit area are taken; a click elsewhere in
            // the cell falls through to normal selection.
            if (me->button() != Qt::LeftButton || !hitRect(option, index).contains(me->position().toPoint()))
                return false;
            // The toggle happens once per click, on release. Press and double-click are swallowed
            // so a double-click does not toggle twice or open an editor.
            if (event->type() == QEvent::MouseButtonRelease)
                toggle(model, index);
            return true; // presses on the box do not also start editing or selecting anew
        }
        // Space or Select toggles the current check cell from the keyboard.
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            toggle(model, index);
            return true;
        }
        default:
            return false;
        }
    }

    // A cell whose model gives list items edits with a non-editable combo box; any other cell gets
    // the default editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QStringList items = index.data(RuleTable::ListItemsRole).toStringList();
        if (items.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        list->addItems(items);
        // createEditor is const, but the delegate's signals must be emitted from the list's
        // handler.
        auto* self = const_cast<RuleGridDelegate*>(this);
        // Activating an item commits and closes at once, so one pick ends the edit. The property
        // marks the commit as a real choice.
        connect(list, &QComboBox::activated, self, [self, list] {
            list->setProperty(ChosenProperty, true);
            Q_EMIT self->commitData(list);
            Q_EMIT self->closeEditor(list);
        });
        return list;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // Selects the entry that matches the cell's text exactly. With no match findText gives
            // -1, nothing is selected, and setModelData then writes nothing.
            list->setCurrentIndex(list->findText(index.data(Qt::EditRole).toString(), Qt::MatchExactly));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Non-list editors go through the default path. For a list, the text is written only after a
    // user choice, and ComboChange is emitted only when the model accepted it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* list = qobject_cast<QComboBox*>(editor);
        if (!list) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // Only a choice the user made counts; leaving the list untouched writes nothing.
        if (!list->property(ChosenProperty).toBool() || list->currentIndex() < 0)
            return;
        // Cleared before writing, so a second commit of the same editor (for instance when it
        // closes) does not write again.
        list->setProperty(ChosenProperty, false);
        const QString text = list->currentText();
        // The choice and what the editor derives from it are one change (one undo step).
        RuleTable::Batch batch(*m_grid->table());
        if (model->setData(index, text, Qt::EditRole))
            Q_EMIT m_grid->ComboChange(RuleTable::gridRow(index), index.column(), text);
    }

protected:
    // Background comes from the model's RGB role, but a problem overrides it. Check cells lose
    // their text and default indicator because paintCell draws the box; read-only cells get grey
    // text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant rgb = index.data(RuleTable::BackgroundRgbRole);
        if (rgb.isValid())
            option->backgroundBrush = QColor(QRgb(rgb.toUInt()));
        if (!index.data(RuleTable::ProblemRole).toString().isEmpty())
            option->backgroundBrush = ProblemBackground;
        if (isCheckCell(index)) {
            option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
            option->text.clear();
        }
        if (isReadOnly(index))
            option->palette.setColor(QPalette::Text, ReadOnlyText);
    }

    // Runs as the filter on every editor the delegate opened; it handles keys before the editor
    // sees them.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (auto* list = qobject_cast<QComboBox*>(object);
            list && event->type() == QEvent::KeyPress && !list->view()->isVisible()) {
            // A closed list would take an arrow or a letter as a choice, commit it and leave the cell:
            // the list opens instead, and what was typed starts its search (the whole typed prefix).
            const auto* key = static_cast<QKeyEvent*>(event);
            // Navigation keys on a closed list only open it, so the choice is made in the open
            // list.
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                list->showPopup();
                return true;
            default:
                break;
            }
            // A single printable character typed without Ctrl, Alt or Meta opens the list and
            // searches it. Shift is allowed, so capitals work.
            if (key->text().size() == 1 && key->text()[0].isPrint() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                list->showPopup();
                list->view()->keyboardSearch(key->text());
                return true;
            }
        }
        // Enter in a line edit or a closed list commits and closes with NoHint, so the current
        // cell stays put. The handler then hears the Enter and may move on. In an open list, Enter
        // falls through so the list takes its own choice.
        if (editor && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
            auto* list = qobject_cast<QComboBox*>(editor);
            if (!list || !list->view()->isVisible()) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->enterInEditor();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // Indicator size comes from the widget's style, else the application style, so it matches the
    // style in use.
    static QSize indicatorSize(const QStyleOptionViewItem& option) {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        return QSize(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    }

    static QRect checkRect(const QStyleOptionViewItem& option, const QModelIndex&) {
        // The box is centred in the cell, following the layout direction.
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, indicatorSize(option), option.rect);
    }

    // A little larger than the box, so a click just beside it still counts.
    static QRect hitRect(const QStyleOptionViewItem& option, const QModelIndex& index) {
        // The hit area grows by 3 pixels on each side but is clipped to the cell, so it never
        // reaches a neighbour.
        return checkRect(option, index).adjusted(-3, -3, 3, 3) & option.rect;
    }

    // Toggles the box; with several rows selected, the box of that column in each of them follows.
    void toggle(QAbstractItemModel* model, const QModelIndex& index) const {
        const bool on = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        const Qt::CheckState state = on ? Qt::Unchecked : Qt::Checked;
        const QList<int> rows = m_grid->selectedGridRows();
        RuleTable* table = m_grid->table();
        // All selected rows follow only when two or more rows are selected and the clicked row is
        // one of them; otherwise only the clicked cell changes.
        if (!table || rows.size() < 2 || !rows.contains(RuleTable::gridRow(index))) {
            model->setData(index, state, Qt::CheckStateRole);
            return;
        }
        // One Batch around all the writes, so a multi-row toggle is one change.
        RuleTable::Batch batch(*table);
        for (int row : rows)
            model->setData(table->cellIndex(row, index.column()), state, Qt::CheckStateRole);
    }

    // Draws the row number as a raised middle section of a vertical header, styled from the grid
    // itself.
    void paintNumber(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionHeader header;
        header.initFrom(m_grid);
        header.rect = option.rect;
        header.text = index.data(Qt::DisplayRole).toString();
        header.textAlignment = Qt::AlignCenter;
        header.orientation = Qt::Vertical;
        header.position = QStyleOptionHeader::Middle;
        header.state = QStyle::State_Enabled | QStyle::State_Raised;
        header.fontMetrics = option.fontMetrics;
        painter->save();
        m_grid->style()->drawControl(QStyle::CE_Header, &header, painter, m_grid);
        painter->restore();
    }

    RuleGrid* m_grid;
};

RuleGrid::RuleGrid(QWidget* parent)
    : QTableView(parent) {
    // Edit triggers include any key press, so typing over a cell starts editing it unless the
    // KeyPress handler consumed the key first.
    setItemDelegate(new RuleGridDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // The real vertical header is hidden because column 0 plays its part; it still fixes every row
    // at RowHeight.
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(RowHeight);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    // The columns keep their designed widths (the row number's is 40) under every style: the header's
    // own minimum follows the font and the style, and is 44 on Windows.
    horizontalHeader()->setMinimumSectionSize(20);

    // Sizing a column on a header double-click is an option of the editors, not a given.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    // Both a double-click on a header section and on its edge are reported as a double-click of
    // header row 0. Whether that sizes the column is left to the handler, for instance
    // Auto_Size_Column.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { Q_EMIT DblClickCell(0, column); });
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int column) { Q_EMIT DblClickCell(0, column); });
    // Resizes the grid makes itself (guarded by m_settingColumns), zero widths, and hidden columns
    // are not recorded as user widths.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (m_settingColumns || width <= 0 || isColumnHidden(column))
            return;
        // Kept, so that the next reset of the table does not undo it.
        if (m_widths.size() <= column)
            m_widths.resize(column + 1, 0);
        m_widths[column] = width;
        Q_EMIT columnResized(column, width);
    });
    // Model indices are turned into grid rows, so the first data row is reported as 1.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT ClickCell(RuleTable::gridRow(index), index.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT DblClickCell(RuleTable::gridRow(index), index.column()); });
}

// The guard covers setModel, so header resizes triggered by installing the model are not stored or
// reported as user widths.
void RuleGrid::setTable(RuleTable* table) {
    m_table = table;
    {
        const QScopedValueRollback guard(m_settingColumns, true);
        setModel(table);
    }
    if (table) {
        // A reset can change the column count, so stored widths and hidden flags are applied
        // again.
        connect(table, &QAbstractItemModel::modelReset, this, &RuleGrid::applyColumns);
        // Edited text can change which rows match, so an active filter is rerun on every data
        // change.
        connect(table, &QAbstractItemModel::dataChanged, this, [this] {
            if (!m_filter.isEmpty())
                applyRowFilter();
        });
    }
    applyColumns();
}

void RuleGrid::setColumnWidths(const QList<int>& widths) {
    // Replaces all stored widths; a non-positive entry leaves that column's current width.
    m_widths = widths;
    applyColumns();
}

// The hidden flag is stored as well, so applyColumns can restore it after every model reset.
void RuleGrid::setColumnShown(int column, bool shown) {
    if (m_hidden.size() <= column)
        m_hidden.resize(column + 1, false);
    m_hidden[column] = !shown;
    const QScopedValueRollback guard(m_settingColumns, true);
    setColumnHidden(column, !shown);
}

// Columns beyond the stored lists keep their width and are shown. The numbering column is fixed so
// the user cannot drag it.
void RuleGrid::applyColumns() {
    if (!m_table)
        return;
    const QScopedValueRollback guard(m_settingColumns, true);
    const int columns = m_table->gridColumns();
    for (int c = 0; c < columns; ++c) {
        if (c < m_widths.size() && m_widths[c] > 0)
            setColumnWidth(c, m_widths[c]);
        setColumnHidden(c, m_hidden.value(c, false));
    }
    if (columns > 0)
        horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
}

// Walks visual positions, not logical ones, so columns the user moved are listed in screen order.
QList<int> RuleGrid::visibleColumns() const {
    QList<int> out;
    const QHeaderView* header = horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!isColumnHidden(logical))
            out.append(logical);
    }
    return out;
}

// The first shown column is the numbering one, so the data starts at the second; -1 when nothing
// but one column is shown.
int RuleGrid::firstDataColumn() const {
    const QList<int> shown = visibleColumns();
    return shown.size() > 1 ? shown[1] : -1;
}

int RuleGrid::lastDataColumn() const {
    const QList<int> shown = visibleColumns();
    return shown.size() > 1 ? shown.last() : -1;
}

// gridRow of an invalid index gives the documented row 0 for "no current cell".
int RuleGrid::currentRow() const {
    return RuleTable::gridRow(currentIndex());
}

int RuleGrid::currentColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void RuleGrid::setCurrentCell(int row, int column) {
    if (!m_table)
        return;
    setCurrentIndex(m_table->cellIndex(row, column));
}

// Row 0 (header) and rows past the end are ignored. The current cell moves without touching the
// selection, then columns 1 to the last are selected, hidden ones included.
void RuleGrid::selectGridRow(int row) {
    const int first = firstDataColumn();
    if (!m_table || row < 1 || row >= m_table->gridRows() || first < 0)
        return;
    selectionModel()->setCurrentIndex(m_table->cellIndex(row, first), QItemSelectionModel::NoUpdate);
    selectionModel()->select(
        QItemSelection(m_table->cellIndex(row, 1), m_table->cellIndex(row, m_table->gridColumns() - 1)),
        QItemSelectionModel::ClearAndSelect);
    scrollTo(currentIndex());
}

void RuleGrid::selectGridRows(int first, int last) {
    const int firstColumn = firstDataColumn();
    if (!m_table || firstColumn < 0)
        return;
    // Both ends are clamped to data rows. With 5 grid rows, first 0 becomes 1 and last 9 becomes
    // 4.
    first = qBound(1, first, m_table->gridRows() - 1);
    last = qBound(1, last, m_table->gridRows() - 1);
    selectionModel()->setCurrentIndex(m_table->cellIndex(first, firstColumn), QItemSelectionModel::NoUpdate);
    // Selects from the smaller to the larger row, in either order given, while the current cell
    // and the anchor stay on `first`.
    selectionModel()->select(QItemSelection(m_table->cellIndex(qMin(first, last), 1),
                                            m_table->cellIndex(qMax(first, last), m_table->gridColumns() - 1)),
                             QItemSelectionModel::ClearAndSelect);
    m_anchorRow = first;
}

// Selection ranges are in model rows; adding 1 gives grid rows.
QList<int> RuleGrid::selectedGridRows() const {
    QList<int> rows;
    if (!m_table)
        return rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.append(r + 1);
    // A row can be covered by several ranges, so the list is sorted and duplicates removed. Model
    // rows 2–3 selected in two columns give [3, 4].
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty() && currentRow() >= 1)
        rows.append(currentRow());
    return rows;
}

QList<int> RuleGrid::dataColumnsFrom(int column) const {
    QList<int> out;
    const QList<int> shown = visibleColumns();
    // indexOf gives -1 for a hidden or unknown column and 0 for the numbering column; qMax starts
    // both at the first data column. Shown [0,1,3,4]: column 3 gives [3,4]; column 0 or 2 gives
    // [1,3,4].
    const qsizetype at = shown.indexOf(column);
    for (qsizetype i = qMax<qsizetype>(1, at); i < shown.size(); ++i)
        out.append(shown[i]);
    return out;
}

void RuleGrid::setRowFilter(const QString& text, const QList<int>& columns) {
    // Surrounding spaces are dropped, so a filter of only spaces shows every row.
    m_filter = text.trimmed();
    m_filterColumns = columns;
    applyRowFilter();
}

// Grid row r is model row r-1. Matching is a case-insensitive substring test over the listed
// columns.
void RuleGrid::applyRowFilter() {
    if (!m_table)
        return;
    for (int r = 1; r < m_table->gridRows(); ++r) {
        // With a non-empty text and no columns listed, every row is hidden.
        bool shown = m_filter.isEmpty();
        for (int c : m_filterColumns)
            shown = shown || m_table->cellText(r, c).contains(m_filter, Qt::CaseInsensitive);
        // Rows are hidden or shown only when their state changes.
        if (isRowHidden(r - 1) == shown)
            setRowHidden(r - 1, !shown);
    }
}

// Handles a left click on the numbering column, after the selection as it stood before the click
// was restored.
void RuleGrid::clickNumber(int row, Qt::KeyboardModifiers modifiers) {
    const int firstColumn = firstDataColumn();
    if (!m_table || row < 1 || firstColumn < 0)
        return;
    // Shift extends from the anchor. selectGridRows makes the anchor current and re-sets it, so
    // the current cell is moved to the clicked row afterwards. The anchor is kept so further
    // Shift-clicks extend from the same row.
    if (modifiers & Qt::ShiftModifier && m_anchorRow >= 1) {
        const int anchor = m_anchorRow;
        selectGridRows(anchor, row);
        selectionModel()->setCurrentIndex(m_table->cellIndex(row, firstColumn), QItemSelectionModel::NoUpdate);
        m_anchorRow = anchor;
        return;
    }
    const QItemSelection whole(m_table->cellIndex(row, 1), m_table->cellIndex(row, m_table->gridColumns() - 1));
    // Ctrl toggles the whole row. It counts as selected when the full row is selected, or at least
    // its first data cell.
    if (modifiers & Qt::ControlModifier) {
        const bool selected = selectionModel()->isRowSelected(row - 1, QModelIndex()) ||
                              selectionModel()->isSelected(m_table->cellIndex(row, firstColumn));
        selectionModel()->setCurrentIndex(m_table->cellIndex(row, firstColumn), QItemSelectionModel::NoUpdate);
        selectionModel()->select(whole, selected ? QItemSelectionModel::Deselect : QItemSelectionModel::Select);
    } else {
        selectGridRows(row, row);
    }
    // Any Ctrl- or plain click becomes the new anchor for later Shift-clicks.
    m_anchorRow = row;
    scrollTo(currentIndex());
}

void RuleGrid::Jump_Next_Field(QChar& key, bool enabled) {
    // Only a carriage return with the option on is handled. The key is cleared before the table
    // check, so Enter is consumed even when the cell cannot move.
    if (!enabled || key != QChar(u'\r'))
        return;
    key = QChar();
    if (!m_table)
        return;
    // nextField picks the next cell over the shown columns and row count; with no next cell the
    // current cell stays.
    if (const std::optional<GridCell> next =
            nextField({currentRow(), currentColumn()}, visibleColumns(), m_table->gridRows()))
        setCurrentCell(next->row, next->column);
}

void RuleGrid::Auto_Size_Column(int row, int column, bool enabled) {
    if (enabled && row == 0)
        sizeColumnToContents(column);
}

// Starts from the header's own size hint and takes the widest delegate hint over every data row,
// filtered-out rows included. One pixel is added for the grid line when it is drawn.
void RuleGrid::sizeColumnToContents(int column) {
    if (!m_table || column < 0 || column >= m_table->gridColumns())
        return;
    int width = horizontalHeader()->sectionSizeHint(column);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int r = 1; r < m_table->gridRows(); ++r)
        width = qMax(width, itemDelegate()->sizeHint(option, m_table->cellIndex(r, column)).width());
    // Not guarded, so the new width is stored and columnResized is emitted as a user resize.
    setColumnWidth(column, width + (showGrid() ? 1 : 0));
}

// Passes Enter to the handler after the edit was committed and closed; whether the handler
// consumed it does not matter here.
void RuleGrid::enterInEditor() {
    if (!KeyPress)
        return;
    QChar key(u'\r');
    KeyPress(key);
}

QModelIndex RuleGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex from = currentIndex();
    QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    // Only a move that lands on the numbering column is corrected; every other move is left as Qt
    // computes it.
    if (!m_table || !to.isValid() || to.column() != 0)
        return to;
    // The numbering column is never current: step over it.
    const int row = RuleTable::gridRow(to);
    // Moving back from a data cell onto column 0 of the same row wraps to the last shown column of
    // the row above. On row 1, or coming from another row, the cursor stays where it was.
    if (cursorAction == MovePrevious && from.isValid() && from.column() != 0) {
        if (row - 1 >= 1 && RuleTable::gridRow(from) == row)
            return m_table->cellIndex(row - 1, lastDataColumn());
        return from;
    }
    const int first = firstDataColumn();
    // Any other move onto column 0 lands on the first shown data column of that row, or stays put
    // when no data column is shown.
    return first < 0 ? from : m_table->cellIndex(row, first);
}

void RuleGrid::keyPressEvent(QKeyEvent* event) {
    // Copy, cut and paste go out as signals only while no editor is open; inside an editor they
    // are the editor's own.
    if (state() != EditingState) {
        if (event->matches(QKeySequence::Copy)) {
            Q_EMIT copyRequested();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            Q_EMIT cutRequested();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            Q_EMIT pasteRequested();
            event->accept();
            return;
        }
    }
    // The handler sees only Enter (as a carriage return) and single printable characters. If it
    // clears the key, the grid does nothing more. Otherwise the key goes on to the table view,
    // where a printable key starts editing.
    if (KeyPress && state() != EditingState) {
        const QString text = event->text();
        QChar key;
        if (isEnter(event))
            key = QChar(u'\r');
        else if (text.size() == 1 && text[0].isPrint())
            key = text[0];
        if (!key.isNull()) {
            KeyPress(key);
            if (key.isNull()) {
                event->accept();
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

void RuleGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Clicks on the numbering column never reach the table view, so they never start an edit or
    // make column 0 current.
    if (index.isValid() && index.column() == 0) {
        setFocus(Qt::MouseFocusReason);
        if (event->button() == Qt::LeftButton) {
            // The editor hears of the click first; the selection is then the grid's to make, from the
            // selection as it was (a Ctrl-click adds to it).
            const QItemSelection before = selectionModel()->selection();
            const QModelIndex current = currentIndex();
            Q_EMIT ClickCell(RuleTable::gridRow(index), 0);
            selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            selectionModel()->select(before, QItemSelectionModel::ClearAndSelect);
            clickNumber(RuleTable::gridRow(index), event->modifiers());
        }
        // Right and middle clicks on a number only take focus and are swallowed.
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void RuleGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double-click on a number is only reported; it never opens an editor.
    if (index.isValid() && index.column() == 0) {
        if (event->button() == Qt::LeftButton)
            Q_EMIT DblClickCell(RuleTable::gridRow(index), 0);
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}
