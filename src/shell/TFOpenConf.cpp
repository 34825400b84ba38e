// SPDX-License-Identifier: MIT
#include "TFOpenConf.h"

#include "OpenConfTexts.h"
#include "app/AppState.h"
#include "app/Configurations.h"
#include "app/Product.h"
#include "common/LbButton.h"
#include "common/Look.h"

#include <QLabel>
#include <QListWidget>
#include <algorithm>

namespace {
constexpr int ListTop = 80;
constexpr int Margin = 16;
constexpr int ButtonWidth = 91;
constexpr int ButtonHeight = 30;
constexpr int ButtonGap = 8;
// At the initial height of 351, the list gets 351 - 80 - 50 = 221 pixels.
constexpr int BottomStrip = 50; // room under the list for the buttons
} // namespace

TFOpenConf::TFOpenConf(AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , Label1(new QLabel(this))
    , ListBox1(new QListWidget(this))
    , Btn_OK(new LbButton(Look::icon(Look::Glyph::Ok, 16), this))
    , Btn_Cancel(new LbButton(Look::icon(Look::Glyph::Cancel, 16), this)) {
    setObjectName(QStringLiteral("FOpenConf"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Look::styleWindow(this);
    // At the minimum width of 260, OK still starts at 260 - 16 - 2 * 91 - 8 = 54, and the list
    // keeps 200 - 80 - 50 = 70 pixels of height.
    setMinimumSize(260, 200);

    const Look::TitleLabels title = Look::titleStrip(this, Product::Code, Look::boldFont(20), 36);
    L_SW_Code = title.code;
    L_SW_Desc = title.desc;

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(Margin, 64);

    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // OK is the default button, so Enter in the list accepts the selected configuration.
    Btn_OK->setDefault(true);

    // Keeps Name_Conf in step with the selection; the row of -1 sent while the list is cleared is
    // ignored by ListBox1Click.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    // A double-click on a configuration opens it.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Name_Conf is set before accept(), so whoever handles the accepted dialog reads the
        // configuration that was double-clicked.
        ListBox1Click(ListBox1->row(item));
        accept();
    });
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The list and buttons have no geometry of their own; resizeEvent places them for this size
    // and again after every user resize.
    resize(377, 351);
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    using namespace OpenConfTexts;
    setWindowTitle(m_state.Text(Caption));
    L_SW_Desc->setText(m_state.Text(Description));
    L_SW_Desc->adjustSize();
    Label1->setText(m_state.Text(ListLabel));
    Label1->adjustSize();
    Btn_OK->setText(m_state.Text(OkCaption));
    Btn_OK->setToolTip(m_state.Text(OkHint));
    Btn_Cancel->setText(m_state.Text(CancelCaption));
    Btn_Cancel->setToolTip(m_state.Text(CancelHint));
    ListBox1->setToolTip(m_state.Text(ListHint));
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    ListBox1->setGeometry(Margin, ListTop, w - 2 * Margin, h - ListTop - BottomStrip);
    // At 377 x 351, the buttons start at 351 - 50 + 10 = 311, with Cancel at x 270 and OK at x
    // 171.
    const int buttonsTop = h - BottomStrip + (BottomStrip - ButtonHeight) / 2;
    Btn_Cancel->setGeometry(w - Margin - ButtonWidth, buttonsTop, ButtonWidth, ButtonHeight);
    Btn_OK->setGeometry(w - Margin - 2 * ButtonWidth - ButtonGap, buttonsTop, ButtonWidth, ButtonHeight);
}

void TFOpenConf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The folder is read again on every showing, so configurations created since the last showing
    // appear in the list.
    Load_Existing_Configuration();
    ListBox1->clear();
    ListBox1->addItems(SL);
    // Name_Conf stays empty when the list is empty, and an empty name is what the caller receives
    // on OK.
    Name_Conf.clear();
    // When the active configuration is not in the list, the first row is selected instead.
    int row = Search_Open_Conf(Configurations::activeFolderName(m_state));
    if (row < 0 && !SL.isEmpty())
        row = 0;
    if (row >= 0) {
        ListBox1->setCurrentRow(row);
        Name_Conf = SL[row];
    }
    ListBox1->setFocus();
}

void TFOpenConf::Load_Existing_Configuration() {
    SL = Configurations::listConfigurations(m_state.ProjectsFolder);
    // Sorted as a user reads names: case aside, then by case so the order is always the same.
    std::sort(SL.begin(), SL.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Equal-ignoring-case names are ordered by code value, so "Alpha" comes before "alpha",
        // because 'A' is 65 and 'a' is 97.
        return c != 0 ? c < 0 : a < b;
    });
}

int TFOpenConf::Search_Open_Conf(const QString& snc) const {
    // The search runs on SL, the same sorted list that fills the list widget, so a found index is
    // also the row in the list.
    return Configurations::Search_Open_Conf(SL, snc);
}

void TFOpenConf::ListBox1Click(int row) {
    if (row >= 0 && row < SL.size())
        Name_Conf = SL[row];
}
