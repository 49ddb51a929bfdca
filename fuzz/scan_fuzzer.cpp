// The scan of one block against a plain scan of the rules, for arbitrary
// blocks of up to 29999 bytes and arbitrary pair tables: the same
// occurrences at the same positions, and the same output bytes.
//
// Input: byte 0 is NumUseStr (mod 16, so values above 9 occur too), byte 1
// a repeat count, byte 2 the filler of the text bytes past each text's
// length; then OldText0, NewText0, ..., NewText9, each a length byte and its
// bytes; the rest, repeated (byte 1) + 1 times and cut to 29999 bytes, is
// the block.
//
// The ways through the same block, each ending exactly where its
// allocation or its readable bytes end:
//  - FindMatch over plain memory with a plan for each way this machine
//    has (scalar, SSE2 compares, AVX2 compares or nibble masks);
//  - FindMatchByRules over an offset view, as the DOS build has it,
//    which also stops at any index at or beyond the block's length;
//  - ReplaceBlocks on the in-memory machine, whose block buffer is
//    unreadable past the bytes read: its report lines and the destination.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "end/runend.h"
#include "engine/engine.h"
#include "files/files.h"
#include "io/stdout.h"
#include "reference.h"
#include "scan/scan.h"
#include "scan_cases.h"
#include "test_platform.h"

namespace {

constexpr size_t kBlockSize = 29999;

struct OffsetView {
  const uint8_t* p;
  uint16_t len;
  uint8_t operator[](uint16_t i) const {
    if (i >= len) ref::Fail("the rules read at or beyond the block's length", std::to_string(i));
    return p[i];
  }
};

// A view that searches itself, as the DOS port's block buffer does with the
// string instructions; here with plain loops, reading nothing at or beyond
// the bound it is given.
struct SearchingView : OffsetView {
  uint16_t FindByte(uint16_t from, uint16_t to, uint8_t b) const {
    if (to > len) ref::Fail("FindByte asked past the block");
    while (from < to && (*this)[from] != b) ++from;
    return from;
  }
  uint16_t FindInSet(uint16_t from, uint16_t to, const uint8_t* set, const uint8_t* two) const {
    if (to > len) ref::Fail("FindInSet asked past the block");
    return FindInTables(*this, from, to, set, two);
  }
};

// Every occurrence repeated scan calls find, and the output they
// make: the bytes between occurrences and each occurrence's NewText.
template <typename Bytes, typename Scan>
void ScanWith(const Bytes& src, const uint8_t* bytes, uint16_t len, const ReplaceTable& table,
              const Scan& scan, std::vector<ref::Occurrence>& found, std::string& out) {
  found.clear();
  out.clear();
  uint16_t pos = 0;
  uint16_t inPos = 0;
  uint8_t pair = 0xEE;
  while (Find(src, len, scan, pos, pair)) {
    if (pos >= len || pair > 9 || pair > HighestPair(table.NumUseStr))
      ref::Fail("FindMatch result out of range");
    const ReplacePair& p = table.Pairs[pair];
    found.push_back({pos, pair});
    out.append(reinterpret_cast<const char*>(bytes + inPos), pos - inPos);
    out.append(reinterpret_cast<const char*>(p.NewText.bytes), p.NewText.len);
    pos = static_cast<uint16_t>(pos + p.OldText.len);
    inPos = pos;
  }
  if (pos != len) ref::Fail("FindMatch without a match leaves the position short of the end");
  out.append(reinterpret_cast<const char*>(bytes + inPos), len - inPos);
}

std::string Positions(const std::vector<ref::Occurrence>& v) {
  std::string s;
  for (const auto& o : v) s += std::to_string(o.pos) + ":" + std::to_string(o.pair) + " ";
  return s;
}

void Compare(const char* way, const std::vector<ref::Occurrence>& want, const std::string& wantOut,
             const std::vector<ref::Occurrence>& got, const std::string& gotOut) {
  if (got != want)
    ref::Fail(way, "occurrences " + Positions(got) + "| expected " + Positions(want));
  if (gotOut != wantOut) ref::Fail(way, "output differs");
}

std::string ReportLines(const std::vector<ref::Occurrence>& found) {
  if (found.empty()) return "    > String not found in Buffer.\r\n";
  std::string s;
  char line[128];
  for (const auto& o : found) {
    snprintf(line, sizeof line,
             "    > String InIOldStr%d found in file: \"IN.TXT\" at position: 0x%X\r\n", o.pair,
             o.pos);
    s += line;
  }
  return s;
}

void CheckEngine(const std::string& block, const ReplaceTable& table,
                 const std::vector<ref::Occurrence>& want, const std::string& wantOut) {
  ResetMachine();
  SrcDirReached = DirMark{};
  DestDirReached = DirMark{};
  Machine.files["IN.TXT"] = block;
  StrSetZ(SrcName, "IN.TXT");
  StrSetZ(DestName, "OUT.TXT");
  NoteIo(PlatformOpenRead(SrcName, false, SourceFile));
  bool created = false;
  NoteIo(PlatformCreate(DestName, kNoFile, DestFile, created));
  if (TakeIoResult() != 0) ref::Fail("machine files");
  FileSize = static_cast<int32_t>(block.size());
  if (!PlatformAllocBlock(SourceBuffer) || !PlatformAllocBlock(OutputBuffer))
    ref::Fail("machine blocks");
  Replacements = table;
  if (EndsRun([] { ReplaceBlocks(); }))
    ref::Fail("ReplaceBlocks ended the run", std::to_string(Machine.status));
  OutFlush();
  if (Machine.out != ReportLines(want)) ref::Fail("ReplaceBlocks report lines");
  if (Machine.files["OUT.TXT"] != wantOut) {
    ref::Fail("ReplaceBlocks destination", std::to_string(Machine.files["OUT.TXT"].size()) +
                                               " bytes, expected " +
                                               std::to_string(wantOut.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t at = 0;
  ReplaceTable table;
  table.NumUseStr = data[at++] % 16;
  size_t copies = static_cast<size_t>(data[at++]) + 1;
  uint8_t filler = data[at++];
  ref::Pair pairs[kPairCount];
  for (int k = 0; k < kPairCount; ++k) {
    ShortStr* texts[2] = {&table.Pairs[k].OldText, &table.Pairs[k].NewText};
    std::string* plain[2] = {&pairs[k].oldText, &pairs[k].newText};
    for (int i = 0; i < 2; ++i) {
      size_t n = at < size ? data[at++] : 0;
      if (n > size - at) n = size - at;
      memset(texts[i], filler, sizeof(ShortStr));
      texts[i]->len = static_cast<uint8_t>(n);
      memcpy(texts[i]->bytes, data + at, n);
      plain[i]->assign(reinterpret_cast<const char*>(data + at), n);
      at += n;
    }
  }
  std::string body(reinterpret_cast<const char*>(data + at), size - at);
  std::string block;
  for (size_t c = 0; c < copies && block.size() < kBlockSize && !body.empty(); ++c) block += body;
  if (block.size() > kBlockSize) block.resize(kBlockSize);
  uint16_t len = static_cast<uint16_t>(block.size());

  std::vector<ref::Occurrence> want;
  std::string wantOut;
  ref::ScanBlock(block, pairs, table.NumUseStr, want, wantOut);

  // The block is the last bytes of its allocation.
  uint8_t* heap = new uint8_t[block.size()];
  memcpy(heap, block.data(), block.size());
  std::vector<ref::Occurrence> got;
  std::string gotOut;
  const uint8_t* plainMemory = heap;
  static const struct {
    ScanWay way;
    const char* name;
  } kWays[] = {{ScanWay::kScalar, "scalar scan"},
               {ScanWay::kSse2, "SSE2 scan"},
               {ScanWay::kAvx2, "AVX2 scan"},
               {ScanWay::kNeon, "NEON scan"}};
  for (const auto& u : kWays) {
    if (!ScanWayAvailable(u.way)) continue;
    ScanPlan plan;
    PrepareScan(table, u.way, plan);
    ScanWith(plainMemory, heap, len, table, plan, got, gotOut);
    Compare(u.name, want, wantOut, got, gotOut);
    // The same occurrences handed over in lists, as the engine takes them.
    uint16_t listAt[3];
    uint8_t listPairs[3];
    MatchList list = {listAt, listPairs, 3, 0, 0};
    got.clear();
    do {
      FindMatches(plainMemory, len, plan, list.next, list);
      for (uint8_t i = 0; i < list.count; ++i) got.push_back({listAt[i], listPairs[i]});
    } while (list.count == 3);
    if (list.next != len) ref::Fail("FindMatches leaves the search short of the block's end");
    if (Positions(got) != Positions(want)) {
      ref::Fail("FindMatches in lists", Positions(got) + "| " + Positions(want));
    }
  }
  ScanWith(OffsetView{heap, len}, heap, len, table, table, got, gotOut);
  Compare("the rules", want, wantOut, got, gotOut);
  // The plan over block buffers that are not plain memory: passing over the
  // bytes that begin no text, by a loop or by the buffer's own search.
  ScanPlan bufferPlan;
  PrepareScan(table, ScanWay::kScalar, bufferPlan);
  ScanWith(OffsetView{heap, len}, heap, len, table, bufferPlan, got, gotOut);
  Compare("block buffer scan", want, wantOut, got, gotOut);
  ScanWith(SearchingView{{heap, len}}, heap, len, table, bufferPlan, got, gotOut);
  Compare("searching block buffer scan", want, wantOut, got, gotOut);
  delete[] heap;

  CheckEngine(block, table, want, wantOut);
  return 0;
}
