// SPDX-License-Identifier: MIT
// Opening the LoRaWAN rules editor (show and load) on 256 uplink and 256 downlink rules, and its OK with
// the save, against the floor of a plain QTableView over a QStandardItemModel holding the same texts in
// a dialog of the same size, which reads and writes the same file with QXmlStreamReader/Writer.
// Both run in one process, interleaved; the medians and their ratio are printed.
//
//   bench_lorawan_editor [runs]                       the benchmark (default 30 runs each)
//   bench_lorawan_editor --show fixed|variable [down] the editor with a few rules, left open (screenshots)
#include "PaintWatch.h"
#include "app/AppState.h"
#include "rules/LoRaWANSetAccess.h"
#include "rules/RuleGrid.h"
#include "rules/TFLoRa_Set_Access.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <vector>

using namespace LoRaWAN;

namespace {

// Middle value of a sorted copy, or the mean of the two middle values for an even count; 30 runs
// average the 15th and 16th values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Rules of every kind: some disabled, the three triggers in turn, a timer where On Timer is set.
RuleLists makeRules(int count) {
    // In uplink rule i, i % 7 == 6 disables the rule, and the three triggers take turns by i % 3.
    // The length is 4 to 8 bytes, and a time of 60 * (1 + i % 10) is set only with the timer. For
    // example i = 2 gives an enabled rule at byte 12, 6 bytes long, with the timer, time 180 and
    // FPort 3.
    RuleLists rules;
    const auto yn = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
    for (int i = 0; i < count; ++i) {
        const bool timer = i % 3 == 2;
        rules.uplink.append({yn(i % 7 != 6), QString::number(i * 6), QString::number(4 + i % 5), yn(i % 3 == 0),
                             yn(i % 3 == 1), yn(timer), timer ? QString::number(60 * (1 + i % 10)) : QString(),
                             QString::number(1 + i % 223), QStringLiteral("Tank %1 level and temperature").arg(i)});
        // A downlink rule is disabled when i % 5 == 4 and covers 2 bytes from 1024 + 2i. Its FPort
        // is shifted by ten, so i = 0 has FPort 11.
        rules.downlink.append({yn(i % 5 != 4), QString::number(1024 + i * 2), QStringLiteral("2"),
                               QString::number(1 + (i + 10) % 223), QStringLiteral("Set point of valve %1").arg(i)});
    }
    return rules;
}

// True only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A configuration folder under a temporary program folder, with both files.
void prepare(AppState& state, const QString& programFolder, bool fixed, int rules) {
    // The catalogue of default texts is built here, before any dialog reads the state.
    state.setProgramFolder(programFolder);
    QDir().mkpath(state.ProjectsFolder + QStringLiteral("/Bench"));
    state.ActiveConfigName = QStringLiteral("Bench");
    state.ActiveConfigPath = state.ProjectsFolder + QStringLiteral("/Bench");
    state.catalogue.Build_Default_Texts();
    // ParGen holds only the payload size and the FPort mode, and fixed chooses between Fixed and
    // Variable.
    writeFile(state.ParGenFile(), QByteArray("<Par_Gen><LoRa_Payload_Size>242</LoRa_Payload_Size><LoRa_FPort>") +
                                      (fixed ? "Fixed" : "Variable") + "</LoRa_FPort></Par_Gen>");
    saveRules(state.LoRaWANSetAccessFile(), makeRules(rules));
}

// The floor: what any table editor of these files has to do.
class PlainEditor : public QDialog {
public:
    // Both models are members, not children of the view. Only the uplink model is ever shown; the
    // downlink model is loaded and saved but never displayed.
    explicit PlainEditor(const QString& path)
        : m_path(path) {
        resize(900, 560);
        auto* layout = new QVBoxLayout(this);
        m_view = new QTableView(this);
        layout->addWidget(m_view);
        m_view->setModel(&m_uplink);
    }
    QWidget* viewport() const { return m_view->viewport(); }

    void load() {
        // clear() drops the column counts too, so they are set again after it.
        for (QStandardItemModel* m : {&m_uplink, &m_downlink})
            m->clear();
        m_uplink.setColumnCount(UplinkColumns);
        m_downlink.setColumnCount(DownlinkColumns);
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader r(&f);
        QStandardItemModel* list = nullptr;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            // An uplink or downlink element switches the target model. Rows before either one, and
            // the root itself, are skipped because list is still null.
            if (r.name() == QLatin1String("LoRaWAN_Uplink"))
                list = &m_uplink;
            else if (r.name() == QLatin1String("LoRaWAN_Downlink"))
                list = &m_downlink;
            else if (list) {
                // Column 0 holds the 0-based row number, and the attribute values follow in file
                // order. An uplink row with nine attributes fills columns 1 to 9.
                QList<QStandardItem*> row{new QStandardItem(QString::number(list->rowCount()))};
                for (const QXmlStreamAttribute& a : r.attributes())
                    row.append(new QStandardItem(a.value().toString()));
                list->appendRow(row);
            }
        }
    }

    void save() {
        QByteArray out;
        QXmlStreamWriter w(&out);
        w.writeStartElement(QStringLiteral("LoRaWAN_Set_Access"));
        // Columns from 1 on become attributes, named in order from attrs, and the row number in
        // column 0 is not written. Attribute names therefore match the values only while the
        // file's attribute order matches these lists. A missing item gives an empty value.
        const auto list = [&](const QString& name, const QStandardItemModel& m, const QStringList& attrs) {
            w.writeStartElement(name);
            for (int r = 0; r < m.rowCount(); ++r) {
                w.writeStartElement(QStringLiteral("row"));
                for (int c = 1; c < m.columnCount(); ++c)
                    w.writeAttribute(attrs[c - 1], m.item(r, c) ? m.item(r, c)->text() : QString());
                w.writeEndElement();
            }
            w.writeEndElement();
        };
        const auto names = [](const char* joined) { return QString::fromLatin1(joined).split(QLatin1Char(' ')); };
        list(QStringLiteral("LoRaWAN_Uplink"), m_uplink,
             names("Enable StartByte NumByte OnChange OnCMD OnTimer Time FPort Mnemonic"));
        list(QStringLiteral("LoRaWAN_Downlink"), m_downlink, names("Enable StartByte NumByte FPort Mnemonic"));
        w.writeEndElement();
        w.writeComment(QStringLiteral("SW_VERSION = 1.001"));
        // QSaveFile replaces the file only on commit. A failed open or a short write leaves the
        // old file in place. accept() closes the dialog in every case, as the editor's OK does.
        QSaveFile f(m_path);
        if (f.open(QIODevice::WriteOnly) && f.write(out) == out.size())
            f.commit();
        accept();
    }

private:
    QString m_path;
    QTableView* m_view;
    QStandardItemModel m_uplink;
    QStandardItemModel m_downlink;
};

// Screenshot mode uses 14 rules. Any mode other than "variable", an empty one included, means
// fixed.
int show(const QString& mode, bool downlink) {
    QTemporaryDir folder;
    AppState state;
    const bool fixed = mode != QLatin1String("variable");
    prepare(state, folder.path(), fixed, 14);
    TFLoRa_Set_Access dlg(state);
    if (!dlg.FormShow())
        return 1;
    if (downlink)
        dlg.findChild<QTabWidget*>(QStringLiteral("PC_LoRa"))->setCurrentIndex(1);
    // A current cell at row 3, column 2 makes the selection visible in the shot.
    dlg.activeGrid()->setCurrentCell(3, 2);
    dlg.show();
    // exec runs until the window is closed, and the temporary folder lives until this returns.
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // --show is checked before the run count is read, so its words are never parsed as a number.
    if (args.value(0) == QLatin1String("--show"))
        return show(args.value(1), args.value(2) == QLatin1String("down"));

    // The default is 30 runs. A non-numeric or non-positive value gives 1.
    const int runs = qMax(1, args.value(0, QStringLiteral("30")).toInt());
    QTemporaryDir folder;
    AppState state;
    prepare(state, folder.path(), true, FixedModeRules);
    const QString floorPath = folder.filePath(QStringLiteral("floor.xml"));
    // The floor works on its own copy, so neither side's save changes the file the other reads.
    // Both start from the same bytes.
    QFile::copy(state.LoRaWANSetAccessFile(), floorPath);

    // The first open also builds the dialog (dialogs are built on first use).
    QElapsedTimer built;
    // Construction is timed apart from the runs and is added only to the first open.
    built.start();
    TFLoRa_Set_Access editor(state);
    const double buildEditor = built.nsecsElapsed() / 1e6;
    built.start();
    PlainEditor plain(floorPath);
    const double buildPlain = built.nsecsElapsed() / 1e6;
    double firstEditor = 0;
    double firstPlain = 0;
    // The editor's paint is watched on the uplink grid's viewport, where its rules are drawn.
    PaintWatch editorPaint(editor.ACG_LoRa_Uplink->viewport());
    PaintWatch plainPaint(plain.viewport());

    std::vector<double> openEditor, okEditor, openPlain, okPlain;
    QElapsedTimer clock;
    // Run 0 is kept only as the first open and is left out of the medians.
    for (int i = 0; i <= runs; ++i) { // run 0 warms up
        clock.start();
        editor.FormShow();
        editor.show();
        editorPaint.wait();
        const double o1 = clock.nsecsElapsed() / 1e6;
        clock.start();
        // The OK timing includes the save.
        editor.Btn_OKClick();
        const double s1 = clock.nsecsElapsed() / 1e6;
        // If the editor is still visible, OK did not close it, and the next FormShow would not
        // measure an open, so the benchmark stops.
        if (editor.isVisible()) {
            QTextStream(stderr) << "the editor did not close on OK\n";
            return 1;
        }

        clock.start();
        plain.load();
        plain.show();
        plainPaint.wait();
        const double o2 = clock.nsecsElapsed() / 1e6;
        clock.start();
        // The floor's save rewrites floor.xml, which the next load reads, so from run 1 on the
        // floor reads its own output.
        plain.save();
        const double s2 = clock.nsecsElapsed() / 1e6;
        // The first run adds the construction times. continue keeps it out of the medians.
        if (i == 0) {
            firstEditor = buildEditor + o1;
            firstPlain = buildPlain + o2;
            continue;
        }
        openEditor.push_back(o1);
        okEditor.push_back(s1);
        openPlain.push_back(o2);
        okPlain.push_back(s2);
    }

    QTextStream out(stdout);
    // Prints both medians and the ratio of the two medians.
    const auto line = [&](const char* what, const std::vector<double>& a, const std::vector<double>& b) {
        out << what << ": editor " << QString::number(median(a), 'f', 2) << " ms, plain view "
            << QString::number(median(b), 'f', 2) << " ms, ratio " << QString::number(median(a) / median(b), 'f', 2)
            << "\n";
    };
    out << runs << " runs each, 256 uplink + 256 downlink rules, medians\n";
    out << "first open (build, show and load): editor " << QString::number(firstEditor, 'f', 2) << " ms, plain view "
        << QString::number(firstPlain, 'f', 2) << " ms, ratio " << QString::number(firstEditor / firstPlain, 'f', 2)
        << " (one run)\n";
    line("open (show and load)", openEditor, openPlain);
    line("OK and save        ", okEditor, okPlain);
    std::vector<double> allEditor, allPlain;
    // The totals are summed run by run and the median is taken of the sums, which need not equal
    // the sum of the two medians. For example opens of 1, 5, 3 and OKs of 4, 0, 2 give medians 3
    // and 2, but sums of 5, 5, 5 with median 5.
    for (size_t i = 0; i < openEditor.size(); ++i) {
        allEditor.push_back(openEditor[i] + okEditor[i]);
        allPlain.push_back(openPlain[i] + okPlain[i]);
    }
    line("open + OK          ", allEditor, allPlain);
    return 0;
}
