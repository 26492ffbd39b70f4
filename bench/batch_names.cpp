// The rename conflict check and the result-list rebuild for large folders:
// the check sorts once and compares neighbours; the plain limit beside it is
// sorting the same pool of lower-cased names without any check.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/batch/batch_rules.h"

namespace {

std::vector<std::string> names(int n, const char* prefix) {
  std::vector<std::string> v;
  v.reserve(size_t(n));
  for (int i = 0; i < n; ++i) v.push_back(std::string(prefix) + "_36_4_" + std::to_string(100000 + i) + ".wav");
  return v;
}

void ConflictCheck(benchmark::State& state) {
  const auto oldNames = names(int(state.range(0)), "Piano soft");
  const auto newNames = names(int(state.range(0)), "Pno");
  for (auto _ : state) benchmark::DoNotOptimize(batch::fnc_testeobrenamemoeglich(oldNames, oldNames, newNames));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ConflictCheck)->Arg(1000)->Arg(100000);

// The limit: folding and sorting the same pool, nothing else.
void SortPoolOnly(benchmark::State& state) {
  const auto oldNames = names(int(state.range(0)), "Piano soft");
  const auto newNames = names(int(state.range(0)), "Pno");
  for (auto _ : state) {
    std::vector<std::string> pool;
    pool.reserve(oldNames.size() * 2);
    for (const auto& n : oldNames) pool.push_back(batch::FoldCase(n));
    for (const auto& n : newNames) pool.push_back(batch::FoldCase(n));
    std::sort(pool.begin(), pool.end());
    benchmark::DoNotOptimize(pool.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortPoolOnly)->Arg(1000)->Arg(100000);

// One rebuild's worth of names and keys, as every keystroke asks for.
void NamesAndKeys(benchmark::State& state) {
  const auto oldNames = names(int(state.range(0)), "Piano soft");
  batch::Options o;
  o.caseWieSollUmgerechnetWerden = 4;
  o.caseAddRootKeyToFileName = 1;
  o.strSeparator = "_";
  o.intCropNCharsRight = 12;
  o.replaceThis = "soft";
  o.replaceThat = "p";
  for (auto _ : state) {
    int64_t j = 0;
    for (const auto& n : oldNames) {
      benchmark::DoNotOptimize(batch::fnc_rename(o, n, -1, j));
      benchmark::DoNotOptimize(batch::fnc_rerootkey(o, n, -1, j));
      ++j;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(NamesAndKeys)->Arg(1000);

}  // namespace
