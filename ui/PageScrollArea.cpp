/*
 * The page area's size hint is its content's full hint plus its frame and viewport margins.
 */
#include "ui/PageScrollArea.h"

namespace tolvar_ui {

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) {}

QSize PageScrollArea::sizeHint() const {
    const int frame = 2 * frameWidth();
    QSize content = widget() ? widget()->sizeHint() : QSize();
    if (widget() && widget()->hasHeightForWidth())
        content.setHeight(widget()->heightForWidth(content.width()));
    const QMargins m = viewportMargins();
    // With no widget, the invalid size (-1, -1) becomes 0 by 0, so only the frame and margins
    // count.
    return content.expandedTo(QSize(0, 0)) +
           QSize(frame + m.left() + m.right(), frame + m.top() + m.bottom());
}

}  // namespace tolvar_ui
