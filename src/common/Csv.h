// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated values as spreadsheet programs read and write them (RFC 4180): records end with
// CR LF (LF alone and CR alone are read too), a field holding a comma, a quote, a line end or
// leading/trailing blanks is quoted, and a quote inside a quoted field is doubled. Files are UTF-8; the
// writer puts a byte-order mark first so that spreadsheet programs take them as UTF-8, the reader
// drops one.
namespace Csv {

struct Record {
    int line = 0; // the line of the file where the record starts, counted from 1
    QStringList fields;
};

struct ParseResult {
    QList<Record> records;
    QString error; // empty when the whole text was read
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};

// Reads every record. Refuses, naming the line: bytes that are not UTF-8, a quote inside an unquoted
// field, anything but a comma or a line end after a closing quote, and a quoted field still open at the
// end. An empty text has no records; a last line end is not an empty record.
ParseResult parse(const QByteArray& data);

// One field as written: quoted only where needed.
QString field(const QString& text);
// The file's bytes: byte-order mark, then one CR LF-terminated line per record.
QByteArray write(const QList<QStringList>& records);

} // namespace Csv
