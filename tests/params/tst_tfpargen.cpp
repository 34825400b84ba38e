// SPDX-License-Identifier: MIT
#include "ParamsTestUtil.h"
#include "app/AppState.h"
#include "common/MessageService.h"
#include "params/CategoryPanel.h"
#include "params/LoRaRadio.h"
#include "params/TFParGen.h"
#include "rules/LoRaWANSetAccess.h"
#include "rules/PayloadBudget.h"
#include "support/GuiSupport.h"
#include "support/TestProgram.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>

using namespace ParGen;
using namespace ParamsTest;
using TestSupport::child;
using TestSupport::ModalDriver;

namespace {

// A program folder with one active configuration and the default catalogue; messages are recorded.
struct Env : TestSupport::TestProgram {
    // Each test builds its own Env, and every helper and dialog below reaches the program through
    // `env.state`. Messages the dialog would show go to `env.messages`, where tests read their
    // texts and icons and set the next yes/no answer.
    Env()
        : TestProgram(QStringLiteral("Plant")) {}
};

// Picks `item` by its exact text in the combo named `list`, and fails with the item's text if it
// is missing. `setCurrentIndex` sends the same change signals a user's choice would, so the
// dialog's reactions (new data rates, payload, row layout, an undo step) run just as they do in
// use.
void select(const QWidget& dlg, const char* list, const QString& item) {
    auto* combo = child<QComboBox>(&dlg, list);
    const int i = combo->findText(item);
    QVERIFY2(i >= 0, qPrintable(item));
    combo->setCurrentIndex(i);
}

// Returns y relative to the widget's parent. Comparisons are therefore only meaningful between
// widgets in the same panel, or between panels inside the panel group.
int yOf(const QWidget& dlg, const char* name) {
    return child<QWidget>(&dlg, name)->y();
}

} // namespace

// A Qt Test class: QTEST_MAIN runs each private slot as a test function. A slot named `x_data`
// supplies the rows that `x` is run with, one run per `QTest::newRow`.
class TestTFParGen : public QObject {
    Q_OBJECT

    // Opens the dialog non-modally over the file of `env`.
    static bool open(TFParGen& dlg) {
        // A false result here means the file could not be loaded into the controls, as
        // brokenFileNotOpened shows for Show_Modal. It is passed on so the caller's QVERIFY fails
        // before any widget is touched.
        if (!dlg.FormShow())
            return false;
        dlg.show();
        // Waits until the window is exposed, so layout has run and the positions and sizes the
        // tests compare are final.
        return QTest::qWaitForWindowExposed(&dlg);
    }

private Q_SLOTS:
    // The C locale keeps number formatting and parsing, and any locale-driven display text, the
    // same on every machine the tests run on.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void frameAndControls() {
        Env env;
        TFParGen dlg(env.state);
        // The dialog opens at a fixed 460×700. The resize below checks that only the height can
        // change.
        QCOMPARE(dlg.width(), 460);
        QCOMPARE(dlg.height(), 700);
        QCOMPARE(child<QLabel>(&dlg, "L_SW_Code")->text(), QString("SWKV210"));
        QVERIFY(child<QWidget>(&dlg, "P_Title"));
        QVERIFY(child<QWidget>(&dlg, "P_Button"));
        dlg.resize(600, 500); // the width stays put
        QCOMPARE(dlg.width(), 460);

        // Walks the whole field catalogue: each field's `control` name must exist, and its widget
        // type must fit the field's kind. Flags are checkboxes, choices are non-editable combos,
        // and every other kind is a line edit.
        for (int f = 0; f < FieldCount; ++f) {
            const FieldInfo& fi = info(Field(f));
            QWidget* w = child<QWidget>(&dlg, fi.control);
            switch (fi.kind) {
            case Kind::Flag:
                QVERIFY2(qobject_cast<QCheckBox*>(w), fi.control);
                break;
            case Kind::Choice:
                QVERIFY2(qobject_cast<QComboBox*>(w) && !qobject_cast<QComboBox*>(w)->isEditable(), fi.control);
                break;
            default:
                QVERIFY2(qobject_cast<QLineEdit*>(w), fi.control);
            }
        }
        // Maximum lengths that the line edits enforce: 31 for the device name, 16 hex digits for
        // JoinEUI, 8 for the device address, and 32 for each key and LNCHECK.
        const QList<QPair<const char*, int>> limits{{"E_EthConn_Device_Name", 31},  {"E_LoRa_JoinEUI", 16},
                                                    {"E_LoRa_Device_Address", 8},   {"E_LoRa_Network_Session_Key", 32},
                                                    {"E_LoRa_Application_Key", 32}, {"E_LoRa_LNCHECK", 32}};
        for (const auto& [name, max] : limits)
            QCOMPARE(child<QLineEdit>(&dlg, name)->maxLength(), max);
        // The payload size is derived from region and data rate (see regionChange), so the user
        // cannot type into it.
        QVERIFY(child<QLineEdit>(&dlg, "E_LoRa_Payload_Size")->isReadOnly());
        QVERIFY(!child<QCheckBox>(&dlg, "CB_EthConn_En_DHCP_WiFi")->isEnabled());
    }

    // Captions and tool tips come from the program's text catalogue by number. Panel captions get
    // "1. " to "4. " in their display order.
    void texts() {
        Env env;
        TFParGen dlg(env.state);
        QCOMPARE(dlg.windowTitle(), env.state.Text(400));
        QCOMPARE(child<CategoryPanel>(&dlg, "CP_Ethernet_Connection")->caption(), "1. " + env.state.Text(2906));
        QCOMPARE(child<CategoryPanel>(&dlg, "CP_LoRa")->caption(), "2. " + env.state.Text(406));
        QCOMPARE(child<CategoryPanel>(&dlg, "CP_OPC_UA_Server")->caption(), "3. " + env.state.Text(2746));
        QCOMPARE(child<CategoryPanel>(&dlg, "CP_NTP")->caption(), "4. " + env.state.Text(2557));
        QCOMPARE(child<QLabel>(&dlg, "L_LoRa_LNCHECK")->text(), env.state.Text(2933));
        QCOMPARE(child<QWidget>(&dlg, "E_LoRa_LNCHECK")->toolTip(), env.state.Text(2934));
        QCOMPARE(child<QCheckBox>(&dlg, "CB_OPC_UA_Server_En_GAT")->text(), env.state.Text(2757));
        QCOMPARE(child<QWidget>(&dlg, "CB_OPC_UA_Server_En_GAT")->toolTip(), env.state.Text(2758));
        QCOMPARE(child<QWidget>(&dlg, "E_OPC_UA_Server_GAT4")->toolTip(), env.state.Text(2762));
        QCOMPARE(child<QPushButton>(&dlg, "Btn_Cancel")->toolTip(), env.state.Text(405));
        // Checks the literal English as well, which pins the default catalogue: text 2557 must
        // read "NTP (Network Time Protocol)".
        QCOMPARE(child<CategoryPanel>(&dlg, "CP_NTP")->caption(), QString("4. NTP (Network Time Protocol)"));
        QCOMPARE(child<QWidget>(&dlg, "E_EthConn_Sec_DNS_IP3")->toolTip(),
                 QString("Insert Third byte of Secondary DNS"));
    }

    // The panels stand one below the other, each as high as its last row + header + 12.
    void panelsStack() {
        // Checks that panel tops chain without gaps: each panel's y equals the sum of the heights
        // above it, starting at 0.
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        const char* order[] = {"CP_Ethernet_Connection", "CP_LoRa", "CP_OPC_UA_Server", "CP_NTP"};
        int y = 0;
        for (const char* name : order) {
            auto* panel = child<CategoryPanel>(&dlg, name);
            QCOMPARE(panel->y(), y);
            y += panel->height();
        }
        // A panel's height is the bottom of its lowest child plus the header plus a 12-pixel
        // margin. For Ethernet the lowest child is the fourth secondary DNS octet.
        const int header = CategoryPanelGroup::HeaderHeight;
        auto bottom = [&](const char* name) {
            const QWidget* w = child<QWidget>(&dlg, name);
            return w->y() + w->height();
        };
        QCOMPARE(child<QWidget>(&dlg, "CP_Ethernet_Connection")->height(),
                 bottom("E_EthConn_Sec_DNS_IP4") + header + 12);
        QCOMPARE(child<QWidget>(&dlg, "CP_LoRa")->height(), bottom("L_LoRa_LNCHECK") + header + 12);
        QCOMPARE(child<QWidget>(&dlg, "CP_NTP")->height(), bottom("E_NTP_Poll_Time") + header + 12);
        // Ethernet rows 28 apart from 12; a label at its row, its control 3 higher.
        QCOMPARE(yOf(dlg, "L_EthConn_Device_Name"), 12);
        // The control sits 3 above its label's row: row 12 gives control y 9.
        QCOMPARE(yOf(dlg, "E_EthConn_Device_Name"), 9);
        // The DNS checkbox is on the fourth row: 12 + 3×28 = 96. It is a checkbox with no label,
        // so it sits on the row itself.
        QCOMPARE(yOf(dlg, "CB_EthConn_Enable_DNS"), 12 + 3 * 28);
        // The last Ethernet row is the sixth: 12 + 5×28 − 3 = 149.
        QCOMPARE(yOf(dlg, "E_EthConn_Sec_DNS_IP4"), 12 + 5 * 28 - 3);
        // The third subnet-mask octet is on the second OPC UA row (40 = 12 + 28), so its y is 37.
        // It sits at x 313 with a 55×21 size.
        QCOMPARE(child<QWidget>(&dlg, "E_OPC_UA_Server_SM3")->geometry(), QRect(313, 40 - 3, 55, 21));
        // The data-rate combo starts at x 191 and is 238 wide, leaving room for the long rate
        // texts. Its label starts at 14.
        QCOMPARE(child<QWidget>(&dlg, "CB_LoRa_DataRate")->x(), 191);
        QCOMPARE(child<QWidget>(&dlg, "CB_LoRa_DataRate")->width(), 238);
        QCOMPARE(child<QWidget>(&dlg, "L_LoRa_DataRate")->x(), 14);

        // Collapsing a panel moves the ones below it up.
        auto* eth = child<CategoryPanel>(&dlg, "CP_Ethernet_Connection");
        const int loraY = yOf(dlg, "CP_LoRa");
        // A click in the header row at (60, 10) toggles the panel. The first click collapses it to
        // just its header.
        QTest::mouseClick(eth, Qt::LeftButton, {}, QPoint(60, 10));
        QCOMPARE(eth->height(), header);
        // With Ethernet collapsed, LoRa starts right below its header. The next check confirms
        // LoRa really moved up.
        QCOMPARE(yOf(dlg, "CP_LoRa"), header);
        QVERIFY(loraY > header);
        // A second click expands the panel again, and LoRa returns to its former y.
        QTest::mouseClick(eth, Qt::LeftButton, {}, QPoint(60, 10));
        QCOMPARE(yOf(dlg, "CP_LoRa"), loraY);
    }

    // Columns: the region to pick, whether that region shows the frequency sub-band row, and the
    // payload size shown for its DR0.
    void regionChange_data() {
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("subBand");
        QTest::addColumn<QString>("payload");
        QTest::newRow("AU915") << "AU915" << true << "51";
        QTest::newRow("US915") << "US915" << true << "11";
        QTest::newRow("US915-Hybrid") << "US915-Hybrid" << true << "11";
        QTest::newRow("KR920") << "KR920" << false << "51";
        QTest::newRow("IN865") << "IN865" << false << "51";
    }

    // Starting from EU868 with DR5: the new region's DR0 is selected, its payload shown, and the
    // sub-band row shown or hidden, moving the rows below by one row.
    void regionChange() {
        QFETCH(QString, region);
        QFETCH(bool, subBand);
        QFETCH(QString, payload);
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        // The start state is EU868 with its sixth rate (index 5), which gives payload 222 and no
        // sub-band row.
        select(dlg, "CB_LoRa_RF_Band", "EU868");
        select(dlg, "CB_LoRa_DataRate", LoRaRadio::dataRateItems("EU868")[5]);
        QCOMPARE(child<QLineEdit>(&dlg, "E_LoRa_Payload_Size")->text(), QString("222"));
        QVERIFY(child<QWidget>(&dlg, "CB_LoRa_FrequencySubBand")->isHidden());
        // Positions are taken before the change, so the shift caused by the sub-band row can be
        // measured.
        const int networkY = yOf(dlg, "CB_LoRa_Network_Type");
        const int lnY = yOf(dlg, "L_LoRa_LNCHECK");
        const int opcY = yOf(dlg, "CP_OPC_UA_Server");

        select(dlg, "CB_LoRa_RF_Band", region);
        auto* rates = child<QComboBox>(&dlg, "CB_LoRa_DataRate");
        // Picking a region refills the rate list with that region's items and selects the first
        // one.
        QCOMPARE(rates->count(), int(LoRaRadio::dataRateItems(region).size()));
        QCOMPARE(rates->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(&dlg, "E_LoRa_Payload_Size")->text(), payload);
        QCOMPARE(child<QWidget>(&dlg, "CB_LoRa_FrequencySubBand")->isHidden(), !subBand);
        QCOMPARE(child<QWidget>(&dlg, "L_LoRa_FrequencySubBand")->isHidden(), !subBand);
        // One extra row is 28 pixels. Everything below the sub-band row, including the next panel,
        // moves by that amount. Regions without the row leave every position unchanged.
        const int shift = subBand ? 28 : 0;
        QCOMPARE(yOf(dlg, "CB_LoRa_Network_Type"), networkY + shift);
        QCOMPARE(yOf(dlg, "L_LoRa_LNCHECK"), lnY + shift);
        QCOMPARE(yOf(dlg, "CP_OPC_UA_Server"), opcY + shift);
        if (subBand) {
            // The sub-band row takes the network type's former place. Its control sits there, and
            // its label is 3 lower, per the label/control offset.
            QCOMPARE(yOf(dlg, "L_LoRa_FrequencySubBand"), networkY + 3);
            QCOMPARE(yOf(dlg, "CB_LoRa_FrequencySubBand"), networkY);
        }
    }

    // In the state the dialog opens with, the network session key row shows and the application
    // key row is hidden.
    void activationMethod() {
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        const int loraHeight = child<QWidget>(&dlg, "CP_LoRa")->height();
        const int opcY = yOf(dlg, "CP_OPC_UA_Server");
        const int ntpY = yOf(dlg, "CP_NTP");
        QVERIFY(!child<QWidget>(&dlg, "E_LoRa_Network_Session_Key")->isHidden());
        QVERIFY(child<QWidget>(&dlg, "E_LoRa_Application_Key")->isHidden());

        // Switching to OTAA shrinks the LoRa panel by 56, which is two 28-pixel rows. The panels
        // below move up by the same amount.
        select(dlg, "CB_LoRa_Activation_Method", "Over-the-Air Activation [OTAA]");
        QCOMPARE(child<QWidget>(&dlg, "CP_LoRa")->height(), loraHeight - 56);
        QCOMPARE(yOf(dlg, "CP_OPC_UA_Server"), opcY - 56);
        QCOMPARE(yOf(dlg, "CP_NTP"), ntpY - 56);
        for (const char* name : {"E_LoRa_Device_Address", "L_LoRa_Device_Address", "E_LoRa_Network_Session_Key",
                                 "E_LoRa_Application_Session_Key"})
            QVERIFY2(child<QWidget>(&dlg, name)->isHidden(), name);
        QVERIFY(!child<QWidget>(&dlg, "E_LoRa_Application_Key")->isHidden());
        // The application key row moves up to sit one row below the activation method.
        QCOMPARE(yOf(dlg, "L_LoRa_Application_Key"), yOf(dlg, "L_LoRa_Activation_Method") + 28);
        // OTAA also changes the payload size, here to 230.
        QCOMPARE(child<QLineEdit>(&dlg, "E_LoRa_Payload_Size")->text(), QString("230"));
    }

    void dhcpDisablesStaticAddress() {
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        auto* dhcp = child<QCheckBox>(&dlg, "CB_EthConn_En_DHCP_Cable");
        // Clicking at x 6 hits the checkbox indicator. A click at the centre might land on the
        // label text instead.
        QTest::mouseClick(dhcp, Qt::LeftButton, {}, QPoint(6, dhcp->height() / 2));
        QVERIFY(dhcp->isChecked());
        // With DHCP on, all twelve static octets (address, mask, gateway) are disabled. The port,
        // the gateway checkbox and DNS stay enabled.
        for (const char* prefix : {"E_OPC_UA_Server_IP", "E_OPC_UA_Server_SM", "E_OPC_UA_Server_GAT"})
            for (int i = 1; i <= 4; ++i)
                QVERIFY(!child<QWidget>(&dlg, qPrintable(QLatin1String(prefix) + QString::number(i)))->isEnabled());
        QVERIFY(child<QWidget>(&dlg, "E_OPC_UA_Server_Port")->isEnabled());
        QVERIFY(child<QWidget>(&dlg, "CB_OPC_UA_Server_En_GAT")->isEnabled());
        QVERIFY(child<QWidget>(&dlg, "E_EthConn_Pri_DNS_IP1")->isEnabled());
        // Unticking DHCP enables the octets again. The last gateway octet stands for all of them.
        QTest::mouseClick(dhcp, Qt::LeftButton, {}, QPoint(6, dhcp->height() / 2));
        QVERIFY(child<QWidget>(&dlg, "E_OPC_UA_Server_GAT4")->isEnabled());
    }

    // Each row types "12" and a dot into `from`, optionally after disabling one box, and expects
    // focus to end in `to`. Where `to` equals `from`, the chain ends there and focus stays.
    void dotKey_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("disable"); // a box made unavailable first
        QTest::addColumn<QString>("to");
        QTest::newRow("within primary DNS") << "E_EthConn_Pri_DNS_IP1"
                                            << ""
                                            << "E_EthConn_Pri_DNS_IP2";
        QTest::newRow("primary into secondary") << "E_EthConn_Pri_DNS_IP4"
                                                << ""
                                                << "E_EthConn_Sec_DNS_IP1";
        QTest::newRow("end of DNS chain") << "E_EthConn_Sec_DNS_IP4"
                                          << ""
                                          << "E_EthConn_Sec_DNS_IP4";
        QTest::newRow("address into mask") << "E_OPC_UA_Server_IP4"
                                           << ""
                                           << "E_OPC_UA_Server_SM1";
        QTest::newRow("mask into gateway") << "E_OPC_UA_Server_SM4"
                                           << ""
                                           << "E_OPC_UA_Server_GAT1";
        QTest::newRow("end of address chain") << "E_OPC_UA_Server_GAT4"
                                              << ""
                                              << "E_OPC_UA_Server_GAT4";
        QTest::newRow("disabled box not entered") << "E_OPC_UA_Server_IP4"
                                                  << "E_OPC_UA_Server_SM1"
                                                  << "E_OPC_UA_Server_IP4";
    }

    void dotKey() {
        QFETCH(QString, from);
        QFETCH(QString, disable);
        QFETCH(QString, to);
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        // The window must be active for key focus and `focusWidget()` to follow the dot key.
        // Without this, focus checks can fail depending on the window manager.
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Disabling the next box shows the dot does not move focus into a disabled box: focus
        // stays put.
        if (!disable.isEmpty())
            child<QWidget>(&dlg, qPrintable(disable))->setEnabled(false);
        auto* box = child<QLineEdit>(&dlg, qPrintable(from));
        box->setFocus();
        box->setText("12");
        // The dot is consumed rather than inserted, which is why the text stays "12".
        QTest::keyClick(box, '.');
        QCOMPARE(box->text(), QString("12"));
        QVERIFY(dlg.focusWidget());
        QCOMPARE(dlg.focusWidget()->objectName(), to);
        // Every other character reaches the box; the data check judges it.
        QTest::keyClicks(box, "x,");
        QCOMPARE(box->text(), QString("12x,"));
    }

    // Each row types `typed` into the line edit `edit` character by character and expects `shown`.
    // The hex fields drop non-hex characters and turn letters into capitals.
    void hexFilter_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("g discarded") << "E_LoRa_Network_Session_Key"
                                     << "g"
                                     << "";
        QTest::newRow("a shown as A") << "E_LoRa_Network_Session_Key"
                                      << "a"
                                      << "A";
        // "0x1f-Zb9": x, - and Z are dropped, while f and b become F and B. That leaves 0,1,F,B,9
        // → "01FB9".
        QTest::newRow("mixed") << "E_LoRa_JoinEUI"
                               << "0x1f-Zb9"
                               << "01FB9";
        // Blanks are let through the filter. Whether a key with blanks is valid is left to the
        // check at OK.
        QTest::newRow("blank passes") << "E_LoRa_Application_Key"
                                      << "a b"
                                      << "A B";
        QTest::newRow("non-ASCII discarded") << "E_LoRa_Application_Session_Key" << QString::fromUtf8("ä1") << "1";
        // Ten digits into the 8-character address: the last two are cut by maxLength.
        QTest::newRow("length limit") << "E_LoRa_Device_Address"
                                      << "0123456789"
                                      << "01234567";
        // LNCHECK accepts "A" while typing. okRefused shows that the same value is refused at OK.
        QTest::newRow("LNCHECK takes A") << "E_LoRa_LNCHECK"
                                         << "A"
                                         << "A";
        QTest::newRow("device name unfiltered") << "E_EthConn_Device_Name"
                                                << "gate-1"
                                                << "gate-1";
    }

    void hexFilter() {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        auto* e = child<QLineEdit>(&dlg, qPrintable(edit));
        // Clearing first means the expected text comes only from the typed characters, not from
        // the loaded value.
        e->clear();
        // Key events carrying each character, as a keyboard layout would deliver them.
        for (const QChar c : typed) {
            // The key code is `Key_unknown` and only the text carries the character. The filter
            // must judge the event's text, not its key code.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &release);
        }
        QCOMPARE(e->text(), shown);
    }

    // Editing keys reach every filtered field, sent as X11 sends them (Delete carries the character 127).
    void editingKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor"); // before the key, in "ABCD"
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursorAfter");
        // Delete at cursor 1 in "ABCD" removes B: "ACD" with the cursor still at 1.
        QTest::newRow("Delete, X11") << int(Qt::Key_Delete) << 0 << QString(QChar(127)) << 1 << "ACD" << 1;
        QTest::newRow("Delete, no text") << int(Qt::Key_Delete) << 0 << QString() << 1 << "ACD" << 1;
        // Backspace at cursor 2 removes the character before it, B: "ACD" with the cursor at 1.
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << QString(QChar(8)) << 2 << "ACD" << 1;
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << QString() << 2 << "ABCD" << 1;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << QString() << 2 << "ABCD" << 3;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << QString() << 3 << "ABCD" << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << QString() << 1 << "ABCD" << 4;
        // Ctrl+V at 0 inserts the clipboard's "12": "12ABCD" with the cursor after the paste, at
        // 2. The text 0x16 is what X11 sends for Ctrl+V.
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << QString(QChar(0x16)) << 0 << "12ABCD"
                                << 2;
        QTest::newRow("Ctrl+V with its letter")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << "v" << 4 << "ABCD12" << 6;
        // A cursor of −1 means select all first. Ctrl+X then cuts everything, leaving "" at cursor
        // 0.
        QTest::newRow("Ctrl+X of all") << int(Qt::Key_X) << int(Qt::ControlModifier) << QString(QChar(0x18)) << -1 << ""
                                       << 0;
    }

    void editingKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, after);
        QFETCH(int, cursorAfter);
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        // The six LoRa text fields and one address octet, so the editing keys are checked on every
        // kind of key filter.
        for (const char* name :
             {"E_LoRa_JoinEUI", "E_LoRa_Device_Address", "E_LoRa_Network_Session_Key", "E_LoRa_Application_Session_Key",
              "E_LoRa_Application_Key", "E_LoRa_LNCHECK", "E_OPC_UA_Server_GAT4"}) {
            auto* e = child<QLineEdit>(&dlg, name);
            e->show(); // rows of the other activation method are hidden
            // "ABCD" is already in capitals and hex, so the capitals filter cannot change it
            // before the key is sent.
            e->setText("ABCD");
            if (cursor < 0)
                e->selectAll();
            else
                e->setCursorPosition(cursor);
            // Set on every pass because the Ctrl+X row puts "ABCD" on the clipboard. Without this,
            // the next field's paste would insert the wrong text.
            QGuiApplication::clipboard()->setText("12");
            QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
            QApplication::sendEvent(e, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
            QApplication::sendEvent(e, &release);
            // Names the field on failure, since one test row runs over all seven fields.
            QVERIFY2(e->text() == after, qPrintable(QLatin1String(name) + ": " + e->text()));
            QCOMPARE(e->cursorPosition(), cursorAfter);
        }
    }

    // The open data-rate list shows each item whole, its tab as spacing; the item keeps its tab.
    void dataRateListReadable_data() {
        QTest::addColumn<QString>("region");
        // One row per region the radio knows, so every rate list is checked.
        for (const QString& region : LoRaRadio::regions())
            QTest::newRow(qPrintable(region)) << region;
    }

    void dataRateListReadable() {
        QFETCH(QString, region);
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        select(dlg, "CB_LoRa_RF_Band", region);
        auto* rates = child<QComboBox>(&dlg, "CB_LoRa_DataRate");
        // The popup opens asynchronously, so its visibility is polled with QTRY_VERIFY.
        rates->showPopup();
        QAbstractItemView* view = rates->view();
        QTRY_VERIFY(view->isVisible());
        const QStringList items = LoRaRadio::dataRateItems(region);
        QCOMPARE(rates->count(), int(items.size()));
        // A menu-style delegate would take the text after a tab for a shortcut column at the right edge.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(rates->itemDelegate());
        QVERIFY2(delegate, "the open list draws its items as menu entries");
        for (int i = 0; i < rates->count(); ++i) {
            QCOMPARE(rates->itemText(i), items[i]);
            const QModelIndex index = rates->model()->index(i, 0);
            // The expected display text replaces each tab with three spaces. The item text itself
            // keeps the tab, as the itemText check above shows.
            QString shown = items[i];
            shown.replace('\t', "   ");
            QCOMPARE(delegate->displayText(index.data(), QLocale()), shown);
            // Drawn on one line and not cut: the item's room holds the whole text.
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.font = view->font();
            // The delegate's size hint must fit in the item's visual rect. Otherwise the text
            // would be cut.
            QVERIFY2(delegate->sizeHint(option, index).width() <= view->visualRect(index).width(), qPrintable(shown));
        }
        // Selecting while the popup is open and then closing it must store the item exactly, tab
        // included, in the field set.
        rates->setCurrentIndex(1);
        rates->hidePopup();
        QCOMPARE(dlg.controlsToSet().value(LoRa_DataRate), items[1]);
    }

    void pastedTextNotFiltered() {
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        auto* e = child<QLineEdit>(&dlg, "E_LoRa_JoinEUI");
        // `insert` bypasses the key filter, so "xyz" stays despite not being hex. The capitals
        // rule still applies to inserted text.
        e->insert("xyz"); // as a paste does it: not filtered, but still in capitals
        QCOMPARE(e->text(), QString("XYZ"));
    }

    void wheelScrollsPanelGroup() {
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        auto* group = child<CategoryPanelGroup>(&dlg, "CPG");
        QScrollBar* bar = group->verticalScrollBar();
        // The panels together are taller than the viewport, so the group can scroll at all.
        QVERIFY(bar->maximum() > 0);
        auto* region = child<QComboBox>(&dlg, "CB_LoRa_RF_Band");
        const int index = region->currentIndex();
        // Builds a wheel event at the centre of `target`. A delta of 120 is one notch: negative
        // scrolls down, positive scrolls up.
        const auto wheel = [&](QWidget* target, int delta) {
            const QPoint local = target->rect().center();
            QWheelEvent ev(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &ev);
        };
        // One notch down over the combo scrolls the group by wheelScrollLines × singleStep. With 3
        // lines and a step of 20, that would be 60.
        const int lines = QApplication::wheelScrollLines();
        wheel(region, -120);
        QCOMPARE(bar->value(), lines * bar->singleStep());
        QCOMPARE(region->currentIndex(), index); // the list under the pointer keeps its item
        // A notch up over the viewport returns the bar to 0.
        wheel(group->viewport(), 120);
        QCOMPARE(bar->value(), 0);
        // Outside the group the wheel does not scroll it.
        bar->setValue(0);
        wheel(child<QWidget>(&dlg, "Btn_OK"), -120);
        QCOMPARE(bar->value(), 0);
    }

    void fileIntoControls() {
        Env env;
        // The region is stored in lower case, the data rate is not one of EU868's items, and the
        // payload and network type are stored values. The test checks how each is corrected on
        // load.
        QVERIFY(writeFile(env.state.ParGenFile(),
                          "<Par_Gen><LoRa_RF_Band>eu868</LoRa_RF_Band>"
                          "<LoRa_DataRate>7 -\tFSK: 50kbps 50000 [bit/s]</LoRa_DataRate>"
                          "<LoRa_Payload_Size>7</LoRa_Payload_Size><Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable>"
                          "<LoRa_Activation_Method>Over-the-Air Activation [OTAA]</LoRa_Activation_Method>"
                          "<LoRa_Network_Type>Other</LoRa_Network_Type><NTP_Poll_Time>10</NTP_Poll_Time>"
                          "</Par_Gen>"));
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        QCOMPARE(child<QComboBox>(&dlg, "CB_LoRa_RF_Band")->currentText(), QString("EU868"));
        // A rate that does not match falls back to index 0. The payload then follows DR0 (51), not
        // the stored 7.
        QCOMPARE(child<QComboBox>(&dlg, "CB_LoRa_DataRate")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(&dlg, "E_LoRa_Payload_Size")->text(), QString("51"));
        // "Other" is not in the network type list, so the combo is left with no selection (−1).
        QCOMPARE(child<QComboBox>(&dlg, "CB_LoRa_Network_Type")->currentIndex(), -1);
        QVERIFY(child<QWidget>(&dlg, "CB_LoRa_FrequencySubBand")->isHidden());
        QVERIFY(!child<QWidget>(&dlg, "E_LoRa_Application_Key")->isHidden());
        QVERIFY(!child<QWidget>(&dlg, "E_OPC_UA_Server_IP1")->isEnabled());
        // What the controls give back equals what ParGenSet::load reads from the same file.
        QCOMPARE(dlg.controlsToSet(), ParGenSet::load(env.state.ParGenFile()));

        // The empty network type stops OK.
        QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
        // Text 494 is the message for the empty network type. The dialog stays open.
        QCOMPARE(env.messages.texts(), QStringList{env.state.Text(494)});
        QVERIFY(dlg.isVisible());
    }

    // `typed` holds "control=value" entries. `text` is the catalogue number of the message
    // expected at OK.
    void okRefused_data() {
        QTest::addColumn<QStringList>("typed"); // control=text
        QTest::addColumn<int>("text");
        QTest::newRow("port 10000") << QStringList{"E_OPC_UA_Server_Port=10000"} << 2783;
        QTest::newRow("gateway 300") << QStringList{"CB_OPC_UA_Server_En_GAT=1", "E_OPC_UA_Server_GAT1=300"} << 2779;
        QTest::newRow("LNCHECK A") << QStringList{"E_LoRa_LNCHECK=A"} << 2935;
        QTest::newRow("DNS octet with DNS on")
            << QStringList{"CB_EthConn_Enable_DNS=1", "E_EthConn_Sec_DNS_IP2="} << 2930;
    }

    // A failing rule shows its message; nothing is written and the input stays.
    void okRefused() {
        QFETCH(QStringList, typed);
        QFETCH(int, text);
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        // A valid poll time is set so the rule under test is the one that fires. Without it, the
        // missing poll time is reported first, as in newConfiguration.
        child<QLineEdit>(&dlg, "E_NTP_Poll_Time")->setText("60");
        for (const QString& t : typed) {
            // `section` splits at the first '=', so an empty value after it (the DNS row) clears
            // the box.
            const QString name = t.section('=', 0, 0);
            const QString value = t.section('=', 1);
            // Checkboxes are tried first: "1" ticks, any other value unticks. Every other name
            // must be a line edit.
            if (auto* box = dlg.findChild<QCheckBox*>(name))
                box->setChecked(value == "1");
            else
                child<QLineEdit>(&dlg, qPrintable(name))->setText(value);
        }
        QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(env.messages.entries().size(), 1);
        QCOMPARE(env.messages.entries().first().icon, Messages::Icon::Error);
        QCOMPARE(env.messages.lastText(), env.state.Text(text));
        // Env starts with no file, so its absence proves nothing was saved.
        QVERIFY(!QFile::exists(env.state.ParGenFile()));
        QVERIFY(dlg.isVisible());
        QCOMPARE(child<QLineEdit>(&dlg, "E_NTP_Poll_Time")->text(), QString("60"));
    }

    // Values that no rule looks at reach the file as typed.
    void uncheckedValuesWritten() {
        Env env;
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        child<QLineEdit>(&dlg, "E_NTP_Poll_Time")->setText("60");
        // Gateway octet 300 passes here because the gateway checkbox is left as the dialog opened
        // it. okRefused refuses 300 only with that box ticked.
        child<QLineEdit>(&dlg, "E_OPC_UA_Server_GAT1")->setText("300");
        // An empty DNS octet is written as an empty element, not replaced by a default.
        child<QLineEdit>(&dlg, "E_EthConn_Pri_DNS_IP2")->clear();
        QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const QByteArray file = readFile(env.state.ParGenFile());
        QVERIFY(file.contains("<OPC_UA_Server_GAT1>300</OPC_UA_Server_GAT1>"));
        QVERIFY(file.contains("<Eth_Conn_Primary_DNS2></Eth_Conn_Primary_DNS2>"));
    }

    // A new configuration: OK first asks for the poll time; then the default file is written, and the
    // next opening shows it.
    void newConfiguration() {
        Env env;
        TFParGen dlg(env.state);
        {
            // The driver runs this code while Show_Modal's modal loop is running, so the dialog
            // can be clicked as a user would.
            ModalDriver driver([&](QDialog&) {
                QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
                // Text 2562 asks for the poll time. Nothing is saved and the dialog stays open.
                QCOMPARE(env.messages.texts(), QStringList{env.state.Text(2562)});
                QVERIFY(!QFile::exists(env.state.ParGenFile()));
                QVERIFY(dlg.isVisible());
                QTest::keyClicks(child<QLineEdit>(&dlg, "E_NTP_Poll_Time"), "3600");
                QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
            });
            QVERIFY(dlg.Show_Modal());
        }
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // With only the poll time given, the written file must match the golden defaults byte for
        // byte.
        QCOMPARE(readFile(env.state.ParGenFile()), readFile(goldenDefaultsPath()));

        ModalDriver driver([&](QDialog&) {
            // The second showing loads the file just written.
            QCOMPARE(child<QLineEdit>(&dlg, "E_NTP_Poll_Time")->text(), QString("3600"));
            QCOMPARE(child<QComboBox>(&dlg, "CB_LoRa_DataRate")->currentText(),
                     QString("6\t- LoRa: SF7/250kHz 11000 [bit/s]"));
            // reject on an unchanged form closes without a question, ending the modal loop.
            dlg.reject();
        });
        QVERIFY(dlg.Show_Modal());
    }

    // Every field change is a step: typing into one field is one, a region with the data rates and
    // payload it brings is one; undone back to the loaded fields, redone again.
    void undoRedo() {
        Env env;
        validSet().save(env.state.ParGenFile());
        TFParGen dlg(env.state);
        // Sets up by hand instead of with `open`, with the same three steps.
        QVERIFY(dlg.FormShow());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const ParGenSet loaded = dlg.controlsToSet();
        auto* name = child<QLineEdit>(&dlg, "E_EthConn_Device_Name");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "Hall");
        // Events are processed so each change is recorded as its own step before the next one
        // starts.
        QCoreApplication::processEvents();
        select(dlg, "CB_LoRa_RF_Band", "US915");
        QCoreApplication::processEvents();
        const ParGenSet changed = dlg.controlsToSet();
        QCOMPARE(changed.value(Eth_Conn_Device_Name), QString("Hall"));
        // Four typed letters make one step, and a region with the data rates and payload it brings
        // makes one more: two in all.
        QCOMPARE(dlg.undoStack()->count(), 2);

        // The first undo takes back only the region.
        dlg.undoStack()->undo();
        QCOMPARE(dlg.controlsToSet().value(LoRa_RF_Band), loaded.value(LoRa_RF_Band));
        // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z act on the same stack as the undoStack() calls.
        QTest::keyClick(&dlg, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(dlg.controlsToSet() == loaded);
        QTest::keyClick(&dlg, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(&dlg, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(dlg.controlsToSet() == changed);
        // Undo and redo move within the history. They do not add steps.
        QCOMPARE(dlg.undoStack()->count(), 2);

        // Undone back to the loaded fields, closing asks nothing; a new showing starts a new history.
        dlg.undoStack()->undo();
        dlg.undoStack()->undo();
        dlg.reject();
        QVERIFY(env.messages.texts().isEmpty());
        // FormShow starts a new showing with an empty history.
        QVERIFY(dlg.FormShow());
        QCOMPARE(dlg.undoStack()->count(), 0);
    }

    // A region that lowers the payload size below stored uplink rules: OK names them and asks first.
    void payloadChangeNamesLongRules() {
        Env env;
        validSet().save(env.state.ParGenFile());
        // Three rules named short, long and off. The expected message names only row 2 ("long").
        LoRaWAN::saveRules(env.state.LoRaWANSetAccessFile(), {{{"Y", "0", "5", "N", "N", "N", "30", "1", "short"},
                                                               {"Y", "10", "40", "N", "N", "N", "30", "1", "long"},
                                                               {"N", "60", "40", "N", "N", "N", "30", "1", "off"}},
                                                              {}});
        TFParGen dlg(env.state);
        // The hook is set before FormShow so that OK consults it. It checks the stored rules
        // against the set the dialog would save.
        dlg.Rules_Too_Long = [&](const ParGenSet& set) {
            return PayloadBudget::uplinkRulesTooLong(env.state.LoRaWANSetAccessFile(), set);
        };
        QVERIFY(dlg.FormShow());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QByteArray before = readFile(env.state.ParGenFile());
        select(dlg, "CB_LoRa_RF_Band", "US915");
        // The message budget is size − 2. For example, a size of 11 gives 9 bytes, which row 2
        // exceeds. The test only requires the budget to be below 40.
        const int size = dlg.controlsToSet().value(LoRa_Payload_Size).toInt();
        QVERIFY2(size > 0 && size - 2 < 40, qPrintable(QString::number(size)));

        QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(env.messages.texts(),
                 QStringList{QString("With these settings the maximum payload size is %1 bytes: 1 enabled uplink rules "
                                     "send more than %2 bytes (rows 2). Save anyway?")
                                 .arg(size)
                                 .arg(size - 2)});
        QVERIFY(dlg.isVisible());
        // The default answer refuses, so the file stays byte for byte as before.
        QCOMPARE(readFile(env.state.ParGenFile()), before);
        // With the next answer set to yes, the second OK saves and accepts.
        env.messages.setNextAnswer(true);
        QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(readFile(env.state.ParGenFile()) != before);
    }

    // Each LoRaWAN key has a button that fills in a new random key: 32 hex digits, new every time.
    void generatesKeys() {
        Env env;
        validSet().save(env.state.ParGenFile());
        TFParGen dlg(env.state);
        QVERIFY(dlg.FormShow());
        for (const char* key : {"LoRa_Network_Session_Key", "LoRa_Application_Session_Key", "LoRa_Application_Key"}) {
            // Button and edit names are built from the key name: "Btn_Generate_" and "E_" each
            // followed by the key.
            auto* button = child<QToolButton>(&dlg, QByteArray(QByteArray("Btn_Generate_") + key).constData());
            QVERIFY(button->toolTip().startsWith("Generate: "));
            auto* edit = child<QLineEdit>(&dlg, QByteArray(QByteArray("E_") + key).constData());
            button->click();
            const QString first = edit->text();
            // A generated key is 32 upper-case hex digits.
            QVERIFY2(QRegularExpression("^[0-9A-F]{32}$").match(first).hasMatch(), qPrintable(first));
            button->click();
            // A second click must give a different key.
            QVERIFY(edit->text() != first);
        }
        // Exactly three generate buttons exist, one per key.
        QCOMPARE(dlg.findChildren<QToolButton*>(QRegularExpression("^Btn_Generate_")).size(), 3);
    }

    // The LoRaWAN keys are hidden until "Show keys" is ticked; a hidden key takes typing and a generated
    // key all the same, and the file does not depend on whether the keys were shown.
    void showKeys() {
        Env env;
        validSet().save(env.state.ParGenFile());
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        auto* show = child<QCheckBox>(&dlg, "CB_Show_Keys");
        QCOMPARE(show->text(), QString("Show keys"));
        QVERIFY(show->isVisible() && !show->isChecked());
        const char* keys[] = {"E_LoRa_Network_Session_Key", "E_LoRa_Application_Session_Key", "E_LoRa_Application_Key"};
        // True only when all three keys are in `mode`. The JoinEUI is checked separately and stays
        // Normal.
        auto echoes = [&](QLineEdit::EchoMode mode) {
            for (const char* name : keys) {
                if (child<QLineEdit>(&dlg, name)->echoMode() != mode)
                    return false;
            }
            return true;
        };
        QVERIFY(echoes(QLineEdit::Password));
        QCOMPARE(child<QLineEdit>(&dlg, "E_LoRa_JoinEUI")->echoMode(), QLineEdit::Normal);

        auto* typed = child<QLineEdit>(&dlg, "E_LoRa_Application_Key");
        typed->show(); // the row of the other activation method may be hidden
        typed->clear();
        // Typing into a Password-mode field still passes through the hex filter and capitals.
        QTest::keyClicks(typed, "00112233445566778899aabbccddeeff");
        QCOMPARE(typed->text(), QString("00112233445566778899AABBCCDDEEFF"));
        // In Password mode the display text does not show the digits.
        QVERIFY(!typed->displayText().contains("0011")); // echoed as dots
        child<QToolButton>(&dlg, "Btn_Generate_LoRa_Network_Session_Key")->click();
        const QString generated = child<QLineEdit>(&dlg, "E_LoRa_Network_Session_Key")->text();
        QVERIFY2(QRegularExpression("^[0-9A-F]{32}$").match(generated).hasMatch(), qPrintable(generated));

        // Ticking the box switches all three keys to Normal. Unticking hides them again.
        QTest::mouseClick(show, Qt::LeftButton);
        QVERIFY(echoes(QLineEdit::Normal));
        QCOMPARE(typed->displayText(), typed->text());
        QTest::mouseClick(show, Qt::LeftButton);
        QVERIFY(echoes(QLineEdit::Password));

        QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const QByteArray hidden = readFile(env.state.ParGenFile());
        QVERIFY(hidden.contains("<LoRa_Application_Key>00112233445566778899AABBCCDDEEFF</LoRa_Application_Key>"));
        QVERIFY(hidden.contains(generated.toUtf8()));

        // The next showing starts hidden again; saving with the keys shown writes the same file.
        show->setChecked(true);
        QVERIFY(open(dlg));
        QVERIFY(!show->isChecked());
        QVERIFY(echoes(QLineEdit::Password));
        QTest::mouseClick(show, Qt::LeftButton);
        QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Saving with the keys shown writes the same bytes as saving with them hidden.
        QCOMPARE(readFile(env.state.ParGenFile()), hidden);
    }

    void cancelWritesNothing() {
        Env env;
        ParGenSet stored = validSet();
        stored.setValue(Eth_Conn_Device_Name, "KV-7");
        stored.save(env.state.ParGenFile());
        const QByteArray before = readFile(env.state.ParGenFile());

        TFParGen dlg(env.state);
        {
            // Two edits, then Cancel. The default answer refuses, so the dialog stays open.
            ModalDriver driver([&](QDialog&) {
                child<QLineEdit>(&dlg, "E_EthConn_Device_Name")->setText("changed");
                select(dlg, "CB_LoRa_RF_Band", "US915");
                QTest::mouseClick(child<QWidget>(&dlg, "Btn_Cancel"), Qt::LeftButton); // asked: No
                QVERIFY(dlg.isVisible());
                // With the answer set to yes, the second Cancel discards the changes and closes.
                env.messages.setNextAnswer(true);
                QTest::mouseClick(child<QWidget>(&dlg, "Btn_Cancel"), Qt::LeftButton);
            });
            QVERIFY(dlg.Show_Modal());
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        {
            ModalDriver driver([&](QDialog&) { dlg.close(); }); // the close box cancels too
            QVERIFY(dlg.Show_Modal());
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        QCOMPARE(readFile(env.state.ParGenFile()), before);
        // Asked twice for the changed fields; the unchanged showing closed without a question.
        const QString question = "There are changes that are not saved. Close and discard them?";
        // Both questions come from the first showing. The unchanged second showing closed without
        // asking.
        QCOMPARE(env.messages.texts(), (QStringList{question, question}));

        QVERIFY(dlg.FormShow());
        QCOMPARE(child<QLineEdit>(&dlg, "E_EthConn_Device_Name")->text(), QString("KV-7"));
        // The stored file still gives the original name and region after a cancel.
        QCOMPARE(child<QComboBox>(&dlg, "CB_LoRa_RF_Band")->currentText(), QString("AS923"));
    }

    void brokenFileNotOpened() {
        Env env;
        // The `LoRa_RF_Band` element is never closed, so the file cannot be read.
        const QByteArray broken("<Par_Gen><LoRa_RF_Band>AS923</Par_Gen>");
        QVERIFY(writeFile(env.state.ParGenFile(), broken));
        TFParGen dlg(env.state);
        QVERIFY(!dlg.Show_Modal()); // returns without showing: no modal loop runs
        QVERIFY(!dlg.isVisible());
        QCOMPARE(env.messages.entries().size(), 1);
        QCOMPARE(env.messages.entries().first().icon, Messages::Icon::Error);
        // The error names the file, and the file is left exactly as it was.
        QVERIFY2(env.messages.lastText().contains("ParGen.xml"), qPrintable(env.messages.lastText()));
        QCOMPARE(readFile(env.state.ParGenFile()), broken);
    }

    // The file cannot be written: the general error names it, the dialog stays open with the input.
    void failedSaveStaysOpen() {
        Env env;
        // The configuration folder is a file: ParGen.xml cannot be written beneath it.
        const QString folder = env.state.ActiveConfigPath;
        // The folder is replaced by a plain file of the same name. ParGen.xml cannot be created
        // beneath a file.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(writeFile(folder, "x"));
        TFParGen dlg(env.state);
        QVERIFY(open(dlg));
        child<QLineEdit>(&dlg, "E_NTP_Poll_Time")->setText("60");
        child<QLineEdit>(&dlg, "E_EthConn_Device_Name")->setText("KV-9");
        QTest::mouseClick(child<QWidget>(&dlg, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(env.messages.entries().size(), 1);
        QVERIFY2(env.messages.lastText().contains("ParGen.xml"), qPrintable(env.messages.lastText()));
        QVERIFY(dlg.isVisible());
        // Never accepted, so the result is still Rejected, while the input stays in the fields.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(child<QLineEdit>(&dlg, "E_EthConn_Device_Name")->text(), QString("KV-9"));
        // The saving attempt did not touch the blocking file.
        QCOMPARE(readFile(folder), QByteArray("x"));
    }
};

// QTEST_MAIN creates the application object and runs every test slot of the class.
QTEST_MAIN(TestTFParGen)
#include "tst_tfpargen.moc"
