// The envelope frame: byte 0's mode and trigger bits, the curve drawn for given bytes, and the
// bytes a drag of a curve point writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <vector>

#include "editor/ravadEEnvelope.h"
#include "model/DataLayouts.h"
#include "tests/editor/BindingChecks.h"
#include "ui/EnvelopeChart.h"

using editor_test::Bytes;

namespace {

using Points = std::vector<QPointF>;

Points Curve(const TFrameEnvelope& frame) {
    const auto& p = frame.Chart()->Points();
    return Points(p.begin(), p.end());
}

class Envelope : public ::testing::Test {
protected:
    void Load(Bytes bytes) {
        bytes.resize(EnvelopeBlock::Size, 0x55);
        block = bytes;
        frame.SetData(block.data());
        // Ten pixels to a time unit and to a level step, so tenths of a unit are exact.
        tolvar_ui::EnvelopeChart* chart = frame.Chart();
        chart->setMinimumSize(0, 0);
        chart->resize(int((chart->BottomMax() - chart->BottomMin()) * 10) + 1,
                      int((chart->LeftMax() - chart->LeftMin()) * 10) + 1);
    }
    Bytes Collect() const {
        Bytes out = block;
        frame.GetData(out.data());
        return out;
    }
    int Value(const char* name) const { return frame.findChild<QSpinBox*>(name)->value(); }
    // The pixel of a curve value on the chart.
    QPoint Pixel(double x, double y) const {
        const QPointF p = frame.Chart()->ToPixel(QPointF(x, y));
        return QPoint(qRound(p.x()), qRound(p.y()));
    }
    // Presses point index, moves to (x, y) in curve values, releases.
    void Drag(int index, double x, double y) {
        frame.Chart2ClickSeries(frame.Chart(), index, Qt::LeftButton, {}, 0, 0);
        frame.Chart2MouseMove(frame.Chart(), {}, Pixel(x, y).x(), Pixel(x, y).y());
        frame.Chart2MouseUp(frame.Chart(), Qt::LeftButton, {}, 0, 0);
    }

    TFrameEnvelope frame;
    Bytes block;
};

// The envelope's bytes, written out from the block layout independently of the frame's code.
// The mode, which also changes the chart, has tests of its own.
std::vector<tolvar_ui::BoundControl> EnvelopeTable() {
    using namespace tolvar_model;
    return {{"cbTrigger", OnBits(IndexField(0, 2), BitField{0xE0, 5}), nullptr, {}, {}},
            {"udAttack", ValueField(1, 0, 127), nullptr, {}, {}},
            {"udAttackLev", ValueField(2, 0, 127), nullptr, {}, {}},
            {"udDecay", ValueField(3, 0, 127), nullptr, {}, {}},
            {"udSustain", ValueField(4, 0, 127), nullptr, {}, {}},
            {"udDecay2", ValueField(5, 0, 127), nullptr, {}, {}},
            {"udSustain2", ValueField(6, 0, 127), nullptr, {}, {}},
            {"udRelease", ValueField(7, 0, 127), nullptr, {}, {}}};
}

TEST_F(Envelope, EachControlWritesItsByte) {
    editor_test::FrameMatchesTable(frame, frame.Binder(), EnvelopeTable(),
                                   editor_test::Pattern(EnvelopeBlock::Size));
}

TEST_F(Envelope, ModeAndTriggerBits) {
    Load({0x21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(frame.findChild<QComboBox*>("cbEnvMode")->currentText(), "ADS1DS2R");
    EXPECT_EQ(frame.findChild<QComboBox*>("cbTrigger")->currentText(), "Single");
    EXPECT_EQ(Collect(), block);

    Load({0x39, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(frame.findChild<QComboBox*>("cbEnvMode")->currentIndex(), 1);
    Bytes expected = block;
    expected[0] = 0x21;
    EXPECT_EQ(Collect(), expected);  // bits 3-4 written as 0; bytes 8-11 untouched

    // A mode or trigger that names no item shows nothing and keeps its bits.
    Load({0x47, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(frame.findChild<QComboBox*>("cbEnvMode")->currentIndex(), -1);
    EXPECT_EQ(frame.findChild<QComboBox*>("cbTrigger")->currentIndex(), -1);
    EXPECT_EQ(Curve(frame), (Points{{0, 0}}));
    EXPECT_EQ(Collect()[0], 0x47);
    Load({0x5F, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Collect()[0], 0x47);
}

TEST_F(Envelope, CurvePointsForEachMode) {
    Load({0x01, 0x00, 0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x00});
    EXPECT_EQ(Curve(frame), (Points{{0, 0}, {0, 127}, {0, 127}, {0, 127}, {64, 127}, {64, 0}}));
    EXPECT_EQ(frame.Chart()->BottomMax(), 577);
    EXPECT_EQ(frame.Chart()->LeftMin(), -5);
    EXPECT_EQ(frame.Chart()->LeftMax(), 132);

    Load({0x00, 10, 99, 20, 64, 0, 0, 30});
    EXPECT_EQ(Curve(frame), (Points{{0, 0}, {10, 127}, {30, 64}, {94, 64}, {124, 0}}));
    EXPECT_EQ(frame.Chart()->BottomMax(), 450);

    Load({0x02, 10, 99, 20, 64, 5, 6, 30});
    EXPECT_EQ(Curve(frame), (Points{{0, 0}, {10, 127}, {30, 64}, {60, 0}}));
    EXPECT_EQ(frame.Chart()->BottomMax(), 386);

    for (unsigned char loop : {0x03, 0x04}) {
        Load({loop, 10, 99, 20, 64, 5, 6, 30});
        EXPECT_EQ(Curve(frame), (Points{{0, 0}, {10, 99}, {30, 64}, {35, 6}, {65, 0}}));
        EXPECT_EQ(frame.Chart()->BottomMax(), 513);
    }
}

TEST_F(Envelope, CurveColourAndRedrawOnChange) {
    frame.SetColor(QColor(0, 128, 0));
    Load({0x00, 10, 99, 20, 64, 0, 0, 30});
    EXPECT_EQ(frame.Chart()->SeriesColor(), QColor(0, 128, 0));
    frame.findChild<QSpinBox*>("udAttack")->setValue(20);
    EXPECT_EQ(Curve(frame)[1], QPointF(20, 127));
}

TEST_F(Envelope, DraggingPointsWritesTheirFields) {
    Load({0x00, 10, 99, 20, 64, 0, 0, 30});
    // Point 2 of ADSR to x = 55.8, y = 140 with A = 10: D = 45, S = 127.
    frame.Chart2ClickSeries(frame.Chart(), 2, Qt::LeftButton, {}, 0, 0);
    EXPECT_EQ(frame.DragPoint, 2);
    frame.Chart2MouseMove(frame.Chart(), {}, Pixel(55.8, 140).x(), Pixel(55.8, 140).y());
    EXPECT_EQ(Value("udDecay"), 45);
    EXPECT_EQ(Value("udSustain"), 127);
    frame.Chart2MouseUp(frame.Chart(), Qt::LeftButton, {}, 0, 0);
    EXPECT_EQ(frame.DragPoint, 0);

    // Point 1 left of the origin: A = 0; point 2 far right: decay held at 127.
    Drag(1, -20, 50);
    EXPECT_EQ(Value("udAttack"), 0);
    EXPECT_EQ(Value("udAttackLev"), 99);  // ADSR's peak moves only sideways
    Drag(2, 600, 10);
    EXPECT_EQ(Value("udDecay"), 127);

    // The plateau's start moves only up and down.
    Load({0x00, 10, 99, 20, 64, 0, 0, 30});
    Drag(3, 200, 100);
    EXPECT_EQ(Value("udSustain"), 100);
    EXPECT_EQ(Value("udAttack"), 10);
    EXPECT_EQ(Value("udDecay"), 20);
    EXPECT_EQ(Value("udRelease"), 30);
    Drag(4, 200, 100);  // R := x - A - D - W
    EXPECT_EQ(Value("udRelease"), 200 - 10 - 20 - 64);
    Bytes expected = block;
    expected[EnvelopeBlock::Sustain] = 100;
    expected[EnvelopeBlock::Release] = 106;
    EXPECT_EQ(Collect(), expected);

    // ADS1DS2R: point 1 sets attack and its level; 3 decay 2 and sustain 2; 5 the release.
    Load({0x01, 10, 99, 20, 64, 5, 6, 30});
    Drag(1, 12, 80);
    EXPECT_EQ(Value("udAttack"), 12);
    EXPECT_EQ(Value("udAttackLev"), 80);
    Drag(3, 60, 40);
    EXPECT_EQ(Value("udDecay2"), 60 - 12 - 20);
    EXPECT_EQ(Value("udSustain2"), 40);
    Drag(5, 200, 0);
    EXPECT_EQ(Value("udRelease"), 200 - 12 - 20 - 28 - 64);

    // One Shot point 3 is the release end; a press on the origin leaves the frame idle.
    Load({0x02, 10, 99, 20, 64, 5, 6, 30});
    Drag(3, 100, 50);
    EXPECT_EQ(Value("udRelease"), 70);
    frame.Chart2ClickSeries(frame.Chart(), 0, Qt::LeftButton, {}, 0, 0);
    frame.Chart2MouseMove(frame.Chart(), {}, Pixel(5, 5).x(), Pixel(5, 5).y());
    EXPECT_EQ(Value("udAttack"), 10);
}

TEST_F(Envelope, MousePressOnStackedPointsTakesTheLast) {
    // All four points of this ADS1DS2R curve sit at time 0, level 127: the press takes point 3,
    // so a drag pulls the points apart from the end.
    Load({0x01, 0x00, 0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x00});
    frame.Chart()->show();
    QTest::mousePress(frame.Chart(), Qt::LeftButton, {}, Pixel(0, 127));
    EXPECT_EQ(frame.DragPoint, 3);
    QTest::mouseMove(frame.Chart(), Pixel(30, 60));
    QTest::mouseRelease(frame.Chart(), Qt::LeftButton, {}, Pixel(30, 60));
    EXPECT_EQ(frame.DragPoint, 0);
    EXPECT_EQ(Value("udDecay2"), 30);
    EXPECT_EQ(Value("udSustain2"), 60);
}

TEST_F(Envelope, ChartWithoutAreaIgnoresTheMouse) {
    Load({0x00, 10, 99, 20, 64, 0, 0, 30});
    frame.Chart2ClickSeries(frame.Chart(), 2, Qt::LeftButton, {}, 0, 0);
    frame.Chart()->resize(0, 0);
    frame.Chart2MouseMove(frame.Chart(), {}, 300, 3);
    EXPECT_EQ(Value("udDecay"), 20);
    EXPECT_EQ(Value("udSustain"), 64);
}

}  // namespace

namespace {

// Made wider, the frame gives the room to the picture: each stage's caption stays beside its
// value.
TEST(EnvelopeLayout, ExtraWidthGoesToThePictureNotBetweenCaptionsAndValues) {
    TFrameEnvelope frame;
    frame.resize(frame.sizeHint());
    frame.show();
    QApplication::processEvents();
    const int pictureAtHint = frame.Chart()->width();
    frame.resize(frame.sizeHint().width() + 400, frame.sizeHint().height());
    QApplication::processEvents();
    EXPECT_GE(frame.Chart()->width(), pictureAtHint + 390);
    const std::pair<const char*, const char*> stages[] = {
        {"lblAttack", "udAttack"},   {"lblAttackLev", "udAttackLev"}, {"lblDecay", "udDecay"},
        {"lblSustain", "udSustain"}, {"lblDecay2", "udDecay2"},       {"lblSustain2", "udSustain2"},
        {"lblRelease", "udRelease"}};
    for (const auto& [caption, value] : stages) {
        const QWidget* label = frame.findChild<QWidget*>(caption);
        const QWidget* field = frame.findChild<QWidget*>(value);
        ASSERT_TRUE(label && field) << caption;
        const int textRight = label->x() + label->sizeHint().width();
        EXPECT_LE(field->x() - textRight, 24) << caption;
        EXPECT_GE(field->x(), label->geometry().right()) << caption;
    }
}

}  // namespace
