#pragma once
// The About box: artwork, product name and version, and an OK button.

#include <QDialog>
#include <memory>

namespace Ui {
class AboutBox;
}

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);
    ~TAboutBox() override;

    // Rewrites the version label when the version can be read; runs each time the box is shown.
    void FormActivate();

    Ui::AboutBox* form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::AboutBox> ui;
};
