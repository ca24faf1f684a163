#pragma once
// Modal message boxes. Every box of the program goes through MessageBoxes(), so tests can
// answer them from a script (tests/support/TestHooks.h) instead of blocking on a modal window.

#include <QString>

class QWidget;

namespace tolvar_ui {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo };
// Cancel: the box was closed without pressing one of its buttons (Esc or the close box on a
// Yes/No box). Callers treat it like No.
enum class MsgResult { Ok, Yes, No, Cancel };

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    MsgIcon icon = MsgIcon::None;
    QString title;
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MsgResult Show(const MessageBoxRequest& request) = 0;
};

// The service in use: the QMessageBox one unless a test installed another.
MessageBoxService& MessageBoxes();
// Installs service (not owned); nullptr puts the QMessageBox service back. Returns the one
// installed before, nullptr when that was the QMessageBox service.
MessageBoxService* SetMessageBoxService(MessageBoxService* service);

MsgResult ShowMessageBox(QWidget* parent, MsgIcon icon, const QString& title, const QString& text,
                         MsgButtons buttons = MsgButtons::Ok);

// "Warning" with an exclamation icon and OK.
void ShowWarning(QWidget* parent, const QString& text);
// "Warning" with Yes and No; true only when Yes was pressed.
bool AskWarningYesNo(QWidget* parent, const QString& text);
// "Error" with an error icon and OK.
void ShowError(QWidget* parent, const QString& text);
// A box with the given title, OK and no icon (the reference search's "Sound references").
void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text);

}  // namespace tolvar_ui
