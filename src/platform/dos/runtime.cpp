// Freestanding run-time support for the tiny-model DOS build: the four
// memory functions that the compiler may call on its own (structure copies,
// array initialisation) and the hooks that C++ needs for objects with static
// storage duration.
//
// The memory functions use the string instructions.  DS = ES in this memory
// model, so ES:EDI addresses the same bytes as DS:EDI, and DF is 0 except
// inside memmove's backward copy.  Writing them as plain loops would let the
// optimiser turn the loop back into a call to the function itself.

#include <stddef.h>

extern "C" {

void* memset(void* dest, int value, size_t count) {
  void* d = dest;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return dest;
}

void* memcpy(void* dest, const void* src, size_t count) {
  void* d = dest;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
  return dest;
}

void* memmove(void* dest, const void* src, size_t count) {
  unsigned char* d = static_cast<unsigned char*>(dest);
  const unsigned char* s = static_cast<const unsigned char*>(src);
  if (d <= s || d >= s + count) return memcpy(dest, src, count);
  // Overlap with the destination above the source: copy from the end.
  d += count - 1;
  s += count - 1;
  asm volatile(
      "std\n\t"
      "rep movsb\n\t"
      "cld"
      : "+D"(d), "+S"(s), "+c"(count)
      :
      : "memory");
  return dest;
}

int memcmp(const void* a, const void* b, size_t count) {
  const unsigned char* p = static_cast<const unsigned char*>(a);
  const unsigned char* q = static_cast<const unsigned char*>(b);
  for (; count != 0; --count, ++p, ++q) {
    if (*p != *q) return *p < *q ? -1 : 1;
  }
  return 0;
}

// Destructors of objects with static storage duration are never run: the
// process ends through INT 21h 4Ch.  Registration is accepted and dropped.
void* __dso_handle = nullptr;

int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

void __cxa_pure_virtual() {
  asm volatile(
      "movw $0x4CFF, %%ax\n\t"
      "int $0x21" ::
          : "eax");
  __builtin_unreachable();
}

}  // extern "C"
