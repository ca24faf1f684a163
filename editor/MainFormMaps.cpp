// Maps between the sound edit buffer and the sound page: placeholders until the page has its
// controls; the buffer keeps its bytes.

#include "app/MainForm.h"

void TForm1::SoundToControls() {}
void TForm1::ControlsToSound() {}
