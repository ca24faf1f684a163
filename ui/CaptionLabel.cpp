#include "ui/CaptionLabel.h"

#include <QFontMetrics>
#include <QHash>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <QTextDocument>

namespace tolvar_ui {

namespace {

// QLabel measures a line of text in a 2000 pixel square, less its contents margins.
constexpr int MeasureSide = 2000;

}  // namespace

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {}

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

bool CaptionLabel::Plain() const {
    const QString shown = text();
    const bool plainText = textFormat() == Qt::PlainText ||
                           (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
    return plainText && !shown.isEmpty() && !wordWrap() && margin() == 0 &&
           (indent() < 0 && frameWidth() == 0) && !shown.contains(QLatin1Char('&')) &&
           pixmap().isNull() && picture().isNull() && !movie();
}

QSize CaptionLabel::sizeHint() const {
    return Plain() ? minimumSizeHint() : QLabel::sizeHint();
}

QSize CaptionLabel::minimumSizeHint() const {
    if (!Plain()) return QLabel::minimumSizeHint();
    ensurePolished();
    const QString shown = text();
    const QMargins margins = contentsMargins();
    // As QLabel: the alignment made visual, without centring (it would round), and one line
    // whatever the width, so that the size hint and the minimum size hint are the same.
    const int flags = QStyle::visualAlignment(
                          shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment()) &
                      ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const int width = MeasureSide - margins.left() - margins.right();
    static QHash<QString, QSize> extents;  // by font, flags, width and text
    const QString key = font().key() + QLatin1Char('\n') + QString::number(flags) +
                        QLatin1Char('\n') + QString::number(width) + QLatin1Char('\n') + shown;
    auto found = extents.constFind(key);
    if (found == extents.constEnd())
        found = extents.insert(
            key, fontMetrics().boundingRect(0, 0, width, MeasureSide, flags, shown).size());
    return (*found + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
        .expandedTo(minimumSize());
}

}  // namespace tolvar_ui
