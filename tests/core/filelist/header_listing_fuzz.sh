#!/bin/sh
# Builds the header listing fuzz target with clang's libFuzzer and runs it for
# a short while. Usage: header_listing_fuzz.sh [seconds] [build dir]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-20}
out=${2:-$root/build/fuzz}
mkdir -p "$out/corpus"
CXX=${CXX_FUZZ:-clang++}
"$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root/src" \
  "$here/header_listing_fuzz.cc" \
  "$root/src/core/filelist/header_listing.cpp" \
  "$root/src/core/riff/riff_reader.cpp" \
  "$root/src/core/notenames/rootkey_name_conv.cpp" \
  "$root/src/core/editor.cpp" \
  -o "$out/fuzz_header_listing"
# A seed: the smallest sound file, RIFF head plus a format chunk.
printf 'RIFF\034\000\000\000WAVEfmt \020\000\000\000\001\000\002\000\104\254\000\000\020\261\002\000\004\000\020\000' \
  > "$out/corpus/seed.wav"
"$out/fuzz_header_listing" -max_total_time="$seconds" -max_len=8192 -timeout=5 -rss_limit_mb=1024 \
  "$out/corpus"
