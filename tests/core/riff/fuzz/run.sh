#!/bin/sh
# Builds the WAV reader fuzz target with clang and runs it briefly.
# Usage: run.sh BUILD_DIR [SECONDS]
# The seed corpus is written by test_core_riff (SeedCorpus test) into
# BUILD_DIR/fuzz-seeds when TEVRAL_FUZZ_SEEDS points there.
set -e
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:?build dir}
secs=${2:-5}
command -v clang++ >/dev/null 2>&1 || { echo "clang++ missing: fuzz run skipped"; exit 0; }
out="$build/fuzz"
mkdir -p "$out" "$build/fuzz-seeds" "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root/src" \
  "$root/tests/core/riff/fuzz/riff_fuzz.cc" \
  "$root/src/core/riff/riff_reader.cpp" "$root/src/core/riff/safe_file.cpp" \
  "$root/src/core/filelist/read_both.cpp" "$root/src/core/batch/inplace_ops.cpp" \
  "$root/src/core/editor.cpp" -o "$out/riff_fuzz"
if [ -x "$build/tests/test_core_riff" ]; then
  TEVRAL_FUZZ_SEEDS="$build/fuzz-seeds" "$build/tests/test_core_riff" --gtest_filter='SeedCorpus.*' >/dev/null
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
TMPDIR="$scratch" "$out/riff_fuzz" -max_total_time="$secs" -max_len=4096 -timeout=5 "$out/corpus" "$build/fuzz-seeds"
