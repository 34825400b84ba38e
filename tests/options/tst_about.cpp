// SPDX-License-Identifier: MIT
#include "app/AppState.h"
#include "app/Product.h"
#include "options/TFAbout.h"
#include "support/GuiSupport.h"

#include <QDir>
#include <QLabel>
#include <QTest>

using namespace TestSupport;

// Every test builds its own TFAbout on the stack, so no state carries over between rows.
class TestAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QString>("text");
        // The trailing space is part of the text; QCOMPARE checks it exactly.
        QTest::newRow("Label1") << QByteArray("Label1") << QPoint(128, 24) << QStringLiteral("Software Tessaro ");
        QTest::newRow("Label2") << QByteArray("Label2") << QPoint(128, 39)
                                << QStringLiteral("OPC UA Server / LoRaWAN - Converter");
        QTest::newRow("Label6") << QByteArray("Label6") << QPoint(128, 62) << QStringLiteral("Software Code : ");
        QTest::newRow("Label9") << QByteArray("Label9") << QPoint(240, 62) << QStringLiteral("SWKV210");
        QTest::newRow("Label3") << QByteArray("Label3") << QPoint(128, 77) << QStringLiteral("Version :");
        QTest::newRow("Label10") << QByteArray("Label10") << QPoint(240, 77) << QStringLiteral("1.001");
        QTest::newRow("Label8") << QByteArray("Label8") << QPoint(128, 93) << QStringLiteral("Document Code :");
        QTest::newRow("Label12") << QByteArray("Label12") << QPoint(240, 93) << QStringLiteral("MNKV210");
    }

    // Each label must stand at its exact position, show its exact text and end before the window's
    // right edge.
    void layout() {
        QFETCH(QByteArray, name);
        QFETCH(QPoint, pos);
        QFETCH(QString, text);
        TFAbout about;
        about.show();
        auto* label = child<QLabel>(&about, name.constData());
        QCOMPARE(label->pos(), pos);
        QCOMPARE(label->text(), text);
        QVERIFY(label->geometry().right() < about.width());
    }

    void frame() {
        TFAbout about;
        about.show();
        QCOMPARE(about.windowTitle(), QStringLiteral("About..."));
        QCOMPARE(about.size(), QSize(425, 148));
        // Equal minimum and maximum size mean the window cannot be resized.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QCOMPARE(child(&about, "Image2")->geometry(), QRect(32, 24, 81, 81));
        QCOMPARE(child(&about, "LbButton1")->geometry(), QRect(32, 115, 81, 22));
        auto* web = child<QLabel>(&about, "Label4");
        // The web address label shows Product::WebAddress and is underlined like a link.
        QCOMPARE(web->text(), Product::WebAddress);
        QCOMPARE(web->y(), 131);
        QVERIFY(web->geometry().right() < 425 && web->geometry().bottom() < 148);
        QVERIFY(web->font().underline());
    }

    // The line naming where the data is kept: short paths whole, long ones shortened in the middle and
    // whole in the tool tip, always inside the window and clear of the web address.
    void dataFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("short") << QStringLiteral("/opt/tessaro");
        QTest::newRow("long") << QStringLiteral("/home/commissioning-engineer/.local/share/tessaro/") +
                                     QString(80, QLatin1Char('x')) + QStringLiteral("/end");
    }

    void dataFolder() {
        QFETCH(QString, folder);
        AppState state;
        state.setProgramFolder(folder);
        // Default texts are built first so the "Data folder: " prefix and the other texts are
        // present.
        state.catalogue.Build_Default_Texts();
        TFAbout about(state);
        about.show();
        auto* line = child<QLabel>(&about, "L_Data_Folder");
        // The tooltip holds the cleaned path in native separators; cleanPath drops the trailing
        // slash of the long folder.
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
        QCOMPARE(line->toolTip(), shown);
        QVERIFY(line->text().startsWith(QStringLiteral("Data folder: ")));
        // The rows fall on either side of 20 characters: "/opt/tessaro" has 12 and is shown whole,
        // while the long path, over 130, must carry an ellipsis (U+2026) and still end with "end".
        if (folder.size() < 20)
            QCOMPARE(line->text(), QStringLiteral("Data folder: ") + shown);
        else
            QVERIFY(line->text().contains(QChar(0x2026)) && line->text().endsWith(QStringLiteral("end")));
        QVERIFY(line->geometry().right() < 425);
        // The line must end above the web address, whatever its length.
        QVERIFY(line->geometry().bottom() < child(&about, "Label4")->y());
        // The window keeps its fixed 425 by 148 size for any folder.
        QCOMPARE(about.size(), QSize(425, 148));
    }

    void linksOpenHomePage_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("web address") << QByteArray("Label4");
        QTest::newRow("logo") << QByteArray("Image2");
    }

    void linksOpenHomePage() {
        QFETCH(QByteArray, name);
        // Collects the URLs that the clicks open.
        LinkCatcher catcher;
        TFAbout about;
        about.show();
        click(&about, name.constData());
        // One click opens the home page exactly once, from the label and from the logo alike.
        QCOMPARE(catcher.urls, QList<QUrl>{Product::homePageUrl()});
    }

    void okCloses() {
        TFAbout about;
        // The driver clicks LbButton1 once the dialog runs modally; exec must then return
        // Accepted.
        ModalDriver driver([](QDialog& d) { click(&d, "LbButton1"); });
        QCOMPARE(about.exec(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
