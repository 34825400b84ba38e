// SPDX-License-Identifier: MIT
// tessaro-cli map and report, run as a user runs them, on a configuration with every kind of clash.
#include "image/DataMap.h"
#include "image/ImageBuilder.h"
#include "language/TextCatalogue.h"
#include "paint/MapPicture.h"
#include "report/CommissioningReport.h"
#include "rules/ParsedConfiguration.h"
#include "support/TestFiles.h"
#include "update/UpdateHistory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString Plant3 = QStringLiteral(TESSARO_FIXTURES "/map/Plant3");

using Run = TestSupport::ProgramRun;

Run runCli(const QStringList& args) {
    return TestSupport::runProgram(QStringLiteral(TESSARO_CLI), args);
}

// The configuration's folder copied, so a test may write its bin/.
QString copyOf(const TestSupport::TempFolder& dir, const QString& from) {
    const QString to = dir.path(QStringLiteral("Plant3"));
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    return to;
}

TextCatalogue defaults() {
    TextCatalogue texts;
    texts.Build_Default_Texts();
    return texts;
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestCliMapReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mapTable() {
        const Run r = runCli({"map", Plant3});
        // The exit code stays 0 even though the fixture yields warnings and notes, so a script
        // cannot treat findings as a failure.
        QCOMPARE(r.exitCode, 0); // findings do not fail the command
        const QString out = r.outText();
        // The row for byte 45 must list all four entries on one line, in this order and ending in
        // a newline, so both the content and the column layout of the table are checked; the
        // failure message prints the whole output.
        QVERIFY2(out.contains(QStringLiteral("45           Uplink row 3, Downlink row 2, Variable row 6 \"Mode\", "
                                             "Variable row 7 \"Mode_Low\"\n")),
                 qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("warning: Uplink row 2 sends bytes 8 to 9, only part of variable row 3")));
        QVERIFY(out.contains(QStringLiteral("note: Downlink row 2 writes bytes 45 to 45 of variable row 7")));
        // The summary must be the very last line: 6 warnings plus 1 note make the 7 findings
        // counted in the JSON test below.
        QVERIFY(out.endsWith(QStringLiteral("6 warning(s), 1 note(s)\n")));
    }

    void mapJsonIsStableAndComplete() {
        const Run a = runCli({"map", "--json", Plant3});
        // The same command with --json before and after the folder must give identical bytes, so
        // option order must not matter.
        const Run b = runCli({"map", Plant3, "--json"});
        QCOMPARE(a.exitCode, 0);
        QCOMPARE(a.out, b.out);
        // The program's JSON must equal, byte for byte, what DataMap::toJson gives in-process with
        // the default texts, so any change to the JSON writer shows up here and in the program
        // alike.
        QCOMPARE(a.outText(),
                 QString::fromUtf8(DataMap::toJson(DataMap::read(ConfigFiles::inFolder(Plant3)), defaults())));
        const QJsonObject root = QJsonDocument::fromJson(a.out).object();
        // These counts are fixed by the Plant3 fixture; editing the fixture means updating them.
        QCOMPARE(root.value(QStringLiteral("runs")).toArray().size(), 5 + 4 + 12);
        QCOMPARE(root.value(QStringLiteral("findings")).toArray().size(), 7);
    }

    // The files carry the very picture the window paints: both come from one layout.
    void pictureFiles() {
        TestSupport::TempFolder dir;
        const QString svg = dir.path(QStringLiteral("map.svg"));
        const QString png = dir.path(QStringLiteral("map.png"));
        // Both picture files are written by one invocation and then checked against a layout
        // computed in-process from the same folder.
        QCOMPARE(runCli({"map", Plant3, "--svg", svg, "--png", png}).exitCode, 0);
        const MapPicture::Picture picture =
            MapPicture::layOut(DataMap::read(ConfigFiles::inFolder(Plant3)), defaults());
        QCOMPARE(TestSupport::readFile(svg), MapPicture::toSvg(picture));
        QImage image;
        QVERIFY(image.loadFromData(TestSupport::readFile(png), "PNG"));
        // Because the PNG has exactly the layout's size, each shape's rectangle can be used
        // directly as pixel coordinates in the image.
        QCOMPARE(image.size(), picture.size);
        // Byte 8 is cut by an uplink: the conflict colour at its cell's corner.
        for (const MapPicture::Shape& s : picture.shapes)
            if (s.kind == MapPicture::Shape::Kind::Cell && s.byte == 8)
                QCOMPARE(image.pixelColor(s.rect.topLeft()), MapPicture::roleColour(DataMap::Role::Conflict));

        // Every map cell is expected to carry a data-byte attribute, so counting such elements
        // must give one per byte of the data array.
        QXmlStreamReader reader(TestSupport::readFile(svg));
        int cells = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.attributes().hasAttribute(QStringLiteral("data-byte")))
                ++cells;
        }
        // atEnd() also turns true on a parse error, so the error is checked after the loop;
        // otherwise a broken SVG could pass with a short count.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(cells, DataMap::ArraySize);
    }

    void reportPdf() {
        // The lookup comes first, but Windows skips regardless; elsewhere the test skips only when
        // pdftotext is not on the PATH.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
#ifdef Q_OS_WIN
        QSKIP("the PDF's text is read back with poppler's pdftotext, a Linux program here");
#endif
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the PDF's text cannot be read back");
        TestSupport::TempFolder dir;
        // The report runs on a copy so the shared fixture folder is never written to.
        const QString folder = copyOf(dir, Plant3);
        const QString pdf = dir.path(QStringLiteral("report.pdf"));
        const Run r = runCli({"report", folder, "--output", pdf});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(TestSupport::readFile(pdf).startsWith("%PDF-"));
        QProcess p;
        p.start(pdftotext, {pdf, QStringLiteral("-")});
        // Waiting at most 60 seconds; if pdftotext hangs, the test fails here instead of blocking.
        QVERIFY(p.waitForFinished(60000));
        // Words may wrap: compare with blanks and line breaks squeezed.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        QVERIFY(text.contains(QStringLiteral("Configuration Plant3")));
        const TextCatalogue texts = defaults();
        // Each caption is looked up in the default catalogue and squeezed the same way as the PDF
        // text, so captions that wrap in the PDF still match.
        for (int caption : {2907, 2909, 2913, 2915, 2920, 407, 2904, 409,  483,  485,  487,  489,  415,
                            411,  413,  417,  419,  421,  491, 2933, 2747, 2752, 2757, 2769, 2558, 2560})
            QVERIFY2(text.contains(texts.Text(caption).simplified()), qPrintable(texts.Text(caption)));
        ImageBuilder builder;
        builder.Build_Images(ConfigFiles::inFolder(folder));
        // The hashes of both bank images, built in-process from the same copy, must appear in the
        // PDF in the lowercase hex that sha256() gives.
        for (const QByteArray& image : {builder.bank1(), builder.bank2()}) {
            const QString sum = sha256(image);
            // A long hash may be broken across two lines of its cell.
            QVERIFY2(QString(text).remove(u' ').contains(sum), qPrintable(sum));
        }
        QVERIFY(!text.contains(QStringLiteral("000102030405060708090A0B0C0D0E0F"))); // masked by default
    }

    void reportHtml() {
        TestSupport::TempFolder dir;
        const QString folder = copyOf(dir, Plant3);
        // The record is appended to the copy before either report runs, so both reports include it
        // in their history table.
        UpdateHistory::Record update;
        update.when = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        update.address = QStringLiteral("192.168.2.21");
        update.option = QStringLiteral("configuration");
        // 64 hex characters, the length of a SHA-256 hash written in hex.
        update.sha256Bank1 = QStringLiteral("ab").repeated(32);
        update.exitStatus = 0;
        UpdateHistory::append(folder, update);
        const QString html = dir.path(QStringLiteral("report.html"));
        QCOMPARE(runCli({"report", folder, "--output", html}).exitCode, 0);
        const QString withKeys = dir.path(QStringLiteral("keys.html"));
        // A second report of the same folder, this time with --show-keys, to compare against the
        // masked default.
        QCOMPARE(runCli({"report", folder, "--output", withKeys, "--show-keys"}).exitCode, 0);

        // XHTML: an XML reader reads it whole; the map is inside, no file beside it.
        QStringList cells;
        int images = 0;
        QXmlStreamReader reader(TestSupport::readFile(html));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == u"td")
                cells << reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (reader.isStartElement() && reader.name() == u"img") {
                ++images;
                QVERIFY(reader.attributes().value(QStringLiteral("src")).startsWith(u"data:image/png;base64,"));
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // Exactly one image is allowed, and it must be embedded as a data URI, so the report
        // stands alone with no file beside it.
        QCOMPARE(images, 1);
        QVERIFY(cells.contains(QStringLiteral("Plant3")));
        QVERIFY(cells.contains(QStringLiteral("(hidden)")));
        QVERIFY(!cells.contains(QStringLiteral("000102030405060708090A0B0C0D0E0F")));
        // The copy has no bin/ folder, because copyOf copies only files and nothing has been
        // built, so the report must say so.
        QVERIFY(cells.contains(QStringLiteral("no file in bin")));
        // The update history, one row per update.
        QVERIFY(cells.contains(QStringLiteral("2026-12-01 09:30:00")));
        QVERIFY(cells.contains(QStringLiteral("192.168.2.21")));
        QVERIFY(cells.contains(QStringLiteral("ab").repeated(32)));
        // The keys file is searched as raw bytes; only the default report is parsed, so this only
        // shows the string appears somewhere.
        QVERIFY(TestSupport::readFile(withKeys).contains("000102030405060708090A0B0C0D0E0F"));
    }

    // After a build the report says that bin/ holds what an update would load; a changed rule
    // makes it differ.
    void reportComparesBin() {
        TestSupport::TempFolder dir;
        const QString folder = copyOf(dir, Plant3);
        // The build writes bin/ in the copy, after which both images read from the folder must
        // match what is in bin/.
        QCOMPARE(runCli({"build", folder}).exitCode, 0);
        QList<CommissioningReport::Image> images = CommissioningReport::images(ParsedConfiguration::readFolder(folder));
        QCOMPARE(images.size(), 2);
        QCOMPARE(images[0].inBin, CommissioningReport::Image::InBin::Matches);
        QCOMPARE(images[1].inBin, CommissioningReport::Image::InBin::Matches);
        const QString rules = QDir(folder).filePath(QStringLiteral("LoRaWAN_SetAccess.xml"));
        // Only the rule's Time attribute changes; the first image must still match and only the
        // second must differ. If the text 600 is absent, nothing changes and the check on the
        // second image fails.
        QVERIFY(TestSupport::writeFile(rules, TestSupport::readFile(rules).replace("Time=\"600\"", "Time=\"900\"")));
        images = CommissioningReport::images(ParsedConfiguration::readFolder(folder));
        QCOMPARE(images[0].inBin, CommissioningReport::Image::InBin::Matches);
        QCOMPARE(images[1].inBin, CommissioningReport::Image::InBin::Differs);
    }

    // Usage errors (missing or unsupported output, two folders) expect exit code 2; a folder that
    // does not exist expects 1.
    void badArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("report without output") << QStringList{"report", Plant3} << 2;
        QTest::newRow("report to another format") << QStringList{"report", Plant3, "--output", "/tmp/x.docx"} << 2;
        QTest::newRow("report of no folder") << QStringList{"report", "/nonexistent/x", "--output", "/tmp/x.pdf"} << 1;
        QTest::newRow("map of no folder") << QStringList{"map", "/nonexistent/x"} << 1;
        QTest::newRow("map with two folders") << QStringList{"map", Plant3, Plant3} << 2;
    }

    void badArguments() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        // Each data row runs the program once, on its own, with its own arguments.
        QCOMPARE(runCli(args).exitCode, exitCode);
    }
};

QTEST_MAIN(TestCliMapReport)
#include "tst_climapreport.moc"
