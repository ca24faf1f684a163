#pragma once
// Plain text on the system clipboard, through a service tests replace (tests/support/TestHooks.h).

#include <QString>

namespace tolvar_ui {

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual void SetText(const QString& text) = 0;
    virtual QString Text() = 0;
};

ClipboardService& Clipboard();
// Installs service (not owned); nullptr puts the system clipboard back.
ClipboardService* SetClipboardService(ClipboardService* service);

// Replaces the clipboard's contents with text.
void SetClipboardText(const QString& text);
QString ClipboardText();

}  // namespace tolvar_ui
