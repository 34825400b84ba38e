// SPDX-License-Identifier: MIT
// Opening the OPC UA variables editor (show and load) on 250 variables, and its OK with the save,
// against the floor of a plain QTableView over a QStandardItemModel holding the same texts in a dialog
// of the same size, which reads and writes the same file with QXmlStreamReader/Writer.
// Both run in one process, interleaved; the medians and their ratio are printed.
//
//   bench_opcua_editor [runs]          the benchmark (default 30 runs each)
//   bench_opcua_editor --show [list]   the editor with a few variables, left open (screenshots); with
//                                      "list", the Type list of a row is open
#include "PaintWatch.h"
#include "app/AppState.h"
#include "rules/OpcUaTable.h"
#include "rules/OpcUaVariables.h"
#include "rules/RuleGrid.h"
#include "rules/TFOPC_UA_Server_Access.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <vector>

namespace {

// Sorts a copy and returns the middle value, or the mean of the two middle values for an even
// count; for example {3, 1, 2, 5} sorts to {1, 2, 3, 5} and gives (2 + 3) / 2 = 2.5. The vector
// must hold at least one value.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Variables of every type, some disabled, both access rights, names and descriptions.
QList<OpcUaVariable> makeVariables(int count) {
    // The type cycles through the whole list by i % types.size(), so every type occurs whenever
    // count is at least the list's length.
    const QStringList types = OpcUaVariables::VarType();
    const QStringList access = OpcUaVariables::RWType();
    QList<OpcUaVariable> vars;
    int position = 0;
    for (int i = 0; i < count; ++i) {
        const QString type = types[i % types.size()];
        // Positions are laid back to back by type length: if the first two types had lengths 1 and
        // 2, the variables would get positions 0, 1 and 3. The stored Position wraps at 2000.
        const int length = OpcUaVariables::typeNamed(type)->length;
        // Every ninth variable (i = 8, 17, 26, …) is disabled, four consecutive variables share a
        // Tank number, and the access right alternates between the first two entries of RWType().
        vars.append({i % 9 != 8, type, QString::number(position % 2000), QString::number(length),
                     QStringLiteral("Tank%1.%2").arg(i / 4).arg(type), access[i % 2],
                     QStringLiteral("Value %1 of line %2").arg(i).arg(i % 7)});
        position += length;
    }
    return vars;
}

// The project folder must exist and ActiveConfigPath must be set before the save, because
// OPCUAServerFile() is worked out from ActiveConfigPath and is empty while no configuration is
// active.
void prepare(AppState& state, const QString& programFolder, int variables) {
    state.setProgramFolder(programFolder);
    QDir().mkpath(state.ProjectsFolder + QStringLiteral("/Bench"));
    state.ActiveConfigName = QStringLiteral("Bench");
    state.ActiveConfigPath = state.ProjectsFolder + QStringLiteral("/Bench");
    state.catalogue.Build_Default_Texts();
    OpcUaVariables::save(state.OPCUAServerFile(), makeVariables(variables));
}

// The floor: what any table editor of this file has to do.
class PlainEditor : public QDialog {
public:
    // The 1200 x 337 size matches the editor's dialog, so both paint the same area. The model is a
    // member, and the view only points at it.
    explicit PlainEditor(const QString& path)
        : m_path(path) {
        resize(1200, 337);
        auto* layout = new QVBoxLayout(this);
        m_view = new QTableView(this);
        layout->addWidget(m_view);
        m_view->setModel(&m_model);
    }
    // Exposed so a PaintWatch can observe the view's painting, as it does for the editor's grid.
    QWidget* viewport() const { return m_view->viewport(); }

    // Rebuilds the model on each call. clear() also drops the column count, so 8 is set again: the
    // numbering column plus one column per attribute. If the file cannot be opened, the model
    // stays empty.
    void load() {
        m_model.clear();
        m_model.setColumnCount(8);
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader r(&f);
        bool inList = false;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == QLatin1String("OPC_UA_Server_Variables")) {
                inList = true;
            } else if (inList) {
                // Each start element after OPC_UA_Server_Variables becomes one row: column 0 holds
                // a running number (rowCount() + 1, so the first row shows "1"), followed by the
                // attribute values in document order.
                QList<QStandardItem*> row{new QStandardItem(QString::number(m_model.rowCount() + 1))};
                for (const QXmlStreamAttribute& a : r.attributes())
                    row.append(new QStandardItem(a.value().toString()));
                m_model.appendRow(row);
            }
        }
    }

    // Writes columns 1 to 7 under the attribute names in names[c - 1]; a missing cell is written
    // as an empty string. The whole document is built in memory before the file is touched.
    void save() {
        static const QStringList names =
            QStringLiteral("Enable Type Position Length Name ReadWrite Mnemonic").split(QLatin1Char(' '));
        QByteArray out;
        QXmlStreamWriter w(&out);
        w.writeStartElement(QStringLiteral("OPC_UA_Server"));
        w.writeStartElement(QStringLiteral("OPC_UA_Server_Variables"));
        for (int r = 0; r < m_model.rowCount(); ++r) {
            w.writeStartElement(QStringLiteral("row"));
            for (int c = 1; c < m_model.columnCount(); ++c)
                w.writeAttribute(names[c - 1], m_model.item(r, c) ? m_model.item(r, c)->text() : QString());
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeComment(QStringLiteral("SW_VERSION = 1.001"));
        QSaveFile f(m_path);
        // QSaveFile replaces the file only on commit, so a failed open or short write leaves the
        // previous contents in place.
        if (f.open(QIODevice::WriteOnly) && f.write(out) == out.size())
            f.commit();
        // The dialog closes whether or not the save succeeded, as the editor closes on OK.
        accept();
    }

private:
    QString m_path;
    QTableView* m_view;
    QStandardItemModel m_model;
};

// Sets up an empty configuration, then overwrites its variables file with the nine rows below. The
// QTemporaryDir lives until exec() returns, so the files exist while the window is open.
int show(bool openList) {
    QTemporaryDir folder;
    AppState state;
    prepare(state, folder.path(), 0);
    // Enable, Type, Position, Length, Name, R/W, Mnemonic.
    const char* const rows[][7] = {
        {"Y", "Boolean", "0", "1", "Pump.Running", "Read/Write", "Main pump on/off"},
        {"Y", "Int16", "2", "2", "Tank1.Level", "Read Only", "Level in cm"},
        {"Y", "Float", "4", "4", "Boiler.Temperature", "Read Only", "Flow temperature in \u00b0C"},
        {"Y", "Int16", "8", "7", "Tank2.Level", "Read Only", "Stored Length kept, locked by its type"},
        {"N", "String", "16", "24", "Site.Name", "Read/Write", "Disabled: not checked, not in the image"},
        {"Y", "UInt32", "40", "4", "Meter.Counter", "Read Only", "Pulses since reset"},
        {"Y", "Double", "48", "8", "Meter.Energy", "Read Only", "kWh"},
        {"Y", "ByteString", "56", "32", "Device.Serial", "Read Only", ""},
        {"Y", "Signed Byte", "88", "1", "Valve.Trim", "Read/Write", "-100..100"},
    };
    QList<OpcUaVariable> vars;
    for (const auto& r : rows) {
        const auto text = [&r](int i) { return QString::fromUtf8(r[i]); };
        // The seven texts fill OpcUaVariable in its field order; only "Y" in the first column
        // enables a variable.
        vars.append({text(0) == u"Y", text(1), text(2), text(3), text(4), text(5), text(6)});
    }
    OpcUaVariables::save(state.OPCUAServerFile(), vars);
    TFOPC_UA_Server_Access dlg(state);
    if (!dlg.FormShow())
        return 1;
    // Selecting the Type column of a row lets the timer below open that cell's editor with
    // edit(currentIndex()).
    dlg.grid()->setCurrentCell(10, OpcUaTable::ColType);
    dlg.show();
    if (openList) {
        // The 300 ms delay runs after exec() has started and the dialog is on screen. The popup is
        // opened only when the focused widget after edit() is a QComboBox, with "Float" selected
        // in it.
        QTimer::singleShot(300, &dlg, [&dlg] {
            RuleGrid* grid = dlg.grid();
            grid->setFocus();
            grid->edit(grid->currentIndex());
            if (auto* list = qobject_cast<QComboBox*>(dlg.focusWidget())) {
                list->setCurrentIndex(list->findText(QStringLiteral("Float")));
                list->showPopup();
            }
        });
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // mid(1) drops the program name, so args.value(0) is the first user argument.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--show"))
        return show(args.value(1) == QLatin1String("list"));

    // A non-numeric argument converts to 0, and qMax raises it to 1 run.
    const int runs = qMax(1, args.value(0, QStringLiteral("30")).toInt());
    QTemporaryDir folder;
    AppState state;
    prepare(state, folder.path(), OpcUaVariables::MaxVariables);
    const QString floorPath = folder.filePath(QStringLiteral("floor.xml"));
    // The plain editor reads a copy and writes only to that copy, so the editor's file is changed
    // only by the editor's own saves.
    QFile::copy(state.OPCUAServerFile(), floorPath);

    // The first open also builds the dialog (dialogs are built on first use).
    QElapsedTimer built;
    built.start();
    TFOPC_UA_Server_Access editor(state);
    // Construction time is kept apart here and added to run 0's open time to give the first-open
    // figure.
    const double buildEditor = built.nsecsElapsed() / 1e6;
    built.start();
    PlainEditor plain(floorPath);
    const double buildPlain = built.nsecsElapsed() / 1e6;
    double firstEditor = 0;
    double firstPlain = 0;
    PaintWatch editorPaint(editor.grid()->viewport());
    PaintWatch plainPaint(plain.viewport());

    std::vector<double> openEditor, okEditor, openPlain, okPlain;
    QElapsedTimer clock;
    // The loop makes runs + 1 passes. Pass 0 only produces the first-open figures; its OK times
    // are dropped.
    for (int i = 0; i <= runs; ++i) { // run 0 warms up
        clock.start();
        // The open time runs from FormShow() until editorPaint.wait() returns after show().
        editor.FormShow();
        editor.show();
        editorPaint.wait();
        const double o1 = clock.nsecsElapsed() / 1e6;
        clock.start();
        editor.Btn_OKClick();
        const double s1 = clock.nsecsElapsed() / 1e6;
        // A dialog still visible after OK would turn the next pass's show() into a no-op, so the
        // benchmark stops instead.
        if (editor.isVisible()) {
            QTextStream(stderr) << "the editor did not close on OK\n";
            return 1;
        }

        // The plain editor runs right after the editor in the same pass, so slow drifts of the
        // machine affect both series alike.
        clock.start();
        plain.load();
        plain.show();
        plainPaint.wait();
        const double o2 = clock.nsecsElapsed() / 1e6;
        clock.start();
        plain.save();
        const double s2 = clock.nsecsElapsed() / 1e6;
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
    // After all runs, every variable must still be in the file the editor saved repeatedly.
    if (OpcUaVariables::load(state.OPCUAServerFile()).rows.size() != OpcUaVariables::MaxVariables) {
        QTextStream(stderr) << "the editor did not save every variable\n";
        return 1;
    }

    QTextStream out(stdout);
    // Prints both medians and a / b; for example, 12 ms against 4 ms prints ratio 3.00, meaning
    // the editor takes three times the floor.
    const auto line = [&](const char* what, const std::vector<double>& a, const std::vector<double>& b) {
        out << what << ": editor " << QString::number(median(a), 'f', 2) << " ms, plain view "
            << QString::number(median(b), 'f', 2) << " ms, ratio " << QString::number(median(a) / median(b), 'f', 2)
            << "\n";
    };
    out << runs << " runs each, 250 variables, medians\n";
    out << "first open (build, show and load): editor " << QString::number(firstEditor, 'f', 2) << " ms, plain view "
        << QString::number(firstPlain, 'f', 2) << " ms, ratio " << QString::number(firstEditor / firstPlain, 'f', 2)
        << " (one run)\n";
    line("open (show and load)", openEditor, openPlain);
    line("OK and save        ", okEditor, okPlain);
    // Open and OK are summed per run before the median is taken, which can differ from adding the
    // two medians: opens {1, 2, 9} and OKs {9, 2, 1} give sums {10, 4, 10} with median 10, while
    // the medians add up to 4.
    std::vector<double> allEditor, allPlain;
    for (size_t i = 0; i < openEditor.size(); ++i) {
        allEditor.push_back(openEditor[i] + okEditor[i]);
        allPlain.push_back(openPlain[i] + okPlain[i]);
    }
    line("open + OK          ", allEditor, allPlain);
    return 0;
}
