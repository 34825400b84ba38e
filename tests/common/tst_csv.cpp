// SPDX-License-Identifier: MIT
#include "common/Csv.h"

#include <QRandomGenerator>
#include <QTest>

using Rows = QList<QStringList>;

class TestCsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Line ends may be CR LF, LF or a lone CR. Each record carries the line on which it starts,
    // counted from 1.
    void parses_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("plain, CR LF") << QByteArray("a,b\r\n1,2\r\n") << Rows{{"a", "b"}, {"1", "2"}}
                                      << QList<int>{1, 2};
        QTest::newRow("LF, no last line end")
            << QByteArray("a,b\n1,2") << Rows{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2};
        QTest::newRow("CR alone") << QByteArray("a\r1\r") << Rows{{"a"}, {"1"}} << QList<int>{1, 2};
        // A UTF-8 byte-order mark is removed from the start and does not become part of the first
        // field.
        QTest::newRow("byte-order mark dropped")
            << QByteArray("\xEF\xBB\xBFName\r\nx\r\n") << Rows{{"Name"}, {"x"}} << QList<int>{1, 2};
        QTest::newRow("empty fields") << QByteArray(",,\r\n") << Rows{{"", "", ""}} << QList<int>{1};
        QTest::newRow("quoted comma and doubled quote")
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\"\r\n") << Rows{{"a,b", "say \"hi\""}} << QList<int>{1};
        QTest::newRow("line ends inside quotes count for later lines")
            << QByteArray("\"one\r\ntwo\",\"x\ny\"\r\nnext\r\n") << Rows{{"one\r\ntwo", "x\ny"}, {"next"}}
            << QList<int>{1, 4};
        QTest::newRow("blank line skipped") << QByteArray("a\r\n\r\nb\r\n") << Rows{{"a"}, {"b"}} << QList<int>{1, 3};
        // A quoted empty field makes a record, unlike an empty line.
        QTest::newRow("quoted empty field is a record") << QByteArray("\"\"\r\n") << Rows{{""}} << QList<int>{1};
        QTest::newRow("blanks kept") << QByteArray(" a , b \r\n") << Rows{{" a ", " b "}} << QList<int>{1};
        QTest::newRow("UTF-8") << QByteArray("\xC3\xA8t\xC3\xA0,\xE2\x82\xAC\r\n")
                               << Rows{{QString::fromUtf8("\xC3\xA8t\xC3\xA0"), QString::fromUtf8("\xE2\x82\xAC")}}
                               << QList<int>{1};
        // Empty input parses without error and gives no records.
        QTest::newRow("empty text") << QByteArray() << Rows{} << QList<int>{};
    }
    void parses() {
        QFETCH(QByteArray, data);
        QFETCH(Rows, rows);
        QFETCH(QList<int>, lines);
        const Csv::ParseResult r = Csv::parse(data);
        QVERIFY2(r.ok(), qPrintable(r.error));
        Rows got;
        QList<int> gotLines;
        for (const Csv::Record& rec : r.records) {
            got.append(rec.fields);
            gotLines.append(rec.line);
        }
        QCOMPARE(got, rows);
        QCOMPARE(gotLines, lines);
    }

    void refuses_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("line");
        // On error the result has no records at all, and errorLine names the line of the fault.
        QTest::newRow("quote inside unquoted field") << QByteArray("a,b\r\nx,ab\"c\r\n") << 2;
        QTest::newRow("text after closing quote") << QByteArray("a\r\n\"x\"y\r\n") << 2;
        // An unclosed quote is reported on the line where the quoted field opened, not at the end
        // of the input.
        QTest::newRow("quote never closed") << QByteArray("a\r\nb\r\n\"open,\r\n\r\n") << 3;
        QTest::newRow("not UTF-8") << QByteArray("a\r\nb\r\n\xFF\xFE\r\n") << 3;
    }
    void refuses() {
        QFETCH(QByteArray, data);
        QFETCH(int, line);
        const Csv::ParseResult r = Csv::parse(data);
        QVERIFY(!r.ok());
        QVERIFY(r.records.isEmpty());
        QCOMPARE(r.errorLine, line);
    }

    void writes() {
        // Fields holding a comma, a quote, a line feed or a leading blank are quoted, with inner
        // quotes doubled. Empty and plain fields are written bare.
        const QByteArray bytes = Csv::write({{"a", "b,c", "q\"q"}, {"", " lead", "two\nlines"}});
        // The output starts with a UTF-8 byte-order mark, and every record ends in CR LF, the last
        // one included.
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF"
                                   "a,\"b,c\",\"q\"\"q\"\r\n"
                                   ",\" lead\",\"two\nlines\"\r\n"));
    }

    // Random tables of awkward texts come back whole; random bytes never crash the reader and a
    // refusal always names a line of the text.
    void fuzz() {
        // A fixed seed makes every run draw the same tables, so a failure can be repeated.
        QRandomGenerator rng(20261213);
        const QList<QString> alphabet = {"a", "Z",  "0",      ",",      "\"",         "\r", "\n",
                                         " ", "\t", "\u00e8", "\u20ac", "\U0001F600", "=",  ";"};
        for (int round = 0; round < 400; ++round) {
            Rows rows;
            const int columns = 1 + int(rng.bounded(6));
            const int count = 1 + int(rng.bounded(8));
            for (int r = 0; r < count; ++r) {
                QStringList fields;
                for (int c = 0; c < columns; ++c) {
                    QString f;
                    const int length = int(rng.bounded(7));
                    for (int i = 0; i < length; ++i)
                        f += alphabet[int(rng.bounded(int(alphabet.size())))];
                    fields.append(f);
                }
                // A record of one empty field is written as an empty line, which the reader skips.
                if (columns == 1 && fields.first().isEmpty())
                    fields.first() = QStringLiteral("x");
                rows.append(fields);
            }
            // Writing and then parsing must give back exactly the random rows.
            const Csv::ParseResult back = Csv::parse(Csv::write(rows));
            QVERIFY2(back.ok(), qPrintable(back.error));
            Rows got;
            for (const Csv::Record& rec : back.records)
                got.append(rec.fields);
            QCOMPARE(got, rows);
        }
        // Bytes such as 0xFF are not valid UTF-8, so some inputs must be refused.
        const QByteArray bytesAlphabet("ab,\"\r\n \xC3\xA8\xFF");
        for (int round = 0; round < 3000; ++round) {
            QByteArray data;
            const int length = int(rng.bounded(40));
            for (int i = 0; i < length; ++i)
                data += bytesAlphabet[int(rng.bounded(int(bytesAlphabet.size())))];
            const Csv::ParseResult r = Csv::parse(data);
            if (!r.ok()) {
                QVERIFY(r.errorLine >= 1);
                // This bound holds for any mix of line-end styles, since every CR and every LF is
                // counted as a possible line end.
                QVERIFY(r.errorLine <= data.count('\n') + data.count('\r') + 1);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
