// The mouse wheel over the editor's lists, up-downs and effect tab bars: without keyboard focus
// it scrolls the sound page and leaves the data alone; a focused control still takes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"
#include "tests/support/UserInput.h"

namespace {

using Bytes = std::vector<unsigned char>;

class Wheel : public EditorFixture {
protected:
    // The first control of type W inside root that the user can see.
    template <class W>
    W* FirstShown(QWidget* root) const {
        for (W* w : root->findChildren<W*>())
            if (w->isVisible() && w->isEnabled()) return w;
        ADD_FAILURE() << "no shown " << W::staticMetaObject.className();
        return nullptr;
    }
    Bytes SoundBytes() const {
        form->ControlsToSound();
        Bytes out;
        form->EditSound.GetData(out);
        return out;
    }
    Bytes DrumBytes() const {
        form->ControlsToDrums();
        Bytes out;
        form->EditDrums.GetData(out);
        return out;
    }
};

// A value a wheel turn would change, whatever kind of control it is.
int ShownValue(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentIndex();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) return spin->value();
    if (auto* bar = qobject_cast<QTabBar*>(control)) return bar->currentIndex();
    return -1;
}

struct SoundCase {
    const char* what;
    std::function<QWidget*()> find;
};

TEST_F(Wheel, UnfocusedControlsOnTheSoundPageScrollThePageInstead) {
    TForm1& f = ShownForm();
    // As small as a laptop screen's room: the page scrolls.
    f.resize(f.minimumSize());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ShowPage(PageSounds);
    auto* scroll = Named<QScrollArea>("SoundPageScroll");
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page must be taller than its view for this test";

    // An effect type whose page has lists and up-downs, chosen before the data is taken.
    auto* fx1 = Named<QTabWidget>("pcFX1");
    for (int type = 1; type < fx1->count() && !fx1->currentWidget()->findChild<QComboBox*>();
         ++type)
        fx1->setCurrentIndex(type);
    const std::vector<SoundCase> cases = {
        {"FX1 list", [&] { return FirstShown<QComboBox>(Named("gbFX1")); }},
        {"FX1 up-down", [&] { return FirstShown<QSpinBox>(Named("gbFX1")); }},
        {"FX1 tab bar", [&] { return Named<QTabWidget>("pcFX1")->tabBar(); }},
        {"FX2 tab bar", [&] { return Named<QTabWidget>("pcFX2")->tabBar(); }},
        {"oscillator list", [&] { return FirstShown<QComboBox>(Named("gbOscillators")); }},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* control = c.find();
        ASSERT_NE(control, nullptr);
        ASSERT_FALSE(control->hasFocus());
        scroll->ensureWidgetVisible(control);
        const Bytes before = SoundBytes();
        const int shown = ShownValue(control);
        const int scrolled = bar->value();
        // Down where the page can still go down, else up.
        const int notches = scrolled < bar->maximum() ? -1 : 1;
        QWidget* under = TurnWheel(control, notches);
        ASSERT_TRUE(under == control || control->isAncestorOf(under));

        EXPECT_EQ(ShownValue(control), shown);
        EXPECT_EQ(SoundBytes(), before);
        EXPECT_FALSE(control->hasFocus());
        if (notches < 0)
            EXPECT_GT(bar->value(), scrolled);
        else
            EXPECT_LT(bar->value(), scrolled);
    }
}

TEST_F(Wheel, UnfocusedEffectTabBarsOfTheDrumPageStay) {
    TForm1& f = ShownForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ShowPage(PageDrums);
    for (const char* name : {"pcFX1D", "pcFX2D"}) {
        SCOPED_TRACE(name);
        QTabBar* tabs = Named<QTabWidget>(name)->tabBar();
        const Bytes before = DrumBytes();
        const int shown = tabs->currentIndex();
        for (int notches : {-1, 1, 1}) TurnWheel(tabs, notches);
        EXPECT_EQ(tabs->currentIndex(), shown);
        EXPECT_EQ(DrumBytes(), before);
    }
}

TEST_F(Wheel, AFocusedUpDownStillTurns) {
    TForm1& f = ShownForm();
    ShowPage(PageSounds);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* spin = FirstShown<QSpinBox>(Named("gbOscillators"));
    ASSERT_NE(spin, nullptr);
    Named<QScrollArea>("SoundPageScroll")->ensureWidgetVisible(spin);
    // Click focus, as the user gives it; the wheel alone does not.
    EXPECT_EQ(spin->focusPolicy(), Qt::StrongFocus);
    spin->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(spin->hasFocus());
    const int value = spin->value();
    const int notches = value < spin->maximum() ? 1 : -1;
    QWidget* under = TurnWheel(spin, notches);
    ASSERT_TRUE(spin->isAncestorOf(under));
    EXPECT_EQ(spin->value(), value + notches * spin->singleStep());
}

}  // namespace
