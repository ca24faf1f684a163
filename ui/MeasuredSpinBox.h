#pragma once
// An up-down whose size hints are QSpinBox's, with its value texts measured once per text and
// font: QSpinBox measures them for each up-down it first sizes, and the pages hold hundreds of
// up-downs over a few ranges. An up-down that shows another number base or group separators is
// measured by QSpinBox.
//
// No Q_OBJECT: the up-down keeps QSpinBox's class name and meta object.

#include <QSpinBox>

namespace tolvar_ui {

class MeasuredSpinBox : public QSpinBox {
public:
    explicit MeasuredSpinBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // What the hints depend on besides the type and the style.
    struct Settings {
        int minimum;
        int maximum;
        QString prefix;
        QString suffix;
        QString special;
        int buttons;
        bool frame;
        bool operator==(const Settings& o) const {
            return minimum == o.minimum && maximum == o.maximum && prefix == o.prefix &&
                   suffix == o.suffix && special == o.special && buttons == o.buttons &&
                   frame == o.frame;
        }
    };
    Settings Current() const;
    // The size hint, or with minimum the minimum size hint: kept, or measured now.
    QSize Kept(bool minimum) const;
    QSize Measure(bool minimum) const;

    mutable QSize hint;     // invalid: measured at the next query
    mutable QSize minHint;  // the same
    mutable Settings measuredFor{};
};

}  // namespace tolvar_ui
