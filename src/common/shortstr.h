// The length-prefixed byte string that the whole system shares, and its
// operations.
#pragma once

#include <stddef.h>
#include <stdint.h>

// A length and at most `Cap` bytes. There is no terminating NUL: every
// operation works over `len` bytes only. `Len` is the narrowest type that
// holds `Cap`.
template <typename Len, size_t Cap>
struct ByteStr {
  Len len;
  uint8_t bytes[Cap];
};

// A string borrowed from where it is kept (an argument, the environment):
// `len` bytes at `bytes`, which the lender keeps unchanged for as long as it
// says. The operations below read it as they read a ByteStr; none writes
// to it.
template <typename Len>
struct ByteView {
  Len len;
  const uint8_t* bytes;
};

template <typename S>
ByteView<decltype(S::len)> ViewOf(const S& s) {
  return {s.len, s.bytes};
}

// A length byte and at most 255 bytes: the configuration's texts and labels.
// A variable with a smaller capacity (12 for SrcName and DestName on DOS) is
// filled through StrAssign with that capacity.
using ShortStr = ByteStr<uint8_t, 255>;
constexpr uint8_t kShortStrCap = 255;

// The operations below take any ByteStr, so that the names and paths of a
// host that holds longer ones (platform.h's HostStr) share them. A length or
// position argument is of the destination's length type; `cap` defaults to
// the destination's capacity. They stay out of line, as functions of their
// own: none is on a path where a call costs, and the DOS program stays small.
template <typename S>
using StrLen = decltype(S::len);

template <typename S>
constexpr StrLen<S> StrCap() {
  return static_cast<StrLen<S>>(sizeof(S::bytes));
}

template <typename D>
void StrClear(D& s) {
  s.len = 0;
}

// Bytes from..from+count-1 of `src` (the caller keeps them inside src), cut
// to `cap`.
template <typename D, typename S>
[[gnu::noinline]] void StrSlice(D& dst, const S& src, StrLen<S> from, StrLen<S> count,
                                StrLen<D> cap = StrCap<D>()) {
  StrLen<D> n = count < cap ? static_cast<StrLen<D>>(count) : cap;
  // Copy forward: dst may be src itself, and from >= 0 keeps that safe.
  for (StrLen<D> i = 0; i < n; ++i) dst.bytes[i] = src.bytes[from + i];
  dst.len = n;
}

// Keeps the leading bytes of `src` that fit into `cap`.
template <typename D, typename S>
[[gnu::noinline]] void StrAssign(D& dst, const S& src, StrLen<D> cap = StrCap<D>()) {
  StrSlice(dst, src, 0, src.len, cap);
}

// Concatenation keeps at most the destination's capacity.
template <typename D>
[[gnu::noinline]] void StrAppendByte(D& dst, uint8_t b) {
  if (dst.len < StrCap<D>()) dst.bytes[dst.len++] = b;
}

template <typename D, typename S>
[[gnu::noinline]] void StrAppend(D& dst, const S& src) {
  StrLen<S> n = src.len;  // read first: dst may be src
  for (StrLen<S> i = 0; i < n; ++i) StrAppendByte(dst, src.bytes[i]);
}

template <typename D>
[[gnu::noinline]] void StrAppendZ(D& dst, const char* z) {
  while (*z != '\0') StrAppendByte(dst, static_cast<uint8_t>(*z++));
}

// A NUL-terminated literal; cut to the capacity.
template <typename D>
[[gnu::noinline]] void StrSetZ(D& dst, const char* z) {
  dst.len = 0;
  StrAppendZ(dst, z);
}

// Byte-exact and case-sensitive.
template <typename A, typename B>
[[gnu::noinline]] bool StrEqual(const A& a, const B& b) {
  if (a.len != b.len) return false;
  for (StrLen<A> i = 0; i < a.len; ++i) {
    if (a.bytes[i] != b.bytes[i]) return false;
  }
  return true;
}

template <typename A>
[[gnu::noinline]] bool StrEqualZ(const A& a, const char* z) {
  StrLen<A> i = 0;
  for (; z[i] != '\0'; ++i) {
    if (i == a.len || a.bytes[i] != static_cast<uint8_t>(z[i])) return false;
  }
  return i == a.len;
}

// Whether `b` is one of the bytes of the NUL-terminated `set`.
bool ByteInSetZ(uint8_t b, const char* set);
