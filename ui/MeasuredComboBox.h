#pragma once
// A list that Qt sizes to its items (QComboBox::AdjustToContentsOnFirstShow, the default),
// measuring its texts through a cache of widths per font: the pages hold many lists over the
// same texts, and Qt measures every item of every list for each size hint, and again when the
// window first shows. Its size hints are QComboBox's, computed as QComboBox computes them and
// at the same moments (the first query, then again after a change of style; the size hint
// also after a change of font, size policy or icon size and after the first show). A list sized
// to its minimum contents length with an icon gets the size hint QComboBox would measure, from
// its current settings. Lists of other size policies are QComboBox's throughout.
//
// No Q_OBJECT: the list keeps QComboBox's class name and meta object.

#include <QComboBox>
#include <QSize>

namespace tolvar_ui {

class MeasuredComboBox : public QComboBox {
public:
    explicit MeasuredComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The settings whose change makes QComboBox measure its size hint again.
    struct Settings {
        SizeAdjustPolicy policy;
        QSize iconSize;
        bool operator==(const Settings& o) const {
            return policy == o.policy && iconSize == o.iconSize;
        }
    };
    Settings Current() const;
    // The size hint, or with minimum the minimum size hint, measured now.
    QSize Measure(bool minimum) const;
    bool HasItemIcon() const;

    bool shown = false;
    mutable QSize hint;     // invalid: measured at the next query
    mutable QSize minHint;  // the same
    mutable Settings hintSettings{};
};

}  // namespace tolvar_ui
