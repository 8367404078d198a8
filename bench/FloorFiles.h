// What the floors of bench/whole.sh do, and nothing more: read a file whole
// and write a file of a given number of bytes.
#pragma once

#include <cstddef>

// Reads the file at path once, in blocks of 128 KiB into one buffer, as cat
// reads it; false when it cannot be opened or read.
bool ReadWhole(const char* path);

// Writes size bytes to the file at path, over its last version, in blocks of
// 128 KiB; false when it cannot be written whole.
bool WriteBytes(const char* path, std::size_t size);
