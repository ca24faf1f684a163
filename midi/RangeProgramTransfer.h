#pragma once
// Moves a contiguous range of programs of one type between the instrument and the PC memory,
// one request or dump per step, QueryInterval milliseconds apart.

#include <QDialog>
#include <QPixmap>
#include <memory>

#include "midi/RangeSteps.h"

namespace Ui {
class TFormRangeTransfer;
}

class TFormRangeTransfer : public QDialog {
    Q_OBJECT

public:
    TFormRangeTransfer(QWidget* Owner, int kind, int receive);
    ~TFormRangeTransfer() override;

    int Kind;     // PageSounds, PageMultis or PageDrums
    int Receive;  // 1 from the instrument, 0 to it

    QPixmap ImageList1[2];  // 0 the instrument, 1 the computer

    void FormActivate();
    void CheckDestinationSpace();
    void cbSrcFirstChange();
    void cbSrcLastChange();
    void cbDestFirstChange();
    void BitBtnTransferClick();
    void BitBtnCancelClick();
    void FormPaint();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RunReceive(int count);
    void RunSend(int count);

    std::unique_ptr<Ui::TFormRangeTransfer> ui;  // the form: every control, found by name in tests
    bool listsFilled = false;
};
