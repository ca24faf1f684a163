#pragma once
// The mouse wheel changes a list, an up-down, a tab bar or a slider only while that control
// has the keyboard focus. Otherwise the wheel goes on to what holds the control, so that a
// scrolled page scrolls under the pointer instead of changing the value there (or nothing
// happens). A focused control keeps Qt's usual wheel behaviour.

class QApplication;

namespace tolvar_ui {

// Puts the rule in place for every window of app; calling it again changes nothing.
void InstallWheelGuard(QApplication& app);

}  // namespace tolvar_ui
