#pragma once
// One filter of a sound: a row of controls over its 20-byte block. Bytes 2, 5-8 and 19 are not
// shown and keep their values.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameFilterLine;
}

class TFrameFilterLine : public QWidget {
    Q_OBJECT
public:
    explicit TFrameFilterLine(QWidget* owner = nullptr);
    ~TFrameFilterLine() override;

    void InitLists();
    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameFilterLine> ui;
    tolvar_ui::ByteBinder binder;
};
