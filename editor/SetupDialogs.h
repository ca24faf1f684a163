#pragma once
// The four global setup dialogs. Each edits its own bytes of the global block: it loads
// them each time it is shown and writes them back on OK only; Cancel, Esc and the close box
// write nothing, and no dialog sends anything.

#include <QDialog>
#include <memory>
#include <vector>

#include "ui/ByteBinder.h"

class QPushButton;

namespace Ui {
class FormControllersSetup;
class FormDisplaySetup;
class FormKeyboardSetup;
class FormPedalCVSetup;
}  // namespace Ui

namespace tolvar_editor {

// What the four dialogs share: a table of their controls over the global block.
class GlobalSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Load: lists refilled where the dialog says so, then every control from its byte.
    void FormActivate();
    // Store, then close with OK.
    void BitBtnOKClick(QObject* Sender);

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

protected:
    explicit GlobalSetupDialog(QWidget* owner);
    void Bind(std::vector<tolvar_ui::BoundControl> rows, QPushButton* ok, QPushButton* cancel);
    virtual void FillLists() {}
    void showEvent(QShowEvent* event) override;

private:
    tolvar_ui::ByteBinder binder;
};

}  // namespace tolvar_editor

class TFormControllersSetup : public tolvar_editor::GlobalSetupDialog {
    Q_OBJECT
public:
    explicit TFormControllersSetup(QWidget* owner = nullptr);
    ~TFormControllersSetup() override;

protected:
    void FillLists() override;

private:
    std::unique_ptr<Ui::FormControllersSetup> ui;
};

class TFormDisplaySetup : public tolvar_editor::GlobalSetupDialog {
    Q_OBJECT
public:
    explicit TFormDisplaySetup(QWidget* owner = nullptr);
    ~TFormDisplaySetup() override;

protected:
    void FillLists() override;

private:
    std::unique_ptr<Ui::FormDisplaySetup> ui;
};

class TFormKeyboardSetup : public tolvar_editor::GlobalSetupDialog {
    Q_OBJECT
public:
    explicit TFormKeyboardSetup(QWidget* owner = nullptr);
    ~TFormKeyboardSetup() override;

private:
    std::unique_ptr<Ui::FormKeyboardSetup> ui;
};

class TFormPedalCVSetup : public tolvar_editor::GlobalSetupDialog {
    Q_OBJECT
public:
    explicit TFormPedalCVSetup(QWidget* owner = nullptr);
    ~TFormPedalCVSetup() override;

private:
    std::unique_ptr<Ui::FormPedalCVSetup> ui;
};
