// SPDX-License-Identifier: MIT
#pragma once

#include "EchoClient.h"
#include "UpdateOperation.h"

#include <QDialog>
#include <memory>

struct AppState;
class LbButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "Update Device by Ethernet (UDP)": the last step of an update. The user types the converter's
// address and picks what to load; the update button hands them to the update operation (reachability
// check, script, updater, history) and presents what came of it. While it runs, the dialog shows what
// it is doing and for how long, its controls disabled; a successful check remembers the choices.
class TFBoot : public QDialog {
    Q_OBJECT
public:
    explicit TFBoot(AppState& state, QWidget* parent = nullptr);
    ~TFBoot() override;

    // The variant; the main window sets 1 (update over the network) before every showing.
    int Form_Type = 0;

    void Set_Lang();
    // Prepares the controls; runs on every showing.
    void FormShow();
    // Status of the last check: ReachabilityCheck::PingStatus.
    int ping_res() const { return m_pingRes; }
    void Btn_UpdateClick();

    // The four edits' texts joined with ".".
    QString addressText() const;

    // Replaces the ICMP echo client (tests hand in a fake).
    void setEchoClient(std::unique_ptr<EchoClient> client);
    // The operation's clocks, bound and launcher; tests shorten the waits here.
    UpdateOperation::Hooks& hooks() { return m_hooks; }
    // The outcome of the last update button press.
    const UpdateOperation::Outcome& lastOutcome() const { return m_outcome; }

    // Shows an outcome of the update operation as the windows do: its text in a box whose icon says
    // how bad it is (a file error in the general error box), nothing for images that were written.
    static void present(const UpdateOperation::Outcome& outcome, const AppState& state);

    // True while the check or the updater runs: the window then paints but takes no input.
    bool isBusy() const { return m_busy; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Busy;
    friend class Busy;

    void FormCreate();
    void setStatus(int textIndex, qint64 seconds);

    AppState& m_state;
    std::unique_ptr<EchoClient> m_echo; // null: the operation's ICMP client
    UpdateOperation::Hooks m_hooks;
    UpdateOperation::Outcome m_outcome;
    int m_pingRes = 0;
    bool m_busy = false;

    QWidget* P_Title;
    QWidget* P_IP_Address;
    QWidget* P_Options;
    QWidget* P_Button;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* L_IP_Address;
    QLineEdit* E_IP[4];
    QLabel* L_Update_Option;
    QComboBox* CB_Update_Options;
    QCheckBox* CB_Update_Option_Read_Back;
    QLabel* L_Status;
    LbButton* Btn_Cancel;
    LbButton* Btn_Update;
};
