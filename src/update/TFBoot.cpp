// SPDX-License-Identifier: MIT
#include "TFBoot.h"

#include "DeviceAddress.h"
#include "ReachabilityCheck.h"
#include "UpdateHistory.h"
#include "app/AppState.h"
#include "app/Product.h"
#include "common/FileError.h"
#include "common/LbButton.h"
#include "common/Look.h"
#include "common/MessageService.h"
#include "common/TextFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {

constexpr int ClientWidth = 449;
constexpr int EditHeight = 21;
constexpr int ButtonHeight = 28;

// The four panels, stacked from the top; the client height is the sum of their heights.
enum PanelIndex { Title, Address, Options, Buttons, PanelCount };
// The heights 69, 49, 72 and 40 stack to 230, so the client area is 449 by 230.
struct PanelRow {
    const char* name;
    int height;
};
constexpr PanelRow Panels[PanelCount] = {{"P_Title", 69}, {"P_IP_Address", 49}, {"P_Options", 72}, {"P_Button", 40}};

enum class Kind { Label, Edit, Dot, List, Check, Button };
struct ControlRow {
    const char* name;
    Kind kind;
    PanelIndex panel;
    int left, top;
    int width;   // 0: sized to its text
    int caption; // catalogue index, -1: none
    int hint;
};
// In creation order, which is also the tab order.
// clang-format off
constexpr ControlRow Controls[] = {
    {"L_IP_Address",               Kind::Label,  Address, 16,  4,  0,   1006, -1},
    {"E_IP1",                      Kind::Edit,   Address, 35,  23, 41,  -1,   1021},
    {"L_Dot1",                     Kind::Dot,    Address, 83,  31, 0,   -1,   -1},
    {"E_IP2",                      Kind::Edit,   Address, 91,  23, 41,  -1,   1022},
    {"L_Dot2",                     Kind::Dot,    Address, 139, 31, 0,   -1,   -1},
    {"E_IP3",                      Kind::Edit,   Address, 147, 23, 41,  -1,   1023},
    {"L_Dot3",                     Kind::Dot,    Address, 193, 31, 0,   -1,   -1},
    {"E_IP4",                      Kind::Edit,   Address, 203, 23, 41,  -1,   1024},
    {"L_Update_Option",            Kind::Label,  Options, 16,  4,  0,   1014, -1},
    {"CB_Update_Options",          Kind::List,   Options, 35,  23, 382, -1,   1032},
    {"CB_Update_Option_Read_Back", Kind::Check,  Options, 16,  50, 0,   1018, 1033},
    {"L_Status",                   Kind::Label,  Options, 140, 52, 290, -1,   -1},
    {"Btn_Cancel",                 Kind::Button, Buttons, 16,  6,  110, 1019, 1034},
    {"Btn_Update",                 Kind::Button, Buttons, 132, 6,  228, 1020, 1035},
};
// clang-format on
constexpr int TitleCaption = 1002;
constexpr int SubtitleCaption = 1003;
// The three entries of CB_Update_Options, in order. The chosen index is what UpdateOption stores.
constexpr int OptionItems[] = {1015, 1016, 1017};

} // namespace

// While the check and the updater run, the window keeps painting (the waits process events) but takes
// no input: clicks and keys are dropped, not queued for later, and the cursor shows the wait.
class TFBoot::Busy : public QObject {
public:
    // Sets m_busy before anything else, so closeEvent and keyPressEvent refuse at once. The
    // destructor undoes each step in reverse order, so leaving the scope in Btn_UpdateClick
    // restores the window even on an exception.
    explicit Busy(TFBoot& dialog)
        : m_dialog(dialog) {
        m_dialog.m_busy = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        qApp->installEventFilter(this);
        for (QWidget* w : controls())
            w->setEnabled(false);
    }
    ~Busy() override {
        for (QWidget* w : controls())
            w->setEnabled(true);
        qApp->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
        m_dialog.m_busy = false;
    }

protected:
    // Installed on the application, so input is swallowed for every object, not only this dialog.
    // Paint, timer and other events still pass, so the window keeps redrawing.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

private:
    // What the user could change or press: shown disabled while the update runs.
    QList<QWidget*> controls() const {
        // The same eight controls are disabled and later re-enabled, so this list must name every
        // control the user can change.
        return {m_dialog.E_IP[0],    m_dialog.E_IP[1],           m_dialog.E_IP[2],
                m_dialog.E_IP[3],    m_dialog.CB_Update_Options, m_dialog.CB_Update_Option_Read_Back,
                m_dialog.Btn_Cancel, m_dialog.Btn_Update};
    }

    TFBoot& m_dialog;
};

TFBoot::TFBoot(AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state) {
    FormCreate();
}

TFBoot::~TFBoot() = default;

// The dialog owns the client, and the hooks keep a plain pointer to it. Setting a new client frees
// the old one, and Btn_UpdateClick copies m_hooks with the new pointer.
void TFBoot::setEchoClient(std::unique_ptr<EchoClient> client) {
    m_echo = std::move(client);
    m_hooks.echo = m_echo.get();
}

void TFBoot::FormCreate() {
    setObjectName(QStringLiteral("FBoot"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Look::styleWindow(this);

    QWidget* panels[PanelCount];
    int top = 0;
    // Panel tops run 0, 69, 118 and 190. The last bottom, 230, becomes the fixed height.
    for (int i = 0; i < PanelCount; ++i) {
        panels[i] = new QWidget(this);
        panels[i]->setObjectName(QLatin1String(Panels[i].name));
        panels[i]->setGeometry(0, top, ClientWidth, Panels[i].height);
        top += Panels[i].height;
    }
    setFixedSize(ClientWidth, top);
    P_Title = panels[Title];
    P_IP_Address = panels[Address];
    P_Options = panels[Options];
    P_Button = panels[Buttons];

    const Look::TitleLabels title = Look::largeTitleStrip(P_Title, Product::Code);
    L_SW_Code = title.code;
    L_SW_Desc = title.desc;

    // Controls are created in table order, which gives their tab order. Labels and check boxes get
    // no size here; Set_Lang sizes them to their text.
    for (const ControlRow& row : Controls) {
        QWidget* parent = panels[row.panel];
        QWidget* w = nullptr;
        switch (row.kind) {
        case Kind::Label:
            w = new QLabel(parent);
            break;
        case Kind::Dot:
            w = new QLabel(QStringLiteral("."), parent);
            w->adjustSize();
            break;
        case Kind::Edit:
            w = new QLineEdit(QStringLiteral("0"), parent);
            w->resize(row.width, EditHeight);
            w->installEventFilter(this);
            break;
        case Kind::List: {
            auto* list = new QComboBox(parent);
            list->setEditable(false);
            list->resize(row.width, EditHeight);
            w = list;
            break;
        }
        case Kind::Check:
            w = new QCheckBox(parent);
            break;
        case Kind::Button: {
            // The button's icon is chosen by the row's name, so renaming Btn_Update in the table
            // changes its icon.
            const bool update = QLatin1String(row.name) == QLatin1String("Btn_Update");
            auto* button = new LbButton(Look::icon(update ? Look::Glyph::Update : Look::Glyph::Cancel, 16), parent);
            button->resize(row.width, ButtonHeight);
            // Enter in an address edit must not start an update.
            button->setAutoDefault(false);
            button->setDefault(false);
            w = button;
            break;
        }
        }
        w->setObjectName(QLatin1String(row.name));
        w->move(row.left, row.top);
    }

    // The pointers are fetched back by objectName, so every name in the table must be unique and
    // match these lookups.
    L_IP_Address = findChild<QLabel*>(QStringLiteral("L_IP_Address"));
    for (int i = 0; i < 4; ++i)
        E_IP[i] = findChild<QLineEdit*>(QStringLiteral("E_IP%1").arg(i + 1));
    L_Update_Option = findChild<QLabel*>(QStringLiteral("L_Update_Option"));
    CB_Update_Options = findChild<QComboBox*>(QStringLiteral("CB_Update_Options"));
    CB_Update_Option_Read_Back = findChild<QCheckBox*>(QStringLiteral("CB_Update_Option_Read_Back"));
    L_Status = findChild<QLabel*>(QStringLiteral("L_Status"));
    // L_Status has no caption and is never sized to text, so its fixed size is set here.
    L_Status->resize(290, 18);
    Btn_Cancel = findChild<LbButton*>(QStringLiteral("Btn_Cancel"));
    Btn_Update = findChild<LbButton*>(QStringLiteral("Btn_Update"));

    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    Set_Lang();
}

// Rows with a caption get their text, and rows of width 0 are resized to it. Clearing and
// refilling the list resets it to the first entry; FormShow then restores the saved option.
void TFBoot::Set_Lang() {
    setWindowTitle(m_state.Text(TitleCaption));
    L_SW_Desc->setText(m_state.Text(SubtitleCaption));
    L_SW_Desc->adjustSize();
    for (const ControlRow& row : Controls) {
        auto* w = findChild<QWidget*>(QLatin1String(row.name));
        if (row.caption >= 0) {
            if (auto* label = qobject_cast<QLabel*>(w))
                label->setText(m_state.Text(row.caption));
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                button->setText(m_state.Text(row.caption));
            if (row.width == 0)
                w->adjustSize();
        }
        if (row.hint >= 0)
            w->setToolTip(m_state.Text(row.hint));
    }
    CB_Update_Options->clear();
    for (int item : OptionItems)
        CB_Update_Options->addItem(m_state.Text(item));
    CB_Update_Options->setCurrentIndex(0);
}

void TFBoot::FormShow() {
    Set_Lang();
    L_SW_Code->setText(Product::Code);
    L_SW_Code->adjustSize();
    // The address of this configuration's last update comes first: the converter it went into.
    const QString proposed = UpdateHistory::lastAddress(m_state.ActiveConfigPath).value_or(m_state.LastIpAddress);
    // An address that does not split into four parts leaves the edits as they were.
    if (const std::optional<QStringList> parts = DeviceAddress::split(proposed)) {
        for (int i = 0; i < 4; ++i)
            E_IP[i]->setText(parts->at(i));
    }
    // A stored option outside the list is clamped to the list. Example: 5 with three entries
    // selects index 2, and −1 selects 0.
    CB_Update_Options->setCurrentIndex(qBound(0, m_state.UpdateOption, CB_Update_Options->count() - 1));
    CB_Update_Option_Read_Back->setChecked(m_state.ReadBack);
    L_Status->clear();
    if (E_IP[0]->isEnabled())
        E_IP[0]->setFocus();
}

void TFBoot::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show caused by the program prepares the fields again. Restoring the window keeps what
    // the user typed.
    if (event->spontaneous()) // back from minimised: nothing to prepare
        return;
    FormShow();
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TFBoot::closeEvent(QCloseEvent* event) {
    // The application filter does not stop the close box, so it is refused here while busy.
    if (m_busy) { // the close box waits for the check or the updater like every other control
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFBoot::keyPressEvent(QKeyEvent* event) {
    // Keys such as Escape, which would reject the dialog, are swallowed while busy.
    if (m_busy) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// In the last edit "." is swallowed and focus stays. Events on other watched objects go to the
// base filter.
bool TFBoot::eventFilter(QObject* watched, QEvent* event) {
    // "." in an address edit moves on to the next one and is not typed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QLatin1String(".")) {
        for (int i = 0; i < 4; ++i) {
            if (watched != E_IP[i])
                continue;
            if (i < 3)
                E_IP[i + 1]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TFBoot::addressText() const {
    return E_IP[0]->text() + QLatin1Char('.') + E_IP[1]->text() + QLatin1Char('.') + E_IP[2]->text() +
           QLatin1Char('.') + E_IP[3]->text();
}

// The catalogue text has `seconds` inserted by TextFormat::withNumbers.
void TFBoot::setStatus(int textIndex, qint64 seconds) {
    L_Status->setText(TextFormat::withNumbers(m_state.Text(textIndex), {seconds}));
}

// Each failure kind gets its own message box. A success shows a box only when it carries a text
// index. A history error is reported as a separate warning afterwards.
void TFBoot::present(const UpdateOperation::Outcome& outcome, const AppState& state) {
    using UpdateOperation::Failure;
    const QString text = outcome.message([&state](int i) { return state.Text(i); });
    switch (outcome.failure) {
    case Failure::None:
        if (outcome.textIndex >= 0)
            Messages::information(text);
        break;
    case Failure::File:
        Messages::generalError(text);
        break;
    case Failure::NotAnswered:
    case Failure::StillRunning:
        Messages::warning(text);
        break;
    default:
        Messages::error(text);
        break;
    }
    if (!outcome.historyError.isEmpty())
        Messages::warning(
            UpdateOperation::fillText(state.Text(AddedTexts::HistoryNotWritten), {}, {outcome.historyError}));
}

void TFBoot::Btn_UpdateClick() {
    // Runs only when Form_Type is 1 and no update is already running.
    if (Form_Type != 1 || m_busy)
        return;
    UpdateOperation::Request request;
    request.configFolder = m_state.ActiveConfigPath;
    request.programFolder = m_state.ProgramFolder;
    request.address = addressText();
    request.option = CB_Update_Options->currentIndex();
    request.readBack = CB_Update_Option_Read_Back->isChecked();

    // The hooks are copied because the updaterRunning lambda refers to `shown`, a local that must
    // not outlive this call.
    UpdateOperation::Hooks hooks = m_hooks;
    hooks.duringCheck = [] { QCoreApplication::processEvents(); };
    qint64 shown = -1;
    // The status text changes only when a new whole second starts, but events are processed on
    // every call, so the window keeps painting.
    hooks.updaterRunning = [this, &shown](qint64 elapsedMs) {
        if (elapsedMs / 1000 != shown) {
            shown = elapsedMs / 1000;
            setStatus(AddedTexts::UpdaterRunning, shown);
        }
        QCoreApplication::processEvents();
    };
    {
        // Busy ends at the closing brace, before the outcome is shown.
        Busy busy(*this);
        setStatus(AddedTexts::CheckingDevice, 0);
        // Lets the "checking" status paint before handOff blocks.
        QCoreApplication::processEvents();
        m_outcome = UpdateOperation::handOff(request, hooks);
    }
    m_pingRes = m_outcome.answered                                           ? ReachabilityCheck::Answered
                : m_outcome.failure == UpdateOperation::Failure::NotAnswered ? ReachabilityCheck::NotAnswered
                                                                             : ReachabilityCheck::NoStatus;
    // The address, option and read-back choice are remembered only when the device answered.
    if (m_outcome.answered) {
        m_state.LastIpAddress = addressText();
        m_state.UpdateOption = request.option;
        m_state.ReadBack = request.readBack;
    }
    // Rounds to the nearest second. Example: 1499 ms shows 1 and 1500 ms shows 2.
    const qint64 seconds = (m_outcome.updaterMs + 500) / 1000;
    // If the updater never started, no elapsed-time status is shown; the message box explains why.
    if (m_outcome.launch.state == LaunchResult::State::NotStarted)
        L_Status->clear();
    else if (m_outcome.ok())
        setStatus(AddedTexts::StatusDone, seconds);
    else if (m_outcome.failure == UpdateOperation::Failure::StillRunning)
        setStatus(AddedTexts::StatusStillRunning, seconds);
    else
        setStatus(AddedTexts::StatusFailed, seconds);
    // The boxes come after the busy state has ended, so they take input and show the normal cursor.
    present(m_outcome, m_state);
}
