/*
 * Wraps the non-empty items into rows at the available width. Arrange does both jobs: it only
 * measures for heightForWidth and places items for setGeometry, so the height Qt reserves is the
 * height that gets filled. The layout owns each item from addItem on. sizeHint assumes a single
 * row and minimumSize one item per row.
 */
#include "ui/WrapLayout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace tolvar_ui {

WrapLayout::WrapLayout(QWidget* parent) : QLayout(parent) {}

WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
    items.append(item);
}

int WrapLayout::count() const {
    return static_cast<int>(items.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    // An out-of-range index gives null, which is how QLayout callers detect the end when iterating
    // items.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

Qt::Orientations WrapLayout::expandingDirections() const {
    Qt::Orientations directions;
    for (const QLayoutItem* item : items) directions |= item->expandingDirections();
    return directions;
}

bool WrapLayout::hasHeightForWidth() const {
    // Always true, because the number of rows, and so the height, depends on the width on offer.
    return true;
}

int WrapLayout::heightForWidth(int width) const {
    // A zero-height rect is enough: with place false only the width matters, and the result
    // includes the top and bottom margins.
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const {
    // One item a row: as wide as the widest item's minimum.
    QSize size;
    for (const QLayoutItem* item : items)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
    // Every item in one row.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    width += std::max(0, shown - 1) * spacing();
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int WrapLayout::Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items)
        if (!item->isEmpty()) shown.push_back(item);

    int y = area.y();
    size_t first = 0;
    while (first < shown.size()) {
        // As many items as fit at their preferred widths; at least one.
        size_t end = first + 1;
        int used = shown[first]->sizeHint().width();
        // The first item of a row is always taken, even when it alone is wider than the area, so
        // every pass of the outer loop advances.
        while (end < shown.size() && used + gap + shown[end]->sizeHint().width() <= area.width()) {
            used += gap + shown[end]->sizeHint().width();
            ++end;
        }
        // The room beyond the preferred widths goes in equal shares to the items that grow.
        std::vector<int> widths;
        int growing = 0;
        for (size_t i = first; i < end; ++i) {
            widths.push_back(shown[i]->sizeHint().width());
            if (shown[i]->expandingDirections() & Qt::Horizontal) ++growing;
        }
        // For rows of two or more items this is never negative, since each added item was checked
        // to fit.
        int spare = area.width() - used;
        if (end - first == 1) {
            QLayoutItem* only = shown[first];
            const bool grows = only->expandingDirections() & Qt::Horizontal;
            // A lone item gets the full width when it grows or overflows, clamped to its minimum
            // and maximum; for example, hint 300, area 200 and minimum 150 give 200, but minimum
            // 250 gives 250.
            widths[0] = std::clamp(grows || spare < 0 ? area.width() : widths[0],
                                   only->minimumSize().width(), only->maximumSize().width());
        } else if (spare > 0 && growing > 0) {
            for (size_t i = first; i < end; ++i) {
                if (!(shown[i]->expandingDirections() & Qt::Horizontal)) continue;
                // Dividing by a shrinking count hands the remainder to the last growers: spare 10
                // over 3 growers gives 3, 3, 4.
                const int share = spare / growing--;
                widths[i - first] += share;
                spare -= share;
            }
        }
        int rowHeight = 0;
        for (size_t i = first; i < end; ++i) {
            QLayoutItem* item = shown[i];
            const int w = widths[i - first];
            // The row is as tall as its tallest item at the width that item was actually given.
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(w)
                                                                      : item->sizeHint().height());
        }
        if (place) {
            int x = area.x();
            for (size_t i = first; i < end; ++i) {
                QLayoutItem* item = shown[i];
                const int w = widths[i - first];
                // Items are set at the row's top and are never taller than their maximum height.
                const int h = std::min(rowHeight, item->maximumSize().height());
                item->setGeometry(QRect(x, y, w, h));
                x += w + gap;
            }
        }
        y += rowHeight + gap;
        first = end;
    }
    // Drops the gap after the last row; with no shown items the result is just the vertical
    // margins.
    if (!shown.empty()) y -= gap;
    return y - area.y() + contentsMargins().top() + contentsMargins().bottom();
}

}  // namespace tolvar_ui
