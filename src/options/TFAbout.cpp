// SPDX-License-Identifier: MIT
#include "TFAbout.h"

#include "app/AppState.h"
#include "app/Product.h"
#include "common/LbButton.h"
#include "common/Look.h"
#include "language/AddedTexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {
// The client area is fixed at 425 by 148 pixels; FormShow measures the data-folder line and the
// web address against this width and keeps a 4-pixel margin at the right edge.
constexpr int ClientWidth = 425;
constexpr int ClientHeight = 148;
// LogoSize is both the logo's square side and the OK button's width, so the button lines up under
// the logo.
constexpr int LogoSize = 81;
} // namespace

// Every child except L_Data_Folder is created in the initializer list, so the FormShow call at the
// end of this constructor finds all of them; L_Data_Folder stays null here, and FormShow skips
// that line.
TFAbout::TFAbout(QWidget* parent)
    : QDialog(parent)
    , Image2(new QLabel(this))
    , Label1(new QLabel(QStringLiteral("Software Tessaro "), this))
    , Label2(new QLabel(this))
    , Label3(new QLabel(QStringLiteral("Version :"), this))
    , Label4(new QLabel(Product::WebAddress, this))
    , Label6(new QLabel(QStringLiteral("Software Code : "), this))
    , Label8(new QLabel(QStringLiteral("Document Code :"), this))
    , Label9(new QLabel(this))
    , Label10(new QLabel(this))
    , Label12(new QLabel(this))
    , LbButton1(new LbButton(Look::icon(Look::Glyph::Ok, 16), this)) {
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Look::styleWindow(this);
    setFixedSize(ClientWidth, ClientHeight);

    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(32, 24, LogoSize, LogoSize);
    Image2->setScaledContents(true);
    Image2->setPixmap(Look::icon(Look::Glyph::Logo, LogoSize).pixmap(LogoSize, LogoSize));
    Image2->setCursor(Qt::PointingHandCursor);
    // The logo takes the same event filter as the web address, so a left click on either opens the
    // home page.
    Image2->installEventFilter(this);

    struct Place {
        QLabel* label;
        const char* name;
        int left, top;
    };
    // Each label is placed only by its top-left corner, and FormShow later sizes it to its text.
    // The captions sit at x 128 and their values in a second column at x 240.
    const Place places[] = {
        {Label1, "Label1", 128, 24}, {Label2, "Label2", 128, 39},   {Label6, "Label6", 128, 62},
        {Label9, "Label9", 240, 62}, {Label3, "Label3", 128, 77},   {Label10, "Label10", 240, 77},
        {Label8, "Label8", 128, 93}, {Label12, "Label12", 240, 93}, {Label4, "Label4", 316, 131},
    };
    for (const Place& p : places) {
        p.label->setObjectName(QLatin1String(p.name));
        p.label->move(p.left, p.top);
    }
    Label1->setFont(Look::boldFont(13));

    QFont link = Look::baseFont();
    link.setUnderline(true);
    Label4->setFont(link);
    // The web address is styled by hand as a link: underlined, blue and with a pointing cursor.
    // Its click comes through eventFilter rather than through QLabel's own link handling.
    Look::setTextColour(Label4, QColor(0, 0, 255));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);

    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    LbButton1->setGeometry(32, 115, LogoSize, 22);
    LbButton1->setIconSize(QSize(14, 14));
    LbButton1->setText(QStringLiteral("OK"));
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);

    FormShow();
}

// The delegated constructor has already run FormShow once without state. This one sets m_state,
// adds the data-folder label and runs FormShow again so that this line gets filled.
TFAbout::TFAbout(AppState& state, QWidget* parent)
    : TFAbout(parent) {
    m_state = &state;
    // Between the codes and the web address, right of the OK button.
    L_Data_Folder = new QLabel(this);
    L_Data_Folder->setObjectName(QStringLiteral("L_Data_Folder"));
    L_Data_Folder->move(128, 112);
    FormShow();
}

void TFAbout::FormShow() {
    Label2->setText(Product::Description);
    Label9->setText(Product::Code);
    Label10->setText(Product::Version);
    Label12->setText(Product::DocumentCode);
    // adjustSize is applied to every child label, the logo included, so the logo is set back to
    // its fixed square afterwards.
    for (QLabel* l : findChildren<QLabel*>())
        l->adjustSize();
    Image2->resize(LogoSize, LogoSize);
    if (L_Data_Folder && m_state) {
        // A long path is shortened in the middle; the tool tip holds it whole.
        const QString folder = QDir::toNativeSeparators(m_state->ProgramFolder);
        const QString caption = m_state->Text(AddedTexts::DataFolderCaption);
        // For example, with the label at x 128 there are 425 - 4 - 128 = 293 pixels. The caption's
        // width is taken off and the path gets the rest. qMax clamps this at zero, so a caption
        // wider than the room leaves no path text instead of passing a negative width.
        const int room = ClientWidth - 4 - L_Data_Folder->x();
        const QFontMetrics metrics(L_Data_Folder->font());
        L_Data_Folder->setText(
            caption + metrics.elidedText(folder, Qt::ElideMiddle, qMax(0, room - metrics.horizontalAdvance(caption))));
        L_Data_Folder->setToolTip(folder);
        L_Data_Folder->adjustSize();
    }
    // The web address is placed by its left edge; a longer host than the layout allowed for is moved
    // left so that it is not cut off at the window's edge.
    if (Label4->x() + Label4->width() > ClientWidth - 4)
        Label4->move(ClientWidth - 4 - Label4->width(), Label4->y());
    setFixedSize(ClientWidth, ClientHeight);
}

// Each showing refreshes the texts and then centres the dialog on its own screen, or on the
// primary screen when it has none yet.
void TFAbout::showEvent(QShowEvent* event) {
    FormShow();
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

// Only a left-button release on the logo or the address is handled, and it is consumed. Every
// other event goes to the base class.
bool TFAbout::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Label4 || watched == Image2) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label4Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFAbout::Label4Click() {
    QDesktopServices::openUrl(Product::homePageUrl());
}
