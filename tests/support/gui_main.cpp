// Test entry for suites that need a QApplication (offscreen unless told otherwise).
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/WheelGuard.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The product's wheel rule, so that the tests see the controls as users do.
    tolvar_ui::InstallWheelGuard(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
