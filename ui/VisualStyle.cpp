/*
 * Applies the program's one visual style, the Fusion style with a fixed palette set on the whole
 * application, and remembers the name for CurrentVisualStyle. Any other name fails and can report
 * an error box. KeepPlainLook gives a window its style's standard palette instead of the
 * application's.
 */
#include "ui/VisualStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "ui/MessageBox.h"

namespace tolvar_ui {

const char* const AquaLightSlate = "Aqua Light Slate";

namespace {

// Stays empty until a style is applied; a rejected name leaves it unchanged.
QString current;

QPalette SlatePalette() {
    const QColor window(0xE4, 0xE9, 0xF1);
    const QColor base(0xFA, 0xFB, 0xFD);
    const QColor alternate(0xEC, 0xF0, 0xF6);
    const QColor button(0xD3, 0xDC, 0xE9);
    const QColor text(0x1E, 0x27, 0x38);
    const QColor highlight(0x5B, 0x74, 0xA6);
    const QColor disabledText(0x8A, 0x94, 0xA6);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::ToolTipBase, QColor(0xF4, 0xF7, 0xFB));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0xF7, 0xF9, 0xFC));
    p.setColor(QPalette::Midlight, QColor(0xE9, 0xEE, 0xF5));
    p.setColor(QPalette::Mid, QColor(0xA9, 0xB5, 0xC8));
    p.setColor(QPalette::Dark, QColor(0x7D, 0x8B, 0xA3));
    p.setColor(QPalette::Shadow, QColor(0x4A, 0x55, 0x68));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x2F, 0x5C, 0xA8));
    p.setColor(QPalette::LinkVisited, QColor(0x5A, 0x4A, 0x98));
    // Disabled text in all three text roles shares one colour, and disabled fields take the window
    // colour as their background.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xA4, 0xB1, 0xC9));
    return p;
}

}  // namespace

bool ApplyVisualStyle(QApplication& app, const QString& name, bool reportError) {
    if (name != QLatin1String(AquaLightSlate)) {
        // The error goes through ShowError, so a test service can answer it.
        if (reportError) ShowError(nullptr, QStringLiteral("Style '%1' not found.").arg(name));
        return false;
    }
    // Fusion draws from the palette alone, so the colours below make the whole look and it
    // renders the same offscreen, under X11 and under Wayland.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    app.setPalette(SlatePalette());
    current = name;
    return true;
}

QString CurrentVisualStyle() {
    return current;
}

void KeepPlainLook(QWidget* window) {
    if (!window) return;
    // A palette set on the window itself takes precedence over the application palette, so the
    // window keeps its style's standard colours.
    window->setPalette(window->style()->standardPalette());
}

}  // namespace tolvar_ui
