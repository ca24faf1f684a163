#pragma once
// A slot of the fast modulation matrix: source, destination and signed amount over a 3-byte slot.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameFastMod;
}

class TFrameFastMod : public QWidget {
    Q_OBJECT
public:
    explicit TFrameFastMod(QWidget* owner = nullptr);
    ~TFrameFastMod() override;

    void InitLists();
    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameFastMod> ui;
    tolvar_ui::ByteBinder binder;
};
