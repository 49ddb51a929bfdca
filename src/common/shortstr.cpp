/*
 * Scans the set up to its NUL, so byte 0 never matches.
 */
#include "common/shortstr.h"

bool ByteInSetZ(uint8_t b, const char* set) {
  for (const char* s = set; *s != '\0'; ++s) {
    if (static_cast<uint8_t>(*s) == b) return true;
  }
  return false;
}
