/*
 * Binds an LFO row's controls to its block. The speed list is a custom row whose items depend on
 * the clocked check box. A refresh refills the list for the box's state before showing the speed,
 * and a user click on the box refills it too, leaving no speed selected. Reading and writing a
 * speed both take the clocked state into account, so the box must be loaded before the speed row
 * runs.
 */
#include "editor/ravadELFOLine.h"

#include <QSignalBlocker>
#include <QStringList>

#include "editor/ParamControls.h"
#include "model/EditorCodecs.h"
#include "tables/Globals.h"
#include "ui/ExceptionReport.h"
#include "ui_ravadELFOLine.h"

using namespace tolvar_model;
using tolvar_ui::BoundControl;

namespace {

// One text per clocked list item, in list order. FillSpeedList adds them all when the box is
// checked.
const char* const ClockedSpeeds[ClockedSpeedCount] = {
    "256",   "192",  "160",  "144",   "128",   "120",  "96",    "80",   "72",   "64",   "48",
    "40",    "36",   "32",   "24",    "20",    "18",   "16",    "15",   "14",   "12",   "10",
    "9",     "8",    "7",    "6",     "5",     "4",    "3.5",   "3",    "2.66", "2.4",  "2",
    "1.75",  "1.5",  "1.33", "1.2",   "1",     "7/8",  "1/2.",  "1/2T", "5/8",  "1/2",  "7/16",
    "1/4.",  "1/4T", "5/16", "1/4",   "7/32",  "1/8.", "1/8T",  "5/32", "1/8",  "7/64", "1/16.",
    "1/16T", "5/64", "1/16", "1/32.", "1/32T", "1/32", "1/64T", "1/64", "1/96"};

}  // namespace

TFrameLFOLine::TFrameLFOLine(QWidget* owner) : QWidget(owner), ui(new Ui::FrameLFOLine) {
    ui->setupUi(this);
    // The speed row comes after the clocked row: its refresh needs the loaded clocked state.
    BoundControl speed = tolvar_ui::Custom(
        "cbSpeed",
        [this](QWidget* c, const unsigned char* p) {
            // The clocked box has just been loaded from the same bytes, so the list is refilled
            // for that state before the stored speed is turned into a position.
            FillSpeedList();
            tolvar_ui::ShowPosition(c,
                                    LfoSpeedItem(p[LfoBlock::Speed], ui->cbClocked->isChecked()));
        },
        [this](QWidget* c, unsigned char* p) {
            // The old byte and the clocked state are passed along with the position, so the same
            // list position can turn into a different byte depending on the box.
            p[LfoBlock::Speed] = LfoSpeedByte(tolvar_ui::ControlPosition(c),
                                              ui->cbClocked->isChecked(), p[LfoBlock::Speed]);
        });
    binder = tolvar_ui::ByteBinder(
        this, {{"cbWaveform", IndexField(LfoBlock::Waveform, 6), nullptr, {}, {}},
               {"cbSync", FlagField(LfoBlock::Sync), nullptr, {}, {}},
               {"cbClocked", FlagField(LfoBlock::Clocked), nullptr, {}, {}},
               {"cbStartPhase",
                tolvar_editor::TableField(LfoBlock::StartPhase, LfoPhaseValues),
                &LfoPhaseValues,
                {},
                {}},
               {"udDelay", ValueField(LfoBlock::Delay, 0, 127), nullptr, {}, {}},
               {"udFade", Plus64Field(LfoBlock::Fade, -64, 63), nullptr, {}, {}},
               {"udKeyTrack", Plus64Field(LfoBlock::KeyTrack, -64, 63), nullptr, {}, {}},
               speed});
    // clicked fires only for the user's clicks, not for setChecked. A refresh therefore does not
    // come through here, and the speed row refills the list itself.
    connect(ui->cbClocked, &QCheckBox::clicked, this,
            [this] { tolvar_ui::Guarded([&] { cbClockedClick(ui->cbClocked); }); });
}

TFrameLFOLine::~TFrameLFOLine() = default;

void TFrameLFOLine::InitLists() {
    binder.InitLists();
    tolvar_ui::ShowPosition(ui->cbStartPhase, 0);
    FillSpeedList();
}

void TFrameLFOLine::FillSpeedList() {
    const bool clocked = ui->cbClocked->isChecked();
    QComboBox* list = ui->cbSpeed;
    // The blocker keeps clear, addItems and setCurrentIndex from sending index changes while the
    // list is rebuilt.
    const QSignalBlocker block(list);
    // A list that already holds the texts for this state is only cleared of its selection.
    if (list->count() != (clocked ? ClockedSpeedCount : FreeSpeedCount)) {
        list->clear();
        QStringList texts;
        if (clocked) {
            for (const char* text : ClockedSpeeds) texts << QString::fromLatin1(text);
        } else {
            // The free-running list's texts are just the numbers from 0 to FreeSpeedCount-1.
            for (int i = 0; i < FreeSpeedCount; ++i) texts << QString::number(i);
        }
        list->addItems(texts);
    }
    // The selection is dropped on both paths, so a position chosen for one scale is never shown as
    // a value on the other.
    list->setCurrentIndex(-1);
}

void TFrameLFOLine::cbClockedClick(QObject*) {
    FillSpeedList();
}
