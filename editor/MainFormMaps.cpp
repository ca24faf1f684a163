// Maps between the edit buffers, GlobalParams and the editor pages: placeholders until the
// editor pages have their controls; the buffers keep their bytes.

#include "app/MainForm.h"

void TForm1::MultiToControls() {}
void TForm1::DrumsToControls() {}
void TForm1::GlobalsToControls() {}
void TForm1::ControlsToMulti() {}
void TForm1::ControlsToDrums() {}
void TForm1::ControlsToGlobals() {}
