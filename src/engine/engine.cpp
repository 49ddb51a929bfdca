#include "engine/engine.h"

#include "config/config.h"
#include "end/fatal.h"
#include "end/locations.h"
#include "end/runend.h"
#include "end/statuses.h"
#include "engine/report.h"
#include "files/files.h"
#include "platform/platform.h"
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

// Writes bytes 0..len-1 of `buf` to the destination.
void WriteToDest(BlockBuf buf, uint16_t len) {
  IoAbortStep(PlatformReturnToDir(DestDirReached), kLocBlockToDestDir);
  uint16_t put = 0;
  IoAbortStep(PlatformWriteBlock(DestFile, buf, len, put), kLocBlockWrite);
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
// last occurrence that fitted.
void ProcessBlock(uint16_t chunkLen, int32_t blockStart) {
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
    return;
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
}

}  // namespace

// A file is read to its size; a stream until a read delivers nothing, in
// blocks with the same boundaries: every block but the last is full, a block
// read gathers as many host reads as it needs, and no empty block follows a
// full last one (only an empty source is one block of 0 bytes).
void ReplaceBlocks() {
  PrepareScan(Replacements, Plan);
  PrepareReport();
  int32_t totalRead = 0;
  int32_t chunkLen = kBlockSize;
  for (;;) {
    if (!SourceIsStream && FileSize - totalRead < chunkLen) chunkLen = FileSize - totalRead;
    IoAbortStep(PlatformReturnToDir(SrcDirReached), kLocBlockToSrcDir);
    BytesRead = 0;
    IoAbortStep(
        PlatformReadBlock(SourceFile, SourceBuffer, static_cast<uint16_t>(chunkLen), BytesRead),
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
    ProcessBlock(static_cast<uint16_t>(chunkLen), totalRead - chunkLen);
    if (SourceIsStream ? chunkLen < kBlockSize : totalRead == FileSize) return;
  }
}
