#include "app/MainForm.h"

#include <QAction>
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
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <iostream>
#include <memory>

#include "app/About.h"
#include "app/ProgramList.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "ui/ExceptionReport.h"
#include "ui/ModalDialog.h"
#include "ui_MainForm.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int PageSounds = 0;
constexpr int PageMultis = 1;
constexpr int PageDrums = 2;

constexpr int ColumnCategory = 2;
constexpr int CategoryWidth = 40;

// Lists the ports of one port object; a port whose name can't be read is left out, and each
// item keeps the number of the port it names.
template <class Port>
void FillPortList(QComboBox* list, Port* port) {
    if (!port) return;
    const unsigned count = port->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        try {
            list->addItem(QString::fromStdString(port->getPortName(i)), QVariant(int(i)));
        } catch (const MidiPortError& e) {
            std::cerr << "\n" << e.getMessage() << "\n\n";
        }
        if (count > 0) list->setCurrentIndex(0);
    }
}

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
    return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c;
}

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

TForm1::TForm1(QWidget* owner)
    : QWidget(owner, Qt::Window),
      EditSound("Init.qss"),
      EditMulti("Init.qsm"),
      EditDrums("Init.qsd"),
      ui(new Ui::TForm1) {
    Form1 = this;
    ui->setupUi(this);
    BindControls();
    setFixedSize(1368, 736);
    setWindowTitle(QStringLiteral("Tolvar PC Editor"));

    // The program list: report view, three columns, rows dragged as a copy under our payload.
    lvPrograms->setColumnCount(3);
    lvPrograms->setHeaderLabels(
        {QStringLiteral("Prog"), QStringLiteral("Name"), QStringLiteral("Cat")});
    lvPrograms->header()->setSectionsClickable(true);
    lvPrograms->header()->setSectionsMovable(false);
    lvPrograms->header()->setStretchLastSection(false);
    lvPrograms->header()->setSortIndicatorShown(false);
    lvPrograms->setSortingEnabled(false);
    lvPrograms->setColumnWidth(0, 46);
    lvPrograms->setColumnWidth(1, 122);
    lvPrograms->setColumnWidth(ColumnCategory, CategoryWidth);
    // Grid lines, and a selection that stays visible when the list loses the focus.
    lvPrograms->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #d4d4d4; border-bottom: 1px solid #d4d4d4; }"
        "QTreeView::item:selected { background: palette(highlight); color: "
        "palette(highlighted-text); }"));

    // Compact tabs, so that the four sound banks fit above the list.
    PatchBankTab->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 4px; border: 1px solid palette(mid); border-bottom: none;"
        " background: palette(button); margin-top: 2px; }"
        "QTabBar::tab:selected { background: palette(base); margin-top: 0px; }"));
    PatchBankTab->setExpanding(false);
    {
        QSignalBlocker block(PatchBankTab);
        for (const char* text : {"Bank A", "Bank B", "Bank C", "Bank t"})
            PatchBankTab->addTab(QString::fromLatin1(text));
        PatchBankTab->setCurrentIndex(0);
    }
    {
        QSignalBlocker block(ProgramPage);
        ProgramPage->setCurrentIndex(PageSounds);
    }

    // The category shows the edit buffer's text once the page is refreshed, no list item.
    cbCategory->setCurrentIndex(-1);

    // The list's popup menu; its shortcuts act while the list has the focus.
    menuBank = new QMenu(this);
    menuBank->setObjectName(QStringLiteral("menuBank"));
    N3 = new QAction(this);
    N3->setObjectName(QStringLiteral("N3"));
    N3->setSeparator(true);
    N1 = new QAction(this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setSeparator(true);
    const QList<QAction*> entries{Copy,
                                  Paste,
                                  CopyBank,
                                  PasteBank,
                                  Copytoemptylocation1,
                                  CopyProgramNamestoClipboard1,
                                  N3,
                                  LoadaProgram1,
                                  SaveaProgram1,
                                  N1,
                                  Initializeprogram1,
                                  GetReferringPatches};
    menuBank->addActions(entries);
    lvPrograms->addActions(entries);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->stop();

    FillPortLists();
    WireHandlers();
    SetUpSoundPage();
    SetupMultiDrumAndGlobals();
}

TForm1::~TForm1() {
    StdModSlots.clear();
    FastModSlots.clear();
    MultiStrips.clear();
    DrumLines.clear();
    DrumsCopyBuffer.clear();
    MultiCopyBuffer.clear();
    SoundCopyBuffer.clear();
    delete ui;
    ui = nullptr;
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::BindControls() {
#define TAKE(name) name = ui->name
    TAKE(lblMidiIn);
    TAKE(lblMidiOut);
    TAKE(lblDeviceId);
    TAKE(cbMidiIn);
    TAKE(cbMidiOut);
    TAKE(udDeviceId);
    TAKE(BtnConnect);
    TAKE(BtnDisconnect);
    TAKE(BtnTest1);
    TAKE(BtnTest2);
    TAKE(BtnTest3);
    TAKE(BtnTest4);
    TAKE(BtnUpdateSorting);
    TAKE(PatchBankTab);
    TAKE(lvPrograms);
    TAKE(Copy);
    TAKE(Paste);
    TAKE(CopyBank);
    TAKE(PasteBank);
    TAKE(Copytoemptylocation1);
    TAKE(CopyProgramNamestoClipboard1);
    TAKE(LoadaProgram1);
    TAKE(SaveaProgram1);
    TAKE(Initializeprogram1);
    TAKE(GetReferringPatches);
    TAKE(pgProgramList);
    TAKE(BitBtnClose);
    TAKE(BtnAbout);
    TAKE(BtnLoadBank);
    TAKE(BtnLoadAll);
    TAKE(BtnLoadSingle);
    TAKE(BtnSaveBank);
    TAKE(BtnSaveAll);
    TAKE(BtnSaveSingle);
    TAKE(BtnApplyChanges);
    TAKE(BitBtnInitBuffer);
    TAKE(BtnGetEditBuffer);
    TAKE(BtnGetProgramRange);
    TAKE(BtnGetGlobals);
    TAKE(BtnGetAll);
    TAKE(BtnSetEditBuffer);
    TAKE(BtnSetProgramRange);
    TAKE(BtnSetGlobals);
    TAKE(BtnSetAll);
    TAKE(GroupBox1);
    TAKE(gbInitInstSettings);
    TAKE(BitBtnKeyboardSetup);
    TAKE(BitBtnPedalCVSetup);
    TAKE(BitBtnDisplaySetup);
    TAKE(BitBtnControllersSetup);
    TAKE(ProgramPage);
    TAKE(TabSound);
    TAKE(TabMulti);
    TAKE(TabDrums);
    TAKE(gbOscillators);
    TAKE(gbMixer);
    TAKE(gbFilter);
    TAKE(gbAmp);
    TAKE(gbLFO);
    TAKE(gbAmpEnvelope);
    TAKE(gbFltEnvelope);
    TAKE(gbEnvelope3);
    TAKE(gbEnvelope4);
    TAKE(gbModifier);
    TAKE(gbFastModMatrix);
    TAKE(gbStdModMatrix);
    TAKE(gbVoices);
    TAKE(gbPitchMod);
    TAKE(gbGlide);
    TAKE(cbPorta);
    TAKE(gbFX1);
    TAKE(pcFX1);
    TAKE(gbFX2);
    TAKE(pcFX2);
    TAKE(gbArpeggiator);
    TAKE(ebName);
    TAKE(cbCategory);
    TAKE(BitBtnEditArp);
    TAKE(ebMultiName);
    TAKE(udMultiVolume);
    TAKE(cbMultiTempo);
    TAKE(gbMultiControllers);
    TAKE(gbMulti);
    TAKE(ebDrumsName);
    TAKE(DrumLinesPanel);
    TAKE(gbFX1D);
    TAKE(pcFX1D);
    TAKE(gbFX2D);
    TAKE(pcFX2D);
    TAKE(gbArpeggiatorD);
    TAKE(BitBtnArtDrumsEdit);
#undef TAKE
}

void TForm1::FillPortLists() {
    FillPortList(cbMidiIn, midiIn.get());
    FillPortList(cbMidiOut, midiOut.get());
}

void TForm1::WireHandlers() {
    using tolvar_ui::Guarded;
    auto click = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
    };

    connect(ProgramPage, &QTabWidget::currentChanged, this,
            [this](int) { Guarded([&] { ProgramPageChange(ProgramPage); }); });
    connect(PatchBankTab, &QTabBar::currentChanged, this,
            [this](int) { Guarded([&] { PatchBankTabChange(PatchBankTab); }); });
    connect(lvPrograms, &QTreeWidget::itemSelectionChanged, this,
            [this] { Guarded([&] { lvProgramsSelectItem(lvPrograms); }); });
    connect(lvPrograms->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Guarded([&] { lvProgramsColumnClick(lvPrograms, column); }); });
    connect(lvPrograms, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        menuBank->popup(lvPrograms->viewport()->mapToGlobal(pos));
    });
    lvPrograms->dragOverHandler = [this](QObject* source, const QPoint& pos, bool& accept) {
        lvProgramsDragOver(lvPrograms, source, pos, accept);
    };
    lvPrograms->dropHandler = [this](QObject* source, int x, int y) {
        lvProgramsDragDrop(lvPrograms, source, x, y);
    };

    connect(BitBtnClose, &QPushButton::clicked, this, [this] { close(); });
    click(BtnAbout, &TForm1::BtnAboutClick);

    click(BtnConnect, &TForm1::BtnConnectClick);
    click(BtnDisconnect, &TForm1::BtnDisconnectClick);
    click(BtnGetEditBuffer, &TForm1::BtnGetEditBufferClick);
    click(BtnGetProgramRange, &TForm1::BtnGetProgramRangeClick);
    click(BtnGetGlobals, &TForm1::BtnGetGlobalsClick);
    click(BtnGetAll, &TForm1::BtnGetAllClick);
    click(BtnSetEditBuffer, &TForm1::BtnSetEditBufferClick);
    click(BtnSetProgramRange, &TForm1::BtnSetProgramRangeClick);
    click(BtnSetGlobals, &TForm1::BtnSetGlobalsClick);
    click(BtnSetAll, &TForm1::BtnSetAllClick);
    click(BtnTest1, &TForm1::BtnTest1Click);
    click(BtnTest2, &TForm1::BtnTest2Click);
    click(BtnTest3, &TForm1::BtnTest3Click);
    click(BtnTest4, &TForm1::BtnTest4Click);
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([&] { Timer1Timer(Timer1); }); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    tolvar_ui::Guarded([&] { FormCloseQuery(this, canClose); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::FormActivate() {
    for (QTabWidget* pc : {pcFX1, pcFX2, pcFX1D, pcFX2D}) {
        QSignalBlocker block(pc);
        pc->update();
        pc->setCurrentIndex(1);
        pc->setCurrentIndex(0);
        pc->update();
    }
    SoundToControls();
    MultiToControls();
    DrumsToControls();
    GlobalsToControls();
    FillProgramList();
    UpdateControlStates();
}

void TForm1::BtnAboutClick(QObject*) {
    {
        auto box = std::make_unique<TAboutBox>(this);
        tolvar_ui::ExecModal(*box);
    }
    FormActivate();
}

// ---- Program list

void TForm1::FillProgramList() {
    const int page = ProgramPage->currentIndex();
    const int tab = std::max(0, PatchBankTab->currentIndex());

    lvPrograms->setUpdatesEnabled(false);
    lvPrograms->clear();
    QList<QTreeWidgetItem*> rows;
    if (page == PageSounds) {
        lvPrograms->setColumnHidden(ColumnCategory, false);
        lvPrograms->setColumnWidth(ColumnCategory, CategoryWidth);
        for (int i = tab * 100; i < tab * 100 + 100 && i < SoundCount; ++i)
            rows << MakeRow(TableText(SoundSlotNames, i), &Sounds[i], Sounds[i].GetName(),
                            Sounds[i].GetCategory());
    } else if (page == PageMultis) {
        lvPrograms->setColumnHidden(ColumnCategory, true);
        for (int i = tab * 100; i < tab * 100 + 100 && i < MultiCount; ++i)
            rows << MakeRow(TableText(MultiSlotNames, i), &Multis[i], Multis[i].GetName(), nullptr);
    } else if (page == PageDrums) {
        lvPrograms->setColumnHidden(ColumnCategory, true);
        for (int i = tab * 20; i < tab * 20 + 20 && i < DrumMapCount; ++i)
            rows << MakeRow(TableText(DrumSlotNames, i), &DrumMaps[i], DrumMaps[i].GetName(),
                            nullptr);
    }
    lvPrograms->addTopLevelItems(rows);
    lvPrograms->setUpdatesEnabled(true);
}

RavadEElement* TForm1::RowProgram(const QTreeWidgetItem* Row) {
    if (!Row) return nullptr;
    return static_cast<RavadEElement*>(Row->data(0, Qt::UserRole).value<void*>());
}

std::vector<QTreeWidgetItem*> TForm1::SelectedRowsInDisplayOrder() const {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < lvPrograms->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvPrograms->topLevelItem(i);
        if (row->isSelected()) rows.push_back(row);
    }
    return rows;
}

void TForm1::lvProgramsSelectItem(QObject*) {
    UpdateControlStates();
}

int TForm1::lvProgramsCompare(const QTreeWidgetItem* Item1, const QTreeWidgetItem* Item2) const {
    const int column = std::clamp(SortColumn, 0, 2);
    const int result = CompareTexts(Item1->text(column), Item2->text(column));
    return SortAscending ? result : -result;
}

void TForm1::lvProgramsColumnClick(QObject*, int Column) {
    SortAscending = Column == SortColumn ? !SortAscending : true;
    SortColumn = Column;
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < lvPrograms->topLevelItemCount(); ++i)
        rows.push_back(lvPrograms->topLevelItem(i));
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return lvProgramsCompare(a, b) < 0;
                     });
    ReorderRows(rows, true);
}

void TForm1::ReorderRows(const std::vector<QTreeWidgetItem*>& order, bool keepSelection) {
    const QList<QTreeWidgetItem*> selected =
        keepSelection ? lvPrograms->selectedItems() : QList<QTreeWidgetItem*>();
    QTreeWidgetItem* current = keepSelection ? lvPrograms->currentItem() : nullptr;

    QSignalBlocker block(lvPrograms);
    lvPrograms->setUpdatesEnabled(false);
    for (int i = lvPrograms->topLevelItemCount() - 1; i >= 0; --i) lvPrograms->takeTopLevelItem(i);
    lvPrograms->addTopLevelItems(QList<QTreeWidgetItem*>(order.begin(), order.end()));
    lvPrograms->clearSelection();
    if (current) lvPrograms->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* row : selected) row->setSelected(true);
    lvPrograms->setUpdatesEnabled(true);
}

void TForm1::lvProgramsDragOver(QObject*, QObject* Source, const QPoint&, bool& Accept) {
    Accept = Source == lvPrograms;
}

void TForm1::lvProgramsDragDrop(QObject*, QObject* Source, int, int Y) {
    if (Source != lvPrograms) return;
    const std::vector<QTreeWidgetItem*> moved = SelectedRowsInDisplayOrder();
    if (moved.empty()) return;

    // A target that is moved itself gives way to the first row below it that stays.
    QTreeWidgetItem* target = lvPrograms->RowAtY(Y);
    if (target && target->isSelected()) {
        const int at = lvPrograms->indexOfTopLevelItem(target);
        target = nullptr;
        for (int i = at + 1; i < lvPrograms->topLevelItemCount() && !target; ++i)
            if (!lvPrograms->topLevelItem(i)->isSelected()) target = lvPrograms->topLevelItem(i);
    }

    std::vector<QTreeWidgetItem*> order;
    for (int i = 0; i < lvPrograms->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvPrograms->topLevelItem(i);
        if (row->isSelected()) continue;
        if (row == target) order.insert(order.end(), moved.begin(), moved.end());
        order.push_back(row);
    }
    if (!target) order.insert(order.end(), moved.begin(), moved.end());

    ReorderRows(order, false);
    lvProgramsSelectItem(lvPrograms);
}

void TForm1::ProgramPageChange(QObject*) {
    const int page = ProgramPage->currentIndex();
    {
        QSignalBlocker block(PatchBankTab);
        PatchBankTab->setEnabled(false);
        while (PatchBankTab->count() > 0) PatchBankTab->removeTab(0);
        if (page == PageSounds) {
            for (const char* text : {"Bank A", "Bank B", "Bank C", "Bank t"})
                PatchBankTab->addTab(QString::fromLatin1(text));
            PatchBankTab->setCurrentIndex(SoundBankTab);
            GetReferringPatches->setVisible(true);
        } else if (page == PageMultis) {
            for (const char* text : {"Bank M", "Bank t"})
                PatchBankTab->addTab(QString::fromLatin1(text));
            PatchBankTab->setCurrentIndex(MultiBankTab);
            GetReferringPatches->setVisible(false);
        } else if (page == PageDrums) {
            for (const char* text : {"Bank D", "Bank t"})
                PatchBankTab->addTab(QString::fromLatin1(text));
            PatchBankTab->setCurrentIndex(DrumsBankTab);
            GetReferringPatches->setVisible(true);
        }
        PatchBankTab->setEnabled(true);
    }
    FillProgramList();
}

void TForm1::PatchBankTabChange(QObject*) {
    const int tab = PatchBankTab->currentIndex();
    switch (ProgramPage->currentIndex()) {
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
