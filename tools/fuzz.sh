#!/usr/bin/env bash
# Builds the data-file fuzz target with clang and libFuzzer and runs it for a bounded time.
# Skipped quietly when clang is missing. FUZZ_SECONDS sets the time (default 30).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
command -v clang++ >/dev/null || { echo "fuzz: clang++ not found, skipped"; exit 0; }
out="$root/build/fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$root" \
  "$root/tests/fuzz/data_file_fuzz.cpp" "$root/core/data_file.cpp" "$root/core/vector_math.cpp" \
  -o "$out/data_file_fuzz"
cp "$root"/Data/ConfigFile.txt "$out/corpus/" 2>/dev/null || true
cp "$root"/Data/Archetypes/*.txt "$out/corpus/" 2>/dev/null || true
status=0
"$out/data_file_fuzz" -max_total_time="${FUZZ_SECONDS:-30}" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" >"$out/fuzz.log" 2>&1 || status=$?
grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$out/fuzz.log" | sed 's/^/fuzz: /' || true
if [ "$status" -ne 0 ]; then
  tail -40 "$out/fuzz.log" >&2
  exit "$status"
fi
