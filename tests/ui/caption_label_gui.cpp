// Captions: the size hints of a plain QLabel, for plain one-line texts and for every other
// kind of label, before and after the text, the type or the alignment change.
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/CaptionLabel.h"

namespace {

// One label kind: a name for the failure message, the UTF-8 text, and a setup run on both the
// plain label and the caption.
struct LabelCase {
    const char* what;
    const char* text;
    std::function<void(QLabel&)> setUp;
};

// Copies the label's font and changes only its point size, so family, weight and style stay as
// they were.
void Size(QLabel& label, double points) {
    QFont font = label.font();
    font.setPointSizeF(points);
    label.setFont(font);
}

TEST(CaptionLabel, HintsAreAPlainLabels) {
    const std::vector<LabelCase> cases{
        {"plain", "Cutoff", [](QLabel&) {}},
        {"empty", "", [](QLabel&) {}},
        {"blanks around", "  Wet/Dry Mix  ", [](QLabel&) {}},
        {"right aligned", "Feedback",
         [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"centred", "EQ Mid band", [](QLabel& l) { l.setAlignment(Qt::AlignCenter); }},
        {"small type", "Ring Mod Source", [](QLabel& l) { Size(l, 7.5); }},
        {"large bold type", "Chor./Delay L",
         [](QLabel& l) {
             QFont font = l.font();
             font.setPointSize(15);
             font.setBold(true);
             l.setFont(font);
         }},
        {"contents margins", "Speed", [](QLabel& l) { l.setContentsMargins(3, 1, 5, 2); }},
        {"a minimum size", "X", [](QLabel& l) { l.setMinimumSize(40, 30); }},
        {"right to left", "\u05e9\u05dc\u05d5\u05dd", [](QLabel&) {}},
        {"a mnemonic with a buddy", "Smpl&&Hold", [](QLabel& l) { l.setBuddy(l.parentWidget()); }},
        {"a margin", "Depth", [](QLabel& l) { l.setMargin(4); }},
        {"an indent", "Depth", [](QLabel& l) { l.setIndent(6); }},
        {"a frame", "Depth", [](QLabel& l) { l.setFrameShape(QFrame::Box); }},
        {"word wrap", "Two words and then some more words", [](QLabel& l) { l.setWordWrap(true); }},
        {"rich text", "<b>Bold</b> text", [](QLabel&) {}},
        {"two lines", "Line one\nline two", [](QLabel&) {}},
    };
    for (const LabelCase& c : cases) {
        // Each label gets its own parent window, so the buddy case links each label to its own
        // window and nothing is shared between the two.
        QWidget plainWindow, captionWindow;
        auto* plain = new QLabel(QString::fromUtf8(c.text), &plainWindow);
        auto* caption = new tolvar_ui::CaptionLabel(QString::fromUtf8(c.text), &captionWindow);
        // The same setup runs on both labels, so any difference in the hints comes from
        // CaptionLabel itself.
        c.setUp(*plain);
        c.setUp(*caption);
        EXPECT_EQ(caption->sizeHint(), plain->sizeHint()) << c.what;
        EXPECT_EQ(caption->minimumSizeHint(), plain->minimumSizeHint()) << c.what;
        // Changed afterwards: measured again.
        for (QLabel* label : {static_cast<QLabel*>(plain), static_cast<QLabel*>(caption)}) {
            // Appending text and moving to 11 points after the first measure checks that the
            // caption's hints follow later changes of text and font, not only those made at
            // construction.
            label->setText(label->text() + QStringLiteral(" WWW"));
            Size(*label, 11);
        }
        EXPECT_EQ(caption->sizeHint(), plain->sizeHint()) << c.what << ", changed";
        EXPECT_EQ(caption->minimumSizeHint(), plain->minimumSizeHint()) << c.what << ", changed";
    }
}

}  // namespace
