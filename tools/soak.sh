#!/usr/bin/env bash
# Runs the real game for a long time under its own Xvfb and samples its resident memory.
#
#   tools/soak.sh [--seconds N] [--interval N] [--binary PATH | --sanitize]
#
# The game runs from a scratch copy of Data/ with a scratch HOME, so nothing of the
# repository or the user's saved verses is touched. When Data/ReplayLogs/ holds logs the
# configuration is switched to random replay, so the game plays itself; otherwise it sits
# through the splash and the main menu. VmRSS is sampled every interval into rss.csv; at the
# end the first sample, the one at a minute, the last and the largest are reported with the
# last over the minute's value. A sanitizer build (the binary linked with ASan) has its
# findings counted from standard error, leaks at exit included but for those of the system
# libraries listed in tools/sanitizer-leaks.supp; any finding, or the game ending early, fails the
# run. --sanitize builds the game with ASan and UBSan into build-sanitize/ first and runs that.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

seconds=1800
interval=10
binary="$root/build/halvendrift"
while [ $# -gt 0 ]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    --binary) binary=$(realpath "$2"); shift 2 ;;
    --sanitize) binary="$root/build-sanitize/halvendrift"; build_sanitized=1; shift ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
    esac
done
if [ "${build_sanitized:-0}" -eq 1 ]; then
    cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVENDRIFT_SANITIZE=ON \
        >/dev/null
    cmake --build "$root/build-sanitize" -j6 --target halvendrift >/dev/null
fi
[ -x "$binary" ] || { echo "soak: no game at $binary (build it first)" >&2; exit 2; }

scratch=$(mktemp -d /tmp/halvendrift-soak.XXXXXX)
mkdir -p "$scratch/game" "$scratch/home"
cp -r "$root/Data" "$scratch/game/"
config="$scratch/game/Data/ConfigFile.txt"
mode="splash and main menu"
if compgen -G "$scratch/game/Data/ReplayLogs/*" >/dev/null && grep -q 'PlayRandomFiles' "$config"; then
    sed -i 's/PlayRandomFiles = false;/PlayRandomFiles = true;/' "$config"
    mode="random replay of Data/ReplayLogs"
fi

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
game_pid=""
Finish()
{
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap Finish EXIT
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

sanitized=0
[ "$(nm "$binary" 2>/dev/null | grep -c __asan_init || true)" -gt 0 ] && sanitized=1
(
    cd "$scratch/game"
    export DISPLAY=$display HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
    export MESA_SHADER_CACHE_DISABLE=true SDL_AUDIODRIVER=dummy
    # Leaks are looked for at exit; those of the system libraries in the list are not ours to mend.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
    export LSAN_OPTIONS=suppressions="$root/tools/sanitizer-leaks.supp":print_suppressions=1
    exec "$binary"
) >"$scratch/stdout.log" 2>"$scratch/stderr.log" &
game_pid=$!
echo "soak: $mode for ${seconds}s, sampling every ${interval}s; files in $scratch"

Resident()
{
    awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null
}

# The first sample comes an interval in, once the game has loaded.
echo "seconds,rss_kb" >"$scratch/rss.csv"
start=$(date +%s)
ended=0
elapsed=0
while [ "$elapsed" -lt "$seconds" ]; do
    next=$((elapsed + interval))
    [ "$next" -le "$seconds" ] || next=$seconds
    while [ $(($(date +%s) - start)) -lt "$next" ]; do
        kill -0 "$game_pid" 2>/dev/null || { ended=1; break 2; }
        sleep 0.5
    done
    elapsed=$(($(date +%s) - start))
    rss=$(Resident)
    [ -n "$rss" ] || { ended=1; break; }
    echo "$elapsed,$rss" >>"$scratch/rss.csv"
done

status=0
if [ "$ended" -eq 0 ]; then
    # SDL turns the terminate signal into a quit, so the game shuts down as a player's would.
    kill -TERM "$game_pid"
    # A sanitizer build looks for leaks on its way out, which takes longer.
    for _ in $(seq $((sanitized ? 600 : 100))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && { echo "soak: the game did not quit on request" >&2; kill -KILL "$game_pid"; status=1; }
else
    echo "soak: the game ended by itself after ${elapsed}s" >&2
    status=1
fi
wait "$game_pid" 2>/dev/null || true
game_pid=""

awk -F, -v minute=60 'NR > 1 {
        if (first == "") first = $2
        if ($1 <= minute) atMinute = $2
        if ($2 > largest) largest = $2
        last = $2; lastTime = $1
    }
    END {
        printf "soak: VmRSS first %d kB, at %ds %d kB, last (%ds) %d kB, largest %d kB, last/at-minute %.3f\n",
            first, minute, atMinute, lastTime, last, largest, atMinute ? last / atMinute : 0
    }' "$scratch/rss.csv"

if [ "$sanitized" -eq 1 ]; then
    findings=$(grep -cE 'runtime error|ERROR: (AddressSanitizer|LeakSanitizer)' "$scratch/stderr.log" || true)
    echo "soak: sanitizer findings: $findings"
    if [ "$findings" -gt 0 ]; then
        grep -m1 -nE 'runtime error|ERROR: (AddressSanitizer|LeakSanitizer)' "$scratch/stderr.log" | cut -d: -f1 |
            { read -r line; sed -n "$line,+40p" "$scratch/stderr.log"; } >&2
        status=1
    fi
fi
exit "$status"
