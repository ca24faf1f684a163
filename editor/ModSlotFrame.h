#pragma once
// A slot of a modulation matrix: source, destination and signed amount over a 3-byte slot.
// The fast and the standard matrix differ only in their form and their source and
// destination lists; each derives from this and binds its form's controls once it is set up.

#include <QWidget>

#include "tables/Globals.h"
#include "ui/ByteBinder.h"

class TFrameModSlot : public QWidget {
    Q_OBJECT
public:
    // Fills the lists and shows their first items.
    void InitLists();
    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

protected:
    explicit TFrameModSlot(QWidget* owner) : QWidget(owner) {}
    // Binds cbSrc, cbDest and udAmount of the set-up form to the slot's bytes.
    void Bind(const ValueNameTable& sources, const ValueNameTable& destinations);

private:
    tolvar_ui::ByteBinder binder;
};
