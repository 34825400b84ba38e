// SPDX-License-Identifier: MIT
#include "TFParGen.h"

#include "CategoryPanel.h"
#include "LoRaRadio.h"
#include "ParGenTexts.h"
#include "app/AppState.h"
#include "app/Product.h"
#include "common/FileError.h"
#include "common/LbButton.h"
#include "common/Look.h"
#include "common/MessageService.h"
#include "common/TabSpacingDelegate.h"
#include "common/UndoKeys.h"
#include "language/AddedTexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>
#include <memory>
#include <optional>
#include <vector>

using namespace ParGen;
using namespace ParGenTexts;

namespace {

// A dialog for editing one parameter set, loaded from the file the application state names and
// saved back on OK. The static row tables are built into four collapsible panels, and
// resolveControls ties each field of the set to its widget. The current set is always read back
// from the widgets by controlsToSet and written to them by setToControls. Each change re-lays the
// panels from what the set makes visible and is recorded as an undo step once its event is over.
// Show_Modal runs FormShow, which loads the file, before exec; the m_applying flag keeps loading
// and undoing from being recorded as user changes.
constexpr int ClientWidth = 460;
constexpr int ClientHeight = 700;
constexpr int TitleHeight = 69;
constexpr int ButtonsHeight = 40;

constexpr int LabelLeft = 14;
constexpr int LabelWidth = 175;
constexpr int ControlLeft = 191;
constexpr int ControlWidth = 238;
constexpr int ControlHeight = 21;
constexpr int CheckHeight = 17;
constexpr int OctetWidth = 55;
// Each octet box is 55 wide and the boxes start 61 apart, leaving a 6-pixel gap for the dot label
// between them; the first starts at ControlLeft, so octet rows line up with edits and lists.
constexpr int OctetLeft[4] = {191, 252, 313, 374};
// Rows start 12 below the panel body's top and follow each other every 28 pixels; layOutPanel
// applies this only to the rows shown.
constexpr int FirstRow = 12;
constexpr int RowStep = 28;
constexpr int ControlRaise = 3; // a row's control stands this much higher than its label
constexpr int BottomMargin = 12;

// CheckOctets is a check box in the label column with four octet boxes beside it, as in the OPC UA
// gateway row.
enum class RowKind { Edit, List, Check, Octets, CheckOctets };

// One row of a panel table; buildPanel turns it into a label or check box plus its controls, all
// created at y 0 and placed later by layOutPanel.
struct RowSpec {
    RowKind kind;
    const char* label;   // label, or the check box (Check, CheckOctets)
    const char* control; // edit or list; the octet boxes' name without its digit 1..4
    int maxLength = 0;   // 0: no limit of our own
    bool hex = false;    // hex filter and upper case
};

// The rows of each panel in creation (and tab) order.
// clang-format off
const RowSpec kEthernet[] = {
    {RowKind::Edit,   "L_EthConn_Device_Name",    "E_EthConn_Device_Name", 31},
    {RowKind::Check,  "CB_EthConn_En_DHCP_Cable", nullptr},
    {RowKind::Check,  "CB_EthConn_En_DHCP_WiFi",  nullptr},
    {RowKind::Check,  "CB_EthConn_Enable_DNS",    nullptr},
    {RowKind::Octets, "L_EthConn_Primary_DNS",    "E_EthConn_Pri_DNS_IP"},
    {RowKind::Octets, "L_EthConn_Secondary_DNS",  "E_EthConn_Sec_DNS_IP"},
};
// The three 32-digit hex rows whose control name ends in "_Key" also get a generate button and a
// hidden echo in buildPanel; E_LoRa_LNCHECK is 32 hex digits too, but its name does not end that
// way, so it gets neither.
const RowSpec kLoRa[] = {
    {RowKind::List,  "L_LoRa_RF_Band",                 "CB_LoRa_RF_Band"},
    {RowKind::List,  "L_LoRa_FrequencySubBand",        "CB_LoRa_FrequencySubBand"},
    {RowKind::List,  "L_LoRa_Network_Type",            "CB_LoRa_Network_Type"},
    {RowKind::Check, "CB_LoRa_Adaptive_DataRate",      nullptr},
    {RowKind::List,  "L_LoRa_DataRate",                "CB_LoRa_DataRate"},
    {RowKind::List,  "L_LoRa_Transmission_Type",       "CB_LoRa_Transmission_Type"},
    {RowKind::Edit,  "L_LoRa_Payload_Size",            "E_LoRa_Payload_Size", 0, true},
    {RowKind::Edit,  "L_LoRa_JoinEUI",                 "E_LoRa_JoinEUI", 16, true},
    {RowKind::List,  "L_LoRa_Activation_Method",       "CB_LoRa_Activation_Method"},
    {RowKind::Edit,  "L_LoRa_Device_Address",          "E_LoRa_Device_Address", 8, true},
    {RowKind::Edit,  "L_LoRa_Network_Session_Key",     "E_LoRa_Network_Session_Key", 32, true},
    {RowKind::Edit,  "L_LoRa_Application_Session_Key", "E_LoRa_Application_Session_Key", 32, true},
    {RowKind::Edit,  "L_LoRa_Application_Key",         "E_LoRa_Application_Key", 32, true},
    {RowKind::List,  "L_LoRa_FPort",                   "CB_LoRa_FPort"},
    {RowKind::Edit,  "L_LoRa_LNCHECK",                 "E_LoRa_LNCHECK", 32, true},
};
// The gateway row is CheckOctets, so its check box is only LabelWidth wide and the octet boxes fit
// beside it.
const RowSpec kOpcUa[] = {
    {RowKind::Octets,      "L_OPC_UA_Server_IP",      "E_OPC_UA_Server_IP"},
    {RowKind::Octets,      "L_OPC_UA_Server_SM",      "E_OPC_UA_Server_SM"},
    {RowKind::CheckOctets, "CB_OPC_UA_Server_En_GAT", "E_OPC_UA_Server_GAT"},
    {RowKind::Edit,        "L_OPC_UA_Server_Port",    "E_OPC_UA_Server_Port"},
};
const RowSpec kNtp[] = {
    {RowKind::Edit, "L_NTP_Server_URL", "E_NTP_Server_URL"},
    {RowKind::Edit, "L_NTP_Poll_Time",  "E_NTP_Poll_Time"},
};

// Caption and hint of every control, by catalogue index (-1: none).
struct LangEntry {
    // The object name that resolveControls looks up with findChild; a name no widget carries stops
    // the program.
    const char* widget;
    int caption;
    int hint;
};
// Set_Lang applies each caption as the text of a label or button and each hint as a tooltip, so
// label rows carry only captions and the controls beside them only hints.
const LangEntry kTexts[] = {
    {"L_SW_Desc", Description, -1},
    {"Btn_OK", OkCaption, OkHint},
    {"Btn_Cancel", CancelCaption, CancelHint},
    {"L_EthConn_Device_Name", 2907, -1},          {"E_EthConn_Device_Name", -1, 2908},
    {"CB_EthConn_En_DHCP_Cable", 2909, 2910},
    {"CB_EthConn_En_DHCP_WiFi", 2911, 2912},
    {"CB_EthConn_Enable_DNS", 2913, 2914},
    {"L_EthConn_Primary_DNS", 2915, -1},
    {"E_EthConn_Pri_DNS_IP1", -1, 2916},          {"E_EthConn_Pri_DNS_IP2", -1, 2917},
    {"E_EthConn_Pri_DNS_IP3", -1, 2918},          {"E_EthConn_Pri_DNS_IP4", -1, 2919},
    {"L_EthConn_Secondary_DNS", 2920, -1},
    {"E_EthConn_Sec_DNS_IP1", -1, 2921},          {"E_EthConn_Sec_DNS_IP2", -1, 2922},
    {"E_EthConn_Sec_DNS_IP3", -1, 2923},          {"E_EthConn_Sec_DNS_IP4", -1, 2924},
    {"L_LoRa_RF_Band", 407, -1},                  {"CB_LoRa_RF_Band", -1, 408},
    {"L_LoRa_FrequencySubBand", 2904, -1},        {"CB_LoRa_FrequencySubBand", -1, 2905},
    {"L_LoRa_Network_Type", 409, -1},             {"CB_LoRa_Network_Type", -1, 410},
    {"CB_LoRa_Adaptive_DataRate", 483, 484},
    {"L_LoRa_DataRate", 485, -1},                 {"CB_LoRa_DataRate", -1, 486},
    {"L_LoRa_Transmission_Type", 487, -1},        {"CB_LoRa_Transmission_Type", -1, 488},
    {"L_LoRa_Payload_Size", 489, -1},             {"E_LoRa_Payload_Size", -1, 490},
    {"L_LoRa_JoinEUI", 415, -1},                  {"E_LoRa_JoinEUI", -1, 416},
    {"L_LoRa_Activation_Method", 411, -1},        {"CB_LoRa_Activation_Method", -1, 412},
    {"L_LoRa_Device_Address", 413, -1},           {"E_LoRa_Device_Address", -1, 414},
    {"L_LoRa_Network_Session_Key", 417, -1},      {"E_LoRa_Network_Session_Key", -1, 418},
    {"L_LoRa_Application_Session_Key", 419, -1},  {"E_LoRa_Application_Session_Key", -1, 420},
    {"L_LoRa_Application_Key", 421, -1},          {"E_LoRa_Application_Key", -1, 422},
    {"L_LoRa_FPort", 491, -1},                    {"CB_LoRa_FPort", -1, 492},
    {"L_LoRa_LNCHECK", 2933, -1},                 {"E_LoRa_LNCHECK", -1, 2934},
    {"L_OPC_UA_Server_IP", 2747, -1},
    {"E_OPC_UA_Server_IP1", -1, 2748},            {"E_OPC_UA_Server_IP2", -1, 2749},
    {"E_OPC_UA_Server_IP3", -1, 2750},            {"E_OPC_UA_Server_IP4", -1, 2751},
    {"L_OPC_UA_Server_SM", 2752, -1},
    {"E_OPC_UA_Server_SM1", -1, 2753},            {"E_OPC_UA_Server_SM2", -1, 2754},
    {"E_OPC_UA_Server_SM3", -1, 2755},            {"E_OPC_UA_Server_SM4", -1, 2756},
    {"CB_OPC_UA_Server_En_GAT", 2757, 2758},
    {"E_OPC_UA_Server_GAT1", -1, 2759},           {"E_OPC_UA_Server_GAT2", -1, 2760},
    {"E_OPC_UA_Server_GAT3", -1, 2761},           {"E_OPC_UA_Server_GAT4", -1, 2762},
    {"L_OPC_UA_Server_Port", 2769, -1},           {"E_OPC_UA_Server_Port", -1, 2770},
    {"L_NTP_Server_URL", 2558, -1},               {"E_NTP_Server_URL", -1, 2559},
    {"L_NTP_Poll_Time", 2560, -1},                {"E_NTP_Poll_Time", -1, 2561},
};

// The four panels in their order: the catalogue text of the caption, the rows, where the second row
// stands, and what the panel's height is measured from.
struct PanelEntry {
    // The CategoryPanel's object name, passed to addPanel.
    const char* name;
    int caption;
    // The row table and its length; buildPanel walks them in order, which is also the creation and
    // tab order.
    const RowSpec* rows;
    int rowCount;
    int secondRowTop;   // 28 below the first row; in LoRaWAN 28 below the RF band's list, 3 less
    bool heightByLabel; // the panel ends below its last label rather than its last control
};
// For the three panels where secondRowTop is FirstRow + RowStep, the second row stands at 12 + 28
// = 40. For LoRa it is 12 - 3 + 28 = 37, so every LoRa row after the first stands 3 higher.
const PanelEntry kPanels[] = {
    {"CP_Ethernet_Connection", EthernetPanel, kEthernet, int(std::size(kEthernet)), FirstRow + RowStep, false},
    {"CP_LoRa", LoRaPanel, kLoRa, int(std::size(kLoRa)), FirstRow - ControlRaise + RowStep, true},
    {"CP_OPC_UA_Server", OpcUaPanel, kOpcUa, int(std::size(kOpcUa)), FirstRow + RowStep, false},
    {"CP_NTP", NtpPanel, kNtp, int(std::size(kNtp)), FirstRow + RowStep, false},
};
// clang-format on

int bottomOf(const QWidget* w) {
    return w->y() + w->height();
}

// Both cases pass; the hex edits upper-case their text afterwards, in the textEdited handler from
// buildPanel.
bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

// The character a key press types, or nothing for an editing key. Under X11 the Delete key arrives with
// the text "\x7f" and the clipboard shortcuts with control characters: those edit, they type nothing.
std::optional<QChar> typedCharacter(const QKeyEvent* key) {
    // Keys with no text (modifiers, function keys) or with more than one character end here, as
    // well as the non-printable ones.
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isPrint())
        return std::nullopt;
    // A shortcut (Ctrl+V, and Cmd+V where it carries its letter); Ctrl+Alt is AltGr, which types.
    const Qt::KeyboardModifiers mods = key->modifiers();
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier))
        return std::nullopt;
    // Editing keys return nothing even if the platform sends printable text with them, so the
    // filters never swallow them.
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return std::nullopt;
    default:
        return text[0];
    }
}

} // namespace

// Everything is built in FormCreate; no file is read until FormShow.
TFParGen::TFParGen(AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state) {
    FormCreate();
}

// Order matters here: controls are resolved only after every panel is built, lists are filled
// before any change signal is connected (so filling records no undo step), and the initial layout
// runs last.
void TFParGen::FormCreate() {
    setObjectName(QStringLiteral("TFParGen"));
    Look::styleWindow(this);
    setFixedWidth(ClientWidth);
    // Leaves at least 120 pixels for the panel group: the minimum height is 69 + 40 + 120 = 229.
    setMinimumHeight(TitleHeight + ButtonsHeight + 120);
    resize(ClientWidth, ClientHeight);

    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("P_Title"));
    const Look::TitleLabels title = Look::largeTitleStrip(m_title, Product::Code);
    title.desc->resize(ClientWidth - 32, 16);

    m_group = new CategoryPanelGroup(this);
    m_group->setObjectName(QStringLiteral("CPG"));

    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("P_Button"));
    m_ok = new LbButton(Look::icon(Look::Glyph::Ok), m_buttons);
    m_ok->setObjectName(QStringLiteral("Btn_OK"));
    // The OK button spans 218..328 and Cancel spans 334..444, leaving 16 pixels to the right edge
    // of 460.
    m_ok->setGeometry(218, 6, 110, 28);
    m_cancel = new LbButton(Look::icon(Look::Glyph::Cancel), m_buttons);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    m_cancel->setGeometry(334, 6, 110, 28);
    // With neither button default nor auto-default, Enter in a field does not press OK.
    for (LbButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_ok, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    // Cancel, like Escape, goes through the overridden reject, which asks before discarding
    // changes.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_showKeys = new QCheckBox(m_buttons);
    m_showKeys->setObjectName(QStringLiteral("CB_Show_Keys"));
    m_showKeys->setGeometry(12, 9, 196, 22);
    // Switches every key edit's echo together; FormShow and applySet untick the box, so the keys
    // start hidden.
    connect(m_showKeys, &QCheckBox::toggled, this, [this](bool shown) {
        for (QLineEdit* e : std::as_const(m_keyEdits))
            e->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });

    // Undo: a change is recorded once the event that made it is over, so a field and the fields that
    // follow it (a region and its data rates) are one step.
    m_undo = addUndoStack(this);
    // A zero-interval single-shot timer fires once control returns to the event loop. Restarting
    // it while pending still gives one timeout, so a band change and the data-rate and payload
    // changes it causes become one recordChange.
    m_recordTimer = new QTimer(this);
    m_recordTimer->setSingleShot(true);
    m_recordTimer->setInterval(0);
    connect(m_recordTimer, &QTimer::timeout, this, &TFParGen::recordChange);

    // Panels are built in kPanels order; their widgets' creation order is the tab order
    // Order_TAB_Panels relies on.
    for (int i = 0; i < int(std::size(kPanels)); ++i)
        buildPanel(i);
    resolveControls();

    // The palette swap gives a computed field the window's background, so it reads as a display
    // rather than an input.
    for (int f = 0; f < FieldCount; ++f) {
        if (isComputed(Field(f))) {
            // Computed, not typed: it looks like a label's box, not like a field to fill in.
            QLineEdit* computed = edit(Field(f));
            computed->setReadOnly(true);
            QPalette look = computed->palette();
            look.setColor(QPalette::Base, look.color(QPalette::Window));
            computed->setPalette(look);
        }
        if (m_kind[f] == ControlKind::List)
            list(Field(f))->addItems(choiceItems(Field(f))); // the data-rate list follows the region
    }

    // One chain spans both addresses, so a dot typed in primary box 4 moves focus to secondary box
    // 1; the last box has no successor and the dot is simply swallowed.
    keepDotChain({Eth_Conn_Primary_DNS1, Eth_Conn_Primary_DNS2, Eth_Conn_Primary_DNS3, Eth_Conn_Primary_DNS4,
                  Eth_Conn_Secondary_DNS1, Eth_Conn_Secondary_DNS2, Eth_Conn_Secondary_DNS3, Eth_Conn_Secondary_DNS4});
    keepDotChain({OPC_UA_Server_IP1, OPC_UA_Server_IP2, OPC_UA_Server_IP3, OPC_UA_Server_IP4, OPC_UA_Server_SM1,
                  OPC_UA_Server_SM2, OPC_UA_Server_SM3, OPC_UA_Server_SM4, OPC_UA_Server_GAT1, OPC_UA_Server_GAT2,
                  OPC_UA_Server_GAT3, OPC_UA_Server_GAT4});

    // Most regions' data-rate items hold tabs: the open list shows them as spacing, the item keeps its tab.
    list(LoRa_DataRate)->setItemDelegate(new TabSpacingDelegate(list(LoRa_DataRate)));

    // The data rates are refilled first, so the payload size is computed from the new region's
    // rate, and the layout follows from both.
    connect(list(LoRa_RF_Band), &QComboBox::currentIndexChanged, this, [this] {
        Change_LoRa_DataRate();
        Set_Max_Payload_Size();
        Move_GroupBoxs();
    });
    connect(list(LoRa_DataRate), &QComboBox::currentIndexChanged, this, &TFParGen::Set_Max_Payload_Size);
    connect(list(LoRa_Activation_Method), &QComboBox::currentIndexChanged, this, &TFParGen::Move_GroupBoxs);
    connect(check(Eth_Conn_DHCP_Cable), &QCheckBox::toggled, this, &TFParGen::Move_GroupBoxs);
    connect(check(Eth_Conn_DHCP_WiFi), &QCheckBox::toggled, this, &TFParGen::Move_GroupBoxs);
    // Every field's change signal starts the record timer, except while m_applying is set by
    // loading or undoing.
    for (int f = 0; f < FieldCount; ++f) {
        const auto changed = [this] {
            if (!m_applying)
                m_recordTimer->start();
        };
        switch (m_kind[f]) {
        case ControlKind::Edit:
            connect(edit(Field(f)), &QLineEdit::textChanged, this, changed);
            break;
        case ControlKind::Check:
            connect(check(Field(f)), &QCheckBox::toggled, this, changed);
            break;
        case ControlKind::List:
            connect(list(Field(f)), &QComboBox::currentIndexChanged, this, changed);
            break;
        }
    }

    // The wheel anywhere over the panel group scrolls the group, also over its lists and edits.
    m_group->viewport()->installEventFilter(this);
    // Every row widget already exists here, so the wheel is caught over all of them, not only over
    // the bare viewport.
    for (QWidget* w : m_group->widget()->findChildren<QWidget*>())
        w->installEventFilter(this);

    Order_TAB_Panels();
    // Fills the data-rate list for the region the band list starts on, then lays out the panels
    // from that state.
    Change_LoRa_DataRate();
    Move_GroupBoxs();
    Set_Lang();
}

// Each pass keeps the low 4 bits of a 32-bit value as one upper-case hex digit, so 32 digits carry
// 128 random bits.
QString TFParGen::randomKey(int hexDigits) {
    QString key;
    key.reserve(hexDigits);
    QRandomGenerator* source = QRandomGenerator::system(); // the operating system's secure source
    while (key.size() < hexDigits)
        key += QString::number(source->generate() & 0xF, 16).toUpper();
    return key;
}

// Each row's index into m_rows is kept in m_panelRows under its panel, which is how layOutPanel
// finds the rows it owns.
void TFParGen::buildPanel(int index) {
    const PanelEntry& entry = kPanels[index];
    CategoryPanel* panel = m_group->addPanel(QLatin1String(entry.name));
    panel->hide();
    m_panels.push_back(panel);
    m_panelRows.emplace_back();
    QWidget* body = panel->body();
    // Two pixels taller than the font's line height; the dot labels between octet boxes use the
    // same height.
    const int labelHeight = fontMetrics().height() + 2;
    for (int i = 0; i < entry.rowCount; ++i) {
        const RowSpec& rs = entry.rows[i];
        Row row;
        // FieldCount marks a row no field has claimed yet; resolveControls assigns one and stops
        // the program if any row stays unclaimed.
        row.field = FieldCount;
        // Check rows have no control name, so their key is the check box's own name.
        const QString key = QLatin1String(rs.control ? rs.control : rs.label);
        switch (rs.kind) {
        case RowKind::Check:
        case RowKind::CheckOctets: {
            auto* box = new QCheckBox(body);
            box->setObjectName(QLatin1String(rs.label));
            // A lone check box spans both columns, 191 + 238 - 14 = 415 pixels; beside octets it
            // gets only the 175 of the label column.
            const int width = rs.kind == RowKind::Check ? ControlLeft + ControlWidth - LabelLeft : LabelWidth;
            box->setGeometry(LabelLeft, 0, width, CheckHeight);
            row.label = box;
            break;
        }
        default: {
            auto* label = new QLabel(body);
            label->setObjectName(QLatin1String(rs.label));
            label->setGeometry(LabelLeft, 0, LabelWidth, labelHeight);
            row.label = label;
        }
        }

        switch (rs.kind) {
        case RowKind::Edit: {
            auto* e = new QLineEdit(body);
            e->setObjectName(key);
            e->setGeometry(ControlLeft, 0, ControlWidth, ControlHeight);
            if (rs.maxLength > 0)
                e->setMaxLength(rs.maxLength);
            // Non-hex typing is dropped by eventFilter. The textEdited handler upper-cases
            // lower-case input and pasted text, keeping the cursor; setText does not emit
            // textEdited, so it does not call itself again.
            if (rs.hex) {
                e->installEventFilter(this);
                m_hexEdits.append(e);
                connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
                    const QString upper = text.toUpper();
                    if (upper == text)
                        return;
                    const int at = e->cursorPosition();
                    e->setText(upper);
                    e->setCursorPosition(at);
                });
            }
            row.controls << e;
            // Only 32-digit hex key fields whose name ends in "_Key" get a generate button.
            if (rs.hex && rs.maxLength == 32 && key.endsWith(QLatin1String("_Key"))) {
                // A LoRaWAN key: a new random one from the system's secure source, at a click.
                auto* generate = new QToolButton(body);
                // Named after the edit with its first two characters removed, for example
                // E_LoRa_Application_Key gives Btn_Generate_LoRa_Application_Key.
                generate->setObjectName(QStringLiteral("Btn_Generate_") + key.mid(2));
                // At the end of the label's column: the field needs its whole width for 32 digits.
                generate->setGeometry(ControlLeft - 22, 0, 20, ControlHeight);
                generate->setText(QStringLiteral("\u21BB"));
                generate->setAutoRaise(true);
                // setText emits textChanged, so a generated key is recorded as one undo step like
                // any edit.
                connect(generate, &QToolButton::clicked, e, [e] {
                    e->setText(randomKey(32));
                    e->setFocus();
                });
                m_generateButtons.append(generate);
                // Kept from onlookers until asked for; typing and generating work all the same.
                e->setEchoMode(QLineEdit::Password);
                m_keyEdits.append(e);
                row.controls << generate;
            }
            break;
        }
        case RowKind::List: {
            auto* l = new QComboBox(body);
            l->setObjectName(key);
            l->setEditable(false);
            l->setGeometry(ControlLeft, 0, ControlWidth, ControlHeight);
            row.controls << l;
            break;
        }
        case RowKind::Octets:
        case RowKind::CheckOctets:
            // Boxes are named key1..key4, matching the numbered names in kTexts; between boxes k
            // and k+1 stands a dot label filling the 6-pixel gap.
            for (int k = 0; k < 4; ++k) {
                auto* box = new QLineEdit(body);
                box->setObjectName(key + QString::number(k + 1));
                box->setGeometry(OctetLeft[k], 0, OctetWidth, ControlHeight);
                row.controls << box;
                if (k < 3) {
                    auto* dot = new QLabel(QStringLiteral("."), body);
                    dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
                    const int gapLeft = OctetLeft[k] + OctetWidth;
                    dot->setGeometry(gapLeft, 0, OctetLeft[k + 1] - gapLeft, labelHeight);
                    row.dots << dot;
                }
            }
            break;
        case RowKind::Check:
            break;
        }
        // The row's index in m_rows is its position before the push.
        m_panelRows.back().push_back(int(m_rows.size()));
        m_rows.push_back(row);
    }
}

// Every field's control, found once by the name the field table gives it. A name the window does not
// build is a programming error that no test run may miss: it stops the program here, in every build.
void TFParGen::resolveControls() {
    // Maps every widget of every row to that row's index, so each field can find the row that
    // shows it.
    QHash<const QWidget*, int> rowOfControl;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        rowOfControl.insert(m_rows[r].label, r);
        for (const QWidget* w : m_rows[r].controls)
            rowOfControl.insert(w, r);
    }
    for (int f = 0; f < FieldCount; ++f) {
        const FieldInfo& fi = info(Field(f));
        // findChild searches all descendants, so fields are found inside the panel bodies too.
        QWidget* w = findChild<QWidget*>(QLatin1String(fi.control));
        if (!w || !rowOfControl.contains(w))
            qFatal("TFParGen: no control \"%s\" for the field %s", fi.control, fi.element);
        const ControlKind kind = qobject_cast<QCheckBox*>(w)   ? ControlKind::Check
                                 : qobject_cast<QComboBox*>(w) ? ControlKind::List
                                                               : ControlKind::Edit;
        const ControlKind wanted = fi.kind == Kind::Flag     ? ControlKind::Check
                                   : fi.kind == Kind::Choice ? ControlKind::List
                                                             : ControlKind::Edit;
        // The Edit kind is the fallback for any widget, so it is also checked to really be a
        // QLineEdit before the static_cast in edit() trusts it.
        if (kind != wanted || (kind == ControlKind::Edit && !qobject_cast<QLineEdit*>(w)))
            qFatal("TFParGen: the control \"%s\" is of the wrong kind for the field %s", fi.control, fi.element);
        m_field[f] = w;
        m_kind[f] = kind;
        m_rowOf[f] = rowOfControl.value(w);
        Row& row = m_rows[size_t(m_rowOf[f])];
        // Several fields can share a row, such as the gateway check box and its four octets. The
        // field first in field order owns the row and decides its visibility in layOutPanel.
        if (row.field == FieldCount)
            row.field = Field(f);
    }
    for (const LangEntry& e : kTexts) {
        QWidget* w = findChild<QWidget*>(QLatin1String(e.widget));
        if (!w)
            qFatal("TFParGen: no control \"%s\" for its texts", e.widget);
        m_texts.push_back({w, {e.caption, e.hint}});
    }
    // A row no field claimed would be indexed with FieldCount in layOutPanel, so it stops the
    // program here.
    for (const Row& row : m_rows) {
        if (row.field == FieldCount)
            qFatal("TFParGen: the row of \"%s\" holds no field", qPrintable(row.label->objectName()));
    }
}

QLineEdit* TFParGen::edit(Field field) const {
    // The asserts hold only in debug builds; resolveControls has already checked every kind at
    // startup.
    Q_ASSERT(m_kind[field] == ControlKind::Edit);
    return static_cast<QLineEdit*>(m_field[field]);
}

QComboBox* TFParGen::list(Field field) const {
    Q_ASSERT(m_kind[field] == ControlKind::List);
    return static_cast<QComboBox*>(m_field[field]);
}

QCheckBox* TFParGen::check(Field field) const {
    Q_ASSERT(m_kind[field] == ControlKind::Check);
    return static_cast<QCheckBox*>(m_field[field]);
}

// Each box gets the filter and its successor in m_dotNext; the list is copied into a vector so the
// next entry can be indexed.
void TFParGen::keepDotChain(std::initializer_list<Field> chain) {
    const std::vector<Field> boxes(chain);
    for (size_t i = 0; i < boxes.size(); ++i) {
        QLineEdit* box = edit(boxes[i]);
        box->installEventFilter(this);
        m_dotNext.insert(box, i + 1 < boxes.size() ? edit(boxes[i + 1]) : nullptr);
    }
}

void TFParGen::Order_TAB_Panels() {
    // This model shows four panels, in this order (also the tab order, by creation), captioned in the
    // language active when the dialog is created.
    for (size_t i = 0; i < m_panels.size(); ++i) {
        // Captions are numbered from 1, such as "1. " followed by the panel's catalogue text.
        m_panels[i]->setCaption(QStringLiteral("%1. %2").arg(i + 1).arg(m_state.Text(kPanels[i].caption)));
        m_panels[i]->show();
    }
    m_group->restack();
}

// Controls and dots stand 3 higher than their label, so a label at 40 puts its edit or octets at
// 37.
void TFParGen::placeRow(const Row& row, int y) {
    row.label->move(row.label->x(), y);
    for (QWidget* w : row.controls)
        w->move(w->x(), y - ControlRaise);
    for (QWidget* w : row.dots)
        w->move(w->x(), y - ControlRaise);
}

void TFParGen::Move_GroupBoxs() {
    RePosition_Objects_KV210();
}

// The four panels, each from the rows the set shows; then what the set lets the user change.
void TFParGen::RePosition_Objects_KV210() {
    // The panels are always laid out from the values the controls show now, not from a stored set.
    const ParGenSet set = controlsToSet();
    const FieldSet visible = visibleRows(set);
    for (int i = 0; i < int(m_panels.size()); ++i)
        layOutPanel(i, visible);
    const FieldSet editable = editableFields(set);
    // Computed fields are skipped: they stay enabled and read-only whatever the rules say.
    for (int f = 0; f < FieldCount; ++f) {
        if (!isComputed(Field(f)))
            m_field[f]->setEnabled(editable[f]);
    }
}

// Hidden rows take no space. With all rows shown, a panel's rows stand at 12, secondRowTop, then
// 28 further each; for Ethernet that is 12, 40, 68, 96, 124, 152.
void TFParGen::layOutPanel(int index, const FieldSet& visible) {
    const PanelEntry& entry = kPanels[index];
    int y = FirstRow;
    const Row* last = nullptr;
    for (const int r : m_panelRows[size_t(index)]) {
        const Row& row = m_rows[size_t(r)];
        const bool shown = visible[row.field];
        row.label->setHidden(!shown);
        for (QWidget* w : row.controls)
            w->setHidden(!shown);
        for (QWidget* w : row.dots)
            w->setHidden(!shown);
        if (!shown)
            continue;
        placeRow(row, y);
        // After the first row the next goes to secondRowTop; after that each row is 28 below the
        // previous.
        y = last ? y + RowStep : entry.secondRowTop;
        last = &row;
    }
    // LoRa ends below its last label and the other panels below their last row's last control,
    // such as the fourth octet box.
    const int bottom = entry.heightByLabel ? bottomOf(last->label) : bottomOf(last->controls.last());
    m_panels[size_t(index)]->setFullHeight(bottom + m_group->headerHeight() + BottomMargin);
}

// The blocker keeps clearing and refilling from firing Set_Max_Payload_Size and the undo timer.
// The set's rate is matched exactly and case-sensitively; no match or an empty rate leaves no item
// selected.
void TFParGen::fillDataRates(const ParGenSet& set) {
    QComboBox* rates = list(LoRa_DataRate);
    const QSignalBlocker quiet(rates);
    rates->clear();
    rates->addItems(LoRaRadio::dataRateItems(set.value(LoRa_RF_Band)));
    const QString& rate = set.value(LoRa_DataRate);
    rates->setCurrentIndex(rate.isEmpty() ? -1 : rates->findText(rate, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// setRegion is applied to the set first, so the list is refilled for the current band with the
// data rate the set keeps for it.
void TFParGen::Change_LoRa_DataRate() {
    ParGenSet set = controlsToSet();
    set.setRegion(set.value(LoRa_RF_Band));
    fillDataRates(set);
}

// Writing the edit emits textChanged, so a recomputed size joins the current undo step unless
// m_applying is set.
void TFParGen::Set_Max_Payload_Size() {
    ParGenSet set = controlsToSet();
    set.recomputePayloadSize();
    edit(LoRa_Payload_Size)->setText(set.value(LoRa_Payload_Size));
}

// A list with no selection gives an empty value, which setToControls turns back into no selection.
ParGenSet TFParGen::controlsToSet() const {
    ParGenSet set;
    for (int f = 0; f < FieldCount; ++f) {
        switch (m_kind[f]) {
        case ControlKind::Edit:
            set.setValue(Field(f), edit(Field(f))->text());
            break;
        case ControlKind::Check:
            set.setFlag(Field(f), check(Field(f))->isChecked());
            break;
        case ControlKind::List:
            set.setValue(Field(f), list(Field(f))->currentIndex() < 0 ? QString() : list(Field(f))->currentText());
            break;
        }
    }
    return set;
}

// Every field widget's blocker lives in the vector until the function returns, so none of the
// reactions or the undo timer run mid-load.
void TFParGen::setToControls(const ParGenSet& given) {
    // The data rate always one of the region's items, as the set's rules have it.
    ParGenSet set = given;
    set.setDataRate(given.value(LoRa_DataRate));

    // The reactions are silenced while loading; FormShow runs layout and payload afterwards.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QWidget* w : m_field)
        quiet.push_back(std::make_unique<QSignalBlocker>(w));

    for (int f = 0; f < FieldCount; ++f) {
        const QString& value = set.value(Field(f));
        switch (m_kind[f]) {
        case ControlKind::Edit:
            edit(Field(f))->setText(value);
            break;
        case ControlKind::Check:
            check(Field(f))->setChecked(set.flag(Field(f)));
            break;
        case ControlKind::List:
            // The data-rate list is refilled for the set's band instead of matched against the
            // items it holds now, which may belong to another region.
            if (f == LoRa_DataRate) {
                fillDataRates(set);
            } else {
                QComboBox* l = list(Field(f));
                l->setCurrentIndex(value.isEmpty() ? -1
                                                   : l->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive));
            }
            break;
        }
    }
}

// Returns false, keeping the dialog closed, when the file cannot be loaded. m_loaded and m_current
// are read back from the controls, so later comparisons match how the controls show values.
bool TFParGen::FormShow() {
    ParGenSet set;
    try {
        set = ParGenSet::load(m_state.ParGenFile());
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return false;
    }
    m_showKeys->setChecked(false); // every showing starts with the keys hidden
    m_applying = true;
    setToControls(set);
    Move_GroupBoxs();
    Set_Max_Payload_Size();
    m_applying = false;
    // Drops any record still pending from before this load.
    m_recordTimer->stop();
    m_group->verticalScrollBar()->setValue(0);
    m_loaded = m_current = controlsToSet();
    m_undo->clear();
    return true;
}

// One step of the field editor's undo: the fields before and after a change.
class ParGenFieldsCommand : public QUndoCommand {
public:
    // field is the only text field the step changed, or -1; it becomes id() and decides merging.
    ParGenFieldsCommand(TFParGen* dialog, ParGenSet before, ParGenSet after, int field)
        : m_dialog(dialog)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_field(field) {}

    void undo() override { m_dialog->applySet(m_before); }
    // push calls redo at once; the controls already show the after state then, so only later redos
    // apply it.
    void redo() override {
        if (m_done)
            m_dialog->applySet(m_after);
        m_done = true;
    }
    // Typing into one field, key after key, is one step.
    int id() const override { return m_field; }
    // The merged step keeps its own before and takes the newer after: typing "A" then "B" into one
    // empty field gives one step from "" to "AB".
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ParGenFieldsCommand*>(other);
        if (next->m_field != m_field || m_field < 0)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    TFParGen* m_dialog;
    ParGenSet m_before;
    ParGenSet m_after;
    int m_field; // the one text field changed, or -1
    // Becomes true on the first redo, which push makes.
    bool m_done = false;
};

// A band change that also changes the data rate and payload size counts 3 changed fields and gets
// -1, so it never merges.
void TFParGen::recordChange() {
    const ParGenSet now = controlsToSet();
    if (now == m_current)
        return;
    // A step that changed one text field alone may merge with the next one of the same field.
    int field = -1;
    int count = 0;
    for (int f = 0; f < FieldCount; ++f) {
        if (now.value(Field(f)) != m_current.value(Field(f))) {
            ++count;
            field = f;
        }
    }
    if (count != 1 || m_kind[field] != ControlKind::Edit)
        field = -1;
    m_undo->push(new ParGenFieldsCommand(this, m_current, now, field));
    m_current = now;
}

// Undo and redo restore a set like FormShow does but without reading the file; m_loaded stays as
// loaded, so reject still compares with the file's values.
void TFParGen::applySet(const ParGenSet& set) {
    m_showKeys->setChecked(false); // every showing starts with the keys hidden
    m_applying = true;
    setToControls(set);
    Move_GroupBoxs();
    Set_Max_Payload_Size();
    m_applying = false;
    m_recordTimer->stop();
    m_current = controlsToSet();
}

// Asks only when the controls differ from the loaded set; a "no" leaves the dialog open.
void TFParGen::reject() {
    if (controlsToSet() != m_loaded && !Messages::question(m_state.Text(AddedTexts::DiscardChanges)))
        return;
    QDialog::reject();
}

// Returns false only when loading failed; OK and Cancel both return true.
bool TFParGen::Show_Modal() {
    if (!FormShow())
        return false;
    exec();
    return true;
}

// Validation runs on the controls' values; a message from Controllo_Dati keeps the dialog open.
void TFParGen::Btn_OKClick() {
    const ParGenSet set = controlsToSet();
    if (const std::optional<QString> message = Controllo_Dati(set, m_state.catalogue)) {
        Messages::error(*message);
        return;
    }
    // A new region or data rate may leave stored uplink rules longer than the new payload allows.
    if (Rules_Too_Long && set.value(LoRa_Payload_Size) != m_loaded.value(LoRa_Payload_Size)) {
        const QList<int> rows = Rules_Too_Long(set);
        if (!rows.isEmpty()) {
            QStringList numbers;
            for (int row : rows)
                numbers.append(QString::number(row));
            const int size = set.value(LoRa_Payload_Size).toInt();
            if (!Messages::question(m_state.Text(AddedTexts::RulesTooLong)
                                        .arg(size)
                                        .arg(rows.size())
                                        .arg(size - 2)
                                        .arg(numbers.join(QStringLiteral(", ")))))
                return;
        }
    }
    // A failed save shows its message and keeps the dialog open with the edits intact.
    try {
        set.save(m_state.ParGenFile());
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return;
    }
    accept();
}

// Every entry of m_texts is applied on each call; a -1 caption or hint leaves that text as it is.
void TFParGen::Set_Lang() {
    setWindowTitle(m_state.Text(Caption));
    for (const auto& [w, e] : m_texts) {
        if (e.caption >= 0) {
            if (auto* label = qobject_cast<QLabel*>(w))
                label->setText(m_state.Text(e.caption));
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                button->setText(m_state.Text(e.caption));
        }
        if (e.hint >= 0)
            w->setToolTip(m_state.Text(e.hint));
    }
    m_showKeys->setText(m_state.Text(AddedTexts::ShowKeys));
    // As wide as its text (a click beside the text does not toggle), up to the OK button.
    m_showKeys->resize(qMin(m_showKeys->sizeHint().width(), m_ok->x() - 2 * m_showKeys->x()), m_showKeys->height());
    for (QToolButton* b : m_generateButtons) {
        b->setAccessibleName(m_state.Text(AddedTexts::GenerateKey));
        b->setToolTip(m_state.Text(AddedTexts::GenerateKey) + QStringLiteral(": ") +
                      m_state.Text(AddedTexts::GenerateKeyHint));
    }
}

// The global position is used because the event may come from a child with its own coordinates.
// Each event scrolls the wheel-lines setting in steps, one direction by the sign of the delta, and
// is consumed so a list or edit under the pointer does not react to it.
bool TFParGen::scrollPanelGroup(QEvent* event) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    QWidget* viewport = m_group->viewport();
    if (!viewport->rect().contains(viewport->mapFromGlobal(wheel->globalPosition().toPoint())))
        return false;
    const int lines = QApplication::wheelScrollLines();
    const auto step =
        wheel->angleDelta().y() <= 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    for (int i = 0; i < lines; ++i)
        m_group->verticalScrollBar()->triggerAction(step);
    wheel->accept();
    return true;
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    // A wheel outside the viewport goes on to the normal handling.
    if (event->type() == QEvent::Wheel)
        return scrollPanelGroup(event) || QDialog::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        // Only typed characters are filtered; editing keys always reach the field.
        if (const std::optional<QChar> c = typedCharacter(static_cast<QKeyEvent*>(event))) {
            const auto next = m_dotNext.constFind(watched);
            // A dot in a chained box moves focus to the next box if it is shown and enabled, and
            // is always swallowed so no dot enters the octet.
            if (next != m_dotNext.cend() && *c == QLatin1Char('.')) {
                QLineEdit* box = next.value();
                if (box && box->isVisible() && box->isEnabled())
                    box->setFocus(Qt::TabFocusReason);
                return true;
            }
            // In a hex field, any typed character other than a hex digit or the space is
            // swallowed.
            if (m_hexEdits.contains(watched) && c->unicode() > 32 && !isHexDigit(*c))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The title stays on top and the buttons at the bottom, and the group fills the rest: at height
// 700 it gets 700 - 69 - 40 = 591.
void TFParGen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int h = height();
    m_title->setGeometry(0, 0, ClientWidth, TitleHeight);
    m_buttons->setGeometry(0, h - ButtonsHeight, ClientWidth, ButtonsHeight);
    m_group->setGeometry(0, TitleHeight, ClientWidth, qMax(0, h - TitleHeight - ButtonsHeight));
}

void TFParGen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the dialog on its screen's available area each time it is shown.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
