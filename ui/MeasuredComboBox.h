#pragma once
// A list that Qt sizes to its items once it has shown (QComboBox::AdjustToContentsOnFirstShow,
// the default), measuring its texts through a cache of widths per font: the pages hold many
// lists over the same texts, and Qt measures every item of every list again when the window
// first shows. Its size hints are Qt's: before the first show they are QComboBox's own;
// after it they are computed as QComboBox computes them, at the same moments (the first
// query after the show and after each change of font, style, size policy or icon size), from
// the cached widths. Lists of other size policies are QComboBox's throughout.
//
// No Q_OBJECT: the list keeps QComboBox's class name and meta object.

#include <QComboBox>
#include <QSize>
#include <QString>

namespace tolvar_ui {

class MeasuredComboBox : public QComboBox {
public:
    explicit MeasuredComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The settings whose change makes QComboBox measure again.
    struct Settings {
        SizeAdjustPolicy policy;
        QSize iconSize;
        bool operator==(const Settings& o) const {
            return policy == o.policy && iconSize == o.iconSize;
        }
    };
    Settings Current() const;
    QSize Measure() const;

    bool shown = false;
    mutable QSize hint;  // invalid: measured at the next query (once shown)
    mutable Settings hintSettings{};
};

}  // namespace tolvar_ui
