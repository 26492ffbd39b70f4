/*
 * Copies the positions of the four live loops into separately allocated loops and later writes
 * them back. Both directions run through the same replay, with source and target swapped. Each
 * target first gets its frame count through initWithFilelength, because the position setters clamp
 * what is replayed afterwards.
 */
#include "core/dsp/snapshot_store.h"

#include <memory>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"

namespace wavedit {

namespace {

// Index i here pairs with slot i of the snapshot, so store and restore both depend on this order.
std::array<sampleLoop*, 4> liveLoops() {
  auto& w = tevral::W1();
  return {&w.smplloop, &w.abuffersmpl, &w.bbuffersmpl, &w.cbuffersmpl};
}

// One value at a time across the four slots, in the order the setters need:
// the loop before the crossfade, the fade-in end before the cut.
template <class Get, class Set>
void replay(std::array<sampleLoop*, 4> from, std::array<sampleLoop*, 4> to, Get get, Set set) {
  for (size_t i = 0; i < 4; ++i) set(*to[i], get(*from[i]));
}

void replayAll(std::array<sampleLoop*, 4> from, std::array<sampleLoop*, 4> to) {
  replay(from, to, [](const sampleLoop& l) { return l.loopstart(); }, [](sampleLoop& l, int64_t v) { l.loopstart(v); });
  replay(from, to, [](const sampleLoop& l) { return l.loopend(); }, [](sampleLoop& l, int64_t v) { l.loopend(v); });
  replay(from, to, [](const sampleLoop& l) { return l.fadelength(); }, [](sampleLoop& l, int64_t v) { l.fadelength(v); });
  replay(from, to, [](const sampleLoop& l) { return l.cutfadeposition(); },
         [](sampleLoop& l, int64_t v) { l.cutfadeposition(v); });
  replay(from, to, [](const sampleLoop& l) { return l.cutposition(); },
         [](sampleLoop& l, int64_t v) { l.cutposition(v); });
}

}  // namespace

void StoreAllBuffers() {
  auto& slots = S().bufferspeicher;
  // New objects replace the old ones, so a holder of an earlier snapshot pointer keeps its values.
  for (auto& slot : slots) slot = std::make_shared<sampleLoop>();
  const int64_t n = tevral::W1().smplloop.datasamples();
  for (auto& slot : slots) slot->initWithFilelength(n);
  replayAll(liveLoops(), {slots[0].get(), slots[1].get(), slots[2].get(), slots[3].get()});
}

void ReStoreAllBuffers() {
  auto& slots = S().bufferspeicher;
  // One empty slot is enough to stop here, before a live loop has been re-initialised.
  for (const auto& slot : slots)
    if (!slot) return;
  const int64_t stored = slots[0]->datasamples();
  const int64_t now = ByteToSamples(blockSize(S().dataalsmemoryblock));
  const auto live = liveLoops();
  // With 1000 frames stored and 800 loaded, all four loops start from 800 and the setters clamp
  // the replayed positions.
  for (size_t i = 0; i < 4; ++i) live[i]->initWithFilelength(stored == now ? slots[i]->datasamples() : now);
  replayAll({slots[0].get(), slots[1].get(), slots[2].get(), slots[3].get()}, live);
}

}  // namespace wavedit
