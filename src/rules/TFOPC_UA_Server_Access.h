// SPDX-License-Identifier: MIT
#pragma once

#include "ConfigChecker.h"

#include <QDialog>
#include <QStringList>
#include <memory>

struct AppState;
class LbButton;
class ProblemsPanel;
class QTimer;
struct ParsedConfiguration;
class QLabel;
class QUndoStack;
class RuleGrid;
class RuleTable;
class TableActions;
class TableUndo;

// "OPC UA Access": the editor of the active configuration's OPC_UA_Server.xml, the variables the
// converter's OPC UA server publishes. The grid is the only copy of the variables while it is open;
// every showing reloads the file.
class TFOPC_UA_Server_Access : public QDialog {
    Q_OBJECT
public:
    explicit TFOPC_UA_Server_Access(AppState& state, QWidget* parent = nullptr);

    // Loads the file and runs the dialog modally. Returns false, after the general error box, when the
    // file cannot be read: the dialog is then not shown. result() tells OK from Cancel.
    bool Show_Modal();
    // The next showing opens with grid row `row` selected.
    void selectOnShow(int row) { m_selectOnShow = row; }

    // Resets the grid and fills it from OPCUAServerFile(). On a file that cannot be read it shows the
    // general error and returns false. A file with more variables than the grid holds is shown up to
    // the grid's end, with a warning that the rest will be dropped on OK.
    bool FormShow();

    void Set_Lang();

    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    // The items of the drop-down list a data column edits with; empty for free text.
    QStringList ASGGetEditorType(int column) const;
    // A type chosen in the Type list sets the row's Length and lock.
    void ASGComboChange(int row, int column, const QString& text);

    // The data check: false, after the message of the first failing row, when a row is refused.
    bool Controllo_dati();
    void VarSetLength(const QString& type, int row);

    RuleTable* table() const { return m_table; }
    RuleGrid* grid() const { return ASG; }
    QUndoStack* undoStack() const { return m_undo; }
    TableActions* actions() const { return m_actions; }

    // The table as a spreadsheet file, and a spreadsheet file into the table (checked first: a file
    // with an error changes nothing and its problems are shown). False when nothing was done.
    bool exportCsv(const QString& path);
    bool importCsv(const QString& path);

    // Escape, the close box and Cancel: asks before dropping changes that are not saved.
    void reject() override;

    // Fills the problems list and marks the wrong cells from the table as it stands (it also follows every
    // change of the table by itself, a moment later).
    void refreshProblems();
    ProblemsPanel* problems() const { return m_problems; }
    // Makes the cell current, as a double-click on its problem does.
    void showCell(int row, int column);

    // The configuration check of `tessaro-cli check`, handed in by whoever creates the editor; without
    // it the editor runs its own data check alone.
    ConfigChecker Check_Configuration;

private:
    void FormCreate();
    // The rows' Length locks follow their types; a Length given stays.
    void fixLengths(const QList<int>& rows);

    AppState& m_state;
    RuleTable* m_table = nullptr;
    RuleGrid* ASG = nullptr;
    int m_selectOnShow = 0;
    QLabel* L_SW_Desc = nullptr;
    LbButton* Btn_OK = nullptr;
    LbButton* Btn_Cancel = nullptr;
    LbButton* Btn_DelRow = nullptr;
    LbButton* Btn_InsRow = nullptr;
    LbButton* Btn_CopyRow = nullptr;
    LbButton* Btn_PasteRow = nullptr;
    bool Do_Copy = false;
    QUndoStack* m_undo = nullptr;
    TableUndo* m_tableUndo = nullptr;
    TableActions* m_actions = nullptr;
    ProblemsPanel* m_problems = nullptr;
    QTimer* m_problemsTimer = nullptr;
    std::shared_ptr<ParsedConfiguration> m_stored; // the other files, as read by the last showing
};
