/*
 * Boils the texts in use down to the few byte tests by which a vector filter picks candidates,
 * which must still be matched in full.
 */
#include "scan/vector/vector.h"

void PrepareCompares(const ReplaceTable& table, VectorPlan& plan) {
  plan.sets = 0;
  plan.loadsPast = 1;  // the second byte is always loaded
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len == 0) continue;
    uint8_t first = old.bytes[0];
    uint8_t any = old.len == 1 ? 0xFF : 0;
    // The fixed 0 keeps the duplicate test below from reading past a one-byte text.
    uint8_t second = old.len > 1 ? old.bytes[1] : 0;
    uint8_t last = old.bytes[old.len - 1];
    uint8_t lastAt = static_cast<uint8_t>(old.len - 1);
    // Texts differing only in between share a set: "ab1c" and "ab2c" both give a, b, and c at
    // offset 3.
    bool seen = false;
    for (uint8_t i = 0; i < plan.sets && !seen; ++i) {
      seen = plan.first[i] == first && plan.anySecond[i] == any && plan.second[i] == second &&
             plan.last[i] == last && plan.lastAt[i] == lastAt;
    }
    if (seen) continue;
    uint8_t i = plan.sets++;
    plan.first[i] = first;
    plan.anySecond[i] = any;
    plan.second[i] = second;
    plan.last[i] = last;
    plan.lastAt[i] = lastAt;
    if (lastAt > plan.loadsPast) plan.loadsPast = lastAt;
  }
}
