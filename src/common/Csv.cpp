// SPDX-License-Identifier: MIT
#include "Csv.h"

#include <QStringDecoder>

namespace Csv {

namespace {

constexpr char16_t Quote = u'"';
constexpr char16_t Comma = u',';
constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';

// A field is quoted when it holds a quote, comma, CR or LF, or starts or ends with a blank: "a,b"
// and " x" are quoted, while "ab" and the empty string are not.
bool needsQuotes(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c == Quote || c == Comma || c == Cr || c == Lf)
            return true;
    }
    // Spreadsheet programs may drop blanks at a field's ends; quoted, they keep them.
    return text.front().isSpace() || text.back().isSpace();
}

} // namespace

// The whole input is decoded first. Each record then starts on a line that is not empty, and the
// first malformed field clears the records and gives an error with its line.
ParseResult parse(const QByteArray& data) {
    ParseResult result;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        // Name the line of the first bad byte: the decoder does not say where it stopped.
        int line = 1;
        // Lines are taken at LF; the first line that does not survive the round trip is the one
        // with the bad byte.
        for (const QByteArray& lineBytes : data.split('\n')) {
            // Valid UTF-8 comes back from a decode and encode unchanged; a bad byte becomes U+FFFD.
            if (QString::fromUtf8(lineBytes).toUtf8() != lineBytes)
                break;
            ++line;
        }
        result.error = QStringLiteral("the file is not UTF-8 text");
        result.errorLine = line;
        return result;
    }

    const qsizetype n = text.size();
    // A leading U+FEFF, the mark that write puts first, is skipped and never becomes part of the
    // first field.
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    int line = 1;
    // fail clears the records, so a failed parse returns none.
    auto fail = [&](const QString& message, int at) {
        result.records.clear();
        result.error = message;
        result.errorLine = at;
        return result;
    };
    // Consumes one line end at i (CR LF, LF or CR); true when there was one.
    auto lineEnd = [&]() {
        if (i < n && text[i] == Cr) {
            ++i;
            if (i < n && text[i] == Lf)
                ++i;
            ++line;
            return true;
        }
        if (i < n && text[i] == Lf) {
            ++i;
            ++line;
            return true;
        }
        return false;
    };

    while (i < n) {
        if (lineEnd())
            continue; // an empty line holds no record
        Record record;
        // A record keeps the line it starts on, even when a quoted field carries it over more
        // lines.
        record.line = line;
        for (;;) {
            QString value;
            if (i < n && text[i] == Quote) {
                // line moves on inside a quoted field, so the line where the quote opened is kept
                // for the unclosed-field error.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        return fail(QStringLiteral("a quoted field is not closed"), opened);
                    const QChar c = text[i];
                    if (c == Quote) {
                        // A doubled quote is one quote of the value: "a""b" gives a"b.
                        if (i + 1 < n && text[i + 1] == Quote) {
                            value += QChar(Quote);
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == Cr || c == Lf) {
                        // Kept as written; counted for the line numbers of later records.
                        if (c == Lf || !(i + 1 < n && text[i + 1] == Lf))
                            ++line;
                    }
                    value += c;
                    ++i;
                }
                // After the closing quote only a comma, a line end or the end of the text may
                // follow, so "ab"c fails.
                if (i < n && text[i] != Comma && text[i] != Cr && text[i] != Lf)
                    return fail(QStringLiteral("text after the closing quote of a field"), line);
            } else {
                const qsizetype start = i;
                // An unquoted field runs to the next comma or line end with its blanks kept; any
                // quote in it fails, as in ab"c.
                while (i < n && text[i] != Comma && text[i] != Cr && text[i] != Lf) {
                    if (text[i] == Quote)
                        return fail(QStringLiteral("a quote inside a field that does not start with one"), line);
                    ++i;
                }
                value = text.mid(start, i - start);
            }
            // Each record gets at least one field, and a line "," gives two empty fields.
            record.fields.append(value);
            if (i < n && text[i] == Comma) {
                ++i;
                continue;
            }
            break;
        }
        // Consumes the record's line end; at the end of the text there is none and nothing moves.
        lineEnd();
        result.records.append(record);
    }
    return result;
}

// Returns text unchanged when needsQuotes says no quotes are needed; otherwise it wraps the text
// in quotes and doubles each quote, so 5"x becomes "5""x".
QString field(const QString& text) {
    if (!needsQuotes(text))
        return text;
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(Quote);
    for (const QChar c : text) {
        if (c == Quote)
            out += QChar(Quote);
        out += c;
    }
    out += QChar(Quote);
    return out;
}

QByteArray write(const QList<QStringList>& records) {
    // The output starts with U+FEFF, which parse skips, and ends every record with CR LF. A record
    // of a single empty field comes out as a bare line end, which parse reads as no record.
    QString out(QChar(0xFEFF));
    for (const QStringList& record : records) {
        for (qsizetype f = 0; f < record.size(); ++f) {
            if (f > 0)
                out += QChar(Comma);
            out += field(record[f]);
        }
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace Csv
