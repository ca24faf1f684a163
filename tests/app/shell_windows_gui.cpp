// Splash window, About box, version, visual style, artwork and the envelope chart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <memory>
#include <vector>

#include "app/About.h"
#include "app/Artwork.h"
#include "app/Splash.h"
#include "tests/support/TestHooks.h"
#include "ui/EnvelopeChart.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"
#include "ui/Version.h"
#include "ui/VisualStyle.h"

using namespace tolvar_ui;

namespace {
// Finds a named child of type W and records a test failure when it is missing, returning null in
// that case.
template <class W>
W* Child(QWidget& window, const char* name) {
    W* w = window.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}
}  // namespace

// GetProgramVersion returns 0 and fills in four parts, which VersionText formats as "Version:
// major.minor.release.build".
TEST(ShellVersion, ComesFromTheBuild) {
    uint16_t major = 0, minor = 0, release = 0, build = 0;
    EXPECT_EQ(GetProgramVersion(major, minor, release, build), 0);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(release, 2);
    EXPECT_EQ(build, 132);
    EXPECT_EQ(VersionText(), "Version: 1.2.2.132");
}

// Before it is shown the version label reads only "Version:"; showing the splash fills in the
// number.
TEST(ShellSplash, ShowsProductNameAndVersionOnceShown) {
    TFormSplash splash;
    EXPECT_EQ(Child<QLabel>(splash, "lblProductName")->text(), "Tolvar PC Editor");
    EXPECT_EQ(Child<QLabel>(splash, "lblVersion")->text(), "Version:");
    EXPECT_TRUE(Child<QLabel>(splash, "lblProductName")->font().bold());
    EXPECT_EQ(Child<QLabel>(splash, "lblProductName")->font().pointSize(), 12);
    EXPECT_EQ(splash.font().pointSize(), 8);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // Image1 carries the full 409 x 241 splash picture.
    EXPECT_EQ(Child<QLabel>(splash, "Image1")->pixmap().size(), QSize(409, 241));

    splash.show();
    EXPECT_EQ(Child<QLabel>(splash, "lblVersion")->text(), "Version: 1.2.2.132");
    // As large as its layout asks, the pictures whole.
    EXPECT_EQ(splash.size(), splash.sizeHint());
    // Equal minimum and maximum sizes fix the window at its layout size.
    EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
    EXPECT_GE(Child<QLabel>(splash, "Image1")->width(), 409);
    EXPECT_GE(Child<QLabel>(splash, "Image1")->height(), 241);
    EXPECT_EQ(Child<QLabel>(splash, "Image2")->size(), QSize(96, 96));
}

TEST(ShellAbout, LabelsButtonAndSize) {
    TAboutBox about;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(Child<QLabel>(about, "lblProductName")->text(), "Product Name: Tolvar PC Editor");
    EXPECT_EQ(Child<QLabel>(about, "lblVersion")->text(), "Version: 1.2.2.132");
    EXPECT_EQ(Child<QPushButton>(about, "OKButton")->text(), "OK");
    EXPECT_TRUE(Child<QPushButton>(about, "OKButton")->isDefault());
    const QSize art = Child<QLabel>(about, "ProgramIcon")->pixmap().size();
    // The program picture is at most 503 wide and exactly 99 high.
    EXPECT_LE(art.width(), 503);
    EXPECT_EQ(art.height(), 99);

    about.show();
    EXPECT_EQ(about.size(), about.sizeHint());            // as large as its layout asks
    EXPECT_EQ(about.minimumSize(), about.maximumSize());  // not resizable
    EXPECT_GE(Child<QLabel>(about, "ProgramIcon")->height(), 99);
}

// The version label is rewritten when the box is shown, so the "stale" text is already replaced by
// the time the handler reads it.
TEST(ShellAbout, OkClosesWithAcceptedAndActivationRewritesTheVersion) {
    ScriptedModal modals;
    TAboutBox about;
    Child<QLabel>(about, "lblVersion")->setText("stale");
    QString shownVersion;
    modals.handlers.push_back([&](QDialog& d) {
        shownVersion = d.findChild<QLabel*>("lblVersion")->text();
        // A real mouse click on OK must close the box with Accepted.
        QTest::mouseClick(d.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    });
    EXPECT_EQ(ExecModal(about), QDialog::Accepted);
    EXPECT_EQ(shownVersion, "Version: 1.2.2.132");
}

// Each box is owned by a unique_ptr that is destroyed at the end of its loop pass, so the
// QPointers go null and the owner keeps no child boxes.
TEST(ShellAbout, OpeningTwiceMakesTwoSeparateDialogs) {
    ScriptedModal modals;
    QWidget owner;
    QPointer<TAboutBox> first;
    QPointer<TAboutBox> second;
    for (QPointer<TAboutBox>* slot : {&first, &second}) {
        auto box = std::make_unique<TAboutBox>(&owner);
        *slot = box.get();
        modals.handlers.push_back([](QDialog& d) { d.accept(); });
        ExecModal(*box);
    }  // destroyed when the opening handler ends
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(modals.shown, (std::vector<QString>{"TAboutBox", "TAboutBox"}));
    EXPECT_TRUE(owner.findChildren<TAboutBox*>().isEmpty());
}

// A known name returns true and changes the application palette; an unknown name returns false,
// leaves the palette alone and shows an Error box.
TEST(ShellStyle, AquaLightSlateAppliesAndUnknownNameIsReported) {
    ScriptedMessageBoxes boxes;
    const QPalette before = QApplication::palette();
    ASSERT_TRUE(ApplyVisualStyle(*qApp, "Aqua Light Slate"));
    EXPECT_EQ(CurrentVisualStyle(), "Aqua Light Slate");
    EXPECT_TRUE(boxes.shown.empty());
    const QPalette slate = QApplication::palette();
    // Light window, darker slate-blue selection.
    EXPECT_GT(slate.color(QPalette::Window).lightness(), 200);
    // The selection colour has more blue than red.
    EXPECT_GT(slate.color(QPalette::Highlight).blue(), slate.color(QPalette::Highlight).red());

    EXPECT_FALSE(ApplyVisualStyle(*qApp, "Carbon"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Error");
    EXPECT_EQ(QApplication::palette(), slate);  // unchanged
    // Passing false as the third argument skips the error box, so the count stays at 1.
    EXPECT_FALSE(ApplyVisualStyle(*qApp, "Carbon", false));
    EXPECT_EQ(boxes.shown.size(), 1u);

    // A window that keeps the plain look, and a dialog it owns that follows the style.
    QWidget main;
    // A plain-look window keeps the standard palette for its children, while a dialog it owns
    // follows the styled application palette.
    KeepPlainLook(&main);
    QLabel child(&main);
    QDialog owned(&main);
    EXPECT_EQ(child.palette().color(QPalette::Window),
              main.style()->standardPalette().color(QPalette::Window));
    EXPECT_EQ(owned.palette().color(QPalette::Window), slate.color(QPalette::Window));
    // Puts the palette back so later tests start from the original look.
    QApplication::setPalette(before);
}

TEST(ShellArtwork, PicturesHaveTheirSizesAndAreNotBlank) {
    const QImage splash = DrawSplashPicture().toImage();
    const QImage icon = DrawProgramIcon().toImage();
    EXPECT_EQ(splash.size(), QSize(409, 241));
    EXPECT_EQ(icon.size(), QSize(96, 96));
    for (const QImage* img : {&splash, &icon}) {
        QSet<QRgb> colours;
        // Samples every 7th pixel in both directions, so the 409 x 241 splash gives 59 x 35 = 2065
        // samples and the 96 x 96 icon gives 14 x 14 = 196; more than 20 distinct colours counts
        // as not blank.
        for (int y = 0; y < img->height(); y += 7)
            for (int x = 0; x < img->width(); x += 7) colours.insert(img->pixel(x, y));
        EXPECT_GT(colours.size(), 20);
    }
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);  // rounded corner left transparent
    EXPECT_FALSE(ProgramWindowIcon().isNull());
}

// The pictures built into the program are today's drawing, pixel for pixel, and the splash
// and the window icon show them.
TEST(ShellArtwork, BuiltPicturesAreTheDrawnOnes) {
    struct Case {
        QString file;
        QPixmap drawn;
    };
    // One case for the splash picture plus one for each icon size in ProgramIconSides.
    std::vector<Case> cases{{SplashPictureFile(), DrawSplashPicture()}};
    for (int side : ProgramIconSides)
        cases.push_back({ProgramIconFile(side), DrawProgramIcon(side)});
    // Both sides are converted to ARGB32 so that the comparison looks at pixels, not at storage
    // format.
    const auto pixels = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    for (const Case& c : cases) {
        const QImage built = ReadPicture(c.file).toImage();
        ASSERT_FALSE(built.isNull()) << c.file.toStdString();
        EXPECT_EQ(pixels(built), pixels(c.drawn.toImage())) << c.file.toStdString();
    }

    TFormSplash splash;
    // The splash labels and the window icon at each size must show exactly the stored pictures.
    EXPECT_EQ(pixels(Child<QLabel>(splash, "Image1")->pixmap().toImage()),
              pixels(ReadPicture(SplashPictureFile()).toImage()));
    EXPECT_EQ(pixels(Child<QLabel>(splash, "Image2")->pixmap().toImage()),
              pixels(ReadPicture(ProgramIconFile(96)).toImage()));
    const QIcon icon = ProgramWindowIcon();
    for (int side : ProgramIconSides)
        EXPECT_EQ(pixels(icon.pixmap(side, side).toImage()),
                  pixels(ReadPicture(ProgramIconFile(side)).toImage()))
            << side;
}

// PictureBytes and PictureFromBytes must round-trip a drawing exactly, and each broken input must
// read as a null picture.
TEST(ShellArtwork, PictureBytesThatAreNoPictureReadAsNull) {
    const QByteArray good = PictureBytes(DrawProgramIcon(16));
    EXPECT_EQ(PictureFromBytes(good).toImage().convertToFormat(QImage::Format_ARGB32),
              DrawProgramIcon(16).toImage().convertToFormat(QImage::Format_ARGB32));
    QByteArray wrongTag = good;
    wrongTag[0] = 'X';
    QByteArray huge = good;
    huge[10] = char(0x7F);  // a width far beyond the bytes that follow
    // The inputs are: empty, only the first 16 bytes, one byte short, one byte extra, a wrong
    // first byte, a width that does not fit, and a PNG signature alone.
    for (const QByteArray& bytes : {QByteArray(), good.left(16), good.chopped(1), good + 'x',
                                    wrongTag, huge, QByteArray("\x89PNG\r\n\x1a\n")})
        EXPECT_TRUE(PictureFromBytes(bytes).isNull()) << bytes.size();
}

class ShellChart : public ::testing::Test {
protected:
    void SetUp() override {
        // With 200 pixel steps across 0..400 and 100 steps down 0..100, one pixel is 2 units
        // across and 1 unit up, with the y axis pointing downward on screen.
        chart.resize(201, 101);  // 200 x 100 pixel steps
        chart.SetBottomAxis(0, 400);
        chart.SetLeftAxis(0, 100);
    }
    EnvelopeChart chart;
};

TEST_F(ShellChart, PixelsAndValuesConvertBothWays) {
    // Value (0, 0) sits at the bottom-left pixel (0, 100), and (400, 100) sits at the top-right
    // pixel (200, 0).
    EXPECT_EQ(chart.ToPixel({0, 0}), QPointF(0, 100));
    EXPECT_EQ(chart.ToPixel({400, 100}), QPointF(200, 0));
    // Pixel (100, 50) gives x = 100 × 2 = 200 and y = 100 − 50 = 50.
    EXPECT_EQ(chart.ToSeries({100, 50}), QPointF(200, 50));
    // Outside the widget (a drag that left it) converts too.
    EXPECT_EQ(chart.ToSeries({-10, 120}), QPointF(-20, -20));

    // The new spans are 455 across 200 pixels and 137 across 100 pixels, so rounding to a whole
    // pixel can cost one pixel's worth of value, which is the tolerance used.
    chart.SetBottomAxis(-5, 450);
    chart.SetLeftAxis(-5, 132);
    for (QPointF v : {QPointF(0, 0), QPointF(10, 127), QPointF(94, 64)}) {
        const QPointF back = chart.ToSeries(chart.ToPixel(v).toPoint());
        EXPECT_NEAR(back.x(), v.x(), 455.0 / 200);
        EXPECT_NEAR(back.y(), v.y(), 137.0 / 100);
    }
}

// PointAt returns the index of the point nearest the pixel within HitRadius; when points share a
// place, the later one wins, which is index 2 here.
TEST_F(ShellChart, HitTestFindsNearestPointAndLastOfStackedOnes) {
    chart.AddPoint(0, 0);
    chart.AddPoint(100, 100);  // pixel (50, 0)
    chart.AddPoint(100, 100);  // same place
    chart.AddPoint(200, 50);   // pixel (100, 50)
    EXPECT_EQ(chart.PointAt({0, 100}), 0);
    EXPECT_EQ(chart.PointAt({52, 3}), 2);
    EXPECT_EQ(chart.PointAt({98, 52}), 3);
    // (75, 25) is about 35 pixels from both (50, 0) and (100, 50), which is too far to hit either.
    EXPECT_EQ(chart.PointAt({75, 25}), -1);  // between points: no hit
    // One pixel past HitRadius to the right of point 3 is no hit.
    EXPECT_EQ(chart.PointAt({100 + EnvelopeChart::HitRadius + 1, 50}), -1);
    chart.ClearPoints();
    EXPECT_TRUE(chart.Points().isEmpty());
    EXPECT_EQ(chart.PointAt({0, 100}), -1);
}

// A press at (50, 1) lands next to point 1 at pixel (50, 0); move and release carry the pixel as
// their third argument, and a press at (150, 50) near no point sends no pointPressed.
TEST_F(ShellChart, MouseSignalsCarryPointIndexAndPixels) {
    chart.AddPoint(0, 0);
    chart.AddPoint(100, 100);
    QSignalSpy pressed(&chart, &EnvelopeChart::pointPressed);
    QSignalSpy moved(&chart, &EnvelopeChart::mouseMoved);
    QSignalSpy released(&chart, &EnvelopeChart::mouseReleased);

    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(50, 1));
    QTest::mouseMove(&chart, QPoint(80, 40));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(80, 40));
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(150, 50));  // no point there

    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed[0][0].toInt(), 1);
    EXPECT_EQ(pressed[0][1].value<Qt::MouseButton>(), Qt::LeftButton);
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.last()[2].toPoint(), QPoint(80, 40));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released[0][2].toPoint(), QPoint(80, 40));
}

// The points map to pixels (0, 100), (100, 0) and (200, 100); at x = 100 the line is at the top,
// so (100, 80) is inside the filled area, while at x = 10 the line is at y = 90, so (10, 10) lies
// above it.
TEST_F(ShellChart, PaintsTheAreaInTheSeriesColour) {
    chart.SetSeriesColor(QColor(0, 0, 255));
    chart.AddPoint(0, 0);
    chart.AddPoint(200, 100);
    chart.AddPoint(400, 0);
    QImage img(chart.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    // Rendering only the children leaves out the widget's background, so any pixel that is not
    // painted stays white.
    chart.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);  // no background
    const QColor inside = img.pixelColor(100, 80);                   // below the peak
    const QColor outside = img.pixelColor(10, 10);                   // above the line
    EXPECT_GT(inside.blue(), inside.red() + 40);                     // tinted, 60 % transparent
    EXPECT_GT(inside.red(), 100);
    EXPECT_EQ(outside, QColor(Qt::white));
    EXPECT_EQ(chart.SeriesColor(), QColor(0, 0, 255));
}
