/*
 * Binds the envelope's controls to the block's bytes and keeps the chart's curve in step with
 * them. Every change of a number or a list redraws the curve. A press on a curve point stores its
 * index in DragPoint, and each mouse move over the chart turns the pointer's position back into
 * numbers, which redraw the curve again. A release ends the drag. The point order that
 * DrawEnvelope builds for each mode is the order Chart2MouseMove's point indexes refer to, so the
 * two must change together.
 */
#include "editor/ravadEEnvelope.h"

#include <QComboBox>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "model/EditorCodecs.h"
#include "ui/EnvelopeChart.h"
#include "ui/ExceptionReport.h"
#include "ui_ravadEEnvelope.h"

using namespace tolvar_model;

namespace {

// These values are positions in cbEnvMode, since DrawEnvelope and Chart2MouseMove compare its
// currentIndex against them.
enum Mode { Adsr = 0, Ads1ds2r = 1, OneShot = 2, LoopS1S2 = 3, LoopAll = 4 };

// Levels are drawn from 0 to 127 and times from 0, so these limits leave a margin of 5 on the low
// side and 5 above the top level.
constexpr double LevelMin = -5;
constexpr double LevelMax = 132;
constexpr double TimeMin = -5;
// A dragged x is clamped to 0-512 before any time is worked out from it.
constexpr double DragTimeMax = 512;

// Mode bits of byte 0; collecting them writes bits 3-4 as 0 and keeps the trigger bits.
tolvar_ui::BoundControl ModeRow() {
    return tolvar_ui::Custom(
        "cbEnvMode",
        [](QWidget* c, const unsigned char* p) {
            // A stored mode above LoopAll, such as 6, shows no item instead of a position past the
            // five modes.
            const int mode =
                static_cast<int>(EnvelopeBlock::EnvMode.Get(p[EnvelopeBlock::ModeTrigger]));
            tolvar_ui::ShowPosition(c, mode <= LoopAll ? mode : NoPosition);
        },
        [](QWidget* c, unsigned char* p) {
            // The current byte goes in with the chosen position, so the new mode is merged into it
            // rather than replacing the whole byte.
            p[EnvelopeBlock::ModeTrigger] =
                EnvModeByte(tolvar_ui::ControlPosition(c), p[EnvelopeBlock::ModeTrigger]);
        });
}

// A dragged value: truncated toward zero, then held within the field's range.
void Assign(QSpinBox* field, double value) {
    // For example, 37.8 becomes 37, and -2.4 becomes -2 and is then raised to the field's minimum.
    const double whole = std::trunc(value);
    field->setValue(
        static_cast<int>(std::clamp(whole, double(field->minimum()), double(field->maximum()))));
}

}  // namespace

TFrameEnvelope::TFrameEnvelope(QWidget* owner) : QWidget(owner), ui(new Ui::FrameEnvelope) {
    ui->setupUi(this);
    // Mode and trigger share byte 0, and the trigger row reads only its Trigger bits. Each of the
    // seven numbers takes a whole byte in the range 0-127.
    binder = tolvar_ui::ByteBinder(
        this, {ModeRow(),
               {"cbTrigger",
                OnBits(IndexField(EnvelopeBlock::ModeTrigger, 2), EnvelopeBlock::Trigger),
                nullptr,
                {},
                {}},
               {"udAttack", ValueField(EnvelopeBlock::Attack, 0, 127), nullptr, {}, {}},
               {"udAttackLev", ValueField(EnvelopeBlock::AttackLev, 0, 127), nullptr, {}, {}},
               {"udDecay", ValueField(EnvelopeBlock::Decay, 0, 127), nullptr, {}, {}},
               {"udSustain", ValueField(EnvelopeBlock::Sustain, 0, 127), nullptr, {}, {}},
               {"udDecay2", ValueField(EnvelopeBlock::Decay2, 0, 127), nullptr, {}, {}},
               {"udSustain2", ValueField(EnvelopeBlock::Sustain2, 0, 127), nullptr, {}, {}},
               {"udRelease", ValueField(EnvelopeBlock::Release, 0, 127), nullptr, {}, {}}});
    // Neither list has a selection until the first SetData, so the starting curve is only the
    // origin.
    ui->cbEnvMode->setCurrentIndex(-1);
    ui->cbTrigger->setCurrentIndex(-1);

    tolvar_ui::EnvelopeChart* chart = ui->Chart2;
    chart->SetLeftAxis(LevelMin, LevelMax);
    // This 0-450 time axis stays in place only while no mode is selected. Every drawing with a
    // mode sets its own axis.
    chart->SetBottomAxis(TimeMin, 450);
    chart->SetTransparency(60);

    // The curve follows every change of a number or a list, the program's own included.
    auto redraw = [this](QObject* sender) {
        // Each connection captures its own sender, so the handler is told which control changed.
        return [this, sender] { tolvar_ui::Guarded([&] { ebAttackChange(sender); }); };
    };
    for (QSpinBox* field : {ui->udAttack, ui->udAttackLev, ui->udDecay, ui->udSustain, ui->udDecay2,
                            ui->udSustain2, ui->udRelease})
        connect(field, &QSpinBox::valueChanged, this, redraw(field));
    for (QComboBox* list : {ui->cbEnvMode, ui->cbTrigger})
        connect(list, &QComboBox::currentIndexChanged, this, redraw(list));

    connect(chart, &tolvar_ui::EnvelopeChart::pointPressed, this,
            [this, chart](int index, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                          const QPoint& pixel) {
                tolvar_ui::Guarded(
                    [&] { Chart2ClickSeries(chart, index, button, shift, pixel.x(), pixel.y()); });
            });
    connect(chart, &tolvar_ui::EnvelopeChart::mouseMoved, this,
            [this, chart](Qt::MouseButtons, Qt::KeyboardModifiers shift, const QPoint& pixel) {
                tolvar_ui::Guarded([&] { Chart2MouseMove(chart, shift, pixel.x(), pixel.y()); });
            });
    connect(
        chart, &tolvar_ui::EnvelopeChart::mouseReleased, this,
        [this, chart](Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pixel) {
            tolvar_ui::Guarded([&] { Chart2MouseUp(chart, button, shift, pixel.x(), pixel.y()); });
        });
    // No mode is selected yet, so this draws only the point (0,0).
    DrawEnvelope();
}

TFrameEnvelope::~TFrameEnvelope() = default;

tolvar_ui::EnvelopeChart* TFrameEnvelope::Chart() const {
    return ui->Chart2;
}

void TFrameEnvelope::SetData(const unsigned char* p) {
    // Loading the fields can fire their change signals several times. The DrawEnvelope that
    // follows draws once more with every field loaded.
    binder.Refresh(p);
    DrawEnvelope();
}

void TFrameEnvelope::DrawEnvelope() {
    tolvar_ui::EnvelopeChart* chart = ui->Chart2;
    // Each drawing starts over from the origin, which is point index 0. The colour is set here,
    // which is why a SetColor only shows at the next drawing.
    chart->ClearPoints();
    chart->AddPoint(0, 0);
    chart->SetSeriesColor(EnvColor);
    const int mode = ui->cbEnvMode->currentIndex();
    // With no mode selected the curve ends at the origin and the axis keeps its last range.
    if (mode < Adsr || mode > LoopAll) return;

    const double a = ui->udAttack->value(), al = ui->udAttackLev->value();
    const double d = ui->udDecay->value(), s = ui->udSustain->value();
    const double d2 = ui->udDecay2->value(), s2 = ui->udSustain2->value();
    const double r = ui->udRelease->value();
    // The sustain plateau has a fixed width w and no byte of its own. For example, in ADSR with
    // a=10, d=20, s=100 and r=30 the points are (0,0), (10,127), (30,100), (94,100) and (124,0),
    // on an axis running to 450.
    const double w = SustainWidth;
    switch (mode) {
        case Adsr:
            chart->SetBottomAxis(TimeMin, w + 386);
            // ADSR and one-shot always peak at 127. Only the other modes use the attack level.
            chart->AddPoint(a, 127);
            chart->AddPoint(a + d, s);
            chart->AddPoint(a + d + w, s);
            chart->AddPoint(a + d + w + r, 0);
            break;
        case Ads1ds2r:
            chart->SetBottomAxis(TimeMin, w + 513);
            chart->AddPoint(a, al);
            chart->AddPoint(a + d, s);
            chart->AddPoint(a + d + d2, s2);
            chart->AddPoint(a + d + d2 + w, s2);
            chart->AddPoint(a + d + d2 + w + r, 0);
            break;
        case OneShot:
            chart->SetBottomAxis(TimeMin, 386);
            chart->AddPoint(a, 127);
            chart->AddPoint(a + d, s);
            chart->AddPoint(a + d + r, 0);
            break;
        // The loop modes draw no sustain plateau, so their release starts straight after the
        // second decay.
        default:  // both loop modes
            chart->SetBottomAxis(TimeMin, 513);
            chart->AddPoint(a, al);
            chart->AddPoint(a + d, s);
            chart->AddPoint(a + d + d2, s2);
            chart->AddPoint(a + d + d2 + r, 0);
            break;
    }
}

void TFrameEnvelope::ebAttackChange(QObject*) {
    DrawEnvelope();
}

void TFrameEnvelope::Chart2ClickSeries(QObject*, int ValueIndex, Qt::MouseButton,
                                       Qt::KeyboardModifiers, int, int) {
    // Point 0, the origin, can be pressed but never moves, because a move ignores a DragPoint of 0
    // or less.
    DragPoint = ValueIndex;
    DrawEnvelope();
}

void TFrameEnvelope::Chart2MouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    if (DragPoint <= 0) return;
    tolvar_ui::EnvelopeChart* chart = ui->Chart2;
    // With no plotting area, pixels can't be turned into values, so the move is ignored.
    if (!chart->HasArea()) return;
    const QPointF value = chart->ToSeries(QPoint(X, Y));
    const double x = std::clamp(value.x(), 0.0, DragTimeMax);
    const double y = std::clamp(value.y(), 0.0, 127.0);
    const double w = SustainWidth;
    QSpinBox *a = ui->udAttack, *al = ui->udAttackLev, *d = ui->udDecay, *s = ui->udSustain;
    QSpinBox *d2 = ui->udDecay2, *s2 = ui->udSustain2, *r = ui->udRelease;
    const int mode = ui->cbEnvMode->currentIndex();
    // These are the modes whose peak is drawn at the attack level rather than at 127.
    const bool peakLevel = mode == Ads1ds2r || mode == LoopS1S2 || mode == LoopAll;

    if (mode >= Adsr && mode <= LoopAll) {
        // Each time is the dragged x minus the segments before it. For example, in ADSR with a=10
        // and d=20, dragging point 4 to x=150 sets the release to 150-10-20-64 = 56. Later
        // segments read the fields after earlier ones were assigned, so clamped values carry
        // through.
        switch (DragPoint) {
            case 1:
                Assign(a, x);
                if (peakLevel) Assign(al, y);
                break;
            case 2:
                Assign(d, x - a->value());
                Assign(s, y);
                break;
            case 3:
                // In ADSR, point 3 is the end of the fixed-width plateau, so only its level
                // follows the pointer.
                if (mode == Adsr) {
                    Assign(s, y);
                } else if (mode == OneShot) {
                    Assign(r, x - a->value() - d->value());
                } else {
                    Assign(d2, x - a->value() - d->value());
                    Assign(s2, y);
                }
                break;
            case 4:
                // In Ads1ds2r, point 4 is the end of the plateau and only its level moves. In
                // one-shot there is no point 4.
                if (mode == Adsr)
                    Assign(r, x - a->value() - d->value() - w);
                else if (mode == Ads1ds2r)
                    Assign(s2, y);
                else if (mode != OneShot)
                    Assign(r, x - a->value() - d->value() - d2->value());
                break;
            case 5:
                if (mode == Ads1ds2r) Assign(r, x - a->value() - d->value() - d2->value() - w);
                break;
            default:
                break;
        }
    }
    DrawEnvelope();
}

void TFrameEnvelope::Chart2MouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    // Once released, moves over the chart change no numbers until a point is pressed again.
    DragPoint = 0;
}
