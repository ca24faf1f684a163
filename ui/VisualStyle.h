#pragma once
// The application's visual style. "Aqua Light Slate" is the program's one style: a light
// slate-blue palette on Qt's Fusion style. A window that keeps the plain look apart from its
// border (the main window) calls KeepPlainLook; the dialogs it owns still follow the style.

#include <QString>

class QApplication;
class QWidget;

namespace tolvar_ui {

extern const char* const AquaLightSlate;  // "Aqua Light Slate"

// Applies the named style to app and returns true; an unknown name changes nothing and
// returns false, after an "Error" box when reportError is set.
bool ApplyVisualStyle(QApplication& app, const QString& name, bool reportError = true);

// The name applied last, empty when none.
QString CurrentVisualStyle();

// window and its children (not the dialogs it owns) keep Qt's standard look.
void KeepPlainLook(QWidget* window);

}  // namespace tolvar_ui
