// SPDX-License-Identifier: MIT
#include "MapPicture.h"

#include "common/FileError.h"
#include "language/AddedTexts.h"
#include "language/TextCatalogue.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QXmlStreamWriter>

namespace MapPicture {

namespace {

using DataMap::Role;

// The legend starts 14 pixels below the last line of cells.
constexpr int LegendTop = TopMargin + DataMap::Lines * CellSize + 14;
constexpr int LegendLine = 20;
constexpr int LegendColumnWidth = 250;
constexpr int GridWidth = DataMap::Columns * CellSize;
// 12 pixels of margin follow the grid on the right.
constexpr int Width = LeftMargin + GridWidth + 12;
const QColor Ink(40, 40, 40);
const QColor ConflictMark(255, 255, 255);

// SVG export names the same family and size, so the picture and the file look alike.
QFont labelFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(10);
    return f;
}

// The cross that marks a conflict, inside the cell's rectangle.
QLine crossA(const QRect& r) {
    // The cross is inset 3 pixels from the top-left and 2 from the bottom-right. For a rect at
    // (100, 30) that is 11 wide, right() is 110, so the line runs from (103, 33) to (108, 38).
    return QLine(r.left() + 3, r.top() + 3, r.right() - 2, r.bottom() - 2);
}
QLine crossB(const QRect& r) {
    return QLine(r.left() + 3, r.bottom() - 2, r.right() - 2, r.top() + 3);
}

QString hex(const QColor& c) {
    return c.name(QColor::HexRgb);
}

} // namespace

// Conflict, and any value not listed, falls through to the last colour below the switch.
QColor roleColour(Role role) {
    switch (role) {
    case Role::Free:
        return QColor(0xEE, 0xEE, 0xEE);
    case Role::Variable:
        return QColor(0x8F, 0xE3, 0x8F);
    case Role::Uplink:
        return QColor(0x8C, 0xBE, 0xF5);
    case Role::Downlink:
        return QColor(0xF7, 0xC4, 0x6C);
    case Role::VariableUplink:
        return QColor(0x2E, 0x8B, 0xC0);
    case Role::VariableDownlink:
        return QColor(0xC0, 0x8A, 0x1E);
    case Role::UplinkDownlink:
        return QColor(0xB7, 0x9B, 0xE0);
    case Role::All:
        return QColor(0x6E, 0x55, 0xA8);
    case Role::Conflict:
        break;
    }
    return QColor(0xD6, 0x27, 0x28);
}

// Shapes are appended in this order: column labels, line labels, cells, limit bar, legend. paint
// and toSvg draw in list order, so the limit bar lies over the cells.
Picture layOut(const DataMap::Map& map, const TextCatalogue& texts) {
    Picture p;
    p.shapes.reserve(DataMap::ArraySize + 80);
    // A column number is shown above every tenth column.
    for (int c = 0; c < DataMap::Columns; c += 10)
        p.shapes.append({Shape::Kind::Label, QRect(LeftMargin + c * CellSize, 4, 40, 14), Role::Free, -1,
                         QString::number(c), Qt::AlignLeft | Qt::AlignVCenter});
    // Each line's label is the index of its first byte, right-aligned 6 pixels short of the grid.
    for (int line = 0; line < DataMap::Lines; ++line)
        p.shapes.append({Shape::Kind::Label, QRect(0, TopMargin + line * CellSize, LeftMargin - 6, CellSize),
                         Role::Free, -1, QString::number(line * DataMap::Columns), Qt::AlignRight | Qt::AlignVCenter});
    for (int b = 0; b < DataMap::ArraySize; ++b) {
        const QRect r(LeftMargin + (b % DataMap::Columns) * CellSize, TopMargin + (b / DataMap::Columns) * CellSize,
                      CellSize - 1, CellSize - 1);
        p.shapes.append({Shape::Kind::Cell, r, map.cells[size_t(b)], b, QString(), {}});
    }
    // The last byte a LoRaWAN rule may reach: a bar on the right edge of its cell.
    const int limit = DataMap::LoRaWANLastByte;
    // The bar is 2 pixels wide, ends at the right edge of the limit byte's cell, starts 2 pixels
    // above it and is 3 pixels taller than a cell, so it shows past the cell's edges.
    p.shapes.append({Shape::Kind::Limit,
                     QRect(LeftMargin + (limit % DataMap::Columns + 1) * CellSize - 2,
                           TopMargin + (limit / DataMap::Columns) * CellSize - 2, 2, CellSize + 3),
                     Role::Free,
                     -1,
                     QString(),
                     {}});
    // The legend runs three entries to a line, each a swatch with its catalogue text to the right.
    int i = 0;
    for (Role role : map.legend) {
        const int x = 8 + (i % 3) * LegendColumnWidth;
        const int y = LegendTop + (i / 3) * LegendLine;
        p.shapes.append({Shape::Kind::Swatch, QRect(x, y, CellSize - 1, CellSize - 1), role, -1, QString(), {}});
        p.shapes.append({Shape::Kind::Label,
                         QRect(x + CellSize + 6, y - 2, LegendColumnWidth - CellSize - 10, CellSize + 4), Role::Free,
                         -1, texts.Text(DataMap::roleText(role)), Qt::AlignLeft | Qt::AlignVCenter});
        ++i;
    }
    // Ceiling division: four roles need (4 + 2) / 3 = 2 legend lines. An empty legend gives 0
    // lines, and the picture then ends 6 pixels below LegendTop.
    const int legendLines = (int(map.legend.size()) + 2) / 3;
    p.size = QSize(Width, LegendTop + legendLines * LegendLine + 6);
    return p;
}

// This is the reverse of the cell layout. A point in the one-pixel gap counts as the cell to its
// left or above it, and anything outside the grid gives -1.
int byteAt(const QPoint& point) {
    const int x = point.x() - LeftMargin;
    const int y = point.y() - TopMargin;
    if (x < 0 || y < 0 || x >= GridWidth || y >= DataMap::Lines * CellSize)
        return -1;
    return (y / CellSize) * DataMap::Columns + x / CellSize;
}

// save and restore leave the caller's painter as it was. Swatches get an Ink outline inset by one
// pixel; cells do not. Title shapes are drawn as labels.
void paint(QPainter& painter, const Picture& picture) {
    painter.save();
    painter.setFont(labelFont());
    painter.fillRect(QRect(QPoint(0, 0), picture.size), Qt::white);
    for (const Shape& s : picture.shapes) {
        switch (s.kind) {
        case Shape::Kind::Cell:
        case Shape::Kind::Swatch:
            painter.fillRect(s.rect, roleColour(s.role));
            if (s.role == Role::Conflict) {
                painter.setPen(QPen(ConflictMark, 1.5));
                painter.drawLine(crossA(s.rect));
                painter.drawLine(crossB(s.rect));
            }
            if (s.kind == Shape::Kind::Swatch) {
                painter.setPen(Ink);
                painter.drawRect(s.rect.adjusted(0, 0, -1, -1));
            }
            break;
        case Shape::Kind::Limit:
            painter.fillRect(s.rect, Ink);
            break;
        case Shape::Kind::Label:
        case Shape::Kind::Title:
            painter.setPen(Ink);
            painter.drawText(s.rect, int(s.align), s.text);
            break;
        }
    }
    painter.restore();
}

// RGB32 has no alpha, so the white fill gives the image an opaque background.
QImage toImage(const Picture& picture) {
    QImage image(picture.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, picture);
    return image;
}

// A failed PNG encoding throws FileError rather than returning empty bytes.
QByteArray toPng(const Picture& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!toImage(picture).save(&buffer, "PNG"))
        throw FileError(QStringLiteral("The data map could not be encoded as PNG."));
    return bytes;
}

// This follows paint shape by shape, with the same colours, crosses and limit bar. Any shape that
// is not a cell, swatch or limit is written as text.
QByteArray toSvg(const Picture& picture) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("svg"));
    w.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    w.writeAttribute(QStringLiteral("width"), QString::number(picture.size.width()));
    w.writeAttribute(QStringLiteral("height"), QString::number(picture.size.height()));
    w.writeAttribute(QStringLiteral("viewBox"),
                     QStringLiteral("0 0 %1 %2").arg(picture.size.width()).arg(picture.size.height()));
    w.writeAttribute(QStringLiteral("font-family"), QStringLiteral("DejaVu Sans, sans-serif"));
    w.writeAttribute(QStringLiteral("font-size"), QStringLiteral("10"));
    w.writeEmptyElement(QStringLiteral("rect"));
    w.writeAttribute(QStringLiteral("width"), QStringLiteral("100%"));
    w.writeAttribute(QStringLiteral("height"), QStringLiteral("100%"));
    w.writeAttribute(QStringLiteral("fill"), QStringLiteral("#ffffff"));
    for (const Shape& s : picture.shapes) {
        if (s.kind == Shape::Kind::Cell || s.kind == Shape::Kind::Swatch) {
            w.writeEmptyElement(QStringLiteral("rect"));
            w.writeAttribute(QStringLiteral("x"), QString::number(s.rect.x()));
            w.writeAttribute(QStringLiteral("y"), QString::number(s.rect.y()));
            w.writeAttribute(QStringLiteral("width"), QString::number(s.rect.width()));
            w.writeAttribute(QStringLiteral("height"), QString::number(s.rect.height()));
            w.writeAttribute(QStringLiteral("fill"), hex(roleColour(s.role)));
            if (s.kind == Shape::Kind::Swatch)
                w.writeAttribute(QStringLiteral("stroke"), hex(Ink));
            // Only cells carry a byte index; swatches and the other shapes use -1.
            if (s.byte >= 0)
                w.writeAttribute(QStringLiteral("data-byte"), QString::number(s.byte));
            if (s.role == Role::Conflict) {
                for (const QLine& l : {crossA(s.rect), crossB(s.rect)}) {
                    w.writeEmptyElement(QStringLiteral("line"));
                    w.writeAttribute(QStringLiteral("x1"), QString::number(l.x1()));
                    w.writeAttribute(QStringLiteral("y1"), QString::number(l.y1()));
                    w.writeAttribute(QStringLiteral("x2"), QString::number(l.x2()));
                    w.writeAttribute(QStringLiteral("y2"), QString::number(l.y2()));
                    w.writeAttribute(QStringLiteral("stroke"), hex(ConflictMark));
                    w.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("1.5"));
                }
            }
        } else if (s.kind == Shape::Kind::Limit) {
            w.writeEmptyElement(QStringLiteral("rect"));
            w.writeAttribute(QStringLiteral("x"), QString::number(s.rect.x()));
            w.writeAttribute(QStringLiteral("y"), QString::number(s.rect.y()));
            w.writeAttribute(QStringLiteral("width"), QString::number(s.rect.width()));
            w.writeAttribute(QStringLiteral("height"), QString::number(s.rect.height()));
            w.writeAttribute(QStringLiteral("fill"), hex(Ink));
        } else {
            // The SVG text is placed by its baseline. Right-aligned labels are anchored at their
            // right edge with text-anchor end, and 4 pixels below the rect's centre roughly
            // matches the vertical centring of paint.
            const bool right = s.align.testFlag(Qt::AlignRight);
            w.writeStartElement(QStringLiteral("text"));
            w.writeAttribute(QStringLiteral("x"), QString::number(right ? s.rect.right() : s.rect.left()));
            w.writeAttribute(QStringLiteral("y"), QString::number(s.rect.center().y() + 4));
            if (right)
                w.writeAttribute(QStringLiteral("text-anchor"), QStringLiteral("end"));
            w.writeAttribute(QStringLiteral("fill"), hex(Ink));
            w.writeCharacters(s.text);
            w.writeEndElement();
        }
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace MapPicture
