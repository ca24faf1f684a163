/*
 * Gives the shared part buffer a lifetime set only by these explicit construct and destroy calls.
 */
#include "editor/PartClipboard.h"

// Constant-initialised: holds nothing until ConstructPartClipboard.
std::optional<std::vector<unsigned char>> PartClipboard;

void ConstructPartClipboard() {
    PartClipboard.emplace();
}

void DestroyPartClipboard() {
    PartClipboard.reset();
}
