#pragma once
// A request to the simulated instrument and its answer through the main window, as a user
// checks that the connection really works.
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "model/ravadEGlobal.h"
#include "tests/support/EventLoop.h"
#include "tools/sim/SimInstrument.h"

// Get Globals until the instrument's initial global block has arrived: at most tries clicks,
// each waited for waitMs (a stream may lose a message now and then).
inline bool GetGlobalsRoundTrip(QWidget& window, int tries = 3, int waitMs = 1000) {
    auto* button = window.findChild<QPushButton*>(QStringLiteral("BtnGetGlobals"));
    if (button == nullptr || !button->isEnabled()) return false;
    const std::vector<unsigned char> initial = ravadesim::InitialGlobal();
    const auto arrived = [&] {
        return std::equal(GlobalParams, GlobalParams + GlobalParamsSize, initial.begin());
    };
    for (int i = 0; i < tries; ++i) {
        std::fill(GlobalParams, GlobalParams + GlobalParamsSize, 0);
        QTest::mouseClick(button, Qt::LeftButton);
        if (ProcessEventsUntil(arrived, waitMs)) return true;
    }
    return false;
}
