#pragma once
// The window shown while the program starts: artwork, product name and version.

#include <QWidget>
#include <memory>

namespace Ui {
class FormSplash;
}

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* owner = nullptr);
    ~TFormSplash() override;

    // Fills the version label; runs each time the window is shown.
    void FormActivate();

    Ui::FormSplash* form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::FormSplash> ui;
};
