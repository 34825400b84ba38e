// SPDX-License-Identifier: MIT
#include "TextValues.h"

namespace TextValues {

std::optional<qint32> toInt32(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    // An empty text or a lone sign has no digits and gives nothing.
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a magnitude with a bound, so a thousand digits cannot overflow anything.
    constexpr qint64 limit = qint64(1) << 31; // |INT32_MIN|
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        // Checked after every digit, so the magnitude never passes 21474836489 before the loop
        // stops.
        if (magnitude > limit)
            return std::nullopt;
    }
    // 2147483648 fits only as a negative: "-2147483648" gives INT32_MIN, while "2147483648" or
    // "+2147483648" is one past INT32_MAX.
    if (!negative && magnitude == limit)
        return std::nullopt;
    return qint32(negative ? -magnitude : magnitude);
}

QString trimControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Code 32 is the space, so blanks and C0 controls are cut; DEL, a no-break space and other
    // Unicode spaces stay.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin).toString();
}

QString asciiUpper(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return out;
}

QString keyword(QStringView text) {
    return asciiUpper(trimControls(text));
}

bool equalIgnoringAsciiCase(QStringView a, QStringView b) {
    // Folding a-z keeps the length, so texts of different lengths can never match.
    if (a.size() != b.size())
        return false;
    const auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (up(a[i].unicode()) != up(b[i].unicode()))
            return false;
    return true;
}

bool isYes(QStringView text) {
    // So " y" and "Y\t" count as yes, while "yes" and "Yes" do not.
    return keyword(text) == u"Y";
}

} // namespace TextValues
