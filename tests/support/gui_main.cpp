// Test entry for suites that need a QApplication (offscreen unless told otherwise).
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>

#include "ui/WheelGuard.h"

int main(int argc, char** argv) {
    // Offscreen, the screen is a full-HD panel, as the window's sizes are judged on one.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString screens =
        QDir::temp().filePath(QStringLiteral("tolvar-offscreen-%1.json").arg(getpid()));
    const bool offscreen = platform.isEmpty() || platform == QLatin1String("offscreen");
    if (offscreen) {
        QFile config(screens);
        if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            config.write(R"({"screens": [{"name": "Offscreen", "x": 0, "y": 0, "width": 1920,
                "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    }
    QApplication app(argc, argv);
    if (offscreen) {
        QFile::remove(screens);
        // Programs these tests start see the platform they were given.
        qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? "offscreen" : platform.toLocal8Bit());
    }
    // The product's wheel rule, so that the tests see the controls as users do.
    tolvar_ui::InstallWheelGuard(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
