#!/usr/bin/env bash
# Whole-process figures at 100,000 items, each against a reference timed in the same run:
# the program started, its window shown and closed (with a third of the items due, and with
# none), against sqlite3 printing every row of the same records from its own file.
# Needs the build of `bash scripts/test`; sqlite3, hyperfine and GNU time come from scripts/setup.
set -euo pipefail
cd "$(dirname "$0")/.."
b=$PWD/build/bench/bench_startup
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
mkdir -p "$d/due" "$d/none"
# The data file is named after the program that reads it.
"$b" make "$d/due/bench_startup.dat" 100000
"$b" make "$d/none/bench_startup.dat" 100000 none-due
mkdir -p "$d/locked"
"$b" make "$d/locked/bench_startup.dat" 100000 locked
"$b" sql "$d/items.sql" 100000
sqlite3 "$d/items.db" < "$d/items.sql"
ls -l "$d/due/bench_startup.dat" "$d/items.db"

echo "== start, window shown, close (42% of the items due) against sqlite3 printing every row"
bash bench/pair.sh 7 "$b open $d/due/bench_startup.dat" "sqlite3 $d/items.db \"SELECT * FROM items\""
echo "== the same with 42% due against none due"
bash bench/pair.sh 7 "$b open $d/due/bench_startup.dat" "$b open $d/none/bench_startup.dat"
echo "== a locked file (its password typed ahead, work factor 18) against the same items plain"
bash bench/pair.sh 7 "$b open $d/locked/bench_startup.dat" "$b open $d/due/bench_startup.dat"
echo "== the key derivation alone (work factor 18), for the figure above"
"$PWD/build/bench/bench_lock" derive 5
echo "== exit after the close"
for i in 1 2 3 4 5; do "$b" open $d/due/bench_startup.dat; done
