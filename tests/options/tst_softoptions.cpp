// SPDX-License-Identifier: MIT
#include "app/AppState.h"
#include "app/Product.h"
#include "common/MessageService.h"
#include "options/TFSoftOptions.h"
#include "options/VersionCheck.h"
#include "support/HttpTestServer.h"
#include "support/NodeFiles.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <memory>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Registered as the handler for http URLs in checkOnDemand, so a link click lands in urls instead
// of opening a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // setUrlHandler calls the slot by its name, "open", so the name must stay.
    void open(const QUrl& url) { urls << url; }
};

namespace {

// Which picture a language slot shows: none visible, the language's own bitmap, or the default
// one.
enum class Flag { None, Own, Default };

// Pictures are told apart by their colour.
const QColor OwnColour(200, 0, 0);
// The own and default bitmaps are filled with these two colours, so one sampled pixel tells which
// file was loaded.
const QColor DefaultColour(0, 0, 200);

using TestSupport::writeFile;

// Writes a solid 16 by 11 bitmap; its size differs from the 48 by 48 flag, so flagPictures can
// check that the dialog scales it.
bool writeBmp(const QString& path, const QColor& colour) {
    QImage image(16, 11, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "BMP");
}

} // namespace

// init gives each test a temporary program folder with an empty language folder and the default
// English texts; the dialog is built over this shared state.
class TestSoftOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Program state the dialog reads when shown and writes on OK; tests set its values before
    // opening.
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<MessageRecorder> m_messages;

    // Full path of a file in the language folder.
    QString lang(const QString& name) const { return m_state->LanguageFolder + QLatin1Char('/') + name; }

    // The default content sets one entry, so every language file written here has some text.
    void addLanguage(const QString& name, const QByteArray& content = "STR0302 = Sprache\r\n") {
        // A failed QVERIFY in this void helper returns from the helper only; the failure is still
        // recorded for the test.
        QVERIFY(writeFile(lang(name + QStringLiteral(".lng")), content));
    }

    // Shown at once, since the tests read visibility and the lists that are filled when the dialog
    // is shown.
    std::unique_ptr<TFSoftOptions> open() {
        auto d = std::make_unique<TFSoftOptions>(*m_state);
        d->show();
        return d;
    }

    // Takes a QString name; a missing control only warns and yields null.
    template <class T = QWidget> static T* child(QWidget* w, const QString& name) {
        T* c = w->findChild<T*>(name);
        if (!c)
            qWarning("no control %s", qPrintable(name));
        return c;
    }
    static QString text(QWidget* w, const char* name) { return child<QLabel>(w, QLatin1String(name))->text(); }
    // Slots are numbered from 1: L_L1 is the first name label and I_L1 its flag.
    static QString slotName(QWidget* w, int k) { return child<QLabel>(w, QStringLiteral("L_L%1").arg(k))->text(); }
    static QLabel* slotFlag(QWidget* w, int k) { return child<QLabel>(w, QStringLiteral("I_L%1").arg(k)); }

    // Names of the visible slots only, in slot order from 1 to SlotCount, so hidden slots after
    // the last language drop out.
    static QStringList shownNames(QWidget* w) {
        QStringList names;
        for (int k = 1; k <= TFSoftOptions::SlotCount; ++k) {
            auto* name = child<QLabel>(w, QStringLiteral("L_L%1").arg(k));
            if (name->isVisible())
                names << name->text();
        }
        return names;
    }

    // Samples pixel (24, 24), the middle of a 48 by 48 flag, and maps its colour back to the file
    // it came from; any other colour, or a hidden flag, counts as None.
    static Flag shownFlag(QWidget* w, int k) {
        QLabel* flag = slotFlag(w, k);
        if (!flag->isVisible())
            return Flag::None;
        const QColor c = flag->pixmap().toImage().pixelColor(24, 24);
        return c == OwnColour ? Flag::Own : c == DefaultColour ? Flag::Default : Flag::None;
    }

private Q_SLOTS:
    // LanguageFolder is set by setProgramFolder, so it is created after that call;
    // Build_Default_Texts supplies the English texts the checks compare against.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_state = std::make_unique<AppState>();
        m_state->setProgramFolder(m_dir->path());
        QVERIFY(QDir().mkpath(m_state->LanguageFolder));
        m_state->catalogue.Build_Default_Texts();
        m_messages = std::make_unique<MessageRecorder>();
    }

    // Released in the reverse order of creation.
    void cleanup() {
        m_messages.reset();
        m_state.reset();
        m_dir.reset();
    }

    void layout() {
        auto d = open();
        // Fixed 509 by 373 window; equal minimum and maximum sizes mean it cannot be resized.
        QCOMPARE(d->size(), QSize(509, 373));
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QCOMPARE(d->windowTitle(), QStringLiteral("Software Options"));
        QCOMPARE(text(d.get(), "L_SW_Code"), Product::Code);
        QCOMPARE(text(d.get(), "L_SW_Desc"), QStringLiteral("Software Options"));
        auto* pages = child<QTabWidget>(d.get(), QStringLiteral("PC_Options"));
        QCOMPARE(pages->count(), 3);
        // Page object names and tab captions, in tab order.
        const char* pageNames[] = {"TS_Language", "TS_Con_Options", "TS_Soft_Settings"};
        const char* tabTexts[] = {"Language", "Connection Options", "Software Settings"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(pages->widget(i)->objectName(), QLatin1String(pageNames[i]));
            QCOMPARE(pages->tabText(i), QLatin1String(tabTexts[i]));
        }
        // Slots 1 to 3 down the left column, 4 to 6 down the right one; each name beside its flag.
        for (int k = 1; k <= 6; ++k) {
            const QRect flag = slotFlag(d.get(), k)->geometry();
            // The flag of the slot above in the same column; for the top slots 1 and 4 it is the
            // slot itself, and the order check below skips them.
            const QRect above = slotFlag(d.get(), k == 1 || k == 4 ? k : k - 1)->geometry();
            QCOMPARE(flag.size(), QSize(48, 48));
            // Slots 1 to 3 share slot 1's x and slots 4 to 6 share slot 4's, with the right column
            // starting after the left flags end.
            QCOMPARE(flag.x(), slotFlag(d.get(), k <= 3 ? 1 : 4)->x());
            QVERIFY(k <= 3 || flag.x() > slotFlag(d.get(), 1)->geometry().right());
            QVERIFY(k == 1 || k == 4 || flag.top() > above.bottom());
            const QRect name = child(d.get(), QStringLiteral("L_L%1").arg(k))->geometry();
            QVERIFY(name.left() > flag.right() && name.top() == flag.top());
        }
        QVERIFY(child(d.get(), QStringLiteral("CB_Update"))->x() > child(d.get(), QStringLiteral("CB_En_Con"))->x());

        // Every control lies inside its page or the window, on every page.
        for (int i = 0; i < 3; ++i) {
            pages->setCurrentIndex(i);
            for (QWidget* c : pages->widget(i)->findChildren<QWidget*>()) {
                QVERIFY2(pages->widget(i)->rect().contains(c->geometry()), qPrintable(c->objectName()));
                if (qobject_cast<QAbstractButton*>(c)) // captions are not cut
                    QVERIFY2(c->sizeHint().width() <= c->width(), qPrintable(c->objectName()));
            }
        }
        // The controls outside the tab pages must lie inside the dialog.
        for (const char* name : {"L_SW_Code", "L_SW_Desc", "PC_Options", "Btn_OK", "Btn_Cancel"})
            QVERIFY2(d->rect().contains(child(d.get(), QLatin1String(name))->geometry()), name);
    }

    void textsFromTheCatalogue() {
        // Every text of the dialog is an entry of the catalogue: a file setting all of them shows only its own.
        QByteArray file;
        // Entries 300 to 321, each set to its own number in angle brackets, so every text shows
        // its entry; for example entry 307 gives "<307>".
        for (int i = 300; i <= 321; ++i)
            file += "STR0" + QByteArray::number(i) + " = <" + QByteArray::number(i) + ">\r\n";
        addLanguage(QStringLiteral("Test"), file);
        m_state->LanguageName = QStringLiteral("Test");
        // The catalogue is loaded before the dialog is built, so the dialog takes the test texts
        // from the start.
        m_state->catalogue.Load_Language(m_state->LanguageFolder, m_state->LanguageName);
        auto d = open();
        QCOMPARE(d->windowTitle(), QStringLiteral("<300>"));
        QCOMPARE(text(d.get(), "L_SW_Desc"), QStringLiteral("<301>"));
        auto* pages = child<QTabWidget>(d.get(), QStringLiteral("PC_Options"));
        QCOMPARE(pages->tabText(0), QStringLiteral("<302>"));
        QCOMPARE(pages->tabText(1), QStringLiteral("<303>"));
        // The third tab takes entry 319, not the next number after 303.
        QCOMPARE(pages->tabText(2), QStringLiteral("<319>"));
        // The selected-language line is entry 304 followed by the name; the page line is entry
        // 305, the page, entry 306, the page count, giving "<305>1<306>1" for page 1 of 1.
        QCOMPARE(text(d.get(), "L_Sel_Lang"), QStringLiteral("<304>Test"));
        QCOMPARE(text(d.get(), "L_Page_Lang"), QStringLiteral("<305>1<306>1"));
        const std::pair<const char*, int> buttons[] = {{"Btn_Prev", 307},
                                                       {"Btn_Next", 308},
                                                       {"CB_En_Con", 309},
                                                       {"CB_Update", 310},
                                                       {"Btn_Check_Update", 311},
                                                       {"Btn_OK", 312},
                                                       {"Btn_Cancel", 313},
                                                       {"CB_Soft_Set_Jump_Table", 320},
                                                       {"CB_DoubleClick_Auto_Size", 321}};
        // Each button and check box shows the entry paired with it, such as "<312>" on Btn_OK.
        for (const auto& [name, index] : buttons)
            QCOMPARE(child<QAbstractButton>(d.get(), QLatin1String(name))->text(), QStringLiteral("<%1>").arg(index));
    }

    void pagesOfLanguages_data() {
        QTest::addColumn<int>("files");
        // Each click goes through Btn_NextClick with the named button as sender.
        QTest::addColumn<QList<int>>("clicks"); // +1 Next, -1 Previous
        QTest::addColumn<QString>("pageLine");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");

        const QStringList first = {"L01", "L02", "L03", "L04", "L05", "L06"};
        const QStringList second = {"L07", "L08", "L09", "L10", "L11", "L12"};
        // With no files the count is 0 yet the line still reads page 1, and both buttons are
        // hidden.
        QTest::newRow("none") << 0 << QList<int>{} << "Page 1 / 0" << QStringList{} << false << false;
        QTest::newRow("none, Next pressed") << 0 << QList<int>{1} << "Page 1 / 0" << QStringList{} << false << false;
        QTest::newRow("one") << 1 << QList<int>{} << "Page 1 / 1" << QStringList{"L01"} << false << false;
        // Six names fill one page exactly, so there is no second page and Next changes nothing.
        QTest::newRow("six fill one page") << 6 << QList<int>{1} << "Page 1 / 1" << first << false << false;
        // 13 files over 6 slots make 3 pages holding 6, 6 and 1 names (13 = 6 + 6 + 1).
        QTest::newRow("13: page 1") << 13 << QList<int>{} << "Page 1 / 3" << first << false << true;
        QTest::newRow("13: page 2") << 13 << QList<int>{1} << "Page 2 / 3" << second << true << true;
        QTest::newRow("13: page 3") << 13 << QList<int>{1, 1} << "Page 3 / 3" << QStringList{"L13"} << true << false;
        // Next on the last page, and Previous on the first below, leave the page as it is.
        QTest::newRow("13: Next on the last page")
            << 13 << QList<int>{1, 1, 1} << "Page 3 / 3" << QStringList{"L13"} << true << false;
        QTest::newRow("13: back to page 2") << 13 << QList<int>{1, 1, -1} << "Page 2 / 3" << second << true << true;
        QTest::newRow("13: Previous on page 1") << 13 << QList<int>{-1} << "Page 1 / 3" << first << false << true;
    }

    void pagesOfLanguages() {
        QFETCH(int, files);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, pageLine);
        QFETCH(QStringList, names);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        // Names are zero-padded, L01 to L13, so sorting gives number order; writing them from the
        // highest down checks that the list does not follow creation order.
        for (int i = files; i >= 1; --i) // written out of order: the list is sorted
            addLanguage(QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')));

        auto d = open();
        for (int step : clicks)
            d->Btn_NextClick(child(d.get(), QLatin1String(step > 0 ? "Btn_Next" : "Btn_Prev")));
        QCOMPARE(text(d.get(), "L_Page_Lang"), pageLine);
        QCOMPARE(shownNames(d.get()), names);
        // Slots after the last name must hide their flags too.
        for (int k = names.size() + 1; k <= 6; ++k)
            QVERIFY(!slotFlag(d.get(), k)->isVisible());
        QCOMPARE(child(d.get(), QStringLiteral("Btn_Prev"))->isVisible(), prev);
        QCOMPARE(child(d.get(), QStringLiteral("Btn_Next"))->isVisible(), next);
        // Paging never changes the selected language.
        QCOMPARE(text(d.get(), "L_Sel_Lang"), QStringLiteral("Selected Language : English"));
    }

    // Of all the entries below, the expected list keeps only .hidden, Alpha, beta and gamma: the
    // read-only file, the folder, the FIFO, the upper-case extension and the other extensions are
    // left out.
    void whichFilesAreOffered() {
        for (const char* name : {"beta", "Alpha", ".hidden", "gamma", "readonly"})
            addLanguage(QLatin1String(name));
        // Read-only for owner and group.
        QVERIFY(QFile::setPermissions(lang(QStringLiteral("readonly.lng")), QFile::ReadOwner | QFile::ReadGroup));
        QVERIFY(QDir().mkdir(lang(QStringLiteral("folder.lng"))));
#ifdef Q_OS_UNIX
        // On Unix a FIFO named like a language file is added as well.
        QCOMPARE(::mkfifo(QFile::encodeName(lang(QStringLiteral("pipe.lng"))).constData(), 0644), 0);
#endif
        QVERIFY(writeFile(lang(QStringLiteral("UPPER.LNG")), "STR0302 = x\r\n")); // would load as UPPER.lng
        QVERIFY(writeFile(lang(QStringLiteral("notes.txt")), "x"));
        QVERIFY(writeFile(lang(QStringLiteral("gamma.lng.bak")), "x"));

        auto d = open();
        // SL_Languages keeps the full file names; in both lists Alpha sorts before beta and Delta
        // before gamma, whatever the case of the first letter.
        QCOMPARE(d->SL_Languages, (QStringList{".hidden.lng", "Alpha.lng", "beta.lng", "gamma.lng"}));
        QCOMPARE(shownNames(d.get()), (QStringList{".hidden", "Alpha", "beta", "gamma"}));

        // A file added while the dialog is closed is there at the next showing.
        d->reject();
        addLanguage(QStringLiteral("Delta"));
        d->show();
        QCOMPARE(shownNames(d.get()), (QStringList{".hidden", "Alpha", "beta", "Delta", "gamma"}));
    }

    void flagPictures_data() {
        // How each picture file is prepared; an empty value writes nothing.
        QTest::addColumn<QString>("own");      // "", "bmp", "broken", "folder"
        QTest::addColumn<QString>("fallback"); // "", "bmp", "broken"
        QTest::addColumn<Flag>("shown");
        QTest::newRow("own flag") << "bmp"
                                  << "bmp" << Flag::Own;
        QTest::newRow("missing: default flag") << ""
                                               << "bmp" << Flag::Default;
        QTest::newRow("missing, no default: no picture") << ""
                                                         << "" << Flag::None;
        // A file that only starts with the BMP signature, or a folder named like the picture,
        // falls back to the default flag.
        QTest::newRow("not a picture: default flag") << "broken"
                                                     << "bmp" << Flag::Default;
        QTest::newRow("a folder: default flag") << "folder"
                                                << "bmp" << Flag::Default;
        QTest::newRow("neither readable: no picture") << "broken"
                                                      << "broken" << Flag::None;
    }

    void flagPictures() {
        QFETCH(QString, own);
        QFETCH(QString, fallback);
        QFETCH(Flag, shown);
        addLanguage(QStringLiteral("Italiano"));
        // Writes a bitmap of the given colour, a broken file or a folder under the given name; any
        // other kind writes nothing.
        const auto put = [this](const QString& kind, const QString& file, const QColor& colour) {
            if (kind == QLatin1String("bmp"))
                QVERIFY(writeBmp(lang(file), colour));
            else if (kind == QLatin1String("broken"))
                QVERIFY(writeFile(lang(file), "BM not really a bitmap"));
            else if (kind == QLatin1String("folder"))
                QVERIFY(QDir().mkdir(lang(file)));
        };
        put(own, QStringLiteral("Italiano.bmp"), OwnColour);
        // DefaultFlag.bmp is the fallback when the language's own picture cannot be loaded.
        put(fallback, QStringLiteral("DefaultFlag.bmp"), DefaultColour);

        auto d = open();
        QCOMPARE(shownFlag(d.get(), 1), shown);
        if (shown != Flag::None)
            QCOMPARE(slotFlag(d.get(), 1)->pixmap().size(), QSize(48, 48));
        QVERIFY(child(d.get(), QStringLiteral("L_L1"))->isVisible()); // the name stays, and can be clicked
    }

    void languageChoiceAnsweredNo() {
        addLanguage(QStringLiteral("Deutsch"), "STR0302 = Sprache\r\nSTR0312 = Gut\r\n");
        auto d = open();
        int refreshed = 0;
        // Change_Language is an assignable hook; the counter shows whether the dialog called it.
        d->Change_Language = [&] { ++refreshed; };
        m_messages->setNextAnswer(false);
        // Clicking the name label of slot 1 starts the choice; the answer No was set just before.
        QTest::mouseClick(child(d.get(), QStringLiteral("L_L1")), Qt::LeftButton);

        QCOMPARE(m_messages->texts(), QStringList{"Do you want to change the Language from English to Deutsch?"});
        QCOMPARE(m_messages->entries().first().icon, Messages::Icon::Question);
        QCOMPARE(d->Language_In_Use, QStringLiteral("English"));
        // Entry 312 keeps its default "OK" although the Deutsch file sets it, since the No answer
        // loads nothing.
        QCOMPARE(m_state->Text(312), QStringLiteral("OK"));
        QCOMPARE(refreshed, 0);
        QCOMPARE(text(d.get(), "L_Sel_Lang"), QStringLiteral("Selected Language : English"));
    }

    void languageChoiceAnsweredYes_data() {
        QTest::addColumn<bool>("hooked"); // with the main window's Change_Language, or on its own
        QTest::newRow("through Change_Language") << true;
        QTest::newRow("dialog alone") << false;
    }

    void languageChoiceAnsweredYes() {
        QFETCH(bool, hooked);
        // Seven more files make eight names; Deutsch sorts first, so page 1 shows Deutsch and L1
        // to L5, and page 2 shows L6 and L7.
        for (int i = 1; i <= 7; ++i)
            addLanguage(QStringLiteral("L%1").arg(i));
        addLanguage(
            QStringLiteral("Deutsch"),
            "STR0302 = Sprache\r\nSTR0304 = \xB6Sprache : \xB6\r\nSTR0305 = \xB6Seite \xB6\r\nSTR0312 = Gut\r\n");
        auto d = open();
        int refreshed = 0;
        // Hooked, the hook counts and rebuilds the texts through Set_Lang; unhooked, the dialog
        // must refresh its texts without it.
        if (hooked)
            d->Change_Language = [&] {
                ++refreshed;
                d->Set_Lang();
            };
        // Paging forward and back checks that the choice still works on page 1 afterwards.
        d->Btn_NextClick(child(d.get(), QStringLiteral("Btn_Next")));
        QCOMPARE(shownNames(d.get()), (QStringList{"L6", "L7"}));
        d->Btn_NextClick(child(d.get(), QStringLiteral("Btn_Prev")));
        QCOMPARE(slotName(d.get(), 1), QStringLiteral("Deutsch"));
        m_messages->setNextAnswer(true);
        // No flag pictures are written in this test, so the flag is normally hidden and the name
        // label takes the click.
        QTest::mouseClick(slotFlag(d.get(), 1)->isVisible() ? static_cast<QWidget*>(slotFlag(d.get(), 1))
                                                            : child(d.get(), QStringLiteral("L_L1")),
                          Qt::LeftButton);

        QCOMPARE(m_messages->texts(), QStringList{"Do you want to change the Language from English to Deutsch?"});
        QCOMPARE(refreshed, hooked ? 1 : 0);
        QCOMPARE(d->Language_In_Use, QStringLiteral("Deutsch"));
        // The program's stored language changes only through OK, while the catalogue texts change
        // at once.
        QCOMPARE(m_state->LanguageName, QStringLiteral("English")); // stored only through OK
        QCOMPARE(m_state->Text(312), QStringLiteral("Gut"));
        QCOMPARE(child<QPushButton>(d.get(), QStringLiteral("Btn_OK"))->text(), QStringLiteral("Gut"));
        QCOMPARE(child<QTabWidget>(d.get(), QStringLiteral("PC_Options"))->tabText(0), QStringLiteral("Sprache"));
        // The two lines are rebuilt for the page on display, in the new texts.
        QCOMPARE(text(d.get(), "L_Sel_Lang"), QStringLiteral("Sprache : Deutsch"));
        // Eight names over six slots make two pages, and the line uses the new texts.
        QCOMPARE(text(d.get(), "L_Page_Lang"), QStringLiteral("Seite 1 / 2"));

        // A second choice asks from the language now in use.
        m_messages->clear();
        m_messages->setNextAnswer(false);
        // LangClick takes a 0-based slot index on the current page: 1 is the second slot, L1.
        d->LangClick(1);
        QCOMPARE(m_messages->lastText(), QStringLiteral("Do you want to change the Language from Deutsch to L1?"));
    }

    void chosenFileVanished() {
        addLanguage(QStringLiteral("Deutsch"), "STR0312 = Gut\r\n");
        // An English file exists too and sets entry 313.
        addLanguage(QStringLiteral("English"), "STR0313 = Abort\r\n");
        auto d = open();
        QCOMPARE(slotName(d.get(), 1), QStringLiteral("Deutsch"));
        // Removed after the dialog listed it, so the choice points at a missing file.
        QVERIFY(QFile::remove(lang(QStringLiteral("Deutsch.lng"))));
        m_messages->setNextAnswer(true);
        // With Yes the dialog falls back to English: the defaults plus the English file's entries,
        // with the stored language left at English.
        d->LangClick(0);
        QCOMPARE(m_state->Text(312), QStringLiteral("OK"));
        QCOMPARE(m_state->Text(313), QStringLiteral("Abort")); // the English file lies over the defaults
        QCOMPARE(m_state->LanguageName, QStringLiteral("English"));
    }

    // The chosen file cannot be read (here a FIFO put in its place): the reason is shown, the default
    // English texts stand in, nothing waits on the pipe.
    void chosenFileUnreadable() {
        addLanguage(QStringLiteral("Deutsch"), "STR0312 = Gut\r\n");
        auto d = open();
        QCOMPARE(slotName(d.get(), 1), QStringLiteral("Deutsch"));
        const QString path = lang(QStringLiteral("Deutsch.lng"));
        QVERIFY(QFile::remove(path));
        // The regular file is replaced by a FIFO under the same name.
        VERIFY_MADE(NodeFiles::makeFifo(path));
        m_messages->setNextAnswer(true);
        d->LangClick(0);
        // Two messages: the question first, then the read error.
        QCOMPARE(m_messages->entries().size(), 2);
        QCOMPARE(m_messages->entries().last().icon, Messages::Icon::Error);
        // The path in the message is in native separators.
        QCOMPARE(m_messages->lastText(), "Cannot read the file " + QDir::toNativeSeparators(path) +
                                             ": it is not a regular file (a device, a pipe or a socket)");
        QCOMPARE(m_state->Text(312), QStringLiteral("OK"));
        QCOMPARE(m_state->LanguageName, QStringLiteral("English"));
    }

    void checkBoxRules_data() {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        // Expected states: CB_Update is enabled only with internet on, Btn_Check_Update only with
        // both on.
        QTest::addColumn<bool>("updateEnabled");
        QTest::addColumn<bool>("checkEnabled");
        QTest::newRow("both off") << false << false << false << false;
        // A checked update box stays checked but disabled while internet is off.
        QTest::newRow("update checked, internet off") << false << true << false << false;
        QTest::newRow("internet only") << true << false << true << false;
        QTest::newRow("both on") << true << true << true << true;
    }

    void checkBoxRules() {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        QFETCH(bool, updateEnabled);
        QFETCH(bool, checkEnabled);
        auto verify = [&](TFSoftOptions* d) {
            QCOMPARE(child(d, QStringLiteral("CB_Update"))->isEnabled(), updateEnabled);
            QCOMPARE(child(d, QStringLiteral("Btn_Check_Update"))->isEnabled(), checkEnabled);
        };

        // From the program values when the dialog is shown ...
        m_state->EnableInternet = internet;
        // These program values are read when the dialog is shown.
        m_state->EnableUpdate = update;
        auto d = open();
        QCOMPARE(child<QCheckBox>(d.get(), QStringLiteral("CB_En_Con"))->isChecked(), internet);
        QCOMPARE(child<QCheckBox>(d.get(), QStringLiteral("CB_Update"))->isChecked(), update);
        verify(d.get());

        // ... and by the user's clicks, starting from the opposite state.
        m_state->EnableInternet = !internet;
        m_state->EnableUpdate = !update;
        d->reject();
        d->show();
        // The connection page is made current so its boxes are visible and take clicks.
        child<QTabWidget>(d.get(), QStringLiteral("PC_Options"))->setCurrentIndex(1);
        auto* en = child<QCheckBox>(d.get(), QStringLiteral("CB_En_Con"));
        auto* up = child<QCheckBox>(d.get(), QStringLiteral("CB_Update"));
        const auto click = [](QCheckBox* box) {
            // Clicked at x 8 and mid height, near the left end of the box.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        };
        // Internet is switched on first if it is off, since CB_Update is otherwise disabled; then
        // update is set, and internet last to its final value.
        if (!en->isChecked())
            click(en); // CB_Update takes clicks only while enabled
        if (up->isChecked() != update)
            click(up);
        if (en->isChecked() != internet)
            click(en);
        QCOMPARE(en->isChecked(), internet);
        QCOMPARE(up->isChecked(), update);
        verify(d.get());
    }

    void checkOnDemand_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("link");
        // HttpTestServer::ok builds a success reply with this body; 1.002 is above the 1.001 shown
        // as the version in About, while 1.001 itself counts as no update.
        QTest::newRow("newer") << HttpTestServer::ok("VER. 1.002")
                               << "New Version Available. Click Here for more Details" << true;
        QTest::newRow("same") << HttpTestServer::ok("VER. 1.001") << "No Update Available" << false;
        // A 404 reply means no update, even with a higher version in its body.
        QTest::newRow("404") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nVER. 9.999") << "No Update Available"
                             << false;
    }

    void checkOnDemand() {
        QFETCH(QByteArray, response);
        QFETCH(QString, shown);
        QFETCH(bool, link);
        HttpTestServer server;
        // The silent server holds its reply until release, so the busy state can be checked in
        // between.
        server.mode = HttpTestServer::Mode::Silent; // held until the busy state is looked at
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");

        m_state->EnableInternet = m_state->EnableUpdate = true;
        auto d = open();
        // The check is pointed at the local test server instead of the real one.
        d->versionCheck().setServer(QStringLiteral("127.0.0.1"), server.serverPort());
        child<QTabWidget>(d.get(), QStringLiteral("PC_Options"))->setCurrentIndex(1);
        auto* button = child(d.get(), QStringLiteral("Btn_Check_Update"));
        auto* label = child<QLabel>(d.get(), QStringLiteral("LL_Check_Update"));
        // No result line before any check has run.
        QVERIFY(!label->isVisible());

        QSignalSpy done(&d->versionCheck(), &VersionCheck::finished);
        QTest::mouseClick(button, Qt::LeftButton);
        // Once the request has arrived and while the reply is held, the button is disabled and a
        // busy cursor is set.
        QTRY_COMPARE(server.requests.size(), 1);
        QVERIFY(!button->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor());
        QVERIFY(!label->isVisible());

        server.release(response);
        // Waits up to three times the check's time limit for the finished signal.
        QVERIFY(done.wait(3 * VersionCheck::TimeLimitMs));
        QVERIFY(button->isEnabled());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(label->isVisible());
        QTextDocument doc;
        doc.setHtml(label->text());
        QCOMPARE(doc.toPlainText(), shown);
        // Only the newer-version text carries a link.
        QCOMPARE(label->text().contains(QLatin1String("<a ")), link);

        // adjustSize fits the label to its text, so the click at x 4 lands on it.
        label->adjustSize();
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
        // The click opens the download page only when the text has a link.
        QCOMPARE(catcher.urls, link ? QList<QUrl>{Product::downloadPageUrl()} : QList<QUrl>{});
        // Handler removed so later tests open URLs normally.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

        // The next showing starts without a result.
        d->reject();
        d->show();
        // The next showing hides the earlier result line.
        QVERIFY(!label->isVisible());
    }

    void closingDropsARunningCheck() {
        HttpTestServer server;
        server.mode = HttpTestServer::Mode::Silent;
        m_state->EnableInternet = m_state->EnableUpdate = true;
        auto d = open();
        d->versionCheck().setServer(QStringLiteral("127.0.0.1"), server.serverPort());
        // Starts the check directly; the silent server never answers, so it is still running
        // below.
        d->Btn_Check_UpdateClick();
        QVERIFY(d->versionCheck().isRunning());
        QVERIFY(QGuiApplication::overrideCursor());
        // Closing stops the running check and restores the cursor; the next showing finds the
        // button enabled.
        d->reject();
        QVERIFY(!d->versionCheck().isRunning());
        QVERIFY(!QGuiApplication::overrideCursor());
        d->show();
        QVERIFY(child(d.get(), QStringLiteral("Btn_Check_Update"))->isEnabled());
    }

    void okStoresTheChoices() {
        addLanguage(QStringLiteral("Deutsch"), "STR0312 = Gut\r\n");
        auto d = open();
        bool timerRuleSeenFlags = false;
        // The hook records whether both flags were already stored when it ran, so OK must store
        // the flags before calling it.
        d->Set_Update_Timer = [&] { timerRuleSeenFlags = m_state->EnableInternet && m_state->EnableUpdate; };
        m_messages->setNextAnswer(true);
        // Chooses Deutsch, slot 0, with the answer Yes.
        d->LangClick(0);
        for (const char* name : {"CB_En_Con", "CB_Update", "CB_Soft_Set_Jump_Table", "CB_DoubleClick_Auto_Size"})
            child<QCheckBox>(d.get(), QLatin1String(name))->setChecked(true);
        QTest::mouseClick(child(d.get(), QStringLiteral("Btn_OK")), Qt::LeftButton);

        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(!d->isVisible());
        QCOMPARE(m_state->LanguageName, QStringLiteral("Deutsch"));
        QVERIFY(m_state->EnableInternet && m_state->EnableUpdate);
        QVERIFY(m_state->EnableJumpFieldTables && m_state->DoubleClickAutoSize);
        QVERIFY(timerRuleSeenFlags);
    }

    void cancelKeepsTheProgramValues() {
        addLanguage(QStringLiteral("Deutsch"), "STR0312 = Gut\r\n");
        // Only internet starts on, so toggling all four boxes leaves internet off and the other
        // three on.
        m_state->EnableInternet = true;
        auto d = open();
        bool timerRuleRun = false;
        d->Set_Update_Timer = [&] { timerRuleRun = true; };
        m_messages->setNextAnswer(true);
        d->LangClick(0);
        for (const char* name : {"CB_En_Con", "CB_Update", "CB_Soft_Set_Jump_Table", "CB_DoubleClick_Auto_Size"})
            child<QCheckBox>(d.get(), QLatin1String(name))->toggle();
        QTest::mouseClick(child(d.get(), QStringLiteral("Btn_Cancel")), Qt::LeftButton);

        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(m_state->LanguageName, QStringLiteral("English"));
        QVERIFY(m_state->EnableInternet);
        QVERIFY(!m_state->EnableUpdate && !m_state->EnableJumpFieldTables && !m_state->DoubleClickAutoSize);
        // Cancel must not run the timer hook.
        QVERIFY(!timerRuleRun);
        QCOMPARE(m_state->Text(312), QStringLiteral("Gut")); // the texts stay switched for this run

        // The next showing starts again from the program values.
        d->show();
        QCOMPARE(d->Language_In_Use, QStringLiteral("English"));
        QVERIFY(child<QCheckBox>(d.get(), QStringLiteral("CB_En_Con"))->isChecked());
        QVERIFY(!child<QCheckBox>(d.get(), QStringLiteral("CB_Update"))->isChecked());
        QCOMPARE(child<QTabWidget>(d.get(), QStringLiteral("PC_Options"))->currentIndex(), 0);
    }
};

// QTEST_MAIN makes the QApplication and runs every private slot as a test, with init and cleanup
// around each.
QTEST_MAIN(TestSoftOptions)
#include "tst_softoptions.moc"
