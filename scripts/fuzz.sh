#!/usr/bin/env bash
# Builds the fuzzing configuration (clang, KP_FUZZ=ON, KP_SANITIZE=ON) and runs every fuzz program,
# or the ones named, for a given time each with its dictionary and corpus, then prints the
# executions per program and what it found.
#
#   scripts/fuzz.sh [-t SECONDS] [-e EXECUTIONS] [-p PARALLEL] [-b BUILD_DIR] [-m] [-n] [PROGRAM ...]
#
#   -t SECONDS   run time of each program (default 600; 0 = no time limit, with -e)
#   -e COUNT     stop each program after COUNT executions (whichever of -t and -e comes first);
#                0 runs nothing (with -m: only merge what earlier runs found)
#   -p PARALLEL  programs running at once, one core each (default 2)
#   -b DIR       build folder (default build-fuzz)
#   -m           afterwards merge what each run found into the committed corpus (only inputs that
#                add coverage; the corpus must stay below 2 MB)
#   -n           no build: run what is built
#
# PROGRAM is a name from the table below (reply_parser, music_reader, ...). New inputs of a run go
# to DIR/fuzz-work/PROGRAM/corpus, findings (crash-*, leak-*, timeout-*, oom-*) beside it; both are
# kept between runs, so a second run goes on from where the first stopped. Needs clang and the
# compiler runtime, and installs them when either is missing (clang, libclang-rt-14-dev).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH=600
PARALLEL=2
BUILD_DIR="$ROOT/build-fuzz"
MERGE=0
BUILD=1
RUNS=-1

while getopts "t:e:p:b:mnh" opt; do
    case "$opt" in
    t) SECONDS_EACH="$OPTARG" ;;
    e) RUNS="$OPTARG" ;;
    p) PARALLEL="$OPTARG" ;;
    b) BUILD_DIR="$(realpath -m "$OPTARG")" ;;
    m) MERGE=1 ;;
    n) BUILD=0 ;;
    *) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

# name | program (under the build folder) | committed corpus | dictionary | longest input
TARGETS="
reply_parser|tests/online/fuzz_reply_parser|tests/online/fuzz/corpus|tests/fuzz/reply_parser/dict|4096
profile_format|tests/platform/sys/fuzz_profile_format|tests/fuzz/profile_format/corpus|tests/fuzz/profile_format/dict|4096
language_file|tests/platform/l10n/fuzz_language_file|tests/fuzz/language_file/corpus|tests/fuzz/language_file/dict|4096
music_reader|tests/music/fuzz_music_reader|tests/music/fuzz_corpus|tests/fuzz/music_reader/dict|16384
location_file|tests/astro/fuzz_location_file|tests/fuzz/location_file/corpus|tests/fuzz/location_file/dict|4096
usage_codec|tests/astro/fuzz_usage_codec|tests/fuzz/usage_codec/corpus|tests/fuzz/usage_codec/dict|256
dedication_parser|tests/catalogue/fuzz_dedication_parser|tests/fuzz/dedication_parser/corpus|tests/fuzz/dedication_parser/dict|8192
location_reply|tests/online/fuzz_location_reply|tests/fuzz/location_reply/corpus|tests/fuzz/location_reply/dict|4096
update_reply|tests/online/fuzz_update_reply|tests/fuzz/update_reply/corpus|tests/fuzz/update_reply/dict|1024
signup_reply|tests/online/fuzz_signup_reply|tests/fuzz/signup_reply/corpus|tests/fuzz/signup_reply/dict|1024
"

field() { cut -d'|' -f"$2" <<<"$1"; }
row() { grep "^$1|" <<<"$TARGETS" || { echo "fuzz.sh: no program named $1" >&2; exit 2; }; }

if [ $# -eq 0 ]; then
    set -- $(grep -v '^$' <<<"$TARGETS" | cut -d'|' -f1)
fi
for name in "$@"; do row "$name" >/dev/null; done

if [ "$BUILD" = 1 ]; then
    # clang and its runtime (libFuzzer and the sanitizers), installed when either is missing.
    if ! command -v clang++ >/dev/null || ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
        SUDO=$([ "$(id -u)" = 0 ] || echo sudo)
        $SUDO apt-get update -qq
        $SUDO apt-get install -y -qq clang libclang-rt-14-dev
    fi
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKP_FUZZ=ON -DKP_SANITIZE=ON -DKP_BUILD_BENCH=OFF >/dev/null
    programs=()
    for name in "$@"; do programs+=("fuzz_$name"); done
    cmake --build "$BUILD_DIR" -j"${KP_JOBS:-4}" --target "${programs[@]}"
fi

# One run: the work corpus first (new inputs land there), the committed one as seeds.
run_one() {
    local name="$1" r work
    r="$(row "$name")"
    work="$BUILD_DIR/fuzz-work/$name"
    mkdir -p "$work/corpus" "$ROOT/$(field "$r" 3)"
    (cd "$work" && "$BUILD_DIR/$(field "$r" 2)" -max_total_time="$SECONDS_EACH" -runs="$RUNS" -print_final_stats=1 \
        -dict="$ROOT/$(field "$r" 4)" -max_len="$(field "$r" 5)" -artifact_prefix="$work/" -close_fd_mask=3 \
        "$work/corpus" "$ROOT/$(field "$r" 3)" >"$work/last.log" 2>&1) || true
}

running=0
for name in "$@"; do
    [ "$RUNS" = 0 ] && break
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$PARALLEL" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

printf '%-18s %14s %8s %10s %8s  %s\n' program executions seconds exec/s corpus findings
for name in "$@"; do
    [ "$RUNS" = 0 ] && break
    work="$BUILD_DIR/fuzz-work/$name"
    runs=$(awk '/stat::number_of_executed_units:/ {print $2}' "$work/last.log")
    rate=$(awk '/stat::average_exec_per_sec:/ {print $2}' "$work/last.log")
    took=$(awk '/^Done [0-9]+ runs in/ {print $5}' "$work/last.log")
    files=$(find "$work/corpus" -type f | wc -l)
    found=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-18s %14s %8s %10s %8s  %s\n' "$name" "${runs:-0}" "${took:-?}" "${rate:-0}" "$files" "$found"
    if [ "$found" -gt 0 ]; then
        grep -m3 -E 'ERROR|SUMMARY|deadly signal' "$work/last.log" | sed 's/^/    /' || true
    fi
done

if [ "$MERGE" = 1 ]; then
    for name in "$@"; do
        r="$(row "$name")"
        work="$BUILD_DIR/fuzz-work/$name"
        corpus="$ROOT/$(field "$r" 3)"
        "$BUILD_DIR/$(field "$r" 2)" -merge=1 -max_len="$(field "$r" 5)" "$corpus" "$work/corpus" >"$work/merge.log" 2>&1 || true
        echo "$name: corpus $(find "$corpus" -type f | wc -l) files, $(du -sk --apparent-size "$corpus" | cut -f1) KB of data"
    done
fi
