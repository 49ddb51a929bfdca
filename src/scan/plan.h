// What the scan and its ways share: the ways there are, the plan made once
// per run from the pairs in use, and the list in which a block's
// occurrences are handed over. Data only, and the one question each folder
// of ways answers.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "platform/platform.h"

// The ways a block in plain memory can be scanned. They differ only in the
// positions they pass over without trying the pairs.
enum class ScanWay : uint8_t {
  kScalar,  // one position at a time, passing over those whose byte begins
            // no text in use (every program)
  kSse2,    // 16 positions at a time, compared against the leading bytes
            // (every x86-64; on 32-bit x86 where the processor has SSE2)
  kAvx2,    // 32 positions at a time: the same compares for one or two
            // distinct texts, nibble masks of the first bytes for more
  kNeon,    // 16 positions at a time, the compares of kSse2 (64-bit ARM)
};

// What the vector ways take from the pairs in use.
struct VectorPlan {
  // The compares: a position is a candidate where its first, second and
  // last bytes are those of one of `sets` distinct sets (one per text, each
  // set once). anySecond is 0xFF where the text has one byte, so that any
  // second byte will do; the last byte is at offset lastAt.
  uint8_t sets;
  uint8_t first[kPairCount];
  uint8_t second[kPairCount];
  uint8_t anySecond[kPairCount];
  uint8_t last[kPairCount];
  uint8_t lastAt[kPairCount];
  // The farthest byte past a position that the filter loads.
  uint8_t loadsPast;
  // AVX2 with three sets or more: the nibble masks pick the candidates, not
  // the compares. For the byte at offset j (up to loadsPast) of a
  // position, the buckets of texts that allow each low and each high nibble
  // there; each row of 16 is given twice, one per 128-bit lane.
  bool byNibbles;
  alignas(32) uint8_t lowNibble[3][32];
  alignas(32) uint8_t highNibble[3][32];
  uint16_t bucketPairs[8];  // the pairs of each bucket: bit k for pair k
};

// The entries of the scalar way's shifts. They pass over positions of a
// block in plain memory only: a program whose block buffer searches itself
// (DOS's, which is not plain memory) never scans by them, and has none.
constexpr uint16_t kShiftEntries = SearchesItself<BlockBuf> ? 0 : 4096;

template <uint16_t N>
struct ShiftTable {
  uint8_t by[N];
};
template <>
struct ShiftTable<0> {};

// What the scan of a block takes from the pairs in use, made once per run:
// the table stays where it is and must not change while the plan is used.
struct ScanPlan {
  const ReplaceTable* table;
  ScanWay way;
  // Some pair in use has a non-empty OldText; without one nothing matches.
  bool anyText;
  // Of each byte: 1 where it begins a non-empty OldText in use, and the
  // pairs in use whose text it begins (bit k for pair k).
  uint8_t beginsText[256];
  uint16_t pairsBegunBy[256];
  // Bit b0 | b1 << 8 is set where a text in use may begin with the bytes
  // b0, b1: its first two, or its one byte followed by any.
  uint8_t beginsTextTwo[65536 / 8];
  // Where one byte begins every text in use, that byte.
  bool oneFirstByte;
  uint8_t firstByte;
  // The scalar way's shifts, where several bytes begin the texts in use and
  // each has at least 4 bytes: `prefix` is the length of the shortest (at
  // most 255), and for the last two bytes of the `prefix` bytes from a
  // position (hashed, ShiftHash), how many positions may be passed over
  // without passing the start of a text; 0 where the position itself may
  // be one. `prefix` is 0 where the shifts are not used, and always in a
  // program without them (kShiftEntries 0).
  uint8_t prefix;
  [[no_unique_address]] ShiftTable<kShiftEntries> shifts;
  VectorPlan vector;  // kSse2, kAvx2 and kNeon only
};

// The index of the bytes b0, b1 in ScanPlan::shifts.
constexpr uint16_t ShiftHash(uint8_t b0, uint8_t b1) {
  return static_cast<uint16_t>(((b0 << 4) ^ b1) & 0xFFF);
}

// Whether this machine can run the given way (kScalar always can).
bool ScanWayAvailable(ScanWay way);

// The occurrences that one call of FindMatches hands back, in order: their
// positions and pairs, at most `max` (1 or more) of them; the caller gives
// the arrays and `max`. `next` is where the search goes on: past the last
// one's OldText, or the block's end where the block has no more.
struct MatchList {
  uint16_t* at;
  uint8_t* pair;
  uint8_t max;
  uint8_t count;
  uint16_t next;
};
