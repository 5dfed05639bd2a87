/*
 * Sets glibc's trim threshold to 256 MiB and its mmap threshold to 64 MiB.
 */
#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

void keepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
}

}  // namespace platform
