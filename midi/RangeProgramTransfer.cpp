/*
 * Dialog that transfers a range of sounds, multis or drum maps between the instrument and the PC,
 * its direction set by Receive. On first show it fills the boxes: instrument slots on the side
 * being read when receiving, PC slots when sending, and the other kind on the destination side.
 * Choosing in a box keeps first at or below last and warns when the destination cannot hold the
 * range. Transfer runs RangeSteps while driving the progress bar, then restarts the receive watch
 * or waits until the instrument has everything sent.
 */
#include "midi/RangeProgramTransfer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "midi/RangeSteps.h"
#include "midi/ReceiveWatch.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "ui/ExceptionReport.h"
#include "ui/MessageBox.h"
#include "ui/ProgramPages.h"
#include "ui_RangeProgramTransfer.h"

namespace {

using tolvar_midi::InstrumentSlots;
using tolvar_midi::PcSlots;

// Any kind that is neither sounds nor multis gets drum slot names.
const ValueNameTable& SlotNames(int kind) {
    switch (kind) {
        case PageSounds:
            return SoundSlotNames;
        case PageMultis:
            return MultiSlotNames;
        default:
            return DrumSlotNames;
    }
}

QString SlotLabel(int kind, int slot) {
    return QString::fromStdString(TableText(SlotNames(kind), slot));
}

// Names and categories are 8-bit program data.
QString ProgramText(const char* text) {
    // Latin-1 maps each byte to one character, so no program byte is dropped as it could be in a
    // UTF-8 decode.
    return QString::fromLatin1(text);
}

// A sound entry reads "label - category: name"; multis and drum maps have no category and read
// "label: name".
QString PcEntry(int kind, int slot) {
    switch (kind) {
        case PageSounds:
            return SlotLabel(kind, slot) + " - " + ProgramText(Sounds[slot].GetCategory()) + ": " +
                   ProgramText(Sounds[slot].GetName());
        case PageMultis:
            return SlotLabel(kind, slot) + ": " + ProgramText(Multis[slot].GetName());
        default:
            return SlotLabel(kind, slot) + ": " + ProgramText(DrumMaps[slot].GetName());
    }
}

// Slot counts come from InstrumentSlots or PcSlots, indexed by Kind.
void FillInstrumentSlots(QComboBox* box, int kind) {
    for (int i = 0; i < InstrumentSlots[kind]; ++i) box->addItem(SlotLabel(kind, i));
}

void FillPcSlots(QComboBox* box, int kind) {
    for (int i = 0; i < PcSlots[kind]; ++i) box->addItem(PcEntry(kind, i));
}

QPixmap DrawInstrument() {
    QPixmap pixmap(256, 150);
    pixmap.fill(QColor(236, 236, 236));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(12, 40, 232, 80), 6, 6);
    p.setBrush(QColor(120, 200, 140));
    p.drawRect(QRectF(24, 50, 60, 16));
    p.setBrush(QColor(200, 200, 200));
    // The four circles sit at x 110, 138, 166, 194.
    for (int k = 0; k < 4; ++k) p.drawEllipse(QPointF(110 + k * 28, 58), 7, 7);
    // keyboard
    const double keyTop = 76, keyHeight = 38, left = 20, width = 216;
    const int whiteKeys = 18;
    // 216 px over 18 white keys gives 12 px per key.
    const double keyWidth = width / whiteKeys;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    for (int k = 0; k < whiteKeys; ++k)
        p.drawRect(QRectF(left + k * keyWidth, keyTop, keyWidth, keyHeight));
    p.setBrush(Qt::black);
    for (int k = 0; k < whiteKeys - 1; ++k) {
        const int inOctave = k % 7;
        // Each group of seven white keys has no black key after its third and seventh keys, and
        // the loop stops before the last white key.
        if (inOctave == 2 || inOctave == 6) continue;
        // A black key starts 0.65 of a key width in and is 0.7 wide, so it is centred on the
        // boundary: for k = 0 it spans 27.8 to 36.2, centred on 32 = 20 + 12.
        p.drawRect(QRectF(left + (k + 0.65) * keyWidth, keyTop, keyWidth * 0.7, keyHeight * 0.6));
    }
    return pixmap;
}

QPixmap DrawComputer() {
    QPixmap pixmap(256, 150);
    pixmap.fill(QColor(236, 236, 236));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(68, 14, 120, 84), 5, 5);
    p.setBrush(QColor(70, 120, 200));
    p.drawRect(QRectF(78, 24, 100, 64));
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(QRectF(118, 98, 20, 14));
    p.drawRect(QRectF(96, 112, 64, 6));
    p.setBrush(QColor(210, 210, 210));
    p.drawRoundedRect(QRectF(52, 124, 152, 18), 3, 3);
    return pixmap;
}

}  // namespace

TFormRangeTransfer::TFormRangeTransfer(QWidget* Owner, int kind, int receive)
    : QDialog(Owner),
      Kind(std::clamp(kind, PageSounds, PageDrums)),
      Receive(receive),
      ui(new Ui::TFormRangeTransfer) {
    ui->setupUi(this);
    // Index 0 holds the instrument picture and index 1 the computer picture; FormPaint chooses
    // between them.
    ImageList1[0] = DrawInstrument();
    ImageList1[1] = DrawComputer();

    // The interval is written back to QueryInterval on Transfer and on Cancel.
    ui->udQueryInterval->setValue(QueryInterval);

    // activated fires only on a user's choice, so the setCurrentIndex corrections in these
    // handlers do not fire them again.
    connect(ui->cbSrcFirst, &QComboBox::activated, this,
            [this] { tolvar_ui::Guarded([&] { cbSrcFirstChange(); }); });
    connect(ui->cbSrcLast, &QComboBox::activated, this,
            [this] { tolvar_ui::Guarded([&] { cbSrcLastChange(); }); });
    connect(ui->cbDestFirst, &QComboBox::activated, this,
            [this] { tolvar_ui::Guarded([&] { cbDestFirstChange(); }); });
    connect(ui->BitBtnTransfer, &QPushButton::clicked, this,
            [this] { tolvar_ui::Guarded([&] { BitBtnTransferClick(); }); });
    connect(ui->BitBtnCancel, &QPushButton::clicked, this,
            [this] { tolvar_ui::Guarded([&] { BitBtnCancelClick(); }); });
}

TFormRangeTransfer::~TFormRangeTransfer() = default;

void TFormRangeTransfer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The boxes are filled once, on first show; FormActivate checks the flag too.
    if (!listsFilled) tolvar_ui::Guarded([&] { FormActivate(); });
}

void TFormRangeTransfer::FormActivate() {
    if (listsFilled) return;
    listsFilled = true;
    if (Receive) {
        ui->gbSource->setTitle("Source: ravadE");
        ui->gbDestination->setTitle("Destination: PC");
    } else {
        ui->gbSource->setTitle("Source: PC");
        ui->gbDestination->setTitle("Destination: ravadE");
    }

    // Blocks signals while the boxes are cleared and filled; the blockers are released at the end
    // of the method.
    const QSignalBlocker b1(ui->cbSrcFirst), b2(ui->cbSrcLast), b3(ui->cbDestFirst);
    ui->cbSrcFirst->clear();
    ui->cbSrcLast->clear();
    ui->cbDestFirst->clear();
    if (Receive) {
        FillInstrumentSlots(ui->cbSrcFirst, Kind);
        FillInstrumentSlots(ui->cbSrcLast, Kind);
        FillPcSlots(ui->cbDestFirst, Kind);
    } else {
        FillPcSlots(ui->cbSrcFirst, Kind);
        FillPcSlots(ui->cbSrcLast, Kind);
        FillInstrumentSlots(ui->cbDestFirst, Kind);
    }
    ui->cbSrcFirst->setCurrentIndex(0);
    // The starting range spans InstrumentSlots[Kind] entries, from 0 to InstrumentSlots[Kind] - 1.
    ui->cbSrcLast->setCurrentIndex(InstrumentSlots[Kind] - 1);
    ui->cbDestFirst->setCurrentIndex(0);
    FormPaint();
}

void TFormRangeTransfer::FormPaint() {
    // The source box always shows the side the programs come from.
    ui->PaintBox1->setScaledContents(Receive != 0);
    ui->PaintBox2->setScaledContents(Receive != 0);
    // Receiving puts the instrument in box 1 and the computer in box 2; sending swaps them.
    ui->PaintBox1->setPixmap(ImageList1[Receive ? 0 : 1]);
    ui->PaintBox2->setPixmap(ImageList1[Receive ? 1 : 0]);
}

void TFormRangeTransfer::cbSrcFirstChange() {
    // Moving first past last pulls last along, so the range never turns negative.
    if (ui->cbSrcLast->currentIndex() < ui->cbSrcFirst->currentIndex())
        ui->cbSrcLast->setCurrentIndex(ui->cbSrcFirst->currentIndex());
    CheckDestinationSpace();
}

void TFormRangeTransfer::cbSrcLastChange() {
    if (ui->cbSrcLast->currentIndex() < ui->cbSrcFirst->currentIndex())
        ui->cbSrcFirst->setCurrentIndex(ui->cbSrcLast->currentIndex());
    CheckDestinationSpace();
}

void TFormRangeTransfer::cbDestFirstChange() {
    CheckDestinationSpace();
}

void TFormRangeTransfer::CheckDestinationSpace() {
    // m is the size of the source range and n the slots from the destination start to the end.
    // Example: source 10 to 19 gives m = 10; a destination of 120 entries starting at 115 gives n
    // = 5 and the warning "first 5 out of 10". It only warns and changes no selection.
    const int m = ui->cbSrcLast->currentIndex() - ui->cbSrcFirst->currentIndex() + 1;
    const int n = ui->cbDestFirst->count() - ui->cbDestFirst->currentIndex();
    if (m > n) {
        tolvar_ui::ShowMessageBox(
            this, tolvar_ui::MsgIcon::Warning, "Warning",
            QString("There is not enough space in the destination memory to store all the "
                    "programs. Only the first %1 out of %2 could be transferred.")
                .arg(n)
                .arg(m));
    }
}

void TFormRangeTransfer::BitBtnTransferClick() {
    QueryInterval = ui->udQueryInterval->value();
    const int m = ui->cbSrcLast->currentIndex() - ui->cbSrcFirst->currentIndex() + 1;
    // An index of -1 means a box has nothing chosen; in that case nothing is sent or asked for.
    if (m <= 0 || ui->cbSrcFirst->currentIndex() < 0 || ui->cbDestFirst->currentIndex() < 0) return;
    // A transfer that stops early also leaves the bar empty.
    struct EmptyBarAfter {
        QProgressBar* bar;
        // The destructor also runs when a step throws, so the bar is emptied on every way out.
        ~EmptyBarAfter() { bar->setValue(0); }
    } emptyBar{ui->ProgressBar1};
    if (Receive)
        RunReceive(m);
    else
        RunSend(m);
}

void TFormRangeTransfer::RunReceive(int m) {
    const int first = ui->cbSrcFirst->currentIndex();
    const int destination = ui->cbDestFirst->currentIndex();
    // Only as many as the destination can hold are asked for, so every answer has a place.
    const int count = std::min(m, ui->cbDestFirst->count() - destination);
    // The bar counts only the programs actually asked for, so it reaches its end.
    ui->ProgressBar1->setRange(0, count);
    const tolvar_midi::RangeSteps steps(Kind, true, first, destination, count);
    // The receive watch is restarted whether the steps finish or throw, and the exception still
    // reaches the caller.
    try {
        steps.Run([this](int progress) { ui->ProgressBar1->setValue(progress); }, PauseUiThread,
                  QueryInterval);
    } catch (...) {
        ReceiveWatch::Start();
        throw;
    }
    ReceiveWatch::Start();
}

void TFormRangeTransfer::RunSend(int m) {
    // Sending uses the whole range m, not capped by the destination.
    ui->ProgressBar1->setRange(0, m);
    const tolvar_midi::RangeSteps steps(Kind, false, ui->cbSrcFirst->currentIndex(),
                                        ui->cbDestFirst->currentIndex(), m);
    // Taken before the steps, so AwaitDelivered waits from this transfer's first message onward;
    // with no midiOut it starts from 1.
    const std::uint64_t first = midiOut ? midiOut->lastTicket() + 1 : 1;
    steps.Run([this](int progress) { ui->ProgressBar1->setValue(progress); }, PauseUiThread,
              QueryInterval);
    // Done only once the instrument has it all.
    tolvar_midi::AwaitDelivered(first);
}

void TFormRangeTransfer::BitBtnCancelClick() {
    // Cancel keeps a changed interval too.
    QueryInterval = ui->udQueryInterval->value();
    close();
}
