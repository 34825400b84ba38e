// SPDX-License-Identifier: MIT
#include "TFDataMap.h"

#include "app/AppState.h"
#include "common/FileError.h"
#include "common/LbButton.h"
#include "common/Look.h"
#include "common/MessageService.h"
#include "language/AddedTexts.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

using namespace AddedTexts;

// Mouse tracking delivers mouse moves to the widget even when no button is held.
MapCanvas::MapCanvas(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("MapCanvas"));
    setMouseTracking(true);
}

// The map and catalogue are kept as pointers that the canvas does not own, so they must outlive
// it. The fixed size lets the surrounding scroll area scroll over the whole picture.
void MapCanvas::setMap(const DataMap::Map* map, const TextCatalogue* texts, MapPicture::Picture picture) {
    m_map = map;
    m_texts = texts;
    m_picture = std::move(picture);
    setFixedSize(m_picture.size);
    update();
}

void MapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    MapPicture::paint(painter, m_picture);
}

// byteAt is negative outside every cell, so only a left-button release over a cell emits
// byteClicked.
void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const int byte = MapPicture::byteAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && byte >= 0)
        Q_EMIT byteClicked(byte);
}

// Tooltips are answered only once setMap has supplied both pointers. Returning true consumes the
// event, and pointing outside a cell hides any tooltip already showing.
bool MapCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_map && m_texts) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int byte = MapPicture::byteAt(help->pos());
        if (byte >= 0)
            QToolTip::showText(help->globalPos(), DataMap::describeByte(*m_map, byte, *m_texts), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

TFDataMap::TFDataMap(AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state) {
    setObjectName(QStringLiteral("TFDataMap"));
    auto* scroll = new QScrollArea(this);
    // The canvas is created without a parent; setWidget then gives it to the scroll area.
    m_canvas = new MapCanvas;
    scroll->setWidget(m_canvas);
    scroll->setFrameShape(QFrame::NoFrame);
    // The minimum width fits the left margin, all the columns of cells and 40 pixels of spare
    // room.
    scroll->setMinimumWidth(MapPicture::LeftMargin + DataMap::Columns * MapPicture::CellSize + 40);

    L_Findings = new QLabel(this);
    L_Findings->setObjectName(QStringLiteral("L_Findings"));
    L_Findings->setFont(Look::boldFont());
    LB_Findings = new QListWidget(this);
    LB_Findings->setObjectName(QStringLiteral("LB_Findings"));
    // One line per finding, its whole text in the tooltip: a list of hundreds of wrapped sentences
    // would be laid out whole before the window first shows.
    LB_Findings->setUniformItemSizes(true);
    LB_Findings->setTextElideMode(Qt::ElideRight);
    LB_Findings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB_Findings->setMinimumWidth(400);
    Btn_Close = new LbButton(Look::icon(Look::Glyph::Close), this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Close->setMinimumSize(120, 36);

    auto* side = new QVBoxLayout;
    side->addWidget(L_Findings);
    side->addWidget(LB_Findings, 1);
    side->addWidget(Btn_Close, 0, Qt::AlignRight);
    auto* top = new QHBoxLayout(this);
    top->addWidget(scroll, 1);
    top->addLayout(side);
    resize(1180, 720);

    connect(m_canvas, &MapCanvas::byteClicked, this, &TFDataMap::chooseByte);
    connect(LB_Findings, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { chooseFinding(LB_Findings->row(item)); });
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFDataMap::Set_Lang() {
    setWindowTitle(m_state.Text(MapTitle));
    L_Findings->setText(m_state.Text(MapFindings));
    Btn_Close->setText(m_state.Text(MapClose));
}

const MapPicture::Picture& TFDataMap::picture() const {
    return m_canvas->picture();
}

// On a FileError, FormShow shows the error and returns false, leaving the list and canvas from the
// previous call. The canvas keeps a pointer to the member m_map, and findings are listed in their
// own order, so a list row equals the finding index that chooseFinding uses.
bool TFDataMap::FormShow() {
    m_chosen.reset();
    try {
        m_map = DataMap::read({m_state.ParGenFile(), m_state.LoRaWANSetAccessFile(), m_state.OPCUAServerFile()});
    } catch (const FileError& e) {
        Messages::generalError(e.message());
        return false;
    }
    m_canvas->setMap(&m_map, &m_state.catalogue, MapPicture::layOut(m_map, m_state.catalogue));
    LB_Findings->clear();
    for (const DataMap::Finding& f : std::as_const(m_map.findings)) {
        const QString text = m_state.Text(f.isNote() ? MapNote : MapWarning) + QStringLiteral(": ") +
                             DataMap::describe(f, m_state.catalogue);
        auto* item = new QListWidgetItem(text);
        item->setToolTip(text);
        // Warnings are drawn in a darkened conflict colour, while notes keep the default colour.
        if (!f.isNote())
            item->setForeground(MapPicture::roleColour(DataMap::Role::Conflict).darker(130));
        LB_Findings->addItem(item);
    }
    if (m_map.findings.isEmpty())
        LB_Findings->addItem(m_state.Text(MapNoFindings));
    return true;
}

// Returns true whenever the dialog was shown, however it closed. m_chosen, cleared in FormShow,
// holds the run the user picked, if any.
bool TFDataMap::Show_Modal() {
    if (!FormShow())
        return false;
    exec();
    return true;
}

// Accepting ends the exec() call in Show_Modal.
void TFDataMap::choose(const DataMap::Run& run) {
    m_chosen = run;
    accept();
}

// With no run covering the byte nothing happens, and with one run it is chosen at once. With
// several, a menu at the cursor lists them, and each action captures its run by value.
void TFDataMap::chooseByte(int byte) {
    const QList<int> covering = m_map.covering(byte);
    if (covering.isEmpty())
        return;
    if (covering.size() == 1) {
        choose(m_map.runs[covering.first()]);
        return;
    }
    QMenu menu(this);
    for (int i : covering) {
        const DataMap::Run& run = m_map.runs[i];
        menu.addAction(DataMap::runName(run, m_state.catalogue), this, [this, run] { choose(run); });
    }
    menu.exec(QCursor::pos());
}

void TFDataMap::chooseFinding(int index) {
    if (index >= 0 && index < m_map.findings.size())
        choose(m_map.findings[index].a);
}
