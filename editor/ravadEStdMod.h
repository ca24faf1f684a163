#pragma once
// A slot of the standard modulation matrix: source, destination and signed amount over a 3-byte
// slot.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameStdMod;
}

class TFrameStdMod : public QWidget {
    Q_OBJECT
public:
    explicit TFrameStdMod(QWidget* owner = nullptr);
    ~TFrameStdMod() override;

    void InitLists();
    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameStdMod> ui;
    tolvar_ui::ByteBinder binder;
};
