// SPDX-License-Identifier: MIT
#include "TFOPC_UA_Server_Access.h"

#include "OpcUaTable.h"
#include "OpcUaVariables.h"
#include "ParsedConfiguration.h"
#include "ProblemsPanel.h"
#include "RowOperations.h"
#include "RuleGrid.h"
#include "RuleTable.h"
#include "TableActions.h"
#include "TableCsv.h"
#include "TableUndo.h"
#include "app/AppState.h"
#include "app/Product.h"
#include "app/SettingsFile.h"
#include "common/FileError.h"
#include "common/LbButton.h"
#include "common/Look.h"
#include "common/MessageService.h"
#include "common/ReadFile.h"
#include "common/SaveFile.h"
#include "common/TextFormat.h"
#include "common/UndoKeys.h"
#include "language/AddedTexts.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

using namespace OpcUaTable;

namespace {

// The dialog keeps a fixed size; the grid fills the band between the title strip and the button
// strip, which here is 337 - 44 - 69 = 224 pixels high.
constexpr int ClientWidth = 1200;
constexpr int ClientHeight = 337;
constexpr int TitleHeight = 69;
constexpr int ButtonsHeight = 44;
constexpr int GridLeft = 8;
constexpr QSize ButtonSize(110, 28);
// Centres the 28-pixel buttons in the 44-pixel strip: 337 - 44 + (44 - 28) / 2 = 301.
constexpr int ButtonTop = ClientHeight - ButtonsHeight + (ButtonsHeight - 28) / 2;
// The problems list, below the buttons while it is open; its summary between the row buttons and OK.
constexpr int ProblemsHeight = 120;
// Runs from x 476 to 956, which is after Paste Row (356 + 110 = 466) and before OK at 966.
constexpr QRect ProblemsSummary(476, ButtonTop, 480, 28);

// Catalogue texts of this editor.
constexpr int TextCaption = 5800;
constexpr int TextTitle = 5801;
constexpr int TextDeleteQuestion = 5828;

// The buttons: row commands on the left, OK and Cancel on the right.
struct ButtonSpec {
    // The object name is how FormCreate and Set_Lang find the button again with findChild, so each
    // name must be unique in the dialog.
    const char* name;
    Look::Glyph glyph;
    int left;
    int caption;
    int hint; // -1: none
};
// clang-format off
constexpr ButtonSpec kButtons[] = {
    {"Btn_DelRow",   Look::Glyph::DeleteRow, 8,    5804, 5810},
    {"Btn_InsRow",   Look::Glyph::InsertRow, 124,  5805, 5811},
    {"Btn_CopyRow",  Look::Glyph::CopyRow,   240,  5806, 5812},
    {"Btn_PasteRow", Look::Glyph::PasteRow,  356,  5807, 5813},
    {"Btn_OK",       Look::Glyph::Ok,        966,  5802, -1},
    {"Btn_Cancel",   Look::Glyph::Cancel,    1082, 5803, -1},
};
// clang-format on

} // namespace

// Builds all the controls once; no file is read until FormShow.
TFOPC_UA_Server_Access::TFOPC_UA_Server_Access(AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state) {
    FormCreate();
}

// The table columns are set up before the undo stack, TableActions and the problems panel are
// attached to them. Captions come last, from Set_Lang.
void TFOPC_UA_Server_Access::FormCreate() {
    setObjectName(QStringLiteral("TFOPC_UA_Server_Access"));
    Look::styleWindow(this);
    setFixedSize(ClientWidth, ClientHeight);

    // The description label is kept so that Set_Lang can put the catalogue title into it.
    const Look::TitleLabels title = Look::largeTitleStrip(this, Product::Code);
    L_SW_Desc = title.desc;

    m_table = new RuleTable(this);
    ASG = new RuleGrid(this);
    ASG->setObjectName(QStringLiteral("ASG"));
    ASG->setTable(m_table);
    // With these constants the grid is 1200 - 2 * 8 = 1184 pixels wide and 224 high.
    ASG->setGeometry(GridLeft, TitleHeight, ClientWidth - 2 * GridLeft, ClientHeight - ButtonsHeight - TitleHeight);

    // The loop keeps no pointers; the buttons are fetched back by object name just below.
    for (const ButtonSpec& button : kButtons) {
        auto* b = new LbButton(Look::icon(button.glyph), this);
        b->setObjectName(QLatin1String(button.name));
        b->setGeometry(QRect(QPoint(button.left, ButtonTop), ButtonSize));
        // With no default or auto-default button, Enter pressed while editing a cell does not
        // click OK.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    Btn_DelRow = findChild<LbButton*>(QStringLiteral("Btn_DelRow"));
    Btn_InsRow = findChild<LbButton*>(QStringLiteral("Btn_InsRow"));
    Btn_CopyRow = findChild<LbButton*>(QStringLiteral("Btn_CopyRow"));
    Btn_PasteRow = findChild<LbButton*>(QStringLiteral("Btn_PasteRow"));
    Btn_OK = findChild<LbButton*>(QStringLiteral("Btn_OK"));
    Btn_Cancel = findChild<LbButton*>(QStringLiteral("Btn_Cancel"));

    connect(Btn_OK, &QPushButton::clicked, this, &TFOPC_UA_Server_Access::Btn_OKClick);
    // Cancel goes through the overridden reject, so it asks before dropping unsaved edits.
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFOPC_UA_Server_Access::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFOPC_UA_Server_Access::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFOPC_UA_Server_Access::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFOPC_UA_Server_Access::Btn_PasteRowClick);
    // A new Type choice re-derives that row's Length.
    connect(ASG, &RuleGrid::ComboChange, this, &TFOPC_UA_Server_Access::ASGComboChange);

    Init_Table(*m_table, m_state.catalogue);
    // Column 0 is skipped. Type and Read/Write get their combo item lists, and every other data
    // column gets an empty list.
    for (int c = 1; c < ColumnCount; ++c) {
        RuleTable::Column column = m_table->column(c);
        column.items = ASGGetEditorType(c);
        m_table->setColumn(c, column);
    }
    ASG->setColumnWidths(QList<int>(std::begin(ColumnWidths), std::end(ColumnWidths)));
    // A width the user drags is stored in the application state, and FormShow applies it again at
    // the next showing.
    connect(ASG, &RuleGrid::columnResized, this, [this](int column, int width) {
        SettingsFile::rememberColumnWidth(m_state.OpcUaColumnWidths, column, width);
    });

    m_undo = addUndoStack(this);
    m_tableUndo = new TableUndo(m_table, m_undo, this);
    // Undo and redo make the cell they change current, so the user sees the change.
    m_tableUndo->focus = [this](int row, int column) { ASG->setCurrentCell(row, column); };

    // These tell TableActions which columns hold the position, the length and the counted names,
    // for its multi-row commands.
    TableActions::Layout layout;
    layout.cells = true;
    layout.enable = true;
    layout.startColumn = ColPosition;
    layout.lengthColumn = ColLength;
    layout.countColumns = {ColName, ColMnemonic};
    m_actions = new TableActions(m_state, ASG, m_table, m_undo, layout, this);
    // After TableActions changes rows, their lengths are brought back in line with their types by
    // fixLengths.
    m_actions->fixRows = [this](const QList<int>& rows) { fixLengths(rows); };
    m_actions->exportCsv = [this](const QString& path) { exportCsv(path); };
    m_actions->importCsv = [this](const QString& path) { importCsv(path); };

    auto* filterLabel = new QLabel(this);
    filterLabel->setObjectName(QStringLiteral("L_Filter"));
    // The label and the edit sit at y 40 on the right of the title strip: the label ends where the
    // 200-pixel edit begins, 4 pixels apart.
    filterLabel->setGeometry(ClientWidth - GridLeft - 260, 40, 56, 22);
    filterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("E_Filter"));
    filter->setClearButtonEnabled(true);
    filter->setGeometry(ClientWidth - GridLeft - 200, 40, 200, 22);
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The filter text is matched against Type, Position, Name and Mnemonic only.
        ASG->setRowFilter(text, {ColType, ColPosition, ColName, ColMnemonic});
    });

    m_problems = new ProblemsPanel(this, this);
    m_problems->summary()->setGeometry(ProblemsSummary);
    // The list is placed at y = ClientHeight, outside the fixed client area, so it is visible only
    // while expandedChanged has grown the dialog by ProblemsHeight.
    m_problems->list()->setGeometry(GridLeft, ClientHeight, ClientWidth - 2 * GridLeft, ProblemsHeight - 8);
    connect(m_problems, &ProblemsPanel::expandedChanged, this,
            [this](bool open) { setFixedSize(ClientWidth, ClientHeight + (open ? ProblemsHeight : 0)); });
    // There is only one grid, so the page number of a problem is ignored.
    connect(m_problems, &ProblemsPanel::jump, this, [this](int, int row, int column) { showCell(row, column); });
    m_problemsTimer = new QTimer(this);
    m_problemsTimer->setSingleShot(true);
    // Each table change restarts this single-shot timer, so a burst of edits closer than 150 ms
    // apart gives a single refresh.
    m_problemsTimer->setInterval(150);
    connect(m_problemsTimer, &QTimer::timeout, this, &TFOPC_UA_Server_Access::refreshProblems);
    connect(m_table, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Changes to the problem marks themselves are ignored; otherwise setCellProblems
                // in refreshProblems would start the timer again in an endless loop.
                if (!roles.contains(RuleTable::ProblemRole))
                    m_problemsTimer->start();
            });
    m_problems->setTexts(m_state.Text(AddedTexts::ProblemsCount), m_state.Text(AddedTexts::NoProblems));
    Set_Lang(); // last: every control it names exists
}

void TFOPC_UA_Server_Access::showCell(int row, int column) {
    ASG->setCurrentCell(row, column);
    ASG->scrollTo(m_table->cellIndex(row, column));
    ASG->setFocus();
}

// Stopping the timer first means a direct call also cancels a pending one. Position errors are
// both listed and marked on their cells. Configuration findings are only listed.
void TFOPC_UA_Server_Access::refreshProblems() {
    m_problemsTimer->stop();
    const QList<OpcUaVariable> rows = variables(*m_table);
    QList<ProblemsPanel::Problem> found;
    RuleTable::CellProblems marks;
    for (int row : OpcUaVariables::failingRows(rows)) {
        const QString message = OpcUaVariables::positionError(row, m_state.catalogue);
        found.append({true, 0, row, ColPosition, message});
        marks.insert({row, ColPosition}, message);
    }
    // Runs only when a checker was handed in and FormShow has read the files. The candidate pairs
    // the stored parameters and rules with the grid rows as they stand now.
    if (Check_Configuration && m_stored) {
        const ParsedConfiguration candidate = ParsedConfiguration::fromParts(
            m_stored->parameters, m_stored->ruleTexts.value_or(LoRaWAN::RuleLists{}), rows, m_stored->files);
        const QString place = m_state.Text(AddedTexts::ProblemPlace);
        for (const CheckFinding& f : Check_Configuration(candidate)) {
            // Only findings that are not errors, belong to the OPC UA list and carry a row of 1 or
            // more are kept.
            if (f.error || f.list != TableCsv::listName(TableCsv::Table::OpcUa) || f.row < 1)
                continue;
            // A repeated name is the Name's problem; the others are about the byte run.
            const int column = f.message.startsWith(QLatin1String("the name")) ? int(ColName) : int(ColPosition);
            found.append(
                {false, 0, f.row, column, TextFormat::withNumbers(place, {f.row}) + QStringLiteral(": ") + f.message});
        }
    }
    // The sort is stable, so on the same row the position error, which was appended first, stays
    // above the configuration findings.
    std::stable_sort(found.begin(), found.end(),
                     [](const ProblemsPanel::Problem& a, const ProblemsPanel::Problem& b) { return a.row < b.row; });
    m_problems->setProblems(found);
    m_table->setCellProblems(marks);
}

// VarSetLength may overwrite the Length. A non-blank Length the row already had is written back,
// so only blank ones take the derived value. The Batch makes the rewrites one change.
void TFOPC_UA_Server_Access::fixLengths(const QList<int>& rows) {
    RuleTable::Batch batch(*m_table);
    for (int row : rows) {
        const QString length = m_table->cellText(row, ColLength);
        VarSetLength(m_table->cellText(row, ColType), row);
        if (!length.trimmed().isEmpty())
            m_table->setCellText(row, ColLength, length);
    }
}

// If rows 1 to 3 have a type and row 4 has none, only rows 1 to 3 are written, even when rows
// after 4 are filled. A write failure shows the general error and returns false.
bool TFOPC_UA_Server_Access::exportCsv(const QString& path) {
    QList<OpcUaVariable> rows = variables(*m_table);
    // The rows the file would get: up to the first one without a type.
    const auto end = std::find_if(rows.cbegin(), rows.cend(), OpcUaVariables::endsTable);
    rows.resize(end - rows.cbegin());
    try {
        saveFileOrThrow(path, TableCsv::exportVariables(rows));
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return false;
    }
    return true;
}

// The file is read with a cap of MaxVariables rows. It is checked against the configuration as
// saved on disk, not against the grid. Any error refuses the whole import and leaves the table
// untouched.
bool TFOPC_UA_Server_Access::importCsv(const QString& path) {
    TableCsv::Imported imported;
    try {
        imported =
            TableCsv::readCsv(Files::readRegularFile(path), TableCsv::Table::OpcUa, OpcUaVariables::MaxVariables);
        if (!imported.hasError()) {
            const ParsedConfiguration base = ParsedConfiguration::read(
                ConfigFiles{m_state.ParGenFile(), m_state.LoRaWANSetAccessFile(), m_state.OPCUAServerFile()});
            TableCsv::checkImport(imported, TableCsv::Table::OpcUa, base, m_state.catalogue, Check_Configuration);
        }
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return false;
    }
    QStringList report;
    for (const TableCsv::Problem& p : imported.problems)
        report.append(TableCsv::describe(p));
    if (imported.hasError()) {
        Messages::error(m_state.Text(AddedTexts::ImportRefused) + u'\n' + report.join(u'\n'));
        return false;
    }
    {
        // Clearing and filling inside one Batch makes the replacement a single change for the
        // table's listeners.
        RuleTable::Batch batch(*m_table);
        resetRows(*m_table);
        fill(*m_table, imported.variables);
    }
    ASG->setCurrentCell(1, ColEnable);
    // Problems that are not errors are reported only after the table has been replaced.
    if (!report.isEmpty())
        Messages::warning(m_state.Text(AddedTexts::ImportWarnings) + u'\n' + report.join(u'\n'));
    return true;
}

// The undo stack is clean only at the point FormShow marked, so any edit since loading, even one
// undone and redone, triggers the question. Answering no keeps the dialog open.
void TFOPC_UA_Server_Access::reject() {
    if (!m_undo->isClean() && !Messages::question(m_state.Text(AddedTexts::DiscardChanges)))
        return;
    QDialog::reject();
}

QStringList TFOPC_UA_Server_Access::ASGGetEditorType(int column) const {
    switch (column) {
    case ColType:
        return OpcUaVariables::VarType();
    case ColReadWrite:
        return OpcUaVariables::RWType();
    default:
        return {};
    }
}

// Headers are set only once Init_Table has given the table all its columns. The null checks let
// this run while those parts do not exist yet.
void TFOPC_UA_Server_Access::Set_Lang() {
    setWindowTitle(m_state.Text(TextCaption));
    L_SW_Desc->setText(m_state.Text(TextTitle));
    L_SW_Desc->adjustSize();
    for (const ButtonSpec& button : kButtons) {
        auto* b = findChild<LbButton*>(QLatin1String(button.name));
        b->setText(m_state.Text(button.caption));
        if (button.hint >= 0)
            b->setToolTip(m_state.Text(button.hint));
    }
    if (m_table->gridColumns() == ColumnCount)
        setHeaders(*m_table, m_state.catalogue);
    if (m_actions)
        m_actions->retranslate();
    if (auto* filterLabel = findChild<QLabel*>(QStringLiteral("L_Filter"))) {
        filterLabel->setText(m_state.Text(AddedTexts::Filter));
        findChild<QLineEdit*>(QStringLiteral("E_Filter"))->setToolTip(m_state.Text(AddedTexts::FilterHint));
    }
    if (m_problems)
        m_problems->setTexts(m_state.Text(AddedTexts::ProblemsCount), m_state.Text(AddedTexts::NoProblems));
}

// Undo recording is paused and the stack emptied before the table is cleared and filled, so
// loading cannot be undone. The filter is cleared so that every row shows.
bool TFOPC_UA_Server_Access::FormShow() {
    m_tableUndo->pause();
    m_undo->clear();
    findChild<QLineEdit*>(QStringLiteral("E_Filter"))->clear();
    resetRows(*m_table);
    OpcUaVariables::FileContents contents;
    try {
        contents = OpcUaVariables::load(m_state.OPCUAServerFile());
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return false;
    }
    fill(*m_table, contents.rows);
    // What the configuration check needs besides the grid: the parameters and the rules.
    m_stored.reset();
    if (Check_Configuration) {
        m_stored = std::make_shared<ParsedConfiguration>(
            ParsedConfiguration::read(ConfigFiles{m_state.ParGenFile(), m_state.LoRaWANSetAccessFile(), QString()}));
        m_stored->files.opcUa = m_state.OPCUAServerFile();
    }
    refreshProblems();
    // The undo history starts at the loaded table; it is dropped at the next showing.
    m_tableUndo->start();
    // This marks the state that reject compares against.
    m_undo->setClean();
    m_actions->clearCopied();
    Do_Copy = false;
    // The built-in widths are overlaid with the ones the user dragged earlier.
    ASG->setColumnWidths(SettingsFile::withRememberedWidths(
        QList<int>(std::begin(ColumnWidths), std::end(ColumnWidths)), m_state.OpcUaColumnWidths));
    ASG->setCurrentCell(1, ColEnable);
    ASG->scrollToTop();

    // If the file held 5 rows more than MaxVariables, dropped is 5 and the warning names both
    // numbers. A zero or negative count gives no warning.
    const qsizetype dropped = contents.rows.size() - OpcUaVariables::MaxVariables;
    if (dropped > 0)
        Messages::warning(TextFormat::withNumbers(m_state.Text(OpcUaVariables::TextDroppedVariables),
                                                  {dropped, OpcUaVariables::MaxVariables}));
    return true;
}

bool TFOPC_UA_Server_Access::Show_Modal() {
    // The request is consumed here, so it applies to one showing only. A value of 0 means no row
    // to select.
    const int select = std::exchange(m_selectOnShow, 0);
    if (!FormShow())
        return false;
    if (select > 0) {
        ASG->selectGridRow(select);
        ASG->scrollTo(ASG->currentIndex());
    }
    // Returns true whether the user chose OK or Cancel; result() tells them apart.
    exec();
    return true;
}

void TFOPC_UA_Server_Access::VarSetLength(const QString& type, int row) {
    OpcUaTable::VarSetLength(*m_table, type, row);
}

// Only a change in the Type column affects the Length.
void TFOPC_UA_Server_Access::ASGComboChange(int row, int column, const QString& text) {
    if (column == ColType)
        VarSetLength(text, row);
}

// On failure the current cell is moved to the first failing row's Position before the message is
// shown.
bool TFOPC_UA_Server_Access::Controllo_dati() {
    const QList<OpcUaVariable> rows = variables(*m_table);
    if (const std::optional<QString> message = OpcUaVariables::Controllo_dati(rows, m_state.catalogue)) {
        // The failing cell becomes current, so the user is where the message points.
        const QList<int> failing = OpcUaVariables::failingRows(rows);
        if (!failing.isEmpty())
            showCell(failing.first(), ColPosition);
        Messages::error(*message);
        return false;
    }
    return true;
}

// If the save fails the dialog stays open with the edits intact, and it is accepted only once the
// file is written.
void TFOPC_UA_Server_Access::Btn_OKClick() {
    if (!Controllo_dati())
        return;
    try {
        OpcUaVariables::save(m_state.OPCUAServerFile(), variables(*m_table));
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return;
    }
    accept();
}

// TableActions handles a multi-row selection first. Otherwise the current row is deleted after
// confirmation, and a current row below 1 does nothing.
void TFOPC_UA_Server_Access::Btn_DelRowClick() {
    if (m_actions->deleteSelected())
        return;
    const int row = ASG->currentRow();
    if (row < 1)
        return;
    if (Messages::question(TextFormat::withNumbers(m_state.Text(TextDeleteQuestion), {row})))
        Delete_Row_Check(row, *m_table, true);
}

void TFOPC_UA_Server_Access::Btn_InsRowClick() {
    if (m_actions->insertSelected())
        return;
    const int row = ASG->currentRow();
    if (row >= 1)
        Insert_Row_Check(row, *m_table, true);
}

// With several rows selected, the rows go to the TableActions clipboard. With a single row, the
// row goes to the row buffer kept in the application state, after any many-row copy is cleared so
// Paste Row takes this row.
void TFOPC_UA_Server_Access::Btn_CopyRowClick() {
    const int row = ASG->currentRow();
    if (row < 1)
        return;
    if (ASG->selectedGridRows().size() > 1) {
        // Several rows go to the clipboard; Paste Row then pastes them.
        m_actions->copy();
        return;
    }
    m_actions->clearCopied();
    Copy_Row_Check(*m_table, row, m_state.rowBuffer);
    Do_Copy = true;
}

void TFOPC_UA_Server_Access::Btn_PasteRowClick() {
    const int row = ASG->currentRow();
    if (row < 1)
        return;
    // A many-row copy, when present, takes precedence over the single-row buffer.
    if (m_actions->copiedManyRows()) {
        m_actions->paste();
        return;
    }
    RuleTable::Batch batch(*m_table);
    // Do_Copy tells Paste_Row_Check whether this editor filled the buffer. The Batch groups the
    // paste and the length fix-up below as one change.
    Paste_Row_Check(*m_table, row, Do_Copy, m_state.rowBuffer, m_state.catalogue);
    // Also after a refused paste: the pasted (or kept) Length stays, its lock follows the Type.
    const QString length = m_table->cellText(row, ColLength);
    VarSetLength(m_table->cellText(row, ColType), row);
    m_table->setCellText(row, ColLength, length);
}
