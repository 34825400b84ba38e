// SPDX-License-Identifier: MIT
#include "CategoryPanel.h"

#include "common/Look.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

CategoryPanel::CategoryPanel(CategoryPanelGroup* group, const QString& objectName)
    : QWidget(group->widget())
    , m_group(group)
    , m_body(new QWidget(this)) {
    // The body gets the panel's name plus "_Body", so each of the two widgets can be found by name
    // on its own.
    setObjectName(objectName);
    m_body->setObjectName(objectName + QStringLiteral("_Body"));
    // The body starts just below the header, and resizeEvent keeps it there at the panel's full
    // width.
    m_body->move(0, headerHeight());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

int CategoryPanel::headerHeight() const {
    return m_group->headerHeight();
}

void CategoryPanel::setCaption(const QString& caption) {
    m_caption = caption;
    // Only the header strip is repainted, because the caption is drawn nowhere else.
    update(0, 0, width(), headerHeight());
}

void CategoryPanel::setFullHeight(int height) {
    // An unchanged height emits nothing, so the group does not restack without need.
    if (height == m_fullHeight)
        return;
    m_fullHeight = height;
    emit heightChanged();
}

void CategoryPanel::setCollapsed(bool collapsed) {
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    // The body is hidden and heightChanged is emitted, so the group's restack shrinks this panel
    // to its header.
    m_body->setVisible(!collapsed);
    emit heightChanged();
}

int CategoryPanel::currentHeight() const {
    // Restack uses this value both for the panel's own height and to advance the next panel's y.
    return m_collapsed ? headerHeight() : m_fullHeight;
}

void CategoryPanel::resizeEvent(QResizeEvent*) {
    // qMax keeps the body's height at 0 while the panel is no taller than its header, as when it
    // is collapsed.
    m_body->setGeometry(0, headerHeight(), width(), qMax(0, height() - headerHeight()));
}

void CategoryPanel::mousePressEvent(QMouseEvent* event) {
    // Only a left click inside the header toggles the panel; clicks on the body go to its
    // children.
    if (event->button() == Qt::LeftButton && event->position().y() < headerHeight())
        setCollapsed(!m_collapsed);
}

void CategoryPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = headerHeight();
    const QRect header(0, 0, width(), h);
    QLinearGradient fill(header.topLeft(), header.bottomLeft());
    fill.setColorAt(0, QColor(250, 250, 250));
    fill.setColorAt(1, QColor(226, 226, 220));
    p.fillRect(header, fill);
    p.setPen(QColor(190, 190, 180));
    p.drawLine(header.bottomLeft(), header.bottomRight());
    p.fillRect(QRect(0, h, width(), height() - h), Look::background());

    // The expand/collapse sign: a chevron pointing up while expanded, down while collapsed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c(12.5, h / 2.0);
    QPainterPath chevron;
    // Collapsed gives dy = 2: the ends sit 2 px above the centre and the tip 2 px below, so the
    // chevron points down; expanded gives the mirror image.
    const qreal dy = m_collapsed ? 2.0 : -2.0;
    chevron.moveTo(c.x() - 4, c.y() - dy);
    chevron.lineTo(c.x(), c.y() + dy);
    chevron.lineTo(c.x() + 4, c.y() - dy);
    p.drawPath(chevron);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(Look::boldFont());
    p.setPen(Look::darkText());
    // The caption starts at x 26, past the chevron; its width of width() - 30 leaves 4 px free at
    // the right.
    p.drawText(QRect(26, 0, width() - 30, h), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
}

CategoryPanelGroup::CategoryPanelGroup(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content is not resized by the scroll area: restack sets its size to the viewport's width
    // and the sum of the visible panels' heights.
    setWidgetResizable(false);
    m_content->setObjectName(QStringLiteral("CPG_Content"));
    setWidget(m_content);
    verticalScrollBar()->setSingleStep(8);
}

CategoryPanel* CategoryPanelGroup::addPanel(const QString& objectName) {
    // The constructor parents the panel to the group's widget, which is m_content, so every panel
    // scrolls with the content.
    auto* panel = new CategoryPanel(this, objectName);
    m_panels.append(panel);
    // From now on, every collapse, expand or height change of this panel restacks the whole group.
    connect(panel, &CategoryPanel::heightChanged, this, &CategoryPanelGroup::restack);
    restack();
    return panel;
}

void CategoryPanelGroup::restack() {
    // Panels take the viewport's width, which matches the horizontal scroll bar being always off.
    const int w = viewport()->width();
    int y = 0;
    for (CategoryPanel* panel : m_panels) {
        // Hidden panels take no room, and the panels after them move up.
        if (panel->isHidden())
            continue;
        panel->setGeometry(0, y, w, panel->currentHeight());
        // For example, a collapsed panel with a header h high, followed by a panel 100 high, puts
        // that second panel at y = h, and the content becomes h + 100 high.
        y += panel->currentHeight();
    }
    // The content's height sets the vertical scroll range.
    m_content->resize(w, y);
}

bool CategoryPanelGroup::viewportEvent(QEvent* event) {
    // The vertical scroll bar coming or going changes the viewport's width: the panels follow it.
    if (event->type() == QEvent::Resize)
        restack();
    return QScrollArea::viewportEvent(event);
}
