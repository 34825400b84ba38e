// SPDX-License-Identifier: MIT
// The data map and the commissioning report on a full configuration: 256 uplink and 256 downlink rules,
// 250 variables.
//
// 1. Opening the Data Map window (read the files, lay out, first paint) against the floor of a plain
//    QTableView over a QStandardItemModel holding the same 762 rows, read from the same two files with
//    QXmlStreamReader, in a dialog of the same size. Interleaved in one process.
// 2. `tessaro-cli report` (PDF and HTML) against `tessaro-cli build`, each a process of its own.
//
//   bench_datamap [runs]      (default 20 runs each)
#include "PaintWatch.h"
#include "app/AppState.h"
#include "mapview/TFDataMap.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace {

// Sorts a copy and takes the middle value, or the mean of the two middle values when the count is
// even. For example {3, 1, 2} gives 2, and {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2
// = 2.5. Each caller passes at least one value, because runs is at least 1.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed open or a short write stops the whole benchmark through qFatal, so no timing is
    // ever taken against a partial configuration.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Rules and variables spread over the array, with overlaps and cuts enough to give findings.
void writeConfiguration(const QString& folder) {
    // Uplink rule i starts at (i * 6) % 1530 and is 2 to 6 bytes long. Rule 255 wraps to 255 * 6 %
    // 1530 = 0, so it lies over rule 0.
    QByteArray rules = "<LoRaWAN_Set_Access><LoRaWAN_Uplink>";
    for (int i = 0; i < 256; ++i)
        rules += QStringLiteral("<row Enable=\"Y\" StartByte=\"%1\" NumByte=\"%2\" OnChange=\"Y\" OnCMD=\"N\" "
                                "OnTimer=\"Y\" Time=\"600\" FPort=\"2\" Mnemonic=\"uplink %3\"/>")
                     .arg((i * 6) % 1530)
                     .arg(2 + i % 5)
                     .arg(i)
                     .toUtf8();
    rules += "</LoRaWAN_Uplink><LoRaWAN_Downlink>";
    // Downlink rule i starts three bytes after uplink rule i and is 1 to 4 bytes long. For i = 2
    // the uplink covers bytes 12 to 15, and the downlink starts at byte 15 with 3 bytes, so the
    // two share byte 15.
    for (int i = 0; i < 256; ++i)
        rules += QStringLiteral("<row Enable=\"Y\" StartByte=\"%1\" NumByte=\"%2\" FPort=\"2\" Mnemonic=\"down %3\"/>")
                     .arg((i * 6 + 3) % 1530)
                     .arg(1 + i % 4)
                     .arg(i)
                     .toUtf8();
    // Both rule lists sit under one root element, and the file ends with the same trailing comment
    // as the other two files.
    rules += "</LoRaWAN_Downlink></LoRaWAN_Set_Access><!--SW_VERSION = 1.001-->";
    write(folder + QStringLiteral("/LoRaWAN_SetAccess.xml"), rules);

    QByteArray vars = "<OPC_UA_Server><OPC_UA_Server_Variables>";
    // Variables are 8 bytes apart and 4 bytes long, at positions 0 to 1992. Even i gives a
    // read-only variable and odd i a read/write one.
    for (int i = 0; i < 250; ++i)
        vars += QStringLiteral("<row Enable=\"Y\" Type=\"Float\" Position=\"%1\" Length=\"4\" Name=\"Value_%2\" "
                               "ReadWrite=\"%3\" Mnemonic=\"\"/>")
                    .arg(i * 8)
                    .arg(i)
                    .arg(i % 2 ? QStringLiteral("Read/Write") : QStringLiteral("Read Only"))
                    .toUtf8();
    vars += "</OPC_UA_Server_Variables></OPC_UA_Server><!--SW_VERSION = 1.001-->";
    write(folder + QStringLiteral("/OPC_UA_Server.xml"), vars);
    // ParGen.xml carries only the band, the payload size and the server port.
    write(folder + QStringLiteral("/ParGen.xml"),
          "<Par_Gen><LoRa_RF_Band>EU868</LoRa_RF_Band><LoRa_Payload_Size>222</LoRa_Payload_Size>"
          "<OPC_UA_Server_Port>4840</OPC_UA_Server_Port></Par_Gen><!--SW_VERSION = 1.001-->");
}

// The floor: the same rows in a plain table.
class PlainView : public QDialog {
public:
    // The model is a member rather than a child of the view, so it lives as long as the dialog and
    // every load refills the same model.
    explicit PlainView(const QString& folder)
        : m_folder(folder) {
        resize(1180, 720);
        auto* layout = new QVBoxLayout(this);
        m_view = new QTableView(this);
        layout->addWidget(m_view);
        m_view->setModel(&m_model);
    }
    // The table paints on its viewport, not on the dialog, so this is the widget PaintWatch has to
    // watch.
    QWidget* viewport() const { return m_view->viewport(); }
    void load() {
        // clear() also drops the column count, so the count is set again. Without the clear, each
        // run would append another 762 rows to the last ones.
        m_model.clear();
        m_model.setColumnCount(5);
        for (const char* name : {"LoRaWAN_SetAccess.xml", "OPC_UA_Server.xml"}) {
            QFile f(m_folder + u'/' + QLatin1String(name));
            // A file that cannot be opened is skipped without notice, and the table then has fewer
            // rows.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader r(&f);
            QString list;
            int row = 0;
            while (!r.atEnd()) {
                if (r.readNext() != QXmlStreamReader::StartElement)
                    continue;
                // Any element other than row names the list that follows, for example
                // LoRaWAN_Uplink, and restarts the 1-based row number. The root LoRaWAN_Set_Access
                // is also taken as a name, but it is replaced before any row arrives.
                if (r.name() != QLatin1String("row")) {
                    list = r.name().toString();
                    row = 0;
                    continue;
                }
                const QXmlStreamAttributes a = r.attributes();
                // Only rule rows carry StartByte. Variable rows give Position and Length instead,
                // so the third and fourth columns come from whichever pair the row has. Rules have
                // no Name attribute, so their fifth column is empty.
                const bool rule = a.hasAttribute(QStringLiteral("StartByte"));
                m_model.appendRow(
                    {new QStandardItem(list), new QStandardItem(QString::number(++row)),
                     new QStandardItem(
                         a.value(rule ? QStringLiteral("StartByte") : QStringLiteral("Position")).toString()),
                     new QStandardItem(a.value(rule ? QStringLiteral("NumByte") : QStringLiteral("Length")).toString()),
                     new QStandardItem(a.value(QStringLiteral("Name")).toString())});
            }
        }
    }

private:
    QString m_folder;
    QTableView* m_view;
    QStandardItemModel m_model;
};

// The time covers starting the process as well as its run. A two-minute timeout or a nonzero exit
// code ends the benchmark and prints the command's standard error.
double runProcess(const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral(TESSARO_CLI), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("tessaro-cli %s failed: %s", qPrintable(args.join(u' ')), p.readAllStandardError().constData());
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    // When no platform is set, the offscreen one is used so the benchmark runs without a display.
    // A value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric or non-positive argument gives 1 run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTextStream out(stdout);

    QTemporaryDir dir;
    AppState state;
    state.setProgramFolder(dir.path());
    // The configuration lives under the program folder set to the temporary directory, so it is
    // removed when dir goes out of scope.
    const QString folder = state.ProjectsFolder + QStringLiteral("/Bench");
    QDir().mkpath(folder);
    state.ActiveConfigName = QStringLiteral("Bench");
    state.ActiveConfigPath = folder;
    state.catalogue.Build_Default_Texts();
    writeConfiguration(folder);

    // Both windows are built once, before the loop. Construction is never timed, only each
    // reopening.
    TFDataMap map(state);
    PlainView plain(folder);
    PaintWatch mapPaint(map.findChild<QWidget*>(QStringLiteral("MapCanvas")));
    PaintWatch plainPaint(plain.viewport());
    std::vector<double> tMap, tPlain;
    // The loop makes runs + 1 passes. Each pass times the map and then the plain view back to
    // back, so changes in machine load fall on both alike.
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer t;
        t.start();
        // FormShow is inside the timing, so reading the files counts here just as plain.load()
        // counts for the floor.
        map.FormShow();
        map.show();
        mapPaint.wait();
        const double m = double(t.nsecsElapsed()) / 1e6;
        // Each window is hidden before the next show, so the following show leads to a fresh first
        // paint for PaintWatch to see.
        map.hide();
        t.restart();
        plain.load();
        plain.show();
        plainPaint.wait();
        const double p = double(t.nsecsElapsed()) / 1e6;
        plain.hide();
        if (i > 0) { // the first of each is a warm-up
            tMap.push_back(m);
            tPlain.push_back(p);
        }
    }
    // Prints the number of findings the map holds after the last open, which shows whether the
    // overlaps produced any.
    out << QStringLiteral("findings on the map              %1\n").arg(map.map().findings.size());
    out << QStringLiteral("Data Map window open      median %1 ms\n").arg(median(tMap), 0, 'f', 2);
    out << QStringLiteral("plain QTableView open     median %1 ms\n").arg(median(tPlain), 0, 'f', 2);
    out << QStringLiteral("ratio                            %1 (goal: under 2)\n")
               .arg(median(tMap) / median(tPlain), 0, 'f', 2);
    out.flush();

    std::vector<double> tPdf, tHtml, tBuild;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const QString html = dir.filePath(QStringLiteral("report.html"));
    const QString bin = dir.filePath(QStringLiteral("images"));
    // Uses the same warm-up scheme: pass 0 is dropped. Each pass runs the three processes in a
    // fixed order, and the two report runs differ only in their output path.
    for (int i = 0; i <= runs; ++i) {
        const double a = runProcess({QStringLiteral("report"), folder, QStringLiteral("--output"), pdf});
        const double b = runProcess({QStringLiteral("report"), folder, QStringLiteral("--output"), html});
        const double c = runProcess({QStringLiteral("build"), QStringLiteral("--out"), bin, folder});
        if (i > 0) {
            tPdf.push_back(a);
            tHtml.push_back(b);
            tBuild.push_back(c);
        }
    }
    out << QStringLiteral("tessaro-cli report (PDF)  median %1 ms\n").arg(median(tPdf), 0, 'f', 2);
    out << QStringLiteral("tessaro-cli report (HTML) median %1 ms\n").arg(median(tHtml), 0, 'f', 2);
    out << QStringLiteral("tessaro-cli build         median %1 ms\n").arg(median(tBuild), 0, 'f', 2);
    // Both report medians are divided by the median of build.
    out << QStringLiteral("ratios PDF/build %1, HTML/build %2\n")
               .arg(median(tPdf) / median(tBuild), 0, 'f', 2)
               .arg(median(tHtml) / median(tBuild), 0, 'f', 2);
    return 0;
}
