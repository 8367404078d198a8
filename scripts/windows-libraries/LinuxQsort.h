/* Included before libimagequant's own sources in the Windows build: their
 * qsort is LinuxQsort (LinuxQsort.c). */
#pragma once

#include <stddef.h>
#include <stdlib.h>

void LinuxQsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

#define qsort LinuxQsort
