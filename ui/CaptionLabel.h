#pragma once
// A caption: a label of one line of plain text. Its size hints are QLabel's, with the text's
// extent measured once per text and font: QLabel lays the text out three times for each label
// it first measures, and the editor pages hold hundreds of captions over a few dozen texts.
// Any other label (a picture, no text, rich or wrapped text, a mnemonic, a margin or an indent) is
// measured by QLabel.
//
// No Q_OBJECT: the caption keeps QLabel's class name and meta object.

#include <QLabel>

namespace tolvar_ui {

class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(QWidget* parent = nullptr);
    explicit CaptionLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool Plain() const;
};

}  // namespace tolvar_ui
