// What the processor has of the instructions the scan's vector ways use,
// asked once with cpuid (and xgetbv) where the build has those ways.
#pragma once

// SSE2: every x86-64 has it; 32-bit x86 asks. False where the build has no
// x86 vector ways.
bool CpuHasSse2();
// AVX2, with an operating system that keeps the 256-bit registers across
// task switches.
bool CpuHasAvx2();
