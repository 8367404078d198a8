/* The qsort of libimagequant in the Windows build: one that compares and
 * moves the elements as the GNU C library's qsort does, so that the Windows
 * build's palettes are the Linux build's byte for byte.
 *
 * libimagequant sorts its palette by popularity and the colours of its
 * search tree by distance with comparisons that never answer 0, even for
 * equal keys, so the order of ties is whatever the sort's steps make it:
 * with msvcrt's qsort, 44 of the 256 entries of an 8-bit palette stood
 * elsewhere than on Linux. The GNU C library sorts by a top-down merge: the
 * first half holds count / 2 elements, each half is sorted in turn, and the
 * merge takes from the first half while the comparison gives 0 or less.
 * This is that merge, step for step; an element larger than 32 bytes, which
 * that library sorts through pointers, goes through the same comparisons. */
#include <stdlib.h>
#include <string.h>

void LinuxQsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

static void MergeSort(char* base, size_t count, size_t size, int (*compare)(const void*, const void*), char* scratch) {
    if (count <= 1) return;
    size_t firstCount = count / 2;
    size_t secondCount = count - firstCount;
    char* first = base;
    char* second = base + firstCount * size;
    MergeSort(first, firstCount, size, compare, scratch);
    MergeSort(second, secondCount, size, compare, scratch);

    char* out = scratch;
    while (firstCount > 0 && secondCount > 0) {
        if (compare(first, second) <= 0) {
            memcpy(out, first, size);
            first += size;
            --firstCount;
        } else {
            memcpy(out, second, size);
            second += size;
            --secondCount;
        }
        out += size;
    }
    /* What is left of the second half already stands where it belongs. */
    memcpy(out, first, firstCount * size);
    memcpy(base, scratch, (count - secondCount) * size);
}

void LinuxQsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
    if (count <= 1 || size == 0) return;
    char* scratch = count <= (size_t)-1 / size ? malloc(count * size) : NULL;
    if (scratch == NULL) {
        /* Out of memory for the copy: sorted all the same, ties perhaps in
         * another order. */
        qsort(base, count, size, compare);
        return;
    }
    MergeSort(base, count, size, compare, scratch);
    free(scratch);
}
