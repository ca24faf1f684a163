#pragma once
// Showing our dialogs modally. Every modal dialog of the program goes through ExecModal, so
// tests can drive a dialog and answer it without a blocking event loop (tests/support/TestHooks.h).
//
//   auto dlg = std::make_unique<TAboutBox>(this);  // owner: the window that opens it
//   tolvar_ui::ExecModal(*dlg);                   // QDialog::Accepted / Rejected / done(code)
//   FormActivate();                               // the caller refreshes its own window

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

}  // namespace tolvar_ui
