// Loaded into the real editor (LD_PRELOAD) by the start-up test: waits for the main window to
// be shown with the splash gone, reports what it saw on stdout and closes the main window
// the way a user would. The editor itself knows nothing of this.
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsA(const QWidget* w, const char* className) {
    return qstrcmp(w->metaObject()->className(), className) == 0;
}

void Install() {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, waited = 0]() mutable {
        QWidget* main = nullptr;
        bool splash = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (IsA(w, "TForm1") && w->isVisible()) main = w;
            if (IsA(w, "TFormSplash")) splash = true;
        }
        if (!main || splash) {
            if (++waited > 3000) {  // 60 s
                std::printf("autoclose: no main window\n");
                std::fflush(stdout);
                QCoreApplication::exit(3);
            }
            return;
        }
        poll->stop();
        std::printf("autoclose: shown '%s' %dx%d\n", qPrintable(main->windowTitle()), main->width(),
                    main->height());
        std::printf("autoclose: application title '%s'\n",
                    qPrintable(QGuiApplication::applicationDisplayName()));
        std::fflush(stdout);
        const char* after = std::getenv("TOLVAR_TEST_CLOSE_AFTER_MS");
        QTimer::singleShot(after ? std::atoi(after) : 300, main, [main] {
            // By now the port lists have been filled, whenever the ports became known.
            auto* in = main->findChild<QComboBox*>(QStringLiteral("cbMidiIn"));
            auto* out = main->findChild<QComboBox*>(QStringLiteral("cbMidiOut"));
            std::printf("autoclose: port lists %d %d\n", in ? in->count() : -1,
                        out ? out->count() : -1);
            std::fflush(stdout);
            main->close();
        });
    });
    poll->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
