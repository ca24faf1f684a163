/*
 * Builds and runs the editor's main window: a scrolled form holding the program list, the bank
 * tabs, the sound, multi and drum pages, and the list's popup menu. The constructor creates the
 * transfers object, builds the widgets, wires the handlers, sets up the pages, and then sizes the
 * window from their content. The list is rebuilt from the program arrays for the current page and
 * bank tab, and each row keeps an untyped pointer to its program. Column clicks and drag-and-drop
 * only reorder those same row objects. Form1 points at the live window for the modal-dialog hook
 * and is cleared when that window is destroyed.
 */
#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <iostream>
#include <memory>

#include "app/About.h"
#include "app/ProgramList.h"
#include "editor/GlobalsGroup.h"
#include "editor/MultiChnStrip.h"
#include "editor/MultiDrumPages.h"
#include "editor/SoundPage.h"
#include "midi/Transfers.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "ui/ContentWidth.h"
#include "ui/ExceptionReport.h"
#include "ui/ModalDialog.h"
#include "ui/PaintPerFrame.h"
#include "ui_MainForm.h"

// Set by the constructor and cleared by the destructor only when it still points at that window;
// the before-modal handler reads it.
TForm1* Form1 = nullptr;

namespace {

// A laptop screen's room: smaller, the list and the pages show too little to work with.
constexpr int SmallestWidth = 1280;
constexpr int SmallestHeight = 680;
// Less than this and the list shows too few rows.
constexpr int ListMinimumHeight = 120;

// Index of the "Cat" column, which is shown only on the sounds page.
constexpr int ColumnCategory = 2;
constexpr int CategoryWidth = 40;

// Rows without a category get only two texts. The program pointer is stored untyped in column 0
// under Qt::UserRole, and RowProgram casts it back. Rows can be selected and dragged but not
// edited.
QTreeWidgetItem* MakeRow(const std::string& label, RavadEElement* program, const char* name,
                         const char* category) {
    QStringList texts{QString::fromStdString(label), QString::fromLatin1(name)};
    if (category) texts << QString::fromLatin1(category);
    auto* row = new QTreeWidgetItem(texts);
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(program)));
    return row;
}

// Only the 26 ASCII lower-case letters fold; every other character compares by its code.
int FoldAscii(char16_t c) {
    // 'a' (97) becomes 'A' (65), so "bass" and "BASS" compare equal.
    return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c;
}

// At least as wide as its header's text needs.
int CategoryColumnWidth(QTreeWidget* list) {
    // The header's hint can exceed 40 when its text or font needs more room.
    return std::max(CategoryWidth, list->header()->sectionSizeHint(ColumnCategory));
}

// Compares code unit by code unit after folding; when one text is a prefix of the other, the
// shorter comes first. For example, "pad" vs "PAD 2" is −1, and "bass" vs "Lead" is −1 because 66
// < 76.
int CompareTexts(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ca = FoldAscii(a[i].unicode());
        const int cb = FoldAscii(b[i].unicode());
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

// ProgramsMoved and SendingAll are read from transfers, so transfers must already exist when they
// are initialised; C++ initialises members in the order the class declares them.
TForm1::TForm1(QWidget* owner)
    : QWidget(owner, Qt::Window),
      transfers(std::make_unique<tolvar_midi::Transfers>(this)),
      EditSound("Init.qss"),
      EditMulti("Init.qsm"),
      EditDrums("Init.qsd"),
      ProgramsMoved(transfers->ProgramsMoved()),
      SendingAll(transfers->SendingAll()),
      ui(new Ui::TForm1) {
    // Set before anything below can reach the window through Form1.
    Form1 = this;
    // The form's controls go onto an area that scrolls when the window is smaller than they
    // need; made there, not moved there later, which would walk the whole window each time.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("FormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("FormArea"));
    scroll->setWidget(area);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroll);
    // The designer's widgets become children of the scrolled area rather than of the window.
    ui->setupUi(area);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tolvar PC Editor"));

    // The program list: report view, three columns, rows dragged as a copy under our payload.
    ui->lvPrograms->setColumnCount(3);
    ui->lvPrograms->setHeaderLabels(
        {QStringLiteral("Prog"), QStringLiteral("Name"), QStringLiteral("Cat")});
    ui->lvPrograms->header()->setSectionsMovable(false);
    ui->lvPrograms->header()->setStretchLastSection(false);
    ui->lvPrograms->header()->setSortIndicatorShown(false);
    // The list sorts itself on a column click; Qt's own sorting stays off, and turning it off
    // also makes the header unclickable, so the header is made clickable after it.
    ui->lvPrograms->setSortingEnabled(false);
    ui->lvPrograms->header()->setSectionsClickable(true);
    // These are starting widths; ArrangeWindow later widens column 0 and the category column to
    // fit their header texts.
    ui->lvPrograms->setColumnWidth(0, 46);
    ui->lvPrograms->setColumnWidth(1, 122);
    ui->lvPrograms->setColumnWidth(ColumnCategory, CategoryWidth);

    // Compact tabs, so that the four sound banks fit above the list.
    ui->PatchBankTab->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 4px; border: 1px solid palette(mid); border-bottom: none;"
        " background: palette(button); margin-top: 2px; }"
        "QTabBar::tab:selected { background: palette(base); margin-top: 0px; }"));
    // Each tab is only as wide as its caption, so the tabs do not stretch across the bar.
    ui->PatchBankTab->setExpanding(false);
    {
        // Adding tabs changes the current index; blocking keeps currentChanged from firing while
        // the bar is being filled.
        QSignalBlocker block(ui->PatchBankTab);
        for (const char* text : {"Bank A", "Bank B", "Bank C", "Bank t"})
            ui->PatchBankTab->addTab(QString::fromLatin1(text));
        ui->PatchBankTab->setCurrentIndex(0);
    }
    {
        QSignalBlocker block(ui->ProgramPage);
        ui->ProgramPage->setCurrentIndex(PageSounds);
    }

    // The category shows the edit buffer's text once the page is refreshed, no list item.
    ui->cbCategory->setCurrentIndex(-1);

    // The list's popup menu; its shortcuts act while the list has the focus.
    auto* menuBank = new QMenu(this);
    menuBank->setObjectName(QStringLiteral("menuBank"));
    // N3 and N1 are separators that split the menu into copy/paste, file, and initialise groups.
    auto* N3 = new QAction(this);
    N3->setObjectName(QStringLiteral("N3"));
    N3->setSeparator(true);
    auto* N1 = new QAction(this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setSeparator(true);
    const QList<QAction*> entries{ui->Copy,
                                  ui->Paste,
                                  ui->CopyBank,
                                  ui->PasteBank,
                                  ui->Copytoemptylocation1,
                                  ui->CopyProgramNamestoClipboard1,
                                  N3,
                                  ui->LoadaProgram1,
                                  ui->SaveaProgram1,
                                  N1,
                                  ui->Initializeprogram1,
                                  ui->GetReferringPatches};
    menuBank->addActions(entries);
    // The same action objects serve both the menu and the list, so a menu entry and its shortcut
    // run one handler.
    ui->lvPrograms->addActions(entries);
    connect(ui->lvPrograms, &QWidget::customContextMenuRequested, this,
            [this, menuBank](const QPoint& pos) {
                // The position arrives in viewport coordinates and is mapped to the screen for the
                // popup.
                menuBank->popup(ui->lvPrograms->viewport()->mapToGlobal(pos));
            });

    // ArrangeWindow runs last because it measures the form's finished content to choose the window
    // size.
    SetUpTransfers();
    WireHandlers();
    WireLibrarian();
    SetUpPages();
    ArrangeWindow();
    // Incoming dumps change rows and the progress bar far more often than a display shows.
    tolvar_ui::PaintAtMostOncePerFrame(*this);
    // Paired with UnregisterReceiveView in the destructor.
    tolvar_midi::RegisterReceiveView(this);
    // Through Form1, which the window clears as it goes: the handler never reaches a dead one.
    tolvar_ui::SetBeforeModalHandler([] {
        if (Form1) Form1->ChangedControlsToBuffers();
    });
}

TForm1::~TForm1() {
    // Another window that has since taken Form1 keeps its handler.
    if (Form1 == this) tolvar_ui::SetBeforeModalHandler({});
    StdModSlots.clear();
    FastModSlots.clear();
    MultiStrips.clear();
    DrumLines.clear();
    DrumsCopyBuffer.clear();
    MultiCopyBuffer.clear();
    SoundCopyBuffer.clear();
    tolvar_midi::UnregisterReceiveView(this);
    // Cleared last, after this window has been unregistered from receiving.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::ArrangeWindow() {
    Ui::TForm1& f = *ui;
    // Done before the list is measured, as part of fitting the whole form's content.
    globalsGroup->FitFields();

    // The port lists follow the names the system gives, whenever they are listed again.
    for (QComboBox* ports : {f.cbMidiIn, f.cbMidiOut})
        ports->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // Bank tabs are never scrolled or shortened: each shows its whole caption.
    f.PatchBankTab->setUsesScrollButtons(false);
    f.PatchBankTab->setElideMode(Qt::ElideNone);
    QHeaderView* header = f.lvPrograms->header();
    // Column 0 is only ever widened, never narrowed below its earlier width.
    f.lvPrograms->setColumnWidth(
        0, std::max(f.lvPrograms->columnWidth(0), header->sectionSizeHint(0)));
    f.lvPrograms->setColumnWidth(ColumnCategory, CategoryColumnWidth(f.lvPrograms));
    // The list as wide as its columns and its scroll bar; as high as the window allows.
    int columns = 0;
    // Sums every column's width. With 46 + 122 + 40 = 208, a one-pixel frame and a 16-pixel scroll
    // bar, the list is at least 226 wide.
    for (int c = 0; c < f.lvPrograms->columnCount(); ++c) columns += f.lvPrograms->columnWidth(c);
    f.lvPrograms->setMinimumSize(
        columns + 2 * f.lvPrograms->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
        ListMinimumHeight);

    setMinimumSize(SmallestWidth, SmallestHeight);
    // No upper bound, so the window can be maximised.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The starting size depends on the screen's free area, which excludes task bars.
    resize(InitialWindowSize(screen()->availableGeometry().size()));
}

// The widget that holds FormGrid is the scrolled area's content, so its size hint is what the form
// would need without scrolling.
QSize TForm1::ContentSize() const {
    // The pages ask for room for their whole content; the page control for its largest page.
    return ui->FormGrid->parentWidget()->sizeHint();
}

QSize TForm1::InitialWindowSize(const QSize& available) const {
    return InitialWindowSize(available, ContentSize());
}

QSize TForm1::InitialWindowSize(const QSize& available, const QSize& content) {
    // The frame is not known before the window manager has mapped the window; a title bar and
    // a border as the style draws them stand in for it.
    const int border = QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize room = available - QSize(2 * border, title + 2 * border);
    // The content is shrunk to the room and then raised to the 1280×680 floor, so the floor wins
    // on small screens. With room 1912×1014 and content 1500×1200, the result is 1500×1014; with
    // room 1272×698, it is 1280×698.
    return content.boundedTo(room).expandedTo(QSize(SmallestWidth, SmallestHeight));
}

void TForm1::WireHandlers() {
    using tolvar_ui::Guarded;
    // Each click handler receives its own button as the sender and runs inside Guarded.
    auto click = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
    };

    connect(ui->ProgramPage, &QTabWidget::currentChanged, this,
            [this](int) { Guarded([&] { ProgramPageChange(ui->ProgramPage); }); });
    connect(ui->PatchBankTab, &QTabBar::currentChanged, this,
            [this](int) { Guarded([&] { PatchBankTabChange(ui->PatchBankTab); }); });
    connect(ui->lvPrograms, &QTreeWidget::itemSelectionChanged, this,
            [this] { Guarded([&] { lvProgramsSelectItem(ui->lvPrograms); }); });
    connect(ui->lvPrograms->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        Guarded([&] { lvProgramsColumnClick(ui->lvPrograms, column); });
    });
    // These are plain callbacks on the list, not signals, so they run while the drag is still in
    // progress.
    ui->lvPrograms->dragOverHandler = [this](QObject* source, const QPoint& pos, bool& accept) {
        lvProgramsDragOver(ui->lvPrograms, source, pos, accept);
    };
    ui->lvPrograms->dropHandler = [this](QObject* source, int x, int y) {
        lvProgramsDragDrop(ui->lvPrograms, source, x, y);
    };

    // close() goes through closeEvent, so FormCloseQuery can still refuse.
    connect(ui->BitBtnClose, &QPushButton::clicked, this, [this] { close(); });
    click(ui->BtnAbout, &TForm1::BtnAboutClick);

    click(ui->BtnConnect, &TForm1::BtnConnectClick);
    click(ui->BtnDisconnect, &TForm1::BtnDisconnectClick);
    click(ui->BtnGetEditBuffer, &TForm1::BtnGetEditBufferClick);
    click(ui->BtnGetProgramRange, &TForm1::BtnGetProgramRangeClick);
    click(ui->BtnGetGlobals, &TForm1::BtnGetGlobalsClick);
    click(ui->BtnGetAll, &TForm1::BtnGetAllClick);
    click(ui->BtnSetEditBuffer, &TForm1::BtnSetEditBufferClick);
    click(ui->BtnSetProgramRange, &TForm1::BtnSetProgramRangeClick);
    click(ui->BtnSetGlobals, &TForm1::BtnSetGlobalsClick);
    click(ui->BtnSetAll, &TForm1::BtnSetAllClick);
    click(ui->BtnTest1, &TForm1::BtnTest1Click);
    click(ui->BtnTest2, &TForm1::BtnTest2Click);
    click(ui->BtnTest3, &TForm1::BtnTest3Click);
    click(ui->BtnTest4, &TForm1::BtnTest4Click);
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([&] { Timer1Timer(Timer1); }); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Starts as true: the window closes unless FormCloseQuery sets canClose to false.
    bool canClose = true;
    tolvar_ui::Guarded([&] { FormCloseQuery(this, canClose); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::FormActivate() {
    // With signals blocked, each effects tab control is stepped to page 1 and back to 0, so it
    // ends on its first page without running any change handler.
    for (QTabWidget* pc : {ui->pcFX1, ui->pcFX2, ui->pcFX1D, ui->pcFX2D}) {
        QSignalBlocker block(pc);
        pc->update();
        pc->setCurrentIndex(1);
        pc->setCurrentIndex(0);
        pc->update();
    }
    // Refreshes every page from its buffer, then the list and the control states, since a modal
    // dialog may have changed any of them.
    SoundToControls();
    MultiToControls();
    DrumsToControls();
    GlobalsToControls();
    FillProgramList();
    UpdateControlStates();
}

void TForm1::BtnAboutClick(QObject*) {
    {
        // The box is destroyed at the end of this block, before the window refreshes.
        auto box = std::make_unique<TAboutBox>(this);
        tolvar_ui::ExecModal(*box);
    }
    FormActivate();
}

// ---- Program list

void TForm1::FillProgramList() {
    const int page = ui->ProgramPage->currentIndex();
    // No current tab (−1) is treated as tab 0.
    const int tab = std::max(0, ui->PatchBankTab->currentIndex());

    ui->lvPrograms->setUpdatesEnabled(false);
    // clear() deletes the old row items, so pointers to rows taken earlier become invalid; the
    // programs they pointed at remain in their arrays.
    ui->lvPrograms->clear();
    // The new rows stand in slot order, whatever the last column click sorted by.
    ui->lvPrograms->header()->setSortIndicatorShown(false);
    QList<QTreeWidgetItem*> rows;
    if (page == PageSounds) {
        ui->lvPrograms->setColumnHidden(ColumnCategory, false);
        ui->lvPrograms->setColumnWidth(ColumnCategory, CategoryColumnWidth(ui->lvPrograms));
        // Sounds and multis show 100 slots per tab, so tab 2 shows slots 200–299, cut off at the
        // array's count. Drum maps show 20 per tab.
        for (int i = tab * 100; i < tab * 100 + 100 && i < SoundCount; ++i)
            rows << MakeRow(TableText(SoundSlotNames, i), &Sounds[i], Sounds[i].GetName(),
                            Sounds[i].GetCategory());
    } else if (page == PageMultis) {
        ui->lvPrograms->setColumnHidden(ColumnCategory, true);
        for (int i = tab * 100; i < tab * 100 + 100 && i < MultiCount; ++i)
            rows << MakeRow(TableText(MultiSlotNames, i), &Multis[i], Multis[i].GetName(), nullptr);
    } else if (page == PageDrums) {
        ui->lvPrograms->setColumnHidden(ColumnCategory, true);
        for (int i = tab * 20; i < tab * 20 + 20 && i < DrumMapCount; ++i)
            rows << MakeRow(TableText(DrumSlotNames, i), &DrumMaps[i], DrumMaps[i].GetName(),
                            nullptr);
    }
    ui->lvPrograms->addTopLevelItems(rows);
    ui->lvPrograms->setUpdatesEnabled(true);
    // Menu states follow the new, empty selection.
    UpdateListMenuStates();
}

RavadEElement* TForm1::RowProgram(const QTreeWidgetItem* Row) {
    if (!Row) return nullptr;
    // Reads back the pointer MakeRow stored.
    return static_cast<RavadEElement*>(Row->data(0, Qt::UserRole).value<void*>());
}

// Each page remembers its own bank tab; any other page index gives 0.
int TForm1::PageBankTab(int page) const {
    switch (page) {
        case PageSounds:
            return SoundBankTab;
        case PageMultis:
            return MultiBankTab;
        case PageDrums:
            return DrumsBankTab;
        default:
            return 0;
    }
}

// Updates only the texts of the first row holding this program, leaving selection and order alone;
// if no row holds it, nothing changes.
void TForm1::ShowStoredProgram(const RavadEElement* program) {
    for (int row = 0; row < ui->lvPrograms->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = ui->lvPrograms->topLevelItem(row);
        if (RowProgram(item) != program) continue;
        item->setText(1, QString::fromLatin1(program->GetName()));
        // Only the sounds page lists RavadESound rows, which is what makes the cast valid there.
        if (ui->ProgramPage->currentIndex() == PageSounds)
            item->setText(
                ColumnCategory,
                QString::fromLatin1(static_cast<const RavadESound*>(program)->GetCategory()));
        return;
    }
}

// Any type other than sound or multi is treated as drums.
RavadEElement& TForm1::ReceivedEditBuffer(int type) {
    switch (type) {
        case RavadEElement::TypeSound:
            return EditSound;
        case RavadEElement::TypeMulti:
            return EditMulti;
        default:
            return EditDrums;
    }
}

void TForm1::ShowReceivedEditBuffer(int type) {
    switch (type) {
        case RavadEElement::TypeSound:
            SoundToControls();
            break;
        case RavadEElement::TypeMulti:
            MultiToControls();
            break;
        default:
            DrumsToControls();
            break;
    }
}

void TForm1::ShowReceivedGlobals() {
    GlobalsToControls();
}

// Progress is only shown while receiving; the control states are updated in either case.
void TForm1::ShowReceiveState(bool receiving, int received) {
    UpdateControlStates();
    if (receiving) ShowReceiveProgress(received);
}

void TForm1::ShowReceiveProgress(int value) {
    // The bar's repaints are held to at most one per display frame.
    tolvar_ui::SetValuePaintedPerFrame(*ui->pgProgramList, value);
}

// Walks the rows from top to bottom, so the result follows the current display order, not the
// order in which rows were selected.
std::vector<QTreeWidgetItem*> TForm1::SelectedRowsInDisplayOrder() const {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < ui->lvPrograms->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ui->lvPrograms->topLevelItem(i);
        if (row->isSelected()) rows.push_back(row);
    }
    return rows;
}

void TForm1::lvProgramsSelectItem(QObject*) {
    UpdateControlStates();
    UpdateListMenuStates();
}

int TForm1::lvProgramsCompare(const QTreeWidgetItem* Item1, const QTreeWidgetItem* Item2) const {
    // SortColumn is clamped to the three columns, so an out-of-range value still names a real
    // column.
    const int column = std::clamp(SortColumn, 0, 2);
    const int result = CompareTexts(Item1->text(column), Item2->text(column));
    return SortAscending ? result : -result;
}

void TForm1::lvProgramsColumnClick(QObject*, int Column) {
    // Clicking the same column again flips the order; a new column starts ascending. Clicking
    // "Name" twice gives ascending, then descending.
    SortAscending = Column == SortColumn ? !SortAscending : true;
    SortColumn = Column;
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < ui->lvPrograms->topLevelItemCount(); ++i)
        rows.push_back(ui->lvPrograms->topLevelItem(i));
    // Stable, so rows with equal texts keep their present order.
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return lvProgramsCompare(a, b) < 0;
                     });
    ReorderRows(rows, true);
    QHeaderView* header = ui->lvPrograms->header();
    header->setSortIndicator(SortColumn, SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
}

void TForm1::ReorderRows(const std::vector<QTreeWidgetItem*>& order, bool keepSelection) {
    // Selection and the current row are saved before the rows are taken out of the list.
    const QList<QTreeWidgetItem*> selected =
        keepSelection ? ui->lvPrograms->selectedItems() : QList<QTreeWidgetItem*>();
    QTreeWidgetItem* current = keepSelection ? ui->lvPrograms->currentItem() : nullptr;

    // With signals blocked, the reorder emits no selection changes; callers update states
    // themselves.
    QSignalBlocker block(ui->lvPrograms);
    ui->lvPrograms->setUpdatesEnabled(false);
    // takeTopLevelItem removes a row without deleting it, so the same objects are put back in the
    // new order.
    for (int i = ui->lvPrograms->topLevelItemCount() - 1; i >= 0; --i)
        ui->lvPrograms->takeTopLevelItem(i);
    ui->lvPrograms->addTopLevelItems(QList<QTreeWidgetItem*>(order.begin(), order.end()));
    ui->lvPrograms->clearSelection();
    // NoUpdate makes the row current without selecting it; the saved rows are reselected just
    // after.
    if (current) ui->lvPrograms->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* row : selected) row->setSelected(true);
    ui->lvPrograms->setUpdatesEnabled(true);
}

void TForm1::lvProgramsDragOver(QObject*, QObject* Source, const QPoint&, bool& Accept) {
    // Only rows dragged from this list itself are accepted.
    Accept = Source == ui->lvPrograms;
}

void TForm1::lvProgramsDragDrop(QObject*, QObject* Source, int, int Y) {
    if (Source != ui->lvPrograms) return;
    const std::vector<QTreeWidgetItem*> moved = SelectedRowsInDisplayOrder();
    if (moved.empty()) return;

    // A target that is moved itself gives way to the first row below it that stays.
    QTreeWidgetItem* target = ui->lvPrograms->RowAtY(Y);
    if (target && target->isSelected()) {
        const int at = ui->lvPrograms->indexOfTopLevelItem(target);
        target = nullptr;
        for (int i = at + 1; i < ui->lvPrograms->topLevelItemCount() && !target; ++i)
            if (!ui->lvPrograms->topLevelItem(i)->isSelected())
                target = ui->lvPrograms->topLevelItem(i);
    }

    // The unselected rows keep their order, and the moved block is put in front of the target.
    std::vector<QTreeWidgetItem*> order;
    for (int i = 0; i < ui->lvPrograms->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ui->lvPrograms->topLevelItem(i);
        if (row->isSelected()) continue;
        if (row == target) order.insert(order.end(), moved.begin(), moved.end());
        order.push_back(row);
    }
    // No row under the drop, or only selected rows below it, puts the moved rows at the end.
    if (!target) order.insert(order.end(), moved.begin(), moved.end());

    // Putting the rows back would show the list from its top.
    const int scrolled = ui->lvPrograms->verticalScrollBar()->value();
    ReorderRows(order, false);
    ui->lvPrograms->ScrollTo(scrolled);
    // The scroll position is restored first, then the view scrolls only as far as needed to show
    // the first moved row.
    ui->lvPrograms->scrollToItem(moved.front());
    // Moved rows break the column's order.
    ui->lvPrograms->header()->setSortIndicatorShown(false);
    // Called directly because ReorderRows suppressed the selection signals.
    lvProgramsSelectItem(ui->lvPrograms);
}

void TForm1::ProgramPageChange(QObject*) {
    const int page = ui->ProgramPage->currentIndex();
    {
        // Rebuilding the tabs would otherwise fire PatchBankTabChange and overwrite this page's
        // remembered tab.
        QSignalBlocker block(ui->PatchBankTab);
        ui->PatchBankTab->setEnabled(false);
        while (ui->PatchBankTab->count() > 0) ui->PatchBankTab->removeTab(0);
        if (page == PageSounds) {
            for (const char* text : {"Bank A", "Bank B", "Bank C", "Bank t"})
                ui->PatchBankTab->addTab(QString::fromLatin1(text));
            ui->PatchBankTab->setCurrentIndex(SoundBankTab);
            // The GetReferringPatches action is offered on the sounds and drums pages but hidden
            // on the multis page.
            ui->GetReferringPatches->setVisible(true);
        } else if (page == PageMultis) {
            for (const char* text : {"Bank M", "Bank t"})
                ui->PatchBankTab->addTab(QString::fromLatin1(text));
            ui->PatchBankTab->setCurrentIndex(MultiBankTab);
            ui->GetReferringPatches->setVisible(false);
        } else if (page == PageDrums) {
            for (const char* text : {"Bank D", "Bank t"})
                ui->PatchBankTab->addTab(QString::fromLatin1(text));
            ui->PatchBankTab->setCurrentIndex(DrumsBankTab);
            ui->GetReferringPatches->setVisible(true);
        }
        ui->PatchBankTab->setEnabled(true);
    }
    // For a page that is none of the three, the tab bar stays empty and the list is left with no
    // rows.
    FillProgramList();
}

void TForm1::PatchBankTabChange(QObject*) {
    // Stored for the current page, so that ProgramPageChange can restore this tab when the page is
    // shown again.
    const int tab = ui->PatchBankTab->currentIndex();
    switch (ui->ProgramPage->currentIndex()) {
        case PageSounds:
            SoundBankTab = tab;
            break;
        case PageMultis:
            MultiBankTab = tab;
            break;
        case PageDrums:
            DrumsBankTab = tab;
            break;
        default:
            break;
    }
    FillProgramList();
}
