// SPDX-License-Identifier: MIT
#include "CommissioningReport.h"

#include "app/Product.h"
#include "common/FileError.h"
#include "common/ReadFile.h"
#include "image/ConfigCheck.h"
#include "image/DataMap.h"
#include "image/ImageBuilder.h"
#include "language/AddedTexts.h"
#include "language/TextCatalogue.h"
#include "paint/MapPicture.h"
#include "params/ParGenSet.h"
#include "rules/ParsedConfiguration.h"
#include "update/UpdateHistory.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamWriter>

namespace CommissioningReport {

namespace {

using namespace AddedTexts;
using ParGen::Field;

// One line of the parameter table: its caption in the catalogue and the fields it shows (octets
// joined with dots), in the order of the editor's panels.
struct ParameterLine {
    // Catalogue index of the line's caption, looked up through TextCatalogue::Text when the report
    // is written.
    int caption;
    // One field shows as its value; several are joined with dots, and a leading flag field is set
    // apart in brackets by paramValue.
    QList<Field> fields;
    // Lines marked as keys are masked in the report unless Options::showKeys is on.
    bool key = false;
};
// One group of lines under a heading row that spans both columns of the parameter table.
struct ParameterPanel {
    int caption;
    QList<ParameterLine> lines;
};
// clang-format off
const ParameterPanel& panel(int i) {
    // Built once on the first call; the order of panels and lines here is the order of rows in the
    // report.
    static const ParameterPanel panels[] = {
    {2906, {{2907, {ParGen::Eth_Conn_Device_Name}},
            {2909, {ParGen::Eth_Conn_DHCP_Cable}},
            {2911, {ParGen::Eth_Conn_DHCP_WiFi}},
            {2913, {ParGen::Eth_Conn_Enable_DNS}},
            {2915, {ParGen::Eth_Conn_Primary_DNS1, ParGen::Eth_Conn_Primary_DNS2, ParGen::Eth_Conn_Primary_DNS3,
                    ParGen::Eth_Conn_Primary_DNS4}},
            {2920, {ParGen::Eth_Conn_Secondary_DNS1, ParGen::Eth_Conn_Secondary_DNS2, ParGen::Eth_Conn_Secondary_DNS3,
                    ParGen::Eth_Conn_Secondary_DNS4}}}},
    {406,  {{407, {ParGen::LoRa_RF_Band}},
            {2904, {ParGen::LoRa_Frequency_SubBand}},
            {409, {ParGen::LoRa_Network_Type}},
            {483, {ParGen::LoRa_Adaptive_DataRate}},
            {485, {ParGen::LoRa_DataRate}},
            {487, {ParGen::LoRa_Transmission_Type}},
            {489, {ParGen::LoRa_Payload_Size}},
            {415, {ParGen::LoRa_JoinEUI}},
            {411, {ParGen::LoRa_Activation_Method}},
            {413, {ParGen::LoRa_Device_Address}},
            {417, {ParGen::LoRa_Network_Session_Key}, true},
            {419, {ParGen::LoRa_Application_Session_Key}, true},
            {421, {ParGen::LoRa_Application_Key}, true},
            {491, {ParGen::LoRa_FPort}},
            {2933, {ParGen::LoRa_LNCHECK}}}},
    {2746, {{2747, {ParGen::OPC_UA_Server_IP1, ParGen::OPC_UA_Server_IP2, ParGen::OPC_UA_Server_IP3,
                    ParGen::OPC_UA_Server_IP4}},
            {2752, {ParGen::OPC_UA_Server_SM1, ParGen::OPC_UA_Server_SM2, ParGen::OPC_UA_Server_SM3,
                    ParGen::OPC_UA_Server_SM4}},
            {2757, {ParGen::OPC_UA_Server_EN_GAT, ParGen::OPC_UA_Server_GAT1, ParGen::OPC_UA_Server_GAT2, ParGen::OPC_UA_Server_GAT3,
                    ParGen::OPC_UA_Server_GAT4}},
            {2769, {ParGen::OPC_UA_Server_Port}}}},
    {2557, {{2558, {ParGen::NTP_Server_URL}},
            {2560, {ParGen::NTP_Poll_Time}}}},
    };
    // i must lie in 0..PanelCount-1, because the index goes straight into the array.
    return panels[i];
}
// Must equal the number of entries in panels above: document() walks 0..PanelCount-1, and panel()
// does no bound check.
constexpr int PanelCount = 4;
// Column headers of the rule and variable tables: the editors' own.
const int UplinkHeaders[] = {1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1250, 1224};
// As many headers as ruleTable writes cells in a row: the row number plus each data column of a
// downlink rule.
const int DownlinkHeaders[] = {1233, 1234, 1235, 1236, 1252, 1237};
// Eight headers, one for each cell of a variable row in document(): the number, the enable flag
// and six texts of OpcUaVariable.
const int VariableHeaders[] = {5814, 5815, 5816, 5817, 5818, 5819, 5829, 5820};
// clang-format on

QString paramValue(const ParGenSet& set, const ParameterLine& line) {
    // A check box before octets, as the editor shows the gateway: "[1] 192.168.0.1".
    QList<Field> fields = line.fields;
    // Stays empty unless the line starts with a flag and has more fields after it.
    QString flag;
    // The size test keeps a flag that stands alone on its line as a bare value. takeFirst removes
    // the flag so that only the octets are joined below.
    if (fields.size() > 1 && ParGen::info(fields.first()).kind == ParGen::Kind::Flag)
        flag = QStringLiteral("[%1] ").arg(set.value(fields.takeFirst()));
    QStringList parts;
    for (Field f : fields)
        parts << set.value(f);
    // A one-field line has nothing to join, so its value comes back unchanged.
    return flag + parts.join(u'.');
}

// Writes XHTML element by element; every text goes through the writer's escaping.
class Html {
public:
    // The writer appends to the caller's buffer, so that buffer must outlive this object.
    explicit Html(QByteArray* out)
        : w(out) {}
    // Public so that document() can write elements that need attributes or nesting beyond these
    // helpers.
    QXmlStreamWriter w;

    // Writes one complete element with escaped text; the class attribute is left out when cls is
    // empty.
    void element(const QString& name, const QString& text, const QString& cls = QString()) {
        w.writeStartElement(name);
        if (!cls.isEmpty())
            w.writeAttribute(QStringLiteral("class"), cls);
        w.writeCharacters(text);
        w.writeEndElement();
    }
    void heading(const QString& text) { element(QStringLiteral("h2"), text); }
    void paragraph(const QString& text, const QString& cls = QString()) { element(QStringLiteral("p"), text, cls); }

    // Opens a table that row() fills and endTable() closes; the table is left open on every path
    // out of this method.
    void startTable(const QStringList& headers) {
        w.writeStartElement(QStringLiteral("table"));
        w.writeAttribute(QStringLiteral("cellspacing"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("cellpadding"), QStringLiteral("3"));
        // With no headers the table starts without a header row, as the summary and parameter
        // tables do.
        if (headers.isEmpty())
            return;
        w.writeStartElement(QStringLiteral("tr"));
        for (const QString& h : headers)
            element(QStringLiteral("th"), h);
        w.writeEndElement();
    }
    void row(const QStringList& cells) {
        w.writeStartElement(QStringLiteral("tr"));
        for (const QString& c : cells)
            element(QStringLiteral("td"), c);
        w.writeEndElement();
    }
    // Closes the element that startTable opened; any row must already be closed.
    void endTable() { w.writeEndElement(); }
};

// Catalogue texts for the given indices, in the same order, for one header row.
QStringList headers(std::span<const int> indices, const TextCatalogue& texts) {
    QStringList out;
    for (int i : indices)
        out << texts.Text(i);
    return out;
}

// Lower-case hex of the digest, 64 characters long.
QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Used both as the img src in the PDF's markup and as the resource name toPdf registers the
// picture under; the two must match for the map to appear.
const QString PdfImageName = QStringLiteral("tessaro-data-map.png");

// The whole document. `imageSource`: how the map picture is named in it; `forPdf`: for Qt's own
// rich text, which lays some styles out slowly.
QByteArray document(const QString& configFolder, const ParsedConfiguration& configuration, const TextCatalogue& texts,
                    const Options& options, const DataMap::Map& map, const QString& imageSource, bool forPdf) {
    // Only its name and absolute path are used: in the title and in the summary table.
    const QFileInfo folder(configFolder);
    QByteArray out;
    Html h(&out);
    QXmlStreamWriter& w = h.w;
    // Indents the output so that the HTML reads well by hand; this only adds whitespace between
    // elements.
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    w.writeStartElement(QStringLiteral("html"));
    w.writeDefaultNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"));
    w.writeStartElement(QStringLiteral("head"));
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    // Same form as the PDF's title in toPdf: report title, " - ", then the configuration folder's
    // name.
    h.element(QStringLiteral("title"), texts.Text(ReportTitle) + QStringLiteral(" - ") + folder.fileName());
    // Collapsed borders cost the PDF's layout twice the time on full tables; the cells' own borders
    // read as well there.
    h.element(QStringLiteral("style"),
              QStringLiteral("body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; }\n"
                             "table { margin-bottom: 8pt; }\n"
                             "th, td { border: 1px solid #999; padding: 2px 5px; text-align: left; }\n"
                             "th { background: #e8e8e8; }\n"
                             ".mono { font-family: 'DejaVu Sans Mono', monospace; font-size: 8pt; }\n"
                             ".warning { color: #a00000; }\n"
                             ".newpage { page-break-before: always; }\n") +
                  (forPdf ? QString() : QStringLiteral("table { border-collapse: collapse; }\n")));
    // Closes head; everything after this goes into body.
    w.writeEndElement(); // head
    w.writeStartElement(QStringLiteral("body"));

    h.element(QStringLiteral("h1"), texts.Text(ReportTitle));
    // The summary table has no header row: each row pairs a caption with its value.
    h.startTable({});
    h.row({texts.Text(ReportConfigurator),
           QStringLiteral("%1 %2, %3").arg(Product::Code, Product::Description, Product::Version)});
    h.row({texts.Text(ReportConfiguration), folder.fileName()});
    h.row({texts.Text(ReportFolder), QDir::toNativeSeparators(folder.absoluteFilePath())});
    // A fixed format, so the date reads the same in every language.
    h.row({texts.Text(ReportDate), options.date.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
    h.endTable();

    h.heading(texts.Text(ReportParameters));
    const ParGenSet& set = configuration.parameters;
    h.startTable({});
    // All panels share one two-column table: a heading row for each panel, then its lines.
    for (int p = 0; p < PanelCount; ++p) {
        const ParameterPanel& panel = CommissioningReport::panel(p);
        w.writeStartElement(QStringLiteral("tr"));
        w.writeStartElement(QStringLiteral("th"));
        // Spans both columns so that the panel caption heads its lines.
        w.writeAttribute(QStringLiteral("colspan"), QStringLiteral("2"));
        w.writeCharacters(texts.Text(panel.caption));
        w.writeEndElement();
        w.writeEndElement();
        for (const ParameterLine& line : panel.lines) {
            QString value = paramValue(set, line);
            // An empty key stays empty rather than masked, so the report still shows that no key
            // was set.
            if (line.key && !options.showKeys && !value.isEmpty())
                value = texts.Text(ReportMasked);
            h.row({texts.Text(line.caption), value});
        }
    }
    h.endTable();

    // Empty when there are no rule texts; the tables below then show only their headers.
    const std::optional<LoRaWAN::RuleLists>& rules = configuration.ruleTexts;
    const auto ruleTable = [&](int title, std::span<const int> heads, const QList<LoRaWAN::Rule>& list) {
        h.heading(texts.Text(title));
        h.startTable(headers(heads, texts));
        // The first cell counts rows from 1 and is followed by the rule's own columns in order.
        for (qsizetype i = 0; i < list.size(); ++i)
            h.row(QStringList{QString::number(i + 1)} + list[i]);
        h.endTable();
    };
    // Without rules an empty list is passed, so the heading and the header row still appear.
    ruleTable(ReportUplink, UplinkHeaders, rules ? rules->uplink : QList<LoRaWAN::Rule>());
    ruleTable(ReportDownlink, DownlinkHeaders, rules ? rules->downlink : QList<LoRaWAN::Rule>());

    h.heading(texts.Text(5800));
    h.startTable(headers(VariableHeaders, texts));
    // value_or gives an empty list when the variables are absent, which leaves a table of headers
    // only.
    const QList<OpcUaVariable> variables = configuration.variableTexts.value_or(QList<OpcUaVariable>());
    for (qsizetype i = 0; i < variables.size(); ++i) {
        const OpcUaVariable& v = variables[i];
        // The order of the cells must match VariableHeaders.
        h.row({QString::number(i + 1), v.enable ? QStringLiteral("Y") : QStringLiteral("N"), v.type, v.position,
               v.length, v.name, v.readWrite, v.mnemonic});
    }
    h.endTable();

    // The newpage class starts the map on a fresh page when printed and in the PDF.
    h.element(QStringLiteral("h2"), texts.Text(MapTitle), QStringLiteral("newpage"));
    w.writeStartElement(QStringLiteral("p"));
    // Written inside a paragraph with a fixed width of 500; the alt text repeats the heading.
    w.writeEmptyElement(QStringLiteral("img"));
    w.writeAttribute(QStringLiteral("src"), imageSource);
    w.writeAttribute(QStringLiteral("alt"), texts.Text(MapTitle));
    w.writeAttribute(QStringLiteral("width"), QStringLiteral("500"));
    w.writeEndElement();
    // Findings of the data map itself, kept apart from the configuration check below.
    if (map.findings.isEmpty())
        h.paragraph(texts.Text(ReportNoFindings));
    else {
        w.writeStartElement(QStringLiteral("ul"));
        // Notes stay plain; only warnings get the warning colour from the style sheet.
        for (const DataMap::Finding& f : map.findings)
            h.element(QStringLiteral("li"),
                      texts.Text(f.isNote() ? MapNote : MapWarning) + QStringLiteral(": ") +
                          DataMap::describe(f, texts),
                      f.isNote() ? QString() : QStringLiteral("warning"));
        w.writeEndElement();
    }

    h.heading(texts.Text(ReportCheck));
    // Runs the whole check at this point, so the report shows the findings as of its making.
    const QList<ConfigCheck::Finding> findings = ConfigCheck::checkConfiguration(configuration, texts);
    if (findings.isEmpty())
        h.paragraph(texts.Text(ReportNoFindings));
    else {
        w.writeStartElement(QStringLiteral("ul"));
        // Errors take the warning colour; other findings stay plain.
        for (const ConfigCheck::Finding& f : findings)
            h.element(QStringLiteral("li"), ConfigCheck::describe(f),
                      f.isError() ? QStringLiteral("warning") : QString());
        w.writeEndElement();
    }

    h.heading(texts.Text(ReportImages));
    // images() builds the images and may throw FileError; by then the header row has already been
    // written.
    try {
        h.startTable({QString(), texts.Text(ReportSize), QStringLiteral("SHA-256"), QStringLiteral("bin")});
        // The range is evaluated once, before the first row opens, so a throw leaves no row half
        // written.
        for (const Image& image : images(configuration)) {
            // Picks the catalogue text for how the file in bin/ compares with the freshly built
            // image.
            const int state = image.inBin == Image::InBin::Matches   ? ReportImageMatches
                              : image.inBin == Image::InBin::Differs ? ReportImageDiffers
                                                                     : ReportImageMissing;
            w.writeStartElement(QStringLiteral("tr"));
            h.element(QStringLiteral("td"), image.name);
            h.element(QStringLiteral("td"), QString::number(image.size));
            // fromLatin1 is enough here because the digest is hex text.
            h.element(QStringLiteral("td"), QString::fromLatin1(image.sha256), QStringLiteral("mono"));
            h.element(QStringLiteral("td"), texts.Text(state));
            w.writeEndElement();
        }
        h.endTable();
    } catch (const FileError& e) {
        // Closes the table that startTable opened before the throw, so the document stays well
        // formed, then puts the message under it.
        h.endTable();
        h.paragraph(e.message(), QStringLiteral("warning"));
    }

    h.heading(texts.Text(ReportHistory));
    try {
        // Read before any table is started, so a throw needs only the message paragraph.
        const QList<UpdateHistory::Record> rows = UpdateHistory::read(configFolder);
        if (rows.isEmpty())
            h.paragraph(texts.Text(ReportNoHistory));
        else {
            // Seven headers for the seven cells of each record row below.
            h.startTable({texts.Text(ReportDate), texts.Text(2747), texts.Text(1014), texts.Text(1018),
                          QStringLiteral("bank1.bin SHA-256"), QStringLiteral("bank2.bin SHA-256"),
                          QStringLiteral("Flashvane.exe")});
            for (const UpdateHistory::Record& r : rows) {
                w.writeStartElement(QStringLiteral("tr"));
                h.element(QStringLiteral("td"), r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                h.element(QStringLiteral("td"), r.address);
                h.element(QStringLiteral("td"), r.option);
                // Y or N, like the enable column of the variables.
                h.element(QStringLiteral("td"), r.readBack ? QStringLiteral("Y") : QStringLiteral("N"));
                h.element(QStringLiteral("td"), r.sha256Bank1, QStringLiteral("mono"));
                h.element(QStringLiteral("td"), r.sha256Bank2, QStringLiteral("mono"));
                h.element(QStringLiteral("td"), r.exitText());
                w.writeEndElement();
            }
            h.endTable();
        }
    } catch (const FileError& e) {
        h.paragraph(e.message(), QStringLiteral("warning"));
    }

    w.writeEndElement(); // body
    w.writeEndElement(); // html
    // Closes whatever is still open and ends the document.
    w.writeEndDocument();
    return out;
}

} // namespace

// Build_Images is the step that may throw FileError, and that error passes to the caller; errors
// reading files in bin/ are caught image by image.
QList<Image> images(const ParsedConfiguration& configuration) {
    ImageBuilder builder;
    builder.Build_Images(configuration);
    QList<Image> out;
    // bin/ is the folder named "bin" in the directory that holds the ParGen file.
    const QDir bin(QFileInfo(configuration.files.parGen).dir().filePath(QStringLiteral("bin")));
    // Two images in a fixed order, bank1.bin then bank2.bin, each named after the file it is
    // compared with.
    for (const auto& [name, bytes] : {std::pair(QStringLiteral("bank1.bin"), builder.bank1()),
                                      std::pair(QStringLiteral("bank2.bin"), builder.bank2())}) {
        // Starts as Missing and stays so when no file of that name exists.
        Image image{name, bytes.size(), sha256Hex(bytes), Image::InBin::Missing};
        try {
            // A byte-for-byte comparison: equal size and content give Matches, anything else gives
            // Differs.
            if (const std::optional<QByteArray> stored = Files::readRegularFileIfExists(bin.filePath(name)))
                image.inBin = *stored == bytes ? Image::InBin::Matches : Image::InBin::Differs;
        } catch (const FileError&) {
            image.inBin = Image::InBin::Differs; // something is there, but not a readable image
        }
        out.append(image);
    }
    return out;
}

QByteArray toHtml(const QString& configFolder, const TextCatalogue& texts, const Options& options) {
    // The configuration is read once; the map, the picture and the document all use this one
    // reading.
    const ParsedConfiguration configuration = ParsedConfiguration::readFolder(configFolder);
    const DataMap::Map map = DataMap::build(DataMap::rowsOf(configuration));
    // The picture is embedded as base64 PNG data, so the HTML needs no file beside it.
    const QString source = QStringLiteral("data:image/png;base64,") +
                           QString::fromLatin1(MapPicture::toPng(MapPicture::layOut(map, texts)).toBase64());
    // forPdf false keeps the collapsed borders in the style sheet.
    return document(configFolder, configuration, texts, options, map, source, false);
}

QByteArray toPdf(const QString& configFolder, const TextCatalogue& texts, const Options& options) {
    const ParsedConfiguration configuration = ParsedConfiguration::readFolder(configFolder);
    const DataMap::Map map = DataMap::build(DataMap::rowsOf(configuration));
    // Qt's rich-text document, which lays the XHTML out and prints it into the PDF.
    QTextDocument doc;
    // A hair of letter spacing turns the font's ligatures off, so the PDF's text reads "fi", not "ﬁ",
    // when searched or copied.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.5);
    // Adds 0.1 point between letters in absolute units.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    doc.setDefaultFont(font);
    // Registered before setHtml, so that the img element resolves to this image and not to a file
    // path.
    doc.addResource(QTextDocument::ImageResource, QUrl(PdfImageName),
                    MapPicture::toImage(MapPicture::layOut(map, texts)));
    // The document bytes are UTF-8, as the meta charset in the head states.
    doc.setHtml(QString::fromUtf8(document(configFolder, configuration, texts, options, map, PdfImageName, true)));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The PDF is written to memory; the caller decides where the bytes go.
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // 15 mm on every side of the A4 page.
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setTitle(texts.Text(ReportTitle) + QStringLiteral(" - ") + QFileInfo(configFolder).fileName());
    pdf.setCreator(Product::Code + u' ' + Product::Version);
    // Laid out once at the page's size: print() then draws this layout page by page instead of
    // copying the whole document first, which takes seconds on full tables.
    pdf.setResolution(96);
    // Read after setResolution, so that width and height are in the same 96-dpi units the layout
    // uses.
    doc.setPageSize(QSizeF(pdf.width(), pdf.height()));
    doc.print(&pdf);
    return bytes;
}

std::optional<QByteArray> render(const QString& outputPath, const QString& configFolder, const TextCatalogue& texts,
                                 const Options& options) {
    // Lower-cased, so "Report.PDF" also gives PDF.
    const QString suffix = QFileInfo(outputPath).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return toPdf(configFolder, texts, options);
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("xhtml"))
        return toHtml(configFolder, texts, options);
    // Neither PDF nor HTML: the caller gets nothing and no document is built.
    return std::nullopt;
}

} // namespace CommissioningReport
