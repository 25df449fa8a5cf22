#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang through CMake and runs each for its
# share of FUZZ_SECONDS (default 30), then shows a table of the executions of each. Every
# sanitizer finding fails the run and is shown.
# Skipped quietly when clang is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
command -v clang++ >/dev/null || { echo "fuzz: clang++ not found, skipped"; exit 0; }

# Every tests/fuzz/<name>_fuzz.cpp is a target. CMake builds them (HALVENDRIFT_FUZZ, see
# tests/fuzz/CMakeLists.txt) into build-fuzz/; each file's opening comment names the files that
# seed it and an optional libFuzzer dictionary. Globs are expanded from the repository root.
names=()
declare -A seeds dictionary
for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    names+=("$name")
    seeds[$name]=$(sed -n 's|^// Fuzz seeds: ||p' "$source" | tr '\n' ' ')
    dictionary[$name]=$(sed -n 's|^// Fuzz dictionary: ||p' "$source" | head -1)
done

out="$root/build/fuzz"
build="$root/build-fuzz"
mkdir -p "$out"

# Configured once; after that the build itself configures again when a CMake file or a target's
# opening comment changes, and a second run compiles nothing.
if [ ! -f "$build/build.ninja" ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    CXX=clang++ CC=clang cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVENDRIFT_FUZZ=ON \
        "${launcher[@]}" >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; rm -f "$build/build.ninja"; exit 1; }
fi
cmake --build "$build" --target fuzz >"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; exit 1; }

total=${FUZZ_SECONDS:-30}
share=$((total / ${#names[@]}))
[ "$share" -ge 1 ] || share=1
failed=0
declare -A executions outcome
for name in "${names[@]}"; do
    mkdir -p "$out/$name/corpus"
    for seed in ${seeds[$name]}; do
        [ -f "$seed" ] && cp "$seed" "$out/$name/corpus/"
    done
    options=(-max_total_time="$share" -max_len=4096 -print_final_stats=1 -close_fd_mask=2
        -artifact_prefix="$out/$name/")
    [ -n "${dictionary[$name]}" ] && options+=(-dict="$root/${dictionary[$name]}")
    log="$out/$name/fuzz.log"
    status=0
    UBSAN_OPTIONS=print_stacktrace=1 "$build/tests/fuzz/${name}_fuzz" "${options[@]}" "$out/$name/corpus" >"$log" 2>&1 ||
        status=$?
    # The final statistics, or libFuzzer's closing line where a run ended without them.
    runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' ||
        grep -oE '^Done [0-9]+ runs' "$log" | tail -1 | grep -oE '[0-9]+' || echo "?")
    executions[$name]=$runs
    finding=$(grep -nE 'runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|SUMMARY: ' "$log" |
        head -1 | cut -d: -f1 || true)
    if [ "$status" -ne 0 ] || [ -n "$finding" ]; then
        outcome[$name]="FAILED (exit $status)"
        echo "fuzz: $name FAILED (exit $status) after $runs runs; log $log" >&2
        if [ -n "$finding" ]; then sed -n "$finding,+60p" "$log" >&2; else tail -40 "$log" >&2; fi
        grep -E 'Test unit written to' "$log" >&2 || true
        failed=1
    else
        outcome[$name]=passed
    fi
done

# One table for all targets: the executions each managed in its share of the time.
echo "fuzz: ${share}s a target"
printf 'fuzz:   %-16s %12s  %s\n' target executions result
for name in "${names[@]}"; do
    printf 'fuzz:   %-16s %12s  %s\n' "$name" "${executions[$name]}" "${outcome[$name]}"
done
exit "$failed"
