#include "ui/ModalDialog.h"

#include <QDialog>
#include <utility>

#include "ui/ServiceSlot.h"

namespace tolvar_ui {

namespace {

class QtModalService : public ModalService {
public:
    int Exec(QDialog& dialog) override { return dialog.exec(); }
};

QtModalService qtService;
ServiceSlot<ModalService> slot(qtService);

std::function<void()> beforeModal;
int openWindows = 0;

}  // namespace

ModalService& ModalDialogs() {
    return slot.Current();
}

ModalService* SetModalService(ModalService* service) {
    return slot.Install(service);
}

int ExecModal(QDialog& dialog) {
    const ModalWindowScope scope;
    return ModalDialogs().Exec(dialog);
}

std::function<void()> SetBeforeModalHandler(std::function<void()> handler) {
    return std::exchange(beforeModal, std::move(handler));
}

ModalWindowScope::ModalWindowScope() {
    if (openWindows++ > 0 || !beforeModal) return;
    // The window opens also when keeping the edits failed: it may be the report of a failure.
    try {
        beforeModal();
    } catch (...) {
    }
}

ModalWindowScope::~ModalWindowScope() {
    --openWindows;
}

}  // namespace tolvar_ui
