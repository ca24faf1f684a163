#pragma once
// The 32-bit integers of program files: little-endian whatever the machine's own order.

#include <cstdint>
#include <cstdio>

namespace tolvar_model {

// Reads four bytes at the file's position; false (value unchanged) when the file ends first.
bool ReadInt32(FILE* file, int32_t& value);
// Writes four bytes at the file's position; false when the write fails.
bool WriteInt32(FILE* file, int32_t value);

}  // namespace tolvar_model
