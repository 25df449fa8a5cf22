#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs each for its share of
# FUZZ_SECONDS (default 30), then shows a table of the executions of each. Every sanitizer
# finding fails the run and is shown.
# Skipped quietly when clang is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
command -v clang++ >/dev/null || { echo "fuzz: clang++ not found, skipped"; exit 0; }

# One line a target: its name (tests/fuzz/<name>_fuzz.cpp), the game sources it reads with,
# the shipped files that seed it, and an optional libFuzzer dictionary. Globs are expanded
# from the repository root each run.
names=()
declare -A sources seeds dictionary
Target()
{
    names+=("$1")
    sources[$1]=$2
    seeds[$1]=$3
    dictionary[$1]=${4:-}
}
Target data_file "core/data_file.cpp core/vector_math.cpp platform/os/os_files.cpp" "Data/ConfigFile.txt Data/Archetypes/*.txt Data/Images/*.txt"
Target effect_file "platform/gfx/gfx_effect_file.cpp platform/os/os_files.cpp" "Data/Shaders/*.fx"
Target sound_bank "platform/sound/sound_bank*.cpp platform/sound/sound_memory.cpp" "Data/Audio/*.bnk" tests/fuzz/sound_bank.dict
Target saved_verse "audio/saved_verse.cpp" "tests/fuzz/saved_verse_seeds/*.txt"
Target level_file "core/data_file.cpp core/vector_math.cpp core/level_reader.cpp gameplay/level_file.cpp platform/os/os_files.cpp" "Data/Levels/*.txt"
Target input_log "input_physics/input_log.cpp core/data_file.cpp core/vector_math.cpp platform/os/os_files.cpp" "Data/ReplayLogs/*.txt tests/fuzz/input_log_seeds/*.txt"
Target console_command "menus/console_command.cpp" "tests/fuzz/console_command_seeds/*.txt"

out="$root/build/fuzz"
mkdir -p "$out"

# Ninja rebuilds a target only when one of its sources or headers changed, so a second run
# compiles nothing.
{
    echo "cxxflags = -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I$root"
    echo "rule cxx"
    echo "  command = clang++ \$cxxflags -MMD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "  deps = gcc"
    echo "rule link"
    echo "  command = clang++ \$cxxflags \$in -o \$out"
    for name in "${names[@]}"; do
        objects=()
        for source in "tests/fuzz/${name}_fuzz.cpp" ${sources[$name]}; do
            object="obj/$name/${source%.cpp}.o"
            echo "build $object: cxx $root/$source"
            objects+=("$object")
        done
        echo "build ${name}_fuzz: link ${objects[*]}"
    done
} >"$out/build.ninja.new"
cmp -s "$out/build.ninja.new" "$out/build.ninja" 2>/dev/null || mv "$out/build.ninja.new" "$out/build.ninja"
rm -f "$out/build.ninja.new"
ninja -C "$out" --quiet >"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; exit 1; }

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
    UBSAN_OPTIONS=print_stacktrace=1 "$out/${name}_fuzz" "${options[@]}" "$out/$name/corpus" >"$log" 2>&1 ||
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
