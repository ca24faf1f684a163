#pragma once
// Moves a contiguous range of programs of one type between the instrument and the PC memory,
// one request or dump per step, QueryInterval milliseconds apart.

#include <QDialog>
#include <QPixmap>
#include <functional>
#include <memory>

namespace Ui {
class TFormRangeTransfer;
}

// The UI thread's pause between transfer steps and between test notes. Tests replace it.
using PauseHook = std::function<void(int milliseconds)>;
extern PauseHook PauseUiThread;
void DefaultPauseUiThread(int milliseconds);

class TFormRangeTransfer : public QDialog {
    Q_OBJECT

public:
    TFormRangeTransfer(QWidget* Owner, int kind, int receive);
    ~TFormRangeTransfer() override;

    int Kind;     // 0 sounds, 1 multis, 2 drum maps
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
