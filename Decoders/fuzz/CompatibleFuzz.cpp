/*
 * Checks that the "compatible" decoder gives the same lines however its input is cut.
 */
#include "FuzzChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzFamily("compatible", data, size);
}
