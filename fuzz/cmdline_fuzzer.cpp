// The Windows port's split of a command tail into arguments (CommandArg,
// CommandArgCount) over arbitrary tails, in bytes and in 16-bit characters,
// against a plain reading of the Microsoft C run time's rules.
//
// Input: byte 0 (mod 32) is the buffer's size for each argument; the rest
// is the tail (up to its first NUL).
//
// Checked: the count and every argument are what the plain rules give; the
// whole length of an argument is given where the buffer holds less, and no
// character past the buffer is written.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/win/host_text.h"
#include "reference.h"

namespace {

// The rules, one character at a time: a run of backslashes is counted and
// settled by what follows it.
template <typename C>
std::vector<std::basic_string<C>> PlainArgs(const std::basic_string<C>& tail) {
  std::vector<std::basic_string<C>> args;
  std::basic_string<C> arg;
  bool inArg = false;
  bool quoted = false;
  size_t slashes = 0;
  auto flushSlashes = [&](size_t n) { arg.append(n, C('\\')); };
  for (size_t i = 0; i <= tail.size(); ++i) {
    C c = i < tail.size() ? tail[i] : C(0);
    if (c == C('\\')) {
      ++slashes;
      inArg = true;
      continue;
    }
    if (c == C('"')) {
      flushSlashes(slashes / 2);
      inArg = true;
      if (slashes % 2 == 1) {
        arg += C('"');
      } else if (quoted && i + 1 < tail.size() && tail[i + 1] == C('"')) {
        arg += C('"');
        ++i;
      } else {
        quoted = !quoted;
      }
      slashes = 0;
      continue;
    }
    flushSlashes(slashes);
    slashes = 0;
    bool blank = c == C(' ') || c == C('\t');
    if (c == C(0) || (blank && !quoted)) {
      if (inArg) args.push_back(arg);
      arg.clear();
      inArg = false;
      quoted = false;
      if (c == C(0)) break;
      continue;
    }
    arg += c;
    inArg = true;
  }
  return args;
}

constexpr int kCanary = 0x5A;

template <typename C>
void Check(const std::basic_string<C>& tail, size_t cap, const std::string& shown) {
  std::vector<std::basic_string<C>> want = PlainArgs(tail);
  if (CommandArgCount(tail.c_str()) != want.size()) ref::Fail("CommandArgCount", shown);
  for (uint32_t n = 1; n <= want.size() + 1; ++n) {
    C buf[40];
    memset(buf, kCanary, sizeof buf);
    size_t len = 12345;
    bool has = CommandArg(tail.c_str(), n, buf, cap, len);
    if (has != (n <= want.size())) ref::Fail("CommandArg: an argument there or not", shown);
    if (!has) {
      if (len != 0) ref::Fail("CommandArg: a length for no argument", shown);
      continue;
    }
    const std::basic_string<C>& w = want[n - 1];
    if (len != w.size()) ref::Fail("CommandArg: the whole length", shown);
    size_t kept = len < cap ? len : cap;
    if (std::basic_string<C>(buf, kept) != w.substr(0, kept)) ref::Fail("CommandArg: bytes", shown);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(buf + cap);
    for (size_t i = 0; i < (40 - cap) * sizeof(C); ++i) {
      if (raw[i] != kCanary) ref::Fail("CommandArg wrote past the buffer", shown);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t cap = data[0] % 32;
  std::string bytes;
  for (size_t i = 1; i < size && data[i] != 0; ++i) bytes += static_cast<char>(data[i]);
  Check(bytes, cap, bytes);
  // The same tail as 16-bit characters, two bytes each, as Windows gives it.
  std::u16string wide;
  for (size_t i = 1; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) break;
    wide += c;
  }
  Check(wide, cap, bytes);
  return 0;
}
