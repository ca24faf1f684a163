// Column headings placed by hand stand over their own column, however wide the columns grew
// for their texts: on the drum map page and in the arpeggiator pattern dialog.
#include <gtest/gtest.h>

#include <QLabel>

#include "editor/ArpPattern.h"
#include "tests/editor/editor_fixture.h"

namespace {

// left and right edges of w in root's coordinates
std::pair<int, int> Span(const QWidget* w, const QWidget* root) {
    const int left = w->mapTo(root, QPoint(0, 0)).x();
    return {left, left + w->width()};
}

using ColumnHeadings = EditorFixture;

TEST_F(ColumnHeadings, DrumMapHeadingsStandOverTheirControls) {
    ShownForm();
    ShowPage(2);
    QWidget* panel = Named("DrumLinesPanel");
    const char* columns[] = {"lblSound", "udVol", "udPan", "cbOutput", "cbKey", "udTranspose"};
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 6; ++i) {
            const QString heading = QStringLiteral("lblDrumHead%1_%2").arg(c + 1).arg(i);
            for (int line : {c * 16, c * 16 + 15}) {
                const QWidget* control = Named(QString::fromLatin1(columns[i]), DrumLine(line));
                EXPECT_EQ(Span(Named(heading, panel), panel), Span(control, panel))
                    << heading.toStdString() << " over line " << line + 1;
            }
        }
    }
    // The second column of lines starts right of the first one's last control.
    EXPECT_GT(Span(DrumLine(16), panel).first, Span(DrumLine(0), panel).second);
}

TEST_F(ColumnHeadings, ArpPatternHeadingsStandOverTheirSteps) {
    TFormArpPattern dialog(nullptr, nullptr, 0);
    dialog.show();
    int previousRight = 0;
    for (int i = 1; i <= 16; ++i) {
        QWidget* step = Named(QStringLiteral("FrameArpPattern%1").arg(i), &dialog);
        QWidget* heading = Named(QStringLiteral("lblStep%1").arg(i), &dialog);
        EXPECT_EQ(Span(heading, &dialog).first, Span(step, &dialog).first) << i;
        EXPECT_GE(heading->width(), step->width()) << i;
        EXPECT_GT(Span(step, &dialog).first, previousRight) << i;
        previousRight = Span(heading, &dialog).second;
    }
    EXPECT_LE(previousRight, dialog.width());
}

}  // namespace
