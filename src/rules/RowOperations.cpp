// SPDX-License-Identifier: MIT
#include "RowOperations.h"

#include "RuleTable.h"
#include "app/AppState.h"
#include "common/MessageService.h"
#include "language/TextCatalogue.h"

#include <algorithm>

namespace {

// Row 0 is the header row, so it is never moved, cleared or pasted into. Data rows run from 1 to
// gridRows()-1.
bool isDataRow(const RuleTable& grid, int row) {
    return row >= 1 && row < grid.gridRows();
}

// Starts at column 1, leaving the numbering column behind, so each row keeps its number while its
// contents move.
void moveTexts(RuleTable& grid, int from, int to) {
    for (int c = 1; c < grid.gridColumns(); ++c)
        grid.setCellText(to, c, grid.cellText(from, c));
}

// Only column 1 may get CheckedText, and only when enable is set; every other data cell is
// emptied.
void clearTexts(RuleTable& grid, int row, bool enable) {
    for (int c = 1; c < grid.gridColumns(); ++c)
        grid.setCellText(row, c, c == 1 && enable ? RuleTable::CheckedText : QString());
}

// Moves whole cells: text, check box with its state, read-only mark.
void moveCells(RuleTable& grid, int from, int to) {
    for (int c = 1; c < grid.gridColumns(); ++c)
        grid.setCell(to, c, grid.cell(from, c));
}

// Each cleared cell is rebuilt from a default Cell and keeps only whether the target already has a
// check box there. That box is checked only in column 1, and only when enable is set.
void clearCells(RuleTable& grid, int row, bool enable) {
    for (int c = 1; c < grid.gridColumns(); ++c) {
        RuleTable::Cell cell;
        cell.hasCheckBox = grid.hasCheckBox(row, c);
        cell.checked = cell.hasCheckBox && c == 1 && enable;
        grid.setCell(row, c, cell);
    }
}

// The checks every paste makes before writing; nothing when it may write.
std::optional<PasteResult> refusePaste(const RuleTable& grid, bool copied, const RowBuffer& buffer, bool inUse,
                                       const TextCatalogue& texts) {
    // The order matters. Nothing copied is reported before a size mismatch, and the overwrite
    // question is asked only once the buffer is known to fit, so a bad paste never prompts the
    // user.
    if (!copied) {
        Messages::error(texts.Text(TextNothingCopied));
        return PasteResult::NothingCopied;
    }
    // The buffer must hold exactly one entry per data column, the numbering column excluded; a
    // grid of 8 columns needs 7 entries.
    if (buffer.Row_Buffer.size() != grid.gridColumns() - 1) {
        Messages::error(texts.Text(TextBadCopy));
        return PasteResult::BadCopy;
    }
    if (inUse && !Messages::question(texts.Text(TextRowInUse)))
        return PasteResult::Declined;
    return std::nullopt;
}

} // namespace

// The shift runs top-down, copying each row from the one below, so no row is overwritten before it
// has moved. Deleting row 3 of a 6-row grid copies 4→3 and 5→4, then clears row 5.
void Delete_Row(int row, RuleTable& grid) {
    if (!isDataRow(grid, row))
        return;
    // The batch lives until the function returns, so every move and the final clear fall inside
    // one batch.
    RuleTable::Batch batch(grid);
    const int last = grid.gridRows() - 1;
    for (int i = row; i < last; ++i)
        moveTexts(grid, i + 1, i);
    clearTexts(grid, last, false);
}

void Insert_Row(int row, RuleTable& grid, bool enable) {
    if (!isDataRow(grid, row))
        return;
    RuleTable::Batch batch(grid);
    // The shift runs bottom-up from the second-to-last row, so each row is copied down before it
    // is overwritten; the last row's old content is lost.
    for (int i = grid.gridRows() - 2; i >= row; --i)
        moveTexts(grid, i, i + 1);
    clearTexts(grid, row, enable);
}

void Copy_Row(RuleTable& grid, int row, RowBuffer& buffer) {
    if (!isDataRow(grid, row))
        return;
    buffer.Row_Buffer.clear();
    for (int c = 1; c < grid.gridColumns(); ++c)
        buffer.Row_Buffer.append(grid.cellText(row, c));
    // All flags are false, so Paste_Row_Check writes each entry of this buffer as plain text.
    buffer.Check_Flags = QList<bool>(buffer.Row_Buffer.size(), false);
}

PasteResult Paste_Row(RuleTable& grid, int row, bool copied, const RowBuffer& buffer, const TextCatalogue& texts) {
    if (!isDataRow(grid, row))
        return PasteResult::NoRow;
    bool inUse = false;
    // Stops at the first non-blank text outside the text check-box columns. Whitespace-only cells
    // do not count here, unlike in Paste_Row_Check.
    for (int c = 1; c < grid.gridColumns() && !inUse; ++c)
        inUse = !grid.isTextCheckBoxColumn(c) && !grid.cellText(row, c).trimmed().isEmpty();
    if (const std::optional<PasteResult> refused = refusePaste(grid, copied, buffer, inUse, texts))
        return *refused;
    RuleTable::Batch batch(grid);
    // Buffer entry c-1 goes to column c, because the buffer starts at column 1.
    for (int c = 1; c < grid.gridColumns(); ++c)
        grid.setCellText(row, c, buffer.Row_Buffer[c - 1]);
    return PasteResult::Pasted;
}

void Delete_Row_Check(int row, RuleTable& grid, bool enable) {
    if (!isDataRow(grid, row))
        return;
    RuleTable::Batch batch(grid);
    const int last = grid.gridRows() - 1;
    for (int i = row; i < last; ++i)
        moveCells(grid, i + 1, i);
    clearCells(grid, last, enable);
}

void Insert_Row_Check(int row, RuleTable& grid, bool enable) {
    if (!isDataRow(grid, row))
        return;
    RuleTable::Batch batch(grid);
    for (int i = grid.gridRows() - 2; i >= row; --i)
        moveCells(grid, i, i + 1);
    clearCells(grid, row, enable);
}

void Copy_Row_Check(RuleTable& grid, int row, RowBuffer& buffer) {
    if (!isDataRow(grid, row))
        return;
    buffer.Row_Buffer.clear();
    buffer.Check_Flags.clear();
    for (int c = 1; c < grid.gridColumns(); ++c) {
        const RuleTable::Cell& cell = grid.cell(row, c);
        buffer.Check_Flags.append(cell.hasCheckBox);
        // A check-box cell is stored as CheckedText or UncheckedText with its flag set. A paste
        // into a text-only grid therefore still writes a readable "Y" or "N".
        buffer.Row_Buffer.append(cell.hasCheckBox ? (cell.checked ? RuleTable::CheckedText : RuleTable::UncheckedText)
                                                  : cell.text);
    }
}

PasteResult Paste_Row_Check(RuleTable& grid, int row, bool copied, const RowBuffer& buffer,
                            const TextCatalogue& texts) {
    if (!isDataRow(grid, row))
        return PasteResult::NoRow;
    bool inUse = false;
    for (int c = 1; c < grid.gridColumns() && !inUse; ++c)
        inUse = !grid.hasCheckBox(row, c) && !grid.cellText(row, c).isEmpty();
    if (const std::optional<PasteResult> refused = refusePaste(grid, copied, buffer, inUse, texts))
        return *refused;
    RuleTable::Batch batch(grid);
    for (int c = 1; c < grid.gridColumns(); ++c) {
        // value() with a default of false covers a Check_Flags list shorter than the buffer; those
        // entries are written as text.
        const QString& entry = buffer.Row_Buffer[c - 1];
        // A buffer filled by Copy_Row has all its flags clear.
        if (buffer.Check_Flags.value(c - 1, false))
            grid.setChecked(row, c, entry == RuleTable::CheckedText);
        else
            grid.setCellText(row, c, entry);
    }
    return PasteResult::Pasted;
}

std::optional<GridCell> nextField(GridCell current, const QList<int>& visibleColumns, int gridRows) {
    // The header row, the numbering column or a row past the grid give nothing.
    if (current.row <= 0 || current.column <= 0 || current.row >= gridRows)
        return std::nullopt;
    const qsizetype at = visibleColumns.indexOf(current.column);
    // A column that is not shown gives nothing. So do fewer than two visible columns, since then
    // only the numbering column shows and there is no data column to move to.
    if (at < 0 || visibleColumns.size() < 2)
        return std::nullopt;
    if (at < visibleColumns.size() - 1)
        return GridCell{current.row, visibleColumns[at + 1]};
    // From the last visible column, Enter wraps to visibleColumns[1], the first shown data column,
    // on the next row. With gridRows 10, row 9 wraps to row 1.
    return GridCell{current.row >= gridRows - 1 ? 1 : current.row + 1, visibleColumns[1]};
}

QList<int> dataRows(const RuleTable& grid, const QList<int>& rows) {
    QList<int> out;
    for (int r : rows)
        if (isDataRow(grid, r))
            out.append(r);
    // Sorting and removing repeats lets deleteRows walk the list with a single index.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void deleteRows(RuleTable& grid, const QList<int>& rows, bool cells, bool enable) {
    const QList<int> gone = dataRows(grid, rows);
    if (gone.isEmpty())
        return;
    RuleTable::Batch batch(grid);
    // `from` scans every row from the first deleted one to the last, skipping deleted rows, and
    // `to` is the next slot to fill. Deleting rows 2 and 4 with last 6 moves 3→2, 5→3 and 6→4,
    // then clears rows 5 and 6.
    const int last = grid.gridRows() - 1;
    int to = gone.first();
    qsizetype next = 0;
    for (int from = gone.first(); from <= last; ++from) {
        if (next < gone.size() && gone[next] == from) {
            ++next;
            continue;
        }
        if (from != to)
            cells ? moveCells(grid, from, to) : moveTexts(grid, from, to);
        ++to;
    }
    for (int r = to; r <= last; ++r)
        cells ? clearCells(grid, r, enable) : clearTexts(grid, r, false);
}

void insertRows(RuleTable& grid, int row, int count, bool cells, bool enable) {
    if (!isDataRow(grid, row) || count < 1)
        return;
    // count is capped at the rows from `row` to the end. Row 8 in 10 grid rows allows 2; the move
    // loop then does not run and only the clearing happens.
    count = qMin(count, grid.gridRows() - row);
    RuleTable::Batch batch(grid);
    // The move runs bottom-up, so each source row is read before anything overwrites it.
    for (int i = grid.gridRows() - 1 - count; i >= row; --i)
        cells ? moveCells(grid, i, i + count) : moveTexts(grid, i, i + count);
    // Unlike deleteRows, text mode here writes "Y" into column 1 when enable is set.
    for (int r = row; r < row + count; ++r)
        cells ? clearCells(grid, r, enable) : clearTexts(grid, r, enable);
}

namespace {

QString tsvField(const QString& text) {
    // A field is quoted only when needed: it holds a tab, CR or LF, or starts with a quote, which
    // would otherwise be read back as a quoted field. So a"b stays as it is, while "x becomes
    // """x".
    if (!text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r') && !text.startsWith(u'"'))
        return text;
    QString out(u'"');
    for (const QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    return out + u'"';
}

QString cellValue(const RuleTable& grid, int row, int column) {
    const RuleTable::Cell& cell = grid.cell(row, column);
    if (cell.hasCheckBox)
        return cell.checked ? RuleTable::CheckedText : RuleTable::UncheckedText;
    return cell.text;
}

} // namespace

QString toTsv(const RuleTable& grid, const QList<int>& rows, const QList<int>& columns) {
    QString out;
    for (int r : dataRows(grid, rows)) {
        QStringList fields;
        for (int c : columns)
            if (c > 0 && c < grid.gridColumns())
                fields.append(tsvField(cellValue(grid, r, c)));
        // Every row ends with CR LF, even one with no valid column, so the line count matches the
        // row count.
        out += fields.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

QList<QStringList> parseTsv(const QString& text) {
    QList<QStringList> out;
    QStringList line;
    QString field;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool lineOpen = false;
    while (i < n) {
        lineOpen = true;
        // A quote opens a quoted field only at the start of a field; a quote inside unquoted text
        // stays as an ordinary character.
        if (text[i] == u'"' && field.isEmpty()) {
            // A quoted field, as spreadsheet programs write a cell holding a tab, a line end or a quote.
            qsizetype j = i + 1;
            QString value;
            bool closed = false;
            while (j < n) {
                if (text[j] == u'"') {
                    if (j + 1 < n && text[j + 1] == u'"') {
                        value += u'"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += text[j++];
            }
            // The quoted value is taken only when it is closed and followed by a separator or the
            // end of the text. Otherwise i is unchanged and the opening quote is read as a plain
            // character. For example, "ab"c gives the field "ab"c exactly as written.
            if (closed && (j >= n || text[j] == u'\t' || text[j] == u'\n' || text[j] == u'\r')) {
                field = value;
                i = j;
                continue;
            }
            // Not a well-formed quoted field: taken as it stands.
        }
        const QChar c = text[i];
        if (c == u'\t') {
            line.append(field);
            field.clear();
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            line.append(field);
            field.clear();
            out.append(line);
            line.clear();
            lineOpen = false;
            // CR LF counts as one line end; a lone CR also ends a line.
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            field += c;
            ++i;
        }
    }
    // lineOpen is false right after a line end, so a final line end adds no empty line. An empty
    // text gives an empty list.
    if (lineOpen) {
        line.append(field);
        out.append(line);
    }
    return out;
}

std::optional<QList<int>> pasteBlock(RuleTable& grid, int row, const QList<int>& columns,
                                     const QList<QStringList>& block) {
    // The whole block must fit, so its last row, row+block.size()-1, must be a grid row. Row 8
    // with 3 lines in a 10-row grid reaches row 10 and is refused.
    if (!isDataRow(grid, row) || block.isEmpty() || row + block.size() - 1 >= grid.gridRows())
        return std::nullopt;
    RuleTable::Batch batch(grid);
    QList<int> written;
    for (qsizetype i = 0; i < block.size(); ++i) {
        const int r = row + int(i);
        const QStringList& fields = block[i];
        for (qsizetype j = 0; j < fields.size() && j < columns.size(); ++j) {
            const int c = columns[j];
            // A column out of range is skipped but still uses up its field, so later fields keep
            // their positions.
            if (c <= 0 || c >= grid.gridColumns())
                continue;
            if (grid.hasCheckBox(r, c))
                grid.setChecked(r, c, fields[j].trimmed().compare(RuleTable::CheckedText, Qt::CaseInsensitive) == 0);
            else
                grid.setCellText(r, c, fields[j]);
        }
        // A row counts as written even when none of its fields landed in a valid column.
        written.append(r);
    }
    return written;
}

bool rowInUse(const RuleTable& grid, int row) {
    // A cell counts only when its column is not a text check-box column, the cell has no check
    // box, and its trimmed text is not empty.
    for (int c = 1; c < grid.gridColumns(); ++c)
        if (!grid.isTextCheckBoxColumn(c) && !grid.hasCheckBox(row, c) && !grid.cellText(row, c).trimmed().isEmpty())
            return true;
    return false;
}

namespace {

// "Temp9" -> "Temp10"; a text without a number at its end stays.
QString countUp(const QString& text) {
    // Counts trailing ASCII digits only; any other Unicode digit stops the count.
    qsizetype digits = 0;
    while (digits < text.size() && text[text.size() - 1 - digits].isDigit() &&
           text[text.size() - 1 - digits].unicode() < 128)
        ++digits;
    // A text ending in more than nine digits stays as it is.
    if (digits == 0 || digits > 9)
        return text;
    const QString number = text.right(digits);
    const QString next = QString::number(number.toLongLong() + 1);
    // Zero padding keeps the digit count where the number allows: "A007" gives "A008", while
    // "Temp9" gives "Temp10" and grows by one character.
    return text.left(text.size() - digits) + next.rightJustified(digits, u'0');
}

} // namespace

FillResult fillSeries(RuleTable& grid, const QList<int>& rows, int startColumn, int lengthColumn,
                      const QList<int>& countColumns) {
    FillResult result;
    QList<int> run = dataRows(grid, rows);
    // A single selected row below row 1 is paired with the row above it, which supplies the start
    // and length.
    if (run.size() == 1 && run.first() > 1)
        run.prepend(run.first() - 1);
    // Row 1 alone, or no data rows, leaves nothing to fill: the result is empty with badRow 0.
    if (run.size() < 2)
        return result;

    const auto number = [](const QString& text) -> std::optional<qint64> {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
    };
    RuleTable::Batch batch(grid);
    // Snapshots whole cells, column 0 included, for every row of the run. A failure can then undo
    // everything, including rows already filled.
    QList<QList<RuleTable::Cell>> before;
    for (int r : run) {
        QList<RuleTable::Cell> cells;
        for (int c = 0; c < grid.gridColumns(); ++c)
            cells.append(grid.cell(r, c));
        before.append(cells);
    }
    for (qsizetype i = 1; i < run.size(); ++i) {
        const int prev = run[i - 1];
        const int row = run[i];
        // Each row is filled before the next one reads it, so starts chain. With start 0 and
        // length 4 in row 1 and blank rows 2 and 3, row 2 copies length 4 and gets start 4, then
        // row 3 gets 8.
        if (grid.cellText(row, startColumn).trimmed().isEmpty()) {
            for (int c = 1; c < grid.gridColumns(); ++c) {
                // Only empty text cells are filled; the start column, check-box cells and cells
                // holding text are left alone.
                if (c == startColumn || grid.hasCheckBox(row, c) || !grid.cellText(row, c).isEmpty())
                    continue;
                const QString& above = grid.cellText(prev, c);
                grid.setCellText(row, c, countColumns.contains(c) ? countUp(above) : above);
                grid.setReadOnly(row, c, grid.isReadOnly(prev, c));
            }
        }
        const std::optional<qint64> start = number(grid.cellText(prev, startColumn));
        const std::optional<qint64> length = number(grid.cellText(prev, lengthColumn));
        // A start or length that is missing, not a number or negative aborts the fill. Every run
        // row is restored from the snapshot, changed is emptied, and badRow names the row that was
        // read.
        if (!start || !length) {
            result.badRow = prev;
            result.changed.clear();
            for (qsizetype k = 0; k < run.size(); ++k)
                for (int c = 0; c < grid.gridColumns(); ++c)
                    grid.setCell(run[k], c, before[k][c]);
            break;
        }
        grid.setCellText(row, startColumn, QString::number(*start + *length));
        result.changed.append(row);
    }
    return result;
}
