#include "engine/engine.h"

#include "common/digits.h"
#include "config/config.h"
#include "end/fatal.h"
#include "end/runend.h"
#include "end/statuses.h"
#include "engine/report.h"
#include "files/files.h"
#include "io/locations.h"
#include "io/steps.h"
#include "platform/platform.h"
#include "scan/rules.h"
#include "scan/scan.h"

namespace {

// The largest number of source bytes read and scanned as one block.
constexpr int32_t kBlockSize = 29999;

// The number of bytes the last block read delivered.
uint16_t BytesRead = 0;
// The number of bytes assembled in OutputBuffer; the next output byte goes
// to this offset. Never above kBlockBufSize.
uint16_t OutLen = 0;
// The scan's filter for the pairs in use, made once per run.
ScanPlan Plan;
// The occurrences the scan hands over at a time: a dense block's come from
// one pass of the filter over its bytes.
constexpr uint8_t kBatch = 32;

// The occurrences that cross a block boundary, which the scan of the blocks
// does not find and the copy keeps as they are: counted by pair, for the
// line that says so on a host that has one (kHostRules.stdErrName). Of the
// block before, the bytes after its last occurrence that such an
// occurrence may begin in, at most as many as the longest OldText in use
// reaches back (TailReach, its length less one).
uint32_t Crossed[kPairCount];
uint8_t Tail[kCrossingReach];
uint16_t TailLen = 0;
uint16_t TailReach = 0;

// Writes bytes 0..len-1 of `buf` to the destination.
void WriteToDest(BlockBuf buf, uint16_t len) {
  IoAbortStep(PlatformReturnToDir(DestDirReached), kLocBlockToDestDir);
  uint16_t put = 0;
  IoAbortStep(OnFile(DestFile, [&](FileHandle h) { return PlatformWriteBlock(h, buf, len, put); }),
              kLocBlockWrite);
  if (put != len) RuntimeErrorExit(kIoShortWrite, kLocBlockWrite);
}

// Writes what OutputBuffer holds to the destination and empties it.
void WriteOutput() {
  WriteToDest(OutputBuffer, OutLen);
  OutLen = 0;
}

bool Fits(uint32_t n) { return OutLen + n <= kBlockBufSize; }

// Appends source bytes from..from+n-1, writing OutputBuffer out whenever it
// is full, so a block's output may be larger than the buffer.
void AppendSource(uint16_t from, uint16_t n) {
  while (n > 0) {
    if (OutLen == kBlockBufSize) WriteOutput();
    uint16_t room = static_cast<uint16_t>(kBlockBufSize - OutLen);
    uint16_t take = n < room ? n : room;
    BlockCopy(OutputBuffer, OutLen, SourceBuffer, from, take);
    OutLen = static_cast<uint16_t>(OutLen + take);
    from = static_cast<uint16_t>(from + take);
    n = static_cast<uint16_t>(n - take);
  }
}

void AppendText(const ShortStr& text) {
  uint8_t done = 0;
  while (done < text.len) {
    if (OutLen == kBlockBufSize) WriteOutput();
    uint16_t room = static_cast<uint16_t>(kBlockBufSize - OutLen);
    uint8_t left = static_cast<uint8_t>(text.len - done);
    uint8_t take = left < room ? left : static_cast<uint8_t>(room);
    BlockPut(OutputBuffer, OutLen, text.bytes + done, take);
    OutLen = static_cast<uint16_t>(OutLen + take);
    done = static_cast<uint8_t>(done + take);
  }
}

// Appends the `gap` source bytes from `from` on and then `text`, where Fits
// has said that both go into OutputBuffer: one copy each.
void AppendFitting(uint16_t from, uint16_t gap, const ShortStr& text) {
  BlockCopy(OutputBuffer, OutLen, SourceBuffer, from, gap);
  BlockPut(OutputBuffer, static_cast<uint16_t>(OutLen + gap), text.bytes, text.len);
  OutLen = static_cast<uint16_t>(OutLen + gap + text.len);
}

// Calls `take(at, pair)` for each occurrence in the block from `from` on, in
// order, as the scan hands them over in lists.
template <typename Take>
void ForEachMatch(uint16_t chunkLen, uint16_t from, Take&& take) {
  uint16_t at[kBatch];
  uint8_t pairs[kBatch];
  MatchList list = {at, pairs, kBatch, 0, from};
  do {
    FindMatches(SourceBuffer, chunkLen, Plan, list.next, list);
    for (uint8_t i = 0; i < list.count; ++i) take(at[i], pairs[i]);
  } while (list.count == kBatch);
}

// Assembles the output of the block from offset `from` on, where an
// occurrence ended (or the block begins), writing out every full buffer and
// the rest. Reports nothing: the first pass has.
void AssembleRest(uint16_t chunkLen, uint16_t from) {
  uint16_t inPos = from;
  ForEachMatch(chunkLen, from, [&](uint16_t at, uint8_t pair) {
    const ReplacePair& p = Replacements.Pairs[pair];
    AppendSource(inPos, static_cast<uint16_t>(at - inPos));
    AppendText(p.NewText);
    inPos = static_cast<uint16_t>(at + p.OldText.len);
  });
  AppendSource(inPos, static_cast<uint16_t>(chunkLen - inPos));
  if (OutLen > 0) WriteOutput();
}

// Scans one block, reports its occurrences (or that it has none) and writes
// its output. All report lines of the block come before its output: when the
// output outgrows OutputBuffer, the scan goes on reporting, the part that
// fitted is written, and the rest is assembled afresh from the end of the
// last occurrence that fitted. Gives the offset after the block's last
// occurrence, 0 where it has none.
uint16_t ProcessBlock(uint16_t chunkLen, int32_t blockStart) {
  uint16_t inPos = 0;
  OutLen = 0;
  bool found = false;
  bool overflowed = false;
  uint16_t resumePos = 0;
  ForEachMatch(chunkLen, 0, [&](uint16_t at, uint8_t pair) {
    const ReplacePair& p = Replacements.Pairs[pair];
    ReportMatch(pair, blockStart + at);
    uint16_t gap = static_cast<uint16_t>(at - inPos);
    if (!overflowed && Fits(static_cast<uint32_t>(gap) + p.NewText.len)) {
      AppendFitting(inPos, gap, p.NewText);
    } else if (!overflowed) {
      overflowed = true;
      resumePos = inPos;
    }
    inPos = static_cast<uint16_t>(at + p.OldText.len);
    found = true;
  });
  if (!found) {
    static const char kNotFound[] = "    > String not found in Buffer.\r\n";
    OutStatement(reinterpret_cast<const uint8_t*>(kNotFound), sizeof kNotFound - 1,
                 kLocNotFoundLine);
    // The block's output is the block itself: the same one write, made
    // from where the bytes already are.
    WriteToDest(SourceBuffer, chunkLen);
    return 0;
  }
  uint16_t tail = static_cast<uint16_t>(chunkLen - inPos);
  if (!overflowed && Fits(tail)) {
    AppendSource(inPos, tail);
  } else if (!overflowed) {
    overflowed = true;
    resumePos = inPos;
  }
  WriteOutput();
  if (overflowed) AssembleRest(chunkLen, resumePos);
  return inPos;
}

void StartCrossings() {
  for (uint32_t& n : Crossed) n = 0;
  TailLen = 0;
  uint8_t longest = 0;
  for (int16_t k = HighestPair(Replacements.NumUseStr); k >= 0; --k) {
    uint8_t len = Replacements.Pairs[k].OldText.len;
    if (len > longest) longest = len;
  }
  TailReach = longest > 0 ? static_cast<uint16_t>(longest - 1) : 0;
}

// The occurrence, if any, that crosses from the block before into the one
// of `chunkLen` bytes just read.
void CountCrossing(uint16_t chunkLen) {
  uint8_t pair = 0;
  if (TailLen != 0 && FindCrossing(Tail, TailLen, SourceBuffer, chunkLen, Replacements, pair)) {
    ++Crossed[pair];
  }
}

// Keeps the bytes of the block from `from` on (where its last occurrence
// ended) that an occurrence crossing into the next block may begin in.
void KeepTail(uint16_t from, uint16_t chunkLen) {
  uint16_t start = chunkLen - from > TailReach ? static_cast<uint16_t>(chunkLen - TailReach) : from;
  TailLen = static_cast<uint16_t>(chunkLen - start);
  for (uint16_t i = 0; i < TailLen; ++i) Tail[i] = SourceBuffer[static_cast<uint16_t>(start + i)];
}

// One line on standard error, where the copy left occurrences that cross a
// block boundary: how many, of which pairs, in which source.
void TellCrossings(CrossingsLine when) {
  uint32_t total = 0;
  uint8_t pairs = 0;
  for (uint32_t n : Crossed) {
    total += n;
    if (n != 0) ++pairs;
  }
  if (total == 0) return;
  static HostStr line;
  StrSetZ(line, kHostRules.stdErrName);
  StrAppendZ(line, ": ");
  if (SrcFullName.len == 0) {
    StrAppendZ(line, "standard input");
  } else {
    StrAppend(line, SrcFullName);
  }
  StrAppendZ(line, ": ");
  uint8_t said = 0;
  for (uint8_t k = 0; k < kPairCount; ++k) {
    if (Crossed[k] == 0) continue;
    if (said != 0) StrAppendZ(line, said + 1 == pairs ? " and " : ", ");
    uint8_t digits[10];
    uint8_t n = DecimalDigits(Crossed[k], 1, digits);
    for (uint8_t i = 0; i < n; ++i) StrAppendByte(line, digits[i]);
    if (said == 0) StrAppendZ(line, Crossed[k] == 1 ? " occurrence" : " occurrences");
    StrAppendZ(line, " of OldText");
    StrAppendByte(line, static_cast<uint8_t>('0' + k));
    ++said;
  }
  StrAppendZ(line, total == 1 ? " crossed a block boundary and was left unreplaced"
                              : " crossed block boundaries and were left unreplaced");
  if (when == CrossingsLine::kAtEnd) {
    PlatformSetEndLine(line);
  } else {
    PlatformStdErrLine(line);
  }
}

// The block loop of ReplaceBlocks.
void CopyBlocks() {
  constexpr bool kCountsCrossings = kHostRules.stdErrName != nullptr;
  int32_t totalRead = 0;
  int32_t chunkLen = kBlockSize;
  for (;;) {
    if (!SourceIsStream && FileSize - totalRead < chunkLen) chunkLen = FileSize - totalRead;
    IoAbortStep(PlatformReturnToDir(SrcDirReached), kLocBlockToSrcDir);
    BytesRead = 0;
    IoAbortStep(OnFile(SourceFile,
                       [&](FileHandle h) {
                         return PlatformReadBlock(h, SourceBuffer, static_cast<uint16_t>(chunkLen),
                                                  BytesRead);
                       }),
                kLocBlockRead);
    if (SourceIsStream) {
      if (BytesRead == 0 && totalRead > 0) return;
      // Refused as a file of that size is at its opening; the blocks
      // before stay in the destination.
      if (BytesRead > kLargestSource - totalRead) {
        Refuse(kTooLargeText, ViewOf(SrcName), kStatusTooLarge);
      }
      chunkLen = BytesRead;
    } else if (BytesRead != chunkLen) {
      // The source is shorter than it was when it was opened.
      RuntimeErrorExit(kIoShortRead, kLocBlockShortRead);
    }
    totalRead += BytesRead;
    if constexpr (kCountsCrossings) CountCrossing(static_cast<uint16_t>(chunkLen));
    uint16_t left = ProcessBlock(static_cast<uint16_t>(chunkLen), totalRead - chunkLen);
    if constexpr (kCountsCrossings) KeepTail(left, static_cast<uint16_t>(chunkLen));
    if (SourceIsStream ? chunkLen < kBlockSize : totalRead == FileSize) return;
  }
}

}  // namespace

// A file is read to its size; a stream until a read delivers nothing, in
// blocks with the same boundaries: every block but the last is full, a block
// read gathers as many host reads as it needs, and no empty block follows a
// full last one (only an empty source is one block of 0 bytes). Where the
// host has lines of its own on standard error, one follows the last block
// when occurrences crossed a boundary.
void ReplaceBlocks(CrossingsLine line) {
  PrepareScan(Replacements, Plan);
  PrepareReport();
  if constexpr (kHostRules.stdErrName != nullptr) StartCrossings();
  CopyBlocks();
  if constexpr (kHostRules.stdErrName != nullptr) TellCrossings(line);
}
