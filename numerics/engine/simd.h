// The instruction sets' intrinsics, for the code that chooses its instruction set function by
// function (target attributes).
#pragma once

// GCC 12 takes the deliberately undefined pass-through operand inside some AVX-512 intrinsics
// for an uninitialised variable.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>
