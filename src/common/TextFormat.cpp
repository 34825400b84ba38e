// SPDX-License-Identifier: MIT
#include "TextFormat.h"

namespace TextFormat {

// The search runs over `text`, never over `out`, so inserted digits are never scanned; "row %d of
// %d" with {3, 9} gives "row 3 of 9".
QString withNumbers(const QString& text, const QList<qint64>& numbers) {
    static const QLatin1String placeholder("%d");
    QString out;
    out.reserve(text.size() + 16);
    qsizetype from = 0;
    for (const qint64 n : numbers) {
        const qsizetype at = text.indexOf(placeholder, from);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += QString::number(n);
        from = at + placeholder.size();
    }
    // The tail after the last filled placeholder, with any unfilled "%d", is copied as it stands.
    out += QStringView(text).mid(from);
    return out;
}

} // namespace TextFormat
