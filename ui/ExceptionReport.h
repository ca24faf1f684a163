#pragma once
// The application's standard report of an exception that leaves a handler: a message box
// with the exception's message (title: the application's title, error icon, OK), after
// which the program goes on. It goes through MessageBoxes(), so tests see it.
//
// Every slot and event handler body runs inside Guarded, so no exception leaves it:
//   connect(btn, &QPushButton::clicked, this, [this] { tolvar_ui::Guarded([&] { BtnXClick(); });
//   });
// TolvarApplication::notify is the backstop for anything that still gets out of a handler.

#include <QApplication>
#include <exception>
#include <utility>

namespace tolvar_ui {

void ShowException(const std::exception& e);
// For an exception of no known type: the same box with an empty message.
void ShowUnknownException();

// Runs body; an exception leaving it is shown with the standard report and swallowed.
template <class F>
void Guarded(F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
}

// The application object of the program: shows an exception that escapes event delivery
// with the standard report instead of ending the program.
class TolvarApplication : public QApplication {
public:
    TolvarApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tolvar_ui
