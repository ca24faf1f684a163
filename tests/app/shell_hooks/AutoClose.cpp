// Loaded into the real editor (LD_PRELOAD) by the start-up and exit tests: waits for the main
// window to be shown with the splash gone, reports what it saw on stdout and closes the main
// window the way a user would; told ports (TOLVAR_TEST_CONNECT_IN and _OUT), it connects to
// them first. The editor itself knows nothing of this.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool IsA(const QWidget* w, const char* className) {
    return qstrcmp(w->metaObject()->className(), className) == 0;
}

// Waits for the port lists to name both ports, chooses them and presses Connect; once
// connected, says so, and closes the main window closeAfter ms later, saying when on the
// monotonic clock.
void ConnectThenClose(QWidget* main, const QString& in, const QString& out, int closeAfter) {
    auto* inList = main->findChild<QComboBox*>(QStringLiteral("cbMidiIn"));
    auto* outList = main->findChild<QComboBox*>(QStringLiteral("cbMidiOut"));
    auto* connect = main->findChild<QAbstractButton*>(QStringLiteral("BtnConnect"));
    // Enabled once both ports are open (Disconnect is enabled while a Connect is under way).
    auto* connected = main->findChild<QAbstractButton*>(QStringLiteral("BtnGetGlobals"));
    if (!inList || !outList || !connect || !connected) {
        std::printf("autoclose: no port controls\n");
        std::fflush(stdout);
        QCoreApplication::exit(3);
        return;
    }
    auto* poll = new QTimer(main);
    QObject::connect(poll, &QTimer::timeout, main, [=, pressed = false, waited = 0]() mutable {
        if (++waited > 1500) {  // 30 s
            std::printf("autoclose: not connected\n");
            std::fflush(stdout);
            QCoreApplication::exit(3);
            return;
        }
        if (!pressed) {
            if (inList->findText(in) < 0 || outList->findText(out) < 0) return;
            inList->setCurrentIndex(inList->findText(in));
            outList->setCurrentIndex(outList->findText(out));
            connect->click();
            pressed = true;
            return;
        }
        if (!connected->isEnabled()) return;
        poll->stop();
        std::printf("autoclose: connected\n");
        std::fflush(stdout);
        QTimer::singleShot(closeAfter, main, [main] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("autoclose: closing at %lld ms\n",
                        static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
            std::fflush(stdout);
            main->close();
        });
    });
    poll->start(20);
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
        const int closeAfter = after ? std::atoi(after) : 300;
        if (const char* in = std::getenv("TOLVAR_TEST_CONNECT_IN")) {
            ConnectThenClose(main, QString::fromLocal8Bit(in),
                             QString::fromLocal8Bit(std::getenv("TOLVAR_TEST_CONNECT_OUT")),
                             closeAfter);
            return;
        }
        QTimer::singleShot(closeAfter, main, [main] {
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
