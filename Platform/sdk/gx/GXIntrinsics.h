#pragma once

// The x86 vector intrinsics, for the pixel loops' AVX2 and AVX-512 forms.
// GCC 12 takes the AVX-512 intrinsics' undefined start values, inlined
// where they are used, for values that may be used uninitialized; they
// never are.
#if defined(__x86_64__)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
