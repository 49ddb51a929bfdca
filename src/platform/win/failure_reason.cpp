// The failure line's reason on Windows: the port's own words for a call it
// refused, or the system's message for the Win32 error.
#include <windows.h>

#include "common/digits.h"
#include "host_errors.h"
#include "platform/platform.h"
#include "port.h"

// The system's message for the Win32 error, in the program's code page, on
// one line.
bool PlatformFailureReason(uint16_t code, HostStr& out) {
  uint32_t err = 0;
  const char* why = nullptr;
  if (!LastFailure(code, err, why)) return false;
  if (why != nullptr) {
    StrAppendZ(out, why);
    return true;
  }
  static wchar_t text[2048];
  static HostStr bytes;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, err, 0, text, sizeof text / sizeof text[0], nullptr);
  while (n > 0 && (text[n - 1] == L' ' || text[n - 1] == L'\r' || text[n - 1] == L'\n')) --n;
  if (n == 0) {
    StrAppendZ(out, "Windows error ");
    uint8_t digits[10];
    uint8_t k = DecimalDigits(err, 1, digits);
    for (uint8_t i = 0; i < k; ++i) StrAppendByte(out, digits[i]);
    return true;
  }
  ToSystemBytes(text, n, bytes);
  StrAppend(out, bytes);
  return true;
}
