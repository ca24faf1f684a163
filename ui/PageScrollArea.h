#pragma once
// A scrolled area for a page: it asks for room to show its whole content (Qt's scroll areas
// ask for at most a few dozen lines), so a window sized by its layouts shows the page without
// scroll bars, and it can be made as small as its scroll bars.
//
// No Q_OBJECT: the area keeps QScrollArea's class name and meta object.

#include <QScrollArea>

namespace tolvar_ui {

class PageScrollArea : public QScrollArea {
public:
    explicit PageScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

}  // namespace tolvar_ui
