// The window's parts: it builds the sound, multi and drum map pages and the global group over
// its widgets, wires their buttons and events, and forwards its page maps and handlers to them.

#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "editor/GlobalsGroup.h"
#include "editor/MultiDrumPages.h"
#include "editor/SoundPage.h"
#include "model/ravadEGlobal.h"
#include "ui/EventHooks.h"
#include "ui/ExceptionReport.h"
#include "ui/MessageBox.h"
#include "ui_MainForm.h"

// The pages are given the window's edit buffers and widget arrays, and shown tells each page
// whether the window is visible.
void TForm1::SetUpPages() {
    auto shown = [this] { return IsFormVisible(); };
    globalsGroup =
        std::make_unique<tolvar_editor::GlobalsGroup>(ui->GroupBox1, GlobalParams, shown);
    soundPage = std::make_unique<tolvar_editor::SoundPage>(ui->TabSound, EditSound, FastModSlots,
                                                           StdModSlots, shown);
    drumsPage =
        std::make_unique<tolvar_editor::DrumsPage>(ui->TabDrums, EditDrums, DrumLines, shown);
    // Errors from the multi page appear as a warning box parented to the window.
    multiPage = std::make_unique<tolvar_editor::MultiPage>(
        ui->TabMulti, EditMulti, MultiStrips, shown, [this](const QString& text) {
            tolvar_ui::ShowMessageBox(this, tolvar_ui::MsgIcon::Warning, QStringLiteral("Error"),
                                      text);
        });

    using tolvar_ui::Guarded;
    // Each handler gets its button as the QObject* argument and runs through Guarded.
    auto click = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
    };
    click(ui->BtnApplyChanges, &TForm1::BtnApplyChangesClick);
    click(ui->BitBtnInitBuffer, &TForm1::BitBtnInitBufferClick);
    click(ui->BitBtnEditArp, &TForm1::BitBtnEditArpClick);
    click(ui->BitBtnArtDrumsEdit, &TForm1::BitBtnArtDrumsEditClick);
    click(ui->BitBtnControllersSetup, &TForm1::BitBtnControllersSetupClick);
    click(ui->BitBtnDisplaySetup, &TForm1::BitBtnDisplaySetupClick);
    click(ui->BitBtnKeyboardSetup, &TForm1::BitBtnKeyboardSetupClick);
    click(ui->BitBtnPedalCVSetup, &TForm1::BitBtnPedalCVSetupClick);

    tolvar_ui::OnEvent(ui->lvPrograms->viewport(), QEvent::MouseButtonDblClick, [this](QEvent*) {
        lvProgramsDblClick(ui->lvPrograms);
        return false;
    });
    // Showing a tab builds its page on first use, then refills the program names its controls
    // list.
    tolvar_ui::OnEvent(ui->TabMulti, QEvent::Show, [this](QEvent*) {
        BuildMultiPage();
        TabMultiShow(ui->TabMulti);
        return false;
    });
    tolvar_ui::OnEvent(ui->TabDrums, QEvent::Show, [this](QEvent*) {
        BuildDrumsPage();
        TabDrumsShow(ui->TabDrums);
        return false;
    });
    // A drop is accepted only when ProgramDragOver sets the flag, which starts false, so a source
    // it does not handle is refused.
    tolvar_ui::AcceptProgramDrops(
        ui->ProgramPage,
        [this](QObject* source) {
            bool accept = false;
            ProgramDragOver(ui->ProgramPage, source, accept);
            return accept;
        },
        [this](QObject* sender, QObject* source) { ProgramDragDrop(sender, source); });

    // The tab bar's font is made bold here and is the font ProgramPageDrawTab draws with.
    QFont bold = ui->ProgramPage->tabBar()->font();
    bold.setBold(true);
    ui->ProgramPage->tabBar()->setFont(bold);
    tolvar_ui::PaintTabCaptions(ui->ProgramPage->tabBar(),
                                [this](QPainter& canvas, int tab, const QRect& rect, bool active) {
                                    ProgramPageDrawTab(canvas, tab, rect, active);
                                });
}

// Both lazily built pages are built at once, along with the drum page's BuildWhole.
void TForm1::BuildPages() {
    BuildMultiPage();
    BuildDrumsPage();
    drumsPage->BuildWhole();
}

void TForm1::BuildMultiPage() {
    // Built makes this a one-time step, so show events and BuildPages can both call it.
    if (multiPage->Built()) return;
    multiPage->Build();
}

void TForm1::BuildDrumsPage() {
    if (drumsPage->Built()) return;
    // The drum map's effect type pages are built when first shown, so their size is not known
    // yet; they hold the same controls as the sound page's, which are built and measured.
    ui->pcFX1D->setMinimumSize(ui->pcFX1->minimumSizeHint());
    ui->pcFX2D->setMinimumSize(ui->pcFX2->minimumSizeHint());
    drumsPage->Build();
}

bool TForm1::IsFormVisible() const {
    return isVisible();
}

void TForm1::SoundToControls() {
    soundPage->ToControls();
}

void TForm1::ControlsToSound() {
    soundPage->FromControls();
}

void TForm1::MultiToControls() {
    multiPage->ToControls();
}

void TForm1::ControlsToMulti() {
    multiPage->FromControls();
}

void TForm1::DrumsToControls() {
    drumsPage->ToControls();
}

void TForm1::ControlsToDrums() {
    drumsPage->FromControls();
}

void TForm1::GlobalsToControls() {
    globalsGroup->ToControls();
}

void TForm1::ControlsToGlobals() {
    globalsGroup->FromControls();
}

void TForm1::ChangedControlsToBuffers() {
    // Hidden, the window holds no change of the user's.
    if (!IsFormVisible()) return;
    soundPage->FromChangedControls();
    multiPage->FromChangedControls();
    drumsPage->FromChangedControls();
    globalsGroup->FromChangedControls();
}

int TForm1::CheckOneDrumSetPerMulti(TFrameMultiChnStrip* strip) {
    return multiPage->CheckOneDrumSet(strip);
}

void TForm1::TabMultiShow(QObject*) {
    multiPage->FillProgramNames();
}

void TForm1::TabDrumsShow(QObject*) {
    drumsPage->FillProgramNames();
}

// Refills the program names of the multi strips and/or drum lines, the same as showing their tabs.
void TForm1::FillFrameProgramNames(bool strips, bool drumLines) {
    if (strips) TabMultiShow(this);
    if (drumLines) TabDrumsShow(this);
}

void TForm1::ProgramPageDrawTab(QPainter& Canvas, int TabIndex, const QRect& Rect, bool Active) {
    const QString text = ui->ProgramPage->tabText(TabIndex);
    const QTabBar* bar = ui->ProgramPage->tabBar();
    Canvas.setFont(bar->font());
    const QFontMetrics metrics(bar->font());
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    // This centres the caption. For example, in a tab 100 wide with text 60 wide, x = left + 20 +
    // 1. The active tab is drawn in the highlight colour.
    const int x = Rect.left() + (Rect.width() - w) / 2 + 1;
    const int y = Rect.top() + (Rect.height() - h) / 2 + 1;
    Canvas.setPen(bar->palette().color(Active ? QPalette::Highlight : QPalette::WindowText));
    Canvas.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
