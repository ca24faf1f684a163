#pragma once
// Showing our dialogs modally. Every modal dialog of the program goes through ExecModal, so
// tests can drive a dialog and answer it without a blocking event loop (tests/support/TestHooks.h).
//
//   auto dlg = std::make_unique<TAboutBox>(this);  // owner: the window that opens it
//   tolvar_ui::ExecModal(*dlg);                   // QDialog::Accepted / Rejected / done(code)
//   FormActivate();                               // the caller refreshes its own window

#include <functional>

class QDialog;

namespace tolvar_ui {

class ModalService {
public:
    virtual ~ModalService() = default;
    // Runs dialog modally and returns its result code.
    virtual int Exec(QDialog& dialog) = 0;
};

ModalService& ModalDialogs();
// Installs service (not owned); nullptr puts the QDialog::exec service back.
ModalService* SetModalService(ModalService* service);

// Shows dialog modally and returns its result (QDialog::Accepted, QDialog::Rejected or the
// code given to done()).
int ExecModal(QDialog& dialog);

// Runs just before any of the program's modal windows opens (ExecModal, the message boxes, the
// file dialogs), whichever service shows it, so the window beneath can keep what the user typed.
// Installs handler (empty: none) and returns the one installed before.
std::function<void()> SetBeforeModalHandler(std::function<void()> handler);

// Held by each entry point while its window is open. Only the outermost window runs the handler:
// nothing beneath a modal window can change meanwhile, and a window the handler itself would open
// must not run it again.
class ModalWindowScope {
public:
    ModalWindowScope();
    ~ModalWindowScope();
    ModalWindowScope(const ModalWindowScope&) = delete;
    ModalWindowScope& operator=(const ModalWindowScope&) = delete;
};

}  // namespace tolvar_ui
