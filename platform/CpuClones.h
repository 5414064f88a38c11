#pragma once
// Marks a hot loop to be built twice, for AVX2 and for any x86-64, the copy
// picked when the program loads. For loops the compiler vectorises much
// better with 256-bit registers and AVX2's byte shuffles. Integer work only,
// so both copies give the same bytes. Not under the sanitizers: their runtime
// is not ready when the loader runs the picking function.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define OXV_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define OXV_AVX2_CLONES
#endif
