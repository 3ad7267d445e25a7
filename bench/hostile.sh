#!/usr/bin/env bash
# Hostile data files: for each, the peak memory and wall time of the store alone loading it,
# of the window program opening it (shown, then closed), and of `quillkeeper-cli ls`; and, as
# the reference of the same run, of a plain read of the whole file (dd through a 1 MiB buffer).
# Aim: every file under 1 GB and 5 s, ending in a store or a damaged-file report.
# Zeros are holes (truncate), so the 4 GiB and larger files take a few KB of disk.
# Needs the build of `bash scripts/test` (or the targets hostile_files, bench_startup and
# quillkeeper-cli) and GNU time; LIMIT=s stops a run after that many seconds (default 60).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-$PWD/build} # another build to compare with
gen=$build/bench/hostile_files
win=$build/bench/bench_startup
cli=$build/quillkeeper-cli
limit=${LIMIT:-60}
kinds=${KINDS:-"empty-names repeated-name sparse-names max-items tiny-items many-fields long-text sparse-text truncated count-beyond"}
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT

# Runs a command under GNU time and a time limit; prints "outcome peak-MiB seconds". Files it
# writes stop at 1 GiB (the window copies a damaged file aside, and a copy of a sparse file
# is no longer sparse: the 77 GB one would fill the disk).
measure() {
    command -v "$1" >/dev/null || { printf '%-15s %8s %7s' "not built" - -; return; }
    local out="$d/out" tm="$d/time"
    /usr/bin/time -o "$tm" -f '%M %e %x' timeout "$limit" \
        bash -c 'trap "" XFSZ; ulimit -f $((1 << 20)); exec "$@"' - "$@" >"$out" 2>"$d/err"
    local kib secs rc
    read -r kib secs rc < <(tail -n 1 "$tm")
    local what=$1
    local outcome
    if [ "$rc" = 124 ]; then outcome="stopped>${limit}s"
    elif [ "$what" = dd ]; then outcome="read"
    elif [ "$what" = "$gen" ]; then outcome=$(head -n 1 "$out" | sed 's/:.*//')
    elif [ "$what" = "$cli" ]; then
        if [ "$rc" = 0 ]; then outcome="$(wc -l <"$out") lines"; else outcome="damaged"; fi
        grep -q "not enough memory" "$d/err" && outcome="out of memory"
    else
        outcome=$([ "$rc" = 0 ] && echo shown || echo "exit $rc")
        [ "$rc" = 0 ] && ls "$d"/bench_startup.dat.damaged* >/dev/null 2>&1 && outcome="shown, damaged"
    fi
    printf '%-15s %8d %7.2f' "$outcome" $((kib / 1024)) "$secs"
}

printf '%-14s %9s | %-15s %8s %7s | %-15s %8s %7s | %-15s %8s %7s | %-15s %8s %7s\n' \
    file size "store alone" MiB s window MiB s "cli ls" MiB s "plain read" MiB s
for kind in $kinds; do
    f="$d/bench_startup.dat" # named after the program that opens it
    "$gen" make "$kind" "$f" || { echo "$kind: not made"; continue; }
    size=$(stat -c %s "$f")
    printf '%-14s %9s | ' "$kind" "$(numfmt --to=iec "$size")"
    printf '%s | ' "$(measure "$gen" load "$f")"
    printf '%s | ' "$(measure "$win" open "$f")"
    printf '%s | ' "$(measure "$cli" --file "$f" ls)"
    printf '%s\n' "$(measure dd if="$f" of=/dev/null bs=1M)"
    rm -f "$d"/bench_startup.dat*
done
