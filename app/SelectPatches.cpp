/*
 * Implements a dialog that lets the user choose sounds from a file and give each one a memory
 * location. The left list shows every file sound. Adding copies rows into "Patches to Load", each
 * stamped with its own location inside the first/last range, skipping locations already listed. OK
 * writes each listed sound into Sounds at its stamped location and then accepts, while Cancel
 * writes nothing. Column widths are refitted on every resize of either list through the dialog's
 * event filter.
 */
#include "app/SelectPatches.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <set>

#include "model/GlobalData.h"
#include "tables/Globals.h"
#include "ui/ExceptionReport.h"
#include "ui/FillComboBox.h"
#include "ui_SelectPatches.h"

namespace {

// Rows carry their file index, so re-sorting the left list or removing rows never loses which
// sound a row shows.
constexpr int SoundRole = Qt::UserRole;     // index into the found sounds
constexpr int SlotRole = Qt::UserRole + 1;  // "Patches to Load": the location given on adding

// New rows have no SlotRole; only AddRows sets it.
QTreeWidgetItem* MakeRow(const QString& caption, int sound, const RavadESound& program) {
    auto* row = new QTreeWidgetItem(QStringList{caption, QString::fromLatin1(program.GetName()),
                                                QString::fromLatin1(program.GetCategory())});
    row->setData(0, SoundRole, sound);
    return row;
}

constexpr int NameWidth = 150;
constexpr int CategoryWidth = 65;

// A header section's width for its caption beside the sort arrow.
int SectionWidthWithArrow(const QHeaderView* header, int section) {
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.orientation = Qt::Horizontal;
    opt.section = section;
    opt.text = header->model()->headerData(section, Qt::Horizontal).toString();
    opt.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header)
        .width();
}

int CategoryColumnWidth(const QHeaderView* header) {
    return std::max(CategoryWidth, SectionWidthWithArrow(header, 2));
}

int RoomForColumns(const QTreeWidget* list) {
    // The list's inner width minus the vertical scroll bar, counted whether or not the bar shows.
    return list->width() - 2 * list->frameWidth() -
           list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
}

// "Prog" at its least: its caption, or the widest memory location with the item's margins.
int LeastProgWidth(const QTreeWidget* list) {
    int widest = 0;
    for (size_t i = 0; i < SoundSlotNames.size(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(QString::fromStdString(
                                      TableText(SoundSlotNames, static_cast<int>(i)))));
    // margin is the style's focus frame margin plus one pixel, applied on each side.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return std::max(list->header()->sectionSizeHint(0), widest + 2 * margin);
}

// "Category" shows its caption whole, also beside the file list's sort arrow and while the
// vertical scroll bar takes its room; "Name" keeps its width and "Prog" takes what is left.
void FitColumns(QTreeWidget* list) {
    QHeaderView* header = list->header();
    const int category = CategoryColumnWidth(header);
    list->setColumnWidth(1, NameWidth);
    list->setColumnWidth(2, category);
    // Prog takes what is left but never less than its least. For example, with room 400 and
    // category 70, Prog = max(least, 400 - 150 - 70 = 180).
    list->setColumnWidth(
        0, std::max(LeastProgWidth(list), RoomForColumns(list) - NameWidth - category));
}

// Never narrower than its three columns at their least.
void KeepRoomForColumns(QTreeWidget* list) {
    list->ensurePolished();
    QHeaderView* header = list->header();
    const int least = LeastProgWidth(list) + NameWidth + CategoryColumnWidth(header);
    // width() - RoomForColumns is the frame and scroll bar's share; it is added so the columns
    // alone keep their least width.
    list->setMinimumWidth(least + list->width() - RoomForColumns(list));
}

}  // namespace

TFormSelectPatches::TFormSelectPatches(QWidget* owner, const std::vector<RavadESound>& fileSounds)
    : QDialog(owner), FileSounds(fileSounds), ui(new Ui::SelectPatches) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    // Both lists get the same minimum width and the same column fitting through eventFilter.
    for (QTreeWidget* list : {ui->lvFilePatches, ui->lvPatch2Load}) {
        KeepRoomForColumns(list);
        list->installEventFilter(this);
    }
    ui->lvFilePatches->header()->setSectionsClickable(true);
    ui->BitBtnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui->BitBtnOK->setDefault(true);
    FillComboBox(ui->cbFirstPatchDest, SoundSlotNames, 0);
    // The range starts as the first through the last memory location.
    FillComboBox(ui->cbLastPatchDest, SoundSlotNames, static_cast<int>(SoundSlotNames.size()) - 1);

    using tolvar_ui::Guarded;
    connect(ui->lvFilePatches->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Guarded([&] { lvFilePatchesColumnClick(column); }); });
    connect(ui->cbFirstPatchDest, &QComboBox::activated, this,
            [this] { Guarded([&] { cbFirstPatchDestChange(); }); });
    connect(ui->cbLastPatchDest, &QComboBox::activated, this,
            [this] { Guarded([&] { cbLastPatchDestChange(); }); });
    connect(ui->BitBtnAddSelected, &QPushButton::clicked, this,
            [this] { Guarded([&] { BitBtnAddSelectedClick(); }); });
    connect(ui->BtnAddAll, &QPushButton::clicked, this,
            [this] { Guarded([&] { BtnAddAllClick(); }); });
    connect(ui->BtnRemoveSelected, &QPushButton::clicked, this,
            [this] { Guarded([&] { BtnRemoveSelectedClick(); }); });
    connect(ui->BtnRemoveAll, &QPushButton::clicked, this,
            [this] { Guarded([&] { BtnRemoveAllClick(); }); });
    // accept runs after BitBtnOKClick, so Sounds is written before the dialog reports acceptance.
    connect(ui->BitBtnOK, &QPushButton::clicked, this, [this] {
        Guarded([&] { BitBtnOKClick(); });
        accept();
    });
    connect(ui->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

TFormSelectPatches::~TFormSelectPatches() = default;

void TFormSelectPatches::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The file list is rebuilt on each show.
    tolvar_ui::Guarded([&] { FormActivate(); });
}

bool TFormSelectPatches::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        if (auto* list = qobject_cast<QTreeWidget*>(watched)) FitColumns(list);
    return QDialog::eventFilter(watched, event);
}

void TFormSelectPatches::FormActivate() {
    QTreeWidget* list = ui->lvFilePatches;
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QTreeWidgetItem*> rows;
    // Only rows below this count have a memory location name.
    const int labelled = static_cast<int>(SoundSlotNames.size());
    for (size_t i = 0; i < FileSounds.size(); ++i) {
        const int n = static_cast<int>(i);
        // Past the last memory location a row shows its position in the file.
        const QString caption = n < labelled ? QString::fromStdString(TableText(SoundSlotNames, n))
                                             : QString::number(n + 1);
        rows << MakeRow(caption, n, FileSounds[i]);
    }
    list->addTopLevelItems(rows);
    list->setUpdatesEnabled(true);
}

int TFormSelectPatches::lvFilePatchesCompare(const QTreeWidgetItem* Item1,
                                             const QTreeWidgetItem* Item2) const {
    // SortColumn is clamped to the three columns.
    const int column = std::clamp(SortColumn, 0, 2);
    const int result =
        QString::compare(Item1->text(column), Item2->text(column), Qt::CaseInsensitive);
    return SortAscending ? result : -result;
}

void TFormSelectPatches::lvFilePatchesColumnClick(int Column) {
    // Clicking the sorted column again reverses the order; a new column starts ascending.
    SortAscending = Column == SortColumn ? !SortAscending : true;
    SortColumn = Column;
    QTreeWidget* list = ui->lvFilePatches;
    std::vector<QTreeWidgetItem*> rows;
    while (list->topLevelItemCount() > 0) rows.push_back(list->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return lvFilePatchesCompare(a, b) < 0;
                     });
    list->addTopLevelItems(QList<QTreeWidgetItem*>(rows.begin(), rows.end()));
    list->header()->setSortIndicator(SortColumn,
                                     SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    list->header()->setSortIndicatorShown(true);
}

void TFormSelectPatches::cbFirstPatchDestChange() {
    // The two handlers keep first no later than last by moving the other box.
    if (ui->cbLastPatchDest->currentIndex() < ui->cbFirstPatchDest->currentIndex())
        ui->cbLastPatchDest->setCurrentIndex(ui->cbFirstPatchDest->currentIndex());
}

void TFormSelectPatches::cbLastPatchDestChange() {
    if (ui->cbLastPatchDest->currentIndex() < ui->cbFirstPatchDest->currentIndex())
        ui->cbFirstPatchDest->setCurrentIndex(ui->cbLastPatchDest->currentIndex());
}

void TFormSelectPatches::AddRows(const std::vector<QTreeWidgetItem*>& rows) {
    const int first = ui->cbFirstPatchDest->currentIndex();
    // last is capped at the image's last sound.
    const int last = std::min(ui->cbLastPatchDest->currentIndex(), SoundCount - 1);
    if (first < 0) return;
    std::set<int> taken;
    for (int i = 0; i < ui->lvPatch2Load->topLevelItemCount(); ++i)
        taken.insert(ui->lvPatch2Load->topLevelItem(i)->data(0, SlotRole).toInt());
    int slot = first;
    for (QTreeWidgetItem* row : rows) {
        while (slot <= last && taken.count(slot)) ++slot;
        if (slot > last) return;
        const int sound = row->data(0, SoundRole).toInt();
        // A bad file index skips the row, and slot stays free for the next one.
        if (sound < 0 || static_cast<size_t>(sound) >= FileSounds.size()) continue;
        QTreeWidgetItem* added = MakeRow(QString::fromStdString(TableText(SoundSlotNames, slot)),
                                         sound, FileSounds[static_cast<size_t>(sound)]);
        added->setData(0, SlotRole, slot);
        ui->lvPatch2Load->addTopLevelItem(added);
        taken.insert(slot);
    }
}

void TFormSelectPatches::BitBtnAddSelectedClick() {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < ui->lvFilePatches->topLevelItemCount(); ++i)
        if (ui->lvFilePatches->topLevelItem(i)->isSelected())
            rows.push_back(ui->lvFilePatches->topLevelItem(i));
    AddRows(rows);
}

void TFormSelectPatches::BtnAddAllClick() {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < ui->lvFilePatches->topLevelItemCount(); ++i)
        rows.push_back(ui->lvFilePatches->topLevelItem(i));
    AddRows(rows);
}

void TFormSelectPatches::BtnRemoveSelectedClick() {
    // Deleting an item removes it from the list, which frees its location for later adds.
    qDeleteAll(ui->lvPatch2Load->selectedItems());
}

void TFormSelectPatches::BtnRemoveAllClick() {
    ui->lvPatch2Load->clear();
}

void TFormSelectPatches::BitBtnOKClick() {
    for (int i = 0; i < ui->lvPatch2Load->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ui->lvPatch2Load->topLevelItem(i);
        const int slot = row->data(0, SlotRole).toInt();
        const int sound = row->data(0, SoundRole).toInt();
        // Rows with a location or file index out of range are skipped.
        if (slot < 0 || slot >= SoundCount || sound < 0 ||
            static_cast<size_t>(sound) >= FileSounds.size())
            continue;
        // The file sound is copied by value into the memory image; the program list is not
        // refreshed here.
        Sounds[slot] = FileSounds[static_cast<size_t>(sound)];
    }
}
