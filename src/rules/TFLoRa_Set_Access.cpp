// SPDX-License-Identifier: MIT
#include "TFLoRa_Set_Access.h"

#include "LoRaWANSetAccess.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace LoRaWAN;

namespace {

// Fixed dialog geometry in pixels. The width never changes and the height can; resizeEvent stacks
// the title, pages, buttons and, when open, the problems list from these values.
constexpr int ClientWidth = 900;
constexpr int ClientHeight = 560;
constexpr int TitleHeight = 69;
constexpr int ButtonsHeight = 44;
constexpr int PageMargin = 6;
// The problems list, below the buttons while it is open; its summary between the row buttons and OK.
constexpr int ProblemsHeight = 120;
// In button-strip coordinates, x 472 to 658 lies between Paste Row (ending at 356 + 110 = 466) and
// OK (starting at 664).
constexpr QRect ProblemsSummary(472, 8, 186, 28);

// One entry per grid column, in column order, with column 0 the numbering column. header and hint
// are catalogue text numbers passed to m_state.Text.
struct ColumnSpec {
    int header; // catalogue text
    int hint;   // catalogue text; -1: none
    int width;
    unsigned background; // 0xRRGGBB; 0: none
};

// clang-format off
constexpr ColumnSpec kUplinkColumns[] = {
    {1216,   -1,  40, 0},
    {1217, 1225,  50, 0xFFD8B0},
    {1218, 1226,  80, 0xE0FAFE},
    {1219, 1227,  80, 0xE0FAFE},
    {1220, 1228,  70, 0xA8FFA8},
    {1221, 1229,  55, 0xA8FFA8},
    {1222, 1230,  65, 0xA8FFA8},
    {1223, 1231,  80, 0xA8FFA8},
    {1250, 1251,  60, 0xFCD6F4},
    {1224, 1232, 280, 0xFFFFFF},
};
constexpr ColumnSpec kDownlinkColumns[] = {
    {1233,   -1,  40, 0},
    {1234, 1238,  50, 0xFFD8B0},
    {1235, 1239,  80, 0xE0FAFE},
    {1236, 1240,  80, 0xE0FAFE},
    {1252, 1253,  60, 0xFCD6F4},
    {1237, 1241, 550, 0xFFFFFF},
};
// buildGrid and Set_Lang index the spec arrays by column number, so their lengths must equal the
// column counts.
static_assert(std::size(kUplinkColumns) == UplinkColumns && std::size(kDownlinkColumns) == DownlinkColumns);

// The buttons below the pages: caption, hint, left edge.
struct ButtonSpec {
    const char* name;
    Look::Glyph glyph;
    int left;
    int caption;
    int hint;
};
// The order must match the handlers array in FormCreate; the sixth entry has no handler and is
// connected to reject.
constexpr ButtonSpec kButtons[] = {
    {"Btn_DelRow",   Look::Glyph::DeleteRow,   8, 1204, 1210},
    {"Btn_InsRow",   Look::Glyph::InsertRow, 124, 1205, 1211},
    {"Btn_CopyRow",  Look::Glyph::CopyRow,   240, 1206, 1212},
    {"Btn_PasteRow", Look::Glyph::PasteRow,  356, 1207, 1213},
    {"Btn_OK",       Look::Glyph::Ok,        664, 1202, 1208},
    {"Btn_Cancel",   Look::Glyph::Cancel,    780, 1203, 1209},
};
// clang-format on
constexpr QSize ButtonSize(110, 28);

// Collects the default widths in column order, the form setColumnWidths takes.
template <size_t N> QList<int> widthsOf(const ColumnSpec (&columns)[N]) {
    QList<int> out;
    for (const ColumnSpec& c : columns)
        out.append(c.width);
    return out;
}

} // namespace

TFLoRa_Set_Access::TFLoRa_Set_Access(AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state) {
    FormCreate();
}

// Builds the widgets once; FormShow fills them at each showing. The tables exist before buildGrid
// because it writes their column properties, and Set_Lang runs last so the widgets it looks up
// already exist.
void TFLoRa_Set_Access::FormCreate() {
    setObjectName(QStringLiteral("TFLoRa_Set_Access"));
    Look::styleWindow(this);
    setFixedWidth(ClientWidth);
    setMinimumHeight(TitleHeight + ButtonsHeight + 160);
    resize(ClientWidth, ClientHeight);

    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("P_Title"));
    const Look::TitleLabels title = Look::largeTitleStrip(m_title, Product::Code);
    title.desc->resize(ClientWidth - 32, 16);

    PC_LoRa = new QTabWidget(this);
    PC_LoRa->setObjectName(QStringLiteral("PC_LoRa"));
    PC_LoRa->setDocumentMode(false);

    m_uplink = new RuleTable(this);
    m_downlink = new RuleTable(this);
    // This is a starting shape only; FormShow reshapes both tables from the settings it reads.
    m_uplink->setShape(FixedModeRules + 1, UplinkColumns);
    m_downlink->setShape(FixedModeRules + 1, DownlinkColumns);

    const bool up[] = {true, false};
    for (bool uplink : up) {
        auto* page = new QWidget(PC_LoRa);
        page->setObjectName(QLatin1String(uplink ? "TS_LoRa_Uplink" : "TS_LoRa_Downlink"));
        RuleGrid* grid = buildGrid(page, uplink ? m_uplink : m_downlink, uplink);
        (uplink ? ACG_LoRa_Uplink : ACG_LoRa_Downlink) = grid;
        PC_LoRa->addTab(page, QString());
    }

    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("P_Button"));
    // Indexed in step with kButtons. The null entry is connected to reject, so Cancel asks before
    // discarding changes.
    void (TFLoRa_Set_Access::*handlers[])() = {
        &TFLoRa_Set_Access::Btn_DelRowClick,  &TFLoRa_Set_Access::Btn_InsRowClick,
        &TFLoRa_Set_Access::Btn_CopyRowClick, &TFLoRa_Set_Access::Btn_PasteRowClick,
        &TFLoRa_Set_Access::Btn_OKClick,      nullptr};
    for (int i = 0; i < int(std::size(kButtons)); ++i) {
        const ButtonSpec& button = kButtons[i];
        auto* b = new LbButton(Look::icon(button.glyph), m_buttons);
        b->setObjectName(QLatin1String(button.name));
        b->setGeometry(QRect(QPoint(button.left, (ButtonsHeight - ButtonSize.height()) / 2), ButtonSize));
        // Enter belongs to the grids: no button may take it as the dialog's default.
        b->setAutoDefault(false);
        b->setDefault(false);
        if (handlers[i])
            connect(b, &QPushButton::clicked, this, handlers[i]);
        else
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
    }

    // Both tables record into this single stack, so one undo history spans both pages, and its
    // clean state tells reject whether anything changed.
    m_undo = addUndoStack(this);
    for (bool uplink : up) {
        RuleGrid* grid = uplink ? ACG_LoRa_Uplink : ACG_LoRa_Downlink;
        RuleTable* table = uplink ? m_uplink : m_downlink;
        auto* tableUndo = new TableUndo(table, m_undo, this);
        // An undone change shows itself: its page and cell come to the front.
        tableUndo->focus = [this, grid, uplink](int row, int column) {
            PC_LoRa->setCurrentIndex(uplink ? 0 : 1);
            grid->setCurrentCell(row, column);
        };
        (uplink ? m_undoUp : m_undoDown) = tableUndo;
        // The table actions get this direction's start byte, length and mnemonic columns. Their
        // CSV callbacks call back into this dialog, and those methods work on the page shown,
        // found through activeGrid.
        const Direction d = uplink ? Direction::Uplink : Direction::Downlink;
        TableActions::Layout layout;
        layout.enable = true;
        layout.startColumn = startByteColumn(d);
        layout.lengthColumn = uplink ? int(Up_NumByte) : int(Down_NumByte);
        layout.countColumns = {uplink ? int(Up_Mnemonic) : int(Down_Mnemonic)};
        auto* actions = new TableActions(m_state, grid, table, m_undo, layout, this);
        actions->exportCsv = [this](const QString& path) { exportCsv(path); };
        actions->importCsv = [this](const QString& path) { importCsv(path); };
        (uplink ? m_actionsUp : m_actionsDown) = actions;
    }

    auto* filterLabel = new QLabel(m_title);
    filterLabel->setObjectName(QStringLiteral("L_Filter"));
    // Label and field sit at the right of the title strip. The field spans x 690 to 890, 10 pixels
    // from the edge; the 56-pixel label at x 630 ends 4 pixels before it.
    filterLabel->setGeometry(ClientWidth - PageMargin - 4 - 260, 14, 56, 22);
    filterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* filter = new QLineEdit(m_title);
    filter->setObjectName(QStringLiteral("E_Filter"));
    filter->setClearButtonEnabled(true);
    filter->setGeometry(ClientWidth - PageMargin - 4 - 200, 14, 200, 22);
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The same text filters both grids, each on its mnemonic column.
        ACG_LoRa_Uplink->setRowFilter(text, {Up_Mnemonic});
        ACG_LoRa_Downlink->setRowFilter(text, {Down_Mnemonic});
    });

    // In the title strip, right-aligned under the description.
    m_budget = new QLabel(m_title);
    m_budget->setObjectName(QStringLiteral("L_Payload_Budget"));
    m_budget->setGeometry(160, TitleHeight - 22, ClientWidth - 160 - PageMargin - 4, 18);
    m_budget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_problems = new ProblemsPanel(m_buttons, this);
    m_problems->summary()->setGeometry(ProblemsSummary);
    connect(m_problems, &ProblemsPanel::expandedChanged, this, [this](bool open) {
        // Opening the list grows the window by ProblemsHeight and raises the minimum height by as
        // much, so the pages keep their 160 pixels; closing undoes both. resizeEvent then places
        // the list.
        setMinimumHeight(TitleHeight + ButtonsHeight + 160 + (open ? ProblemsHeight : 0));
        resize(width(), height() + (open ? ProblemsHeight : -ProblemsHeight));
    });
    connect(m_problems, &ProblemsPanel::jump, this, &TFLoRa_Set_Access::showCell);
    // Edits restart a 150 ms single-shot timer, so a run of changes leads to one refreshProblems.
    m_problemsTimer = new QTimer(this);
    m_problemsTimer->setSingleShot(true);
    m_problemsTimer->setInterval(150);
    connect(m_problemsTimer, &QTimer::timeout, this, &TFLoRa_Set_Access::refreshProblems);
    for (RuleTable* table : {m_uplink, m_downlink})
        connect(table, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                    // setCellProblems announces with ProblemRole, so skipping those announcements
                    // keeps the marking of cells from scheduling another refresh. Cell edits
                    // announce with no roles and always restart the timer.
                    if (!roles.contains(RuleTable::ProblemRole))
                        m_problemsTimer->start();
                });

    PC_LoRa->setCurrentIndex(0);
    Set_Lang();
}

// Page 0 is the uplink grid and page 1 the downlink grid, the order in which FormCreate added the
// tabs.
void TFLoRa_Set_Access::showCell(int page, int row, int column) {
    PC_LoRa->setCurrentIndex(page);
    RuleGrid* grid = page == 0 ? ACG_LoRa_Uplink : ACG_LoRa_Downlink;
    grid->setCurrentCell(row, column);
    grid->scrollTo(tableOf(grid)->cellIndex(row, column));
    grid->setFocus();
}

namespace {

// The column a failure of the data check is about.
int failureColumn(const Failure& f) {
    // Maps the failure's text to the column its cell mark and focus go to. Any text not listed
    // goes to the FPort column of its direction.
    const bool up = f.direction == Direction::Uplink;
    switch (f.text) {
    case 1244:
    case 1247:
        return startByteColumn(f.direction);
    case 1245:
    case 1248:
        return up ? int(Up_NumByte) : int(Down_NumByte);
    case 1246:
        // This case gives Up_Time whatever the direction.
        return Up_Time;
    default:
        return fportColumn(f.direction);
    }
}

} // namespace

// Rebuilds the problem list and cell marks from scratch. Data-check failures become panel entries
// and marks on their cells. When a configuration check is set and FormShow stored its inputs,
// findings on the two lists become panel entries on their row's start-byte column, without cell
// marks.
void TFLoRa_Set_Access::refreshProblems() {
    // A direct call also drops any refresh still pending on the timer.
    m_problemsTimer->stop();
    const RuleLists rules{tableRules(*m_uplink, Direction::Uplink), tableRules(*m_downlink, Direction::Downlink)};
    QList<ProblemsPanel::Problem> found;
    RuleTable::CellProblems marks[2];
    for (const Failure& f : failures(rules, Settings{MaxPayloadSize, FPortFixed})) {
        const int page = f.direction == Direction::Uplink ? 0 : 1;
        const QString text = message(f, m_state.catalogue);
        found.append({true, page, f.row, failureColumn(f), text});
        // Marks are keyed by cell, so a second failure on the same cell replaces the first text in
        // the mark; the panel keeps both.
        marks[page].insert({f.row, failureColumn(f)}, text);
    }
    if (Check_Configuration && m_stored) {
        // The check sees the stored parameters and variables together with the rules as the grids
        // hold them now, not as saved.
        const ParsedConfiguration candidate = ParsedConfiguration::fromParts(
            m_stored->parameters, rules, m_stored->variableTexts.value_or(QList<OpcUaVariable>{}), m_stored->files);
        const QString place = m_state.Text(AddedTexts::ProblemPlace);
        for (const CheckFinding& f : Check_Configuration(candidate)) {
            const int page = f.list == TableCsv::listName(TableCsv::Table::Uplink)     ? 0
                             : f.list == TableCsv::listName(TableCsv::Table::Downlink) ? 1
                                                                                       : -1;
            // Errors, findings on other lists and findings with no data row are left out.
            if (f.error || page < 0 || f.row < 1)
                continue;
            found.append({false, page, f.row, startByteColumn(page == 0 ? Direction::Uplink : Direction::Downlink),
                          PC_LoRa->tabText(page) + QStringLiteral(", ") + TextFormat::withNumbers(place, {f.row}) +
                              QStringLiteral(": ") + f.message});
        }
    }
    // The stable sort orders entries by page and row. Within one row, data-check failures stay
    // ahead of configuration findings, in the order they were appended.
    std::stable_sort(found.begin(), found.end(), [](const ProblemsPanel::Problem& a, const ProblemsPanel::Problem& b) {
        return std::pair(a.page, a.row) < std::pair(b.page, b.row);
    });
    m_problems->setProblems(found);
    // Setting the marks announces only ProblemRole and tooltips, which the dataChanged handler
    // ignores, so no new refresh is scheduled.
    m_uplink->setCellProblems(marks[0]);
    m_downlink->setCellProblems(marks[1]);
}

TableActions* TFLoRa_Set_Access::actionsOf(const RuleGrid* grid) const {
    return grid == ACG_LoRa_Uplink ? m_actionsUp : m_actionsDown;
}

// Writes the rules of the page shown as CSV; a file error is reported and gives false.
bool TFLoRa_Set_Access::exportCsv(const QString& path) {
    RuleGrid* grid = activeGrid();
    const Direction d = grid == ACG_LoRa_Uplink ? Direction::Uplink : Direction::Downlink;
    try {
        saveFileOrThrow(path, TableCsv::exportRules(tableRules(*tableOf(grid), d), d));
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return false;
    }
    return true;
}

bool TFLoRa_Set_Access::importCsv(const QString& path) {
    RuleGrid* grid = activeGrid();
    const bool uplink = grid == ACG_LoRa_Uplink;
    const TableCsv::Table table = uplink ? TableCsv::Table::Uplink : TableCsv::Table::Downlink;
    TableCsv::Imported imported;
    try {
        // The rule count for the current FPort mode goes to the reader along with the file's text
        // and the target list.
        imported = TableCsv::readCsv(Files::readRegularFile(path), table, ruleCount(FPortFixed));
        if (!imported.hasError()) {
            // The other list as the editor holds it now.
            ParsedConfiguration base = ParsedConfiguration::read(
                ConfigFiles{m_state.ParGenFile(), m_state.LoRaWANSetAccessFile(), m_state.OPCUAServerFile()});
            // The files give the parameters and variables. The rule lists are replaced with both
            // grids as edited, so the import is checked against unsaved changes.
            base.ruleTexts =
                RuleLists{tableRules(*m_uplink, Direction::Uplink), tableRules(*m_downlink, Direction::Downlink)};
            TableCsv::checkImport(imported, table, base, m_state.catalogue, Check_Configuration);
        }
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return false;
    }
    QStringList report;
    for (const TableCsv::Problem& p : imported.problems)
        report.append(TableCsv::describe(p));
    // An error refuses the whole import and leaves the table untouched. Otherwise the table is
    // filled and any problem texts are shown afterwards as warnings.
    if (imported.hasError()) {
        Messages::error(m_state.Text(AddedTexts::ImportRefused) + u'\n' + report.join(u'\n'));
        return false;
    }
    // fillTable's count of rules that found no row is not used here.
    fillTable(*tableOf(grid), imported.rules);
    grid->setCurrentCell(1, 1);
    if (!report.isEmpty())
        Messages::warning(m_state.Text(AddedTexts::ImportWarnings) + u'\n' + report.join(u'\n'));
    return true;
}

void TFLoRa_Set_Access::reject() {
    // Cancel, Escape and closing the window come here. A clean undo stack closes without asking;
    // declining the question keeps the dialog open.
    if (!m_undo->isClean() && !Messages::question(m_state.Text(AddedTexts::DiscardChanges)))
        return;
    QDialog::reject();
}

// Sets properties for columns 1 and up, leaving column 0 at its defaults. Then it builds the grid
// on the page, applies the default widths and routes the grid's events to this dialog with the
// grid passed along.
RuleGrid* TFLoRa_Set_Access::buildGrid(QWidget* page, RuleTable* table, bool uplink) {
    const Direction d = uplink ? Direction::Uplink : Direction::Downlink;
    const ColumnSpec* columnRows = uplink ? kUplinkColumns : kDownlinkColumns;
    for (int c = 1; c < columnCount(d); ++c) {
        RuleTable::Column column;
        // Check box columns become text check box columns, holding CheckedText or UncheckedText.
        column.kind = isCheckBoxColumn(d, c) ? RuleTable::ColumnKind::TextCheckBox : RuleTable::ColumnKind::Text;
        column.background = columnRows[c].background;
        table->setColumn(c, column);
    }

    auto* grid = new RuleGrid(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    grid->setObjectName(QLatin1String(uplink ? "ACG_LoRa_Uplink" : "ACG_LoRa_Downlink"));
    grid->setTable(table);
    grid->setColumnWidths(uplink ? widthsOf(kUplinkColumns) : widthsOf(kDownlinkColumns));
    // Each width the user sets is remembered per direction; FormShow lays the remembered widths
    // over the defaults.
    connect(grid, &RuleGrid::columnResized, this, [this, uplink](int column, int width) {
        SettingsFile::rememberColumnWidth(uplink ? m_state.UplinkColumnWidths : m_state.DownlinkColumnWidths, column,
                                          width);
    });
    grid->KeyPress = [this, grid](QChar& key) { KeyPress(grid, key); };
    connect(grid, &RuleGrid::ClickCell, this, [this, grid](int row, int column) { ClickCell(grid, row, column); });
    connect(grid, &RuleGrid::DblClickCell, this,
            [this, grid](int row, int column) { DblClickCell(grid, row, column); });
    return grid;
}

// Any grid other than the uplink one maps to the downlink table, as in actionsOf.
RuleTable* TFLoRa_Set_Access::tableOf(const RuleGrid* grid) const {
    return grid == ACG_LoRa_Uplink ? m_uplink : m_downlink;
}

RuleGrid* TFLoRa_Set_Access::activeGrid() const {
    return PC_LoRa->currentIndex() == 0 ? ACG_LoRa_Uplink : ACG_LoRa_Downlink;
}

// Fills every caption from the catalogue. The checks on m_actionsUp, the filter label and
// m_problems let it run before those exist.
void TFLoRa_Set_Access::Set_Lang() {
    setWindowTitle(m_state.Text(1200));
    findChild<QLabel*>(QStringLiteral("L_SW_Desc"))->setText(m_state.Text(1201));
    for (const ButtonSpec& button : kButtons) {
        auto* b = findChild<LbButton*>(QLatin1String(button.name));
        b->setText(m_state.Text(button.caption));
        b->setToolTip(m_state.Text(button.hint));
    }
    PC_LoRa->setTabText(0, m_state.Text(1214));
    PC_LoRa->setTabText(1, m_state.Text(1215));
    if (m_actionsUp) {
        m_actionsUp->retranslate();
        m_actionsDown->retranslate();
    }
    if (auto* filterLabel = findChild<QLabel*>(QStringLiteral("L_Filter"))) {
        filterLabel->setText(m_state.Text(AddedTexts::Filter));
        findChild<QLineEdit*>(QStringLiteral("E_Filter"))->setToolTip(m_state.Text(AddedTexts::FilterHint));
    }
    if (m_problems)
        m_problems->setTexts(m_state.Text(AddedTexts::ProblemsCount), m_state.Text(AddedTexts::NoProblems));

    // Hints are rebuilt with column c at index c - 1, which GridHint relies on. Each hint is also
    // set as the table's header hint.
    Hint_UpLink.clear();
    Hint_DownLink.clear();
    for (int c = 0; c < UplinkColumns; ++c) {
        m_uplink->setHeader(c, m_state.Text(kUplinkColumns[c].header));
        if (c > 0) {
            Hint_UpLink.append(m_state.Text(kUplinkColumns[c].hint));
            m_uplink->setHint(c, Hint_UpLink.last());
        }
    }
    for (int c = 0; c < DownlinkColumns; ++c) {
        m_downlink->setHeader(c, m_state.Text(kDownlinkColumns[c].header));
        if (c > 0) {
            Hint_DownLink.append(m_state.Text(kDownlinkColumns[c].hint));
            m_downlink->setHint(c, Hint_DownLink.last());
        }
    }
}

// Only the header row (grid row 0) of a data column has a hint: column 3 gives hints[2]. value()
// gives an empty string past the end.
QString TFLoRa_Set_Access::GridHint(const RuleGrid* grid, int row, int column) const {
    const QStringList& hints = grid == ACG_LoRa_Uplink ? Hint_UpLink : Hint_DownLink;
    if (row != 0 || column < 1)
        return QString();
    return hints.value(column - 1);
}

// Loads both tables for a new showing. It returns false, with the tables unchanged, when the
// settings or rule file cannot be read.
bool TFLoRa_Set_Access::FormShow() {
    PC_LoRa->setCurrentIndex(0);
    // These defaults are set first, so a failed read leaves the fixed FPort mode and no payload
    // limit.
    FPortFixed = true;
    MaxPayloadSize = 0;

    // Both files are read before anything changes: one that cannot be read stops the showing.
    Settings settings;
    std::optional<RuleLists> rules;
    try {
        settings = readSettings(m_state.ParGenFile());
        rules = loadRules(m_state.LoRaWANSetAccessFile());
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return false;
    }
    MaxPayloadSize = settings.MaxPayloadSize;
    FPortFixed = settings.FPortFixed;
    // What the configuration check needs besides the grids: the parameters and the variables (the
    // rules are the grids').
    m_stored.reset();
    if (Check_Configuration) {
        m_stored = std::make_shared<ParsedConfiguration>(
            ParsedConfiguration::read(ConfigFiles{m_state.ParGenFile(), QString(), m_state.OPCUAServerFile()}));
        m_stored->files.loRaWAN = m_state.LoRaWANSetAccessFile();
    }
    {
        // The limit every uplink rule is held to, and where it comes from (the file was read above).
        std::optional<ParGenKeys> keys;
        // A failed read here is ignored; the band and data rate texts are then empty, and the
        // budget text still shows.
        try {
            keys = ParGenKeys::read(m_state.ParGenFile());
        } catch (const FileError&) {
        }
        const auto key = [&keys](const char16_t* name) {
            return keys ? keys->text(QStringView(name)).value_or(QString()).simplified() : QString();
        };
        // With a limit, e.g. MaxPayloadSize 51, the text gets the band, the data rate, 51 and 49;
        // without one it says the size is not set.
        m_budget->setText(MaxPayloadSize > 0 ? m_state.Text(AddedTexts::PayloadBudget)
                                                   .arg(key(u"LoRa_RF_Band"), key(u"LoRa_DataRate"))
                                                   .arg(MaxPayloadSize)
                                                   .arg(MaxPayloadSize - 2)
                                             : m_state.Text(AddedTexts::PayloadNotSet));
        RuleTable::Column numByte = m_uplink->column(Up_NumByte);
        // The same MaxPayloadSize - 2 becomes the budget of the uplink byte-count column, where 0
        // means none.
        numByte.budget = MaxPayloadSize > 0 ? MaxPayloadSize - 2 : 0;
        m_uplink->setColumn(Up_NumByte, numByte);
    }

    findChild<QLineEdit*>(QStringLiteral("E_Filter"))->clear();
    // Pausing the undo recorders before reshaping and filling keeps the load out of the history.
    // clear drops the previous showing's steps.
    m_undoUp->pause();
    m_undoDown->pause();
    m_undo->clear();
    // One extra grid row holds the header; the rule count depends on the FPort mode.
    const int gridRows = ruleCount(FPortFixed) + 1;
    m_uplink->setShape(gridRows, UplinkColumns);
    m_downlink->setShape(gridRows, DownlinkColumns);
    // With a fixed FPort the FPort columns are only hidden; the tables keep every column.
    ACG_LoRa_Uplink->setColumnShown(Up_FPort, !FPortFixed);
    ACG_LoRa_Downlink->setColumnShown(Down_FPort, !FPortFixed);
    // An absent rule file leaves the reset rows; rules that find no row are named, never lost unsaid.
    const int upLost = fillTable(*m_uplink, rules ? rules->uplink : QList<Rule>());
    const int downLost = fillTable(*m_downlink, rules ? rules->downlink : QList<Rule>());

    if (MaxPayloadSize == 0)
        Messages::warning(m_state.Text(TextPayloadNotSet));
    const QString lost = notShownWarning(upLost, downLost, ruleCount(FPortFixed), m_state.catalogue);
    if (!lost.isEmpty())
        Messages::warning(lost);

    Do_Copy_Uplink = false;
    Do_Copy_Downlink = false;
    // The undo history starts at the loaded tables; it is dropped at the next showing.
    refreshProblems();
    m_undoUp->start();
    m_undoDown->start();
    m_undo->setClean();
    // Copied rows from an earlier showing are dropped, as the row-copy flags were above.
    m_actionsUp->clearCopied();
    m_actionsDown->clearCopied();

    // Remembered widths take the place of the defaults from the spec arrays.
    ACG_LoRa_Uplink->setColumnWidths(
        SettingsFile::withRememberedWidths(widthsOf(kUplinkColumns), m_state.UplinkColumnWidths));
    ACG_LoRa_Downlink->setColumnWidths(
        SettingsFile::withRememberedWidths(widthsOf(kDownlinkColumns), m_state.DownlinkColumnWidths));
    for (RuleGrid* grid : {ACG_LoRa_Uplink, ACG_LoRa_Downlink}) {
        grid->setCurrentCell(1, 1);
        grid->scrollToTop();
        grid->horizontalScrollBar()->setValue(0);
    }
    ACG_LoRa_Uplink->setFocus();
    return true;
}

bool TFLoRa_Set_Access::Show_Modal() {
    // std::exchange consumes the requested selection, so it applies to one showing only, even when
    // FormShow fails.
    const std::optional<std::pair<int, int>> select = std::exchange(m_selectOnShow, std::nullopt);
    if (!FormShow())
        return false;
    if (select) {
        PC_LoRa->setCurrentIndex(select->first);
        RuleGrid* grid = select->first == 0 ? ACG_LoRa_Uplink : ACG_LoRa_Downlink;
        grid->selectGridRow(select->second);
        grid->scrollTo(grid->currentIndex());
    }
    // Returns true once the dialog closes, whether it was accepted or rejected.
    exec();
    return true;
}

// Runs the data check on both grids. On failure, the first failing cell is brought into view
// before the error message, and false keeps the dialog open.
bool TFLoRa_Set_Access::Controllo_dati() {
    const RuleLists rules{tableRules(*m_uplink, Direction::Uplink), tableRules(*m_downlink, Direction::Downlink)};
    const std::optional<QString> message =
        LoRaWAN::Controllo_dati(rules, Settings{MaxPayloadSize, FPortFixed}, m_state.catalogue);
    if (!message)
        return true;
    // The failing cell becomes current, so the user is where the message points.
    if (const std::optional<Failure> f = firstFailure(rules, Settings{MaxPayloadSize, FPortFixed}))
        showCell(f->direction == Direction::Uplink ? 0 : 1, f->row, failureColumn(*f));
    Messages::error(*message);
    return false;
}

// The rules are saved only after the check passes. A save error keeps the dialog open with the
// edits in place.
void TFLoRa_Set_Access::Btn_OKClick() {
    if (!Controllo_dati())
        return;
    const RuleLists rules{tableRules(*m_uplink, Direction::Uplink), tableRules(*m_downlink, Direction::Downlink)};
    try {
        saveRules(m_state.LoRaWANSetAccessFile(), rules);
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return;
    }
    accept();
}

// Multi-row deletions are taken by the table actions. Otherwise the current data row is deleted
// after a question that names its grid row number.
void TFLoRa_Set_Access::Btn_DelRowClick() {
    RuleGrid* grid = activeGrid();
    if (actionsOf(grid)->deleteSelected())
        return;
    const int row = grid->currentRow();
    if (row < 1)
        return;
    if (Messages::question(m_state.Text(TextDeleteRow) + QString::number(row)))
        Delete_Row(row, *tableOf(grid));
    grid->setFocus();
}

void TFLoRa_Set_Access::Btn_InsRowClick() {
    RuleGrid* grid = activeGrid();
    if (actionsOf(grid)->insertSelected())
        return;
    // The single-row insert gets the current row and asks nothing.
    Insert_Row(grid->currentRow(), *tableOf(grid), true);
    grid->setFocus();
}

void TFLoRa_Set_Access::Btn_CopyRowClick() {
    RuleGrid* grid = activeGrid();
    const int row = grid->currentRow();
    if (row < 1)
        return;
    if (grid->selectedGridRows().size() > 1) {
        // Several rows go to the clipboard; Paste Row then pastes them.
        actionsOf(grid)->copy();
        return;
    }
    // Dropping the multi-row copy makes Paste Row take its single-row path. The row goes to the
    // buffer held in AppState, and the two flags record which page it came from.
    actionsOf(grid)->clearCopied();
    Copy_Row(*tableOf(grid), row, m_state.rowBuffer);
    const bool uplink = grid == ACG_LoRa_Uplink;
    Do_Copy_Uplink = uplink;
    Do_Copy_Downlink = !uplink;
    grid->setFocus();
}

void TFLoRa_Set_Access::Btn_PasteRowClick() {
    RuleGrid* grid = activeGrid();
    if (actionsOf(grid)->copiedManyRows()) {
        actionsOf(grid)->paste();
        grid->setFocus();
        return;
    }
    // A row copied from the other page gives false here, so Paste_Row is told nothing was copied
    // for this list.
    const bool copied = grid == ACG_LoRa_Uplink ? Do_Copy_Uplink : Do_Copy_Downlink;
    Paste_Row(*tableOf(grid), grid->currentRow(), copied, m_state.rowBuffer, m_state.catalogue);
    grid->setFocus();
}

void TFLoRa_Set_Access::ClickCell(RuleGrid* grid, int row, int column) {
    // A click on the numbering column selects the whole row.
    if (column == 0)
        grid->selectGridRow(row);
}

void TFLoRa_Set_Access::DblClickCell(RuleGrid* grid, int row, int column) {
    grid->Auto_Size_Column(row, column, m_state.DoubleClickAutoSize);
}

void TFLoRa_Set_Access::KeyPress(RuleGrid* grid, QChar& key) {
    grid->Jump_Next_Field(key, m_state.EnableJumpFieldTables);
}

void TFLoRa_Set_Access::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int h = height();
    m_title->setGeometry(0, 0, ClientWidth, TitleHeight);
    // The layout works up from the bottom: the problems list when open, then the buttons, with the
    // pages filling the rest below the title. Closed at height 560, the buttons sit at y 516 and
    // the pages get 447 pixels. Open at 680, the buttons stay at 516 and the list starts at 560
    // with a height of 112.
    const int problems = m_problems && m_problems->isExpanded() ? ProblemsHeight : 0;
    m_buttons->setGeometry(0, h - ButtonsHeight - problems, ClientWidth, ButtonsHeight);
    PC_LoRa->setGeometry(PageMargin, TitleHeight, ClientWidth - 2 * PageMargin,
                         qMax(0, h - TitleHeight - ButtonsHeight - problems));
    if (m_problems)
        m_problems->list()->setGeometry(PageMargin, h - problems, ClientWidth - 2 * PageMargin, qMax(0, problems - 8));
}

void TFLoRa_Set_Access::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the dialog on the screen's available area at every showing.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
