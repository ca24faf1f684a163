#pragma once
// The one part buffer behind every channel strip's "Copy" and "Paste": empty until the first
// "Copy", then the 16 leading bytes of a multi part. Built and released by the start-up and
// exit steps (app/Startup.cpp), never by static initialisation.

#include <optional>
#include <vector>

extern std::optional<std::vector<unsigned char>> PartClipboard;

void ConstructPartClipboard();
void DestroyPartClipboard();
