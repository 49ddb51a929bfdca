// Label lookup and the loading of the replacement table over arbitrary
// configuration windows of 0 to 4096 bytes.
//
// Input: an optional header line (the bytes before the first line feed)
// holding a label to look up, then a tab and the third command-line argument
// when there is a tab; everything after the line feed is the window, cut to
// 4096 bytes. An input without a line feed is the window alone.
//
// Checked:
//  - LookupLabel over a window that ends where its allocation ends, for the
//    header's label and every label the table uses, against a plain lookup;
//  - the table loading over ConfigBuffer, with every byte past ConfigLength
//    unreadable: it either returns with the table a plain loading gives, or
//    ends the run through the fatal error screen with the message and the
//    status of the first label that fails.
#include <sanitizer/asan_interface.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "config/config.h"
#include "config/labels.h"
#include "end/runend.h"
#include "reference.h"
#include "test_platform.h"

namespace {

constexpr uint8_t kLabelErrorStatus = 22;

ref::Lookup Kind(LabelResult r) {
  switch (r) {
    case LabelResult::kFound:
      return ref::Lookup::kFound;
    case LabelResult::kNotFound:
      return ref::Lookup::kNotFound;
    case LabelResult::kEqualsMissing:
      return ref::Lookup::kEqualsMissing;
  }
  ref::Fail("LookupLabel", "gave no known result");
}

void CheckLookup(const std::string& window, const std::string& label) {
  // The window is the last bytes of its allocation: any read past it is
  // an overflow the sanitizer reports.
  uint8_t* heap = new uint8_t[window.size()];
  memcpy(heap, window.data(), window.size());
  ShortStr labelStr = ref::Short(label);
  ShortStr value;
  memset(&value, 0xA5, sizeof value);
  LabelResult got = LookupLabel(heap, static_cast<uint16_t>(window.size()), labelStr, value);
  delete[] heap;

  std::string want;
  ref::Lookup wantKind = ref::LookupLabel(window, ref::Text(labelStr), want);
  if (Kind(got) != wantKind) ref::Fail("LookupLabel result", label);
  if (ref::Text(value) != want) ref::Fail("LookupLabel value", label);
  if (wantKind != ref::Lookup::kFound && value.len != 0) {
    ref::Fail("LookupLabel leaves a value on a failure", label);
  }
}

std::string PairLabel(const char* stem, int k) { return stem + std::to_string(k); }

// What the table loading must give: the table, or the first label that
// fails with its message and the values stored before it.
struct Expected {
  bool ends = false;
  std::string message;
  int numUse = 0;
  std::string oldText[kPairCount];
  std::string newText[kPairCount];
};

Expected PlainLoading(const std::string& window, bool hasArg, const std::string& arg) {
  Expected e;
  std::string value;
  ref::Lookup r = ref::LookupLabel(window, "NumUseStr", value);
  if (r != ref::Lookup::kFound) {
    e.ends = true;
    e.message = ref::LabelMessage(r, "NumUseStr");
    return e;
  }
  int num = static_cast<uint8_t>(ref::StrToNum(value));
  if (hasArg) {
    int fromArg = static_cast<uint8_t>(ref::StrToNum(arg));
    if (fromArg <= 9) num = fromArg;
  }
  if (num > 9) num = 9;
  e.numUse = num;
  for (int k = 0; k <= num; ++k) {
    const char* stems[2] = {"OldText", "NewText"};
    std::string* slots[2] = {&e.oldText[k], &e.newText[k]};
    for (int i = 0; i < 2; ++i) {
      std::string label = PairLabel(stems[i], k);
      r = ref::LookupLabel(window, label, *slots[i]);
      if (r != ref::Lookup::kFound) {
        e.ends = true;
        e.message = ref::LabelMessage(r, label);
        return e;
      }
    }
  }
  return e;
}

void CheckTableLoading(const std::string& window, bool hasArg, const std::string& arg) {
  ResetMachine();
  Machine.args = {"IN.TXT", "OUT.TXT"};
  if (hasArg) Machine.args.push_back(arg);
  memset(&Replacements, 0, sizeof Replacements);
  memset(ConfigBuffer, 0, sizeof ConfigBuffer);
  memcpy(ConfigBuffer, window.data(), window.size());
  ConfigLength = static_cast<uint16_t>(window.size());
  ErrCode = 0;
  // The bytes past the window become unreadable for the run.
  __asan_poison_memory_region(ConfigBuffer + window.size(), kConfigWindow - window.size());
  bool ended = EndsRun([] { LoadReplaceTable(); });
  __asan_unpoison_memory_region(ConfigBuffer, kConfigWindow);

  // The argument as the machine hands it over: up to its first NUL byte,
  // whole, as the host gives it.
  Expected e = PlainLoading(window, hasArg, std::string(arg.c_str()));
  if (ended != e.ends) ref::Fail(ended ? "table loading ended the run" : "table loading returned");
  if (ended) {
    if (Machine.status != kLabelErrorStatus) ref::Fail("status of a label error");
    if (!Machine.shown) ref::Fail("a label error shows no error screen");
    std::string line = ("Error: " + e.message).substr(0, 7 + kFatalMessageCap);
    if (ScreenLine() != line) ref::Fail("error line", ScreenLine() + " | " + line);
  } else if (Replacements.NumUseStr != e.numUse) {
    ref::Fail("NumUseStr", std::to_string(Replacements.NumUseStr));
  }
  // Pairs are stored as they are looked up: on a failure the pairs before
  // it are in the table, and the value that failed is left empty.
  for (int k = 0; k < kPairCount; ++k) {
    if (ref::Text(Replacements.Pairs[k].OldText) != e.oldText[k])
      ref::Fail("OldText", PairLabel("", k));
    if (ref::Text(Replacements.Pairs[k].NewText) != e.newText[k])
      ref::Fail("NewText", PairLabel("", k));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string label;
  std::string arg;
  bool hasArg = false;
  size_t lineEnd = input.find('\n');
  std::string window = input;
  if (lineEnd != std::string::npos) {
    std::string header = input.substr(0, lineEnd);
    window = input.substr(lineEnd + 1);
    size_t tab = header.find('\t');
    label = header.substr(0, tab);
    if (tab != std::string::npos) {
      hasArg = true;
      arg = header.substr(tab + 1);
    }
  }
  if (window.size() > kConfigWindow) window.resize(kConfigWindow);

  CheckLookup(window, label);
  CheckLookup(window, "NumUseStr");
  for (int k = 0; k < kPairCount; ++k) {
    CheckLookup(window, PairLabel("OldText", k));
    CheckLookup(window, PairLabel("NewText", k));
  }
  CheckTableLoading(window, hasArg, arg);
  return 0;
}
