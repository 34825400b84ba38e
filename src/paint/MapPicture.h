// SPDX-License-Identifier: MIT
#pragma once

#include "image/DataMap.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

class QImage;
class QPainter;
class TextCatalogue;

// The data map as a picture: a list of plain shapes laid out once and painted by whoever shows it (the
// window, a PNG, an SVG, the report). Each painter draws exactly these shapes, so they all agree.
namespace MapPicture {

inline constexpr int CellSize = 14;   // a byte's square, its gap included
inline constexpr int LeftMargin = 44; // room for the line labels
inline constexpr int TopMargin = 22;  // room for the column labels

QColor roleColour(DataMap::Role role);

struct Shape {
    enum class Kind { Cell, Swatch, Label, Title, Limit }; // Limit: a bar after the rules' last byte
    Kind kind = Kind::Cell;
    QRect rect;
    DataMap::Role role = DataMap::Role::Free; // Cell, Swatch
    int byte = -1;                            // Cell
    QString text;                             // Label, Title
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool operator==(const Shape&) const = default;
};

struct Picture {
    QSize size;
    QList<Shape> shapes;
    bool operator==(const Picture&) const = default;
};

Picture layOut(const DataMap::Map& map, const TextCatalogue& texts);

// The byte under `point`, or -1.
int byteAt(const QPoint& point);

void paint(QPainter& painter, const Picture& picture);
QImage toImage(const Picture& picture);
// PNG file bytes; throws FileError when the picture cannot be encoded.
QByteArray toPng(const Picture& picture);
QByteArray toSvg(const Picture& picture);

} // namespace MapPicture
