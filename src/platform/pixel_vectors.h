// Which vector instructions the pixel code may use. Each vector path has a plain loop beside
// it that gives the same pixels; a build can leave the vectors out (WRENCHBAY_PIXEL_VECTORS)
// so that the tests run the loops a processor without those instructions runs.
#pragma once

#if defined(__SSE2__) && !defined(WB_PIXELS_WITHOUT_VECTORS)
#include <emmintrin.h>
#define WB_SSE2_PATHS 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(WB_PIXELS_WITHOUT_VECTORS) && !defined(WB_PIXELS_WITHOUT_AVX2)
#include <immintrin.h>
#define WB_AVX2_PATHS 1
#endif

namespace wb {

#if defined(WB_AVX2_PATHS)
// Whether this processor runs the AVX2 paths (asked once).
bool HasAvx2();
#endif

}  // namespace wb
