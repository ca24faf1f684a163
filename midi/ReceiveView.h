#pragma once
// What the receive path asks of the window that shows the received data. The handler decides
// what changed; the window decides how it is shown. The window registers itself while it
// exists; with none registered, received data is stored and nothing is shown. UI thread only.

#include "model/ElementDecls.h"

namespace tolvar_midi {

class ReceiveView {
public:
    virtual ~ReceiveView() = default;

    // The edit buffer of a program type (RavadEElement::TypeSound, TypeMulti, TypeDrums).
    virtual RavadEElement& ReceivedEditBuffer(int type) = 0;
    // The edit buffer of type has new data.
    virtual void ShowReceivedEditBuffer(int type) = 0;
    // A program of the PC memory has new data.
    virtual void ShowStoredProgram(const RavadEElement* program) = 0;
    // The global parameters have new data.
    virtual void ShowReceivedGlobals() = 0;
    // After each message: the receive under way (if any) and received, its awaited items in.
    virtual void ShowReceiveState(bool receiving, int received) = 0;
    // The receive under way ends although dumps are missing (the wait ran out, nothing can
    // answer any more).
    virtual void EndReceiveIncomplete() = 0;
};

// view, or nullptr when the window goes.
void RegisterReceiveView(ReceiveView* view);
// Unregisters view if it is the one registered.
void UnregisterReceiveView(const ReceiveView* view);
ReceiveView* RegisteredReceiveView();

}  // namespace tolvar_midi
