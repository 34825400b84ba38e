// SPDX-License-Identifier: MIT
#include "TFNew_Project.h"

#include "NewProjectTexts.h"
#include "app/AppState.h"
#include "app/Configurations.h"
#include "app/Product.h"
#include "common/FileError.h"
#include "common/LbButton.h"
#include "common/Look.h"
#include "common/MessageService.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds the widgets as children of the dialog, places them at fixed pixel positions and then sets
// all texts through Set_Lang, so a dialog created after a language change already shows the
// current texts.
TFNew_Project::TFNew_Project(AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , Label1(new QLabel(this))
    , E_New_Proj(new QLineEdit(this))
    , Btn_OK(new LbButton(Look::icon(Look::Glyph::Ok, 16), this))
    , Btn_Cancel(new LbButton(Look::icon(Look::Glyph::Cancel, 16), this)) {
    setObjectName(QStringLiteral("FNew_Project"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Look::styleWindow(this);
    // At 331 pixels wide, the field (16 + 299 = 315) and the Cancel button (224 + 91 = 315) both
    // end 16 pixels from the right edge, matching the left margin.
    setFixedSize(331, 162);

    const Look::TitleLabels title = Look::titleStrip(this, Product::Code, Look::boldFont(20), 36);
    L_SW_Code = title.code;
    L_SW_Desc = title.desc;

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(16, 64);

    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 80, 299, 22);

    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(126, 118, 91, 30);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(224, 118, 91, 30);
    // Enter is handled by the field alone, so it never reaches a default button a second time.
    for (LbButton* b : {Btn_OK, Btn_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    // Enter in the field and a click on OK run the same slot; because neither button is a default
    // button, one Enter creates the configuration only once.
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must come after the title strip is built, because Set_Lang writes into L_SW_Desc.
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    using namespace NewProjectTexts;
    setWindowTitle(m_state.Text(Caption));
    L_SW_Desc->setText(m_state.Text(Description));
    // Labels are resized to the translated text, since its length differs per language.
    L_SW_Desc->adjustSize();
    Label1->setText(m_state.Text(NameLabel));
    Label1->adjustSize();
    Btn_OK->setText(m_state.Text(OkCaption));
    Btn_OK->setToolTip(m_state.Text(OkHint));
    Btn_Cancel->setText(m_state.Text(CancelCaption));
    Btn_Cancel->setToolTip(m_state.Text(CancelHint));
    E_New_Proj->setToolTip(m_state.Text(NameHint));
}

void TFNew_Project::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The field is emptied on every showing, so each new configuration starts from a blank name
    // and the cursor is ready in the field.
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::keyPressEvent(QKeyEvent* event) {
    // The buttons are no default buttons (Enter in the field creates once, by itself), so a focused
    // button hears Enter here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Focus in the name field is not a button, so that Enter is left to returnPressed; every
        // other key, and Enter elsewhere, goes on to QDialog.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFNew_Project::Btn_OKClick() {
    const QString name = E_New_Proj->text();
    try {
        // The name goes on exactly as typed; createConfiguration reports a refused or failed
        // creation by throwing FileError.
        Configurations::createConfiguration(m_state.ProjectsFolder, name, m_state.catalogue);
    } catch (const FileError& e) {
        Messages::error(e.message());
        // The dialog stays open with the typed name, so the user can correct it and try again.
        return;
    }
    // The configuration is made active only once its folder exists; accept() then ends the dialog
    // with Accepted.
    Configurations::activate(m_state, name);
    accept();
}
