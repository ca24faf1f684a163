#pragma once
// The dialog "Arpeggiator Pattern": edits the 16 steps of one program's pattern block in
// place. It loads the steps each time it is shown and writes them back on OK only; every other
// byte of the program passes through unchanged.

#include <QDialog>
#include <memory>
#include <vector>

#include "model/ElementDecls.h"

class TFrameArpPattern;

namespace Ui {
class FormArpPattern;
}

class TFormArpPattern : public QDialog {
    Q_OBJECT
public:
    // element: the program edited (not owned, outlives the dialog); offset: where its pattern
    // block starts in its data.
    TFormArpPattern(QWidget* owner, RavadEElement* element, int offset);
    ~TFormArpPattern() override;

    void FormActivate();
    void BitBtnOKClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::FormArpPattern> ui;
    std::vector<TFrameArpPattern*> steps;
    RavadEElement* Element;
    int PatternOffset;
};
