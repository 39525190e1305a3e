// The pseudo-random generator of the 32-bit Windows C runtime, written anew so that the key
// tables of the Windows editions come out the same on every platform: a 32-bit state that
// starts at 1, stepped as state * 214013 + 2531011 (mod 2^32), of which bits 16 to 30 are
// returned (0 to 32767).
#pragma once

constexpr int CRT_RAND_MAX = 0x7FFF;

int crt_rand();
void crt_srand(unsigned seed);
