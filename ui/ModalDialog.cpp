#include "ui/ModalDialog.h"

#include <QDialog>

namespace tolvar_ui {

namespace {

class QtModalService : public ModalService {
public:
    int Exec(QDialog& dialog) override { return dialog.exec(); }
};

QtModalService qtService;
ModalService* installed = nullptr;

}  // namespace

ModalService& ModalDialogs() {
    return installed ? *installed : qtService;
}

ModalService* SetModalService(ModalService* service) {
    ModalService* previous = installed;
    installed = service;
    return previous;
}

int ExecModal(QDialog& dialog) {
    return ModalDialogs().Exec(dialog);
}

}  // namespace tolvar_ui
