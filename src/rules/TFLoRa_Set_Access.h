// SPDX-License-Identifier: MIT
#pragma once

#include "ConfigChecker.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

struct AppState;
class LbButton;
class ProblemsPanel;
class QLabel;
class QTimer;
struct ParsedConfiguration;
class QTabWidget;
class QUndoStack;
class RuleGrid;
class RuleTable;
class TableActions;
class TableUndo;

// "Set LoRaWAN Access": the editor of the active configuration's uplink and downlink rules
// (LoRaWAN_SetAccess.xml), shaped by the payload size and FPort mode of its ParGen.xml. The grids are
// the only copy of the rules while it is open; every showing reloads both files.
class TFLoRa_Set_Access : public QDialog {
    Q_OBJECT
public:
    explicit TFLoRa_Set_Access(AppState& state, QWidget* parent = nullptr);

    // Loads the files and runs the dialog modally. Returns false, after the general error box, when a
    // file cannot be read: the dialog is then not shown. result() tells OK from Cancel.
    bool Show_Modal();
    // The next showing opens on `page` (0 uplink, 1 downlink) with grid row `row` selected.
    void selectOnShow(int page, int row) { m_selectOnShow = {page, row}; }

    // Rebuilds both grids from the two files. On a file that cannot be read it shows the general
    // error and returns false, leaving the files alone.
    bool FormShow();

    void Set_Lang();
    // The data check of both grids: shows the first error and returns false, or returns true.
    bool Controllo_dati();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

    // Grid events, for either grid.
    void ClickCell(RuleGrid* grid, int row, int column);
    void DblClickCell(RuleGrid* grid, int row, int column);
    void KeyPress(RuleGrid* grid, QChar& key);
    // The header hint of a data column, by its real index; nothing over any other cell.
    QString GridHint(const RuleGrid* grid, int row, int column) const;

    RuleGrid* ACG_LoRa_Uplink = nullptr;
    RuleGrid* ACG_LoRa_Downlink = nullptr;
    RuleTable* uplinkTable() const { return m_uplink; }
    RuleTable* downlinkTable() const { return m_downlink; }
    // The grid of the active page.
    RuleGrid* activeGrid() const;
    QUndoStack* undoStack() const { return m_undo; }
    TableActions* actionsOf(const RuleGrid* grid) const;

    // The active page's table as a spreadsheet file, and a spreadsheet file into it (checked first: a
    // file with an error changes nothing and its problems are shown). False when nothing was done.
    bool exportCsv(const QString& path);
    bool importCsv(const QString& path);

    // Escape, the close box and Cancel: asks before dropping changes that are not saved.
    void reject() override;

    // Fills the problems list and marks the wrong cells from the tables as they stand (it also follows
    // every change of the tables by itself, a moment later).
    void refreshProblems();
    ProblemsPanel* problems() const { return m_problems; }
    // Shows the page and makes the cell current, as a double-click on its problem does.
    void showCell(int page, int row, int column);
    // "Region: EU868  Data rate: ...  Maximum payload size: 51 bytes (a rule may send 49)".
    QLabel* payloadBudget() const { return m_budget; }

    // The configuration check of `tessaro-cli check`, handed in by whoever creates the editor; without
    // it the editor runs its own data check alone.
    ConfigChecker Check_Configuration;

    int MaxPayloadSize = 0;
    bool FPortFixed = true;
    bool Do_Copy_Uplink = false;
    bool Do_Copy_Downlink = false;
    QStringList Hint_UpLink;   // header hints of uplink columns 1..9
    QStringList Hint_DownLink; // header hints of downlink columns 1..5

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    RuleGrid* buildGrid(QWidget* page, RuleTable* table, bool uplink);
    RuleTable* tableOf(const RuleGrid* grid) const;

    AppState& m_state;
    RuleTable* m_uplink = nullptr;
    RuleTable* m_downlink = nullptr;
    QWidget* m_title = nullptr;
    QTabWidget* PC_LoRa = nullptr;
    std::optional<std::pair<int, int>> m_selectOnShow;
    QWidget* m_buttons = nullptr;
    QUndoStack* m_undo = nullptr;
    TableUndo* m_undoUp = nullptr;
    TableUndo* m_undoDown = nullptr;
    TableActions* m_actionsUp = nullptr;
    TableActions* m_actionsDown = nullptr;
    ProblemsPanel* m_problems = nullptr;
    QTimer* m_problemsTimer = nullptr;
    QLabel* m_budget = nullptr;
    std::shared_ptr<ParsedConfiguration> m_stored; // the files, as read by the last showing
};
