#include "ui/ModalDialog.h"

#include <QDialog>

#include "ui/ServiceSlot.h"

namespace tolvar_ui {

namespace {

class QtModalService : public ModalService {
public:
    int Exec(QDialog& dialog) override { return dialog.exec(); }
};

QtModalService qtService;
ServiceSlot<ModalService> slot(qtService);

}  // namespace

ModalService& ModalDialogs() {
    return slot.Current();
}

ModalService* SetModalService(ModalService* service) {
    return slot.Install(service);
}

int ExecModal(QDialog& dialog) {
    return ModalDialogs().Exec(dialog);
}

}  // namespace tolvar_ui
