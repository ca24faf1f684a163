/*
 * Gives each global setup dialog a table of controls over bytes of GlobalParams, bound through one
 * ByteBinder. Each subclass builds its UI, passes its rows and its OK and Cancel buttons to Bind,
 * and may override FillLists. Every show fills the lists first, then loads the controls from
 * GlobalParams. OK collects the controls back into GlobalParams before accepting, while Cancel
 * only rejects.
 */
#include "editor/SetupDialogs.h"

#include <QPushButton>

#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "ui/ExceptionReport.h"
#include "ui/FillComboBox.h"
#include "ui_ControllersSetup.h"
#include "ui_DisplaySetup.h"
#include "ui_KeyboardSetup.h"
#include "ui_PedalCVSetup.h"

using namespace tolvar_model;
namespace G = GlobalParamsField;

namespace tolvar_editor {

GlobalSetupDialog::GlobalSetupDialog(QWidget* owner) : QDialog(owner) {
    // Removes the title-bar help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void GlobalSetupDialog::Bind(std::vector<tolvar_ui::BoundControl> rows, QPushButton* ok,
                             QPushButton* cancel) {
    // Filled before the first layout too, so the lists are as wide as their items.
    FillLists();
    // The binder is built after the lists are filled, so its rows meet lists that already hold
    // items.
    binder = tolvar_ui::ByteBinder(this, std::move(rows));
    connect(ok, &QPushButton::clicked, this,
            [this, ok] { tolvar_ui::Guarded([&] { BitBtnOKClick(ok); }); });
    // Cancel goes straight to reject, so nothing is collected.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void GlobalSetupDialog::FormActivate() {
    // Lists are refilled before Refresh so that each stored index has an item to select.
    FillLists();
    binder.Refresh(GlobalParams);
}

void GlobalSetupDialog::BitBtnOKClick(QObject*) {
    // Writes every bound control back into GlobalParams, and only then closes.
    binder.Collect(GlobalParams);
    accept();
}

void GlobalSetupDialog::showEvent(QShowEvent* event) {
    // The base show runs first. The load then happens on every show, so reopening discards edits
    // that were cancelled.
    QDialog::showEvent(event);
    tolvar_ui::Guarded([&] { FormActivate(); });
}

}  // namespace tolvar_editor

TFormControllersSetup::TFormControllersSetup(QWidget* owner)
    : GlobalSetupDialog(owner), ui(new Ui::FormControllersSetup) {
    ui->setupUi(this);
    // Only the four controller-number lists are refilled by FillLists below; the send and receive
    // lists keep what setupUi gave them.
    Bind({{"cbCtrlSend", IndexField(G::CtrlSend, 4), nullptr, {}, {}},
          {"cbCtrlReceive", IndexField(G::CtrlReceive, 3), nullptr, {}, {}},
          {"cbCtrlW", IndexField(G::CtrlW, 121), nullptr, {}, {}},
          {"cbCtrlX", IndexField(G::CtrlX, 121), nullptr, {}, {}},
          {"cbCtrlY", IndexField(G::CtrlY, 121), nullptr, {}, {}},
          {"cbCtrlZ", IndexField(G::CtrlZ, 121), nullptr, {}, {}}},
         ui->BitBtnOK, ui->BitBtn2);
}

TFormControllersSetup::~TFormControllersSetup() = default;

// Each call refills the four lists from ControllerNames.
void TFormControllersSetup::FillLists() {
    for (QComboBox* list : {ui->cbCtrlW, ui->cbCtrlX, ui->cbCtrlY, ui->cbCtrlZ})
        FillComboBox(list, ControllerNames, -1);
}

TFormDisplaySetup::TFormDisplaySetup(QWidget* owner)
    : GlobalSetupDialog(owner), ui(new Ui::FormDisplaySetup) {
    ui->setupUi(this);
    Bind({{"cbPopupTime", IndexField(G::PopupTime, 127), nullptr, {}, {}},
          {"cbLabelTime", IndexField(G::LabelTime, 127), nullptr, {}, {}},
          {"udContrast", ValueField(G::Contrast, 0, 127), nullptr, {}, {}}},
         ui->BitBtnOK, ui->BitBtn2);
}

TFormDisplaySetup::~TFormDisplaySetup() = default;

void TFormDisplaySetup::FillLists() {
    // Both time lists take their items from DisplayTimeValues.
    for (QComboBox* list : {ui->cbPopupTime, ui->cbLabelTime})
        FillComboBox(list, DisplayTimeValues, -1);
}

// No FillLists override, so the base no-op runs and the lists keep their setupUi items.
TFormKeyboardSetup::TFormKeyboardSetup(QWidget* owner)
    : GlobalSetupDialog(owner), ui(new Ui::FormKeyboardSetup) {
    ui->setupUi(this);
    Bind({{"cbLocal", FlagField(G::Local), nullptr, {}, {}},
          {"cbOnVelCurve", IndexField(G::OnVelCurve, 9), nullptr, {}, {}},
          {"cbRelVelCurve", IndexField(G::RelVelCurve, 10), nullptr, {}, {}},
          {"cbPressureCurve", IndexField(G::PressureCurve, 5), nullptr, {}, {}}},
         ui->BitBtnOK, ui->BitBtn2);
}

TFormKeyboardSetup::~TFormKeyboardSetup() = default;

TFormPedalCVSetup::TFormPedalCVSetup(QWidget* owner)
    : GlobalSetupDialog(owner), ui(new Ui::FormPedalCVSetup) {
    ui->setupUi(this);
    // This dialog's cancel button is BitBtnCancel, not BitBtn2 as in the other three.
    Bind({{"udPedalOffset", Plus64Field(G::PedalOffset, -64, 63), nullptr, {}, {}},
          {"udPedalGain", ValueField(G::PedalGain, 0, 127), nullptr, {}, {}},
          {"udPedalCurve", ValueField(G::PedalCurve, 0, 127), nullptr, {}, {}},
          {"cbPedalCtrl", IndexField(G::PedalCtrl, 8), nullptr, {}, {}}},
         ui->BitBtnOK, ui->BitBtnCancel);
}

TFormPedalCVSetup::~TFormPedalCVSetup() = default;
