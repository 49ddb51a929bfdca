// What the processor has of the instructions the x86 ways use, asked once
// with cpuid (and xgetbv).
#pragma once

#include <stdint.h>

// What the processor's identification words say, read apart from asking it
// so that the reading is tested with words fed in. SSE2: bit 26 of leaf 1's
// EDX.
constexpr bool Sse2FromCpuId(uint32_t leaf1Edx) { return (leaf1Edx & (1u << 26)) != 0; }
// AVX2: the highest leaf reaches 7; leaf 1's ECX says the operating system
// saves the registers (OSXSAVE, bit 27) and AVX (bit 28); XCR0 keeps the SSE
// and AVX state (bits 1 and 2); leaf 7's EBX has AVX2 (bit 5).
constexpr bool Avx2FromCpuId(uint32_t maxLeaf, uint32_t leaf1Ecx, uint32_t xcr0,
                             uint32_t leaf7Ebx) {
  return maxLeaf >= 7 && (leaf1Ecx & (1u << 27)) != 0 && (leaf1Ecx & (1u << 28)) != 0 &&
         (xcr0 & 0x6u) == 0x6u && (leaf7Ebx & (1u << 5)) != 0;
}

// SSE2: every x86-64 has it; 32-bit x86 asks.
bool CpuHasSse2();
// AVX2, with an operating system that keeps the 256-bit registers across
// task switches.
bool CpuHasAvx2();
