#!/usr/bin/env bash
# quillkeeper-cli as a whole process at 100,000 items, each command against a reference timed
# in the same run (hyperfine, medians): find for a keyword with 1,000 hits against sqlite3
# answering the same search with LIKE over the same records in its own file; ls and
# export --html against sqlite3 printing every row and against cat of the data file.
# Needs the build of `bash scripts/test`; sqlite3, hyperfine and GNU time come from scripts/setup.
set -euo pipefail
cd "$(dirname "$0")/.."
b=$PWD/build/bench/bench_startup
cli=$PWD/build/quillkeeper-cli
runs=${RUNS:-11}
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
"$b" make "$d/items.dat" 100000 zanzibar
"$b" sql "$d/items.sql" 100000 zanzibar
sqlite3 "$d/items.db" < "$d/items.sql"
ls -l "$d/items.dat" "$d/items.db"
hits=$("$cli" --file $d/items.dat find zanzibar | wc -l)
sqlhits=$(sqlite3 "$d/items.db" "SELECT count(*) FROM items WHERE summary LIKE '%zanzibar%' OR fields LIKE '%zanzibar%' OR description LIKE '%zanzibar%'")
echo "hits: quillkeeper-cli $hits, sqlite3 $sqlhits"

like="SELECT rowid, category, summary FROM items WHERE summary LIKE '%zanzibar%' OR fields LIKE '%zanzibar%' OR description LIKE '%zanzibar%'"
echo "== find zanzibar (1,000 hits) against sqlite3 LIKE over the same records"
bash bench/pair.sh "$runs" "$cli --file $d/items.dat find zanzibar" "sqlite3 $d/items.db \"$like\""
echo "== ls (every item) against sqlite3 printing every row's index, category and summary"
bash bench/pair.sh "$runs" "$cli --file $d/items.dat ls" "sqlite3 $d/items.db \"SELECT rowid, category, summary FROM items\""
echo "== export --html against sqlite3 printing every row whole"
bash bench/pair.sh "$runs" "$cli --file $d/items.dat export --html $d/export.htm" "sqlite3 $d/items.db \"SELECT * FROM items\""
echo "== find zanzibar against cat of the data file (the bytes read once)"
bash bench/pair.sh "$runs" "$cli --file $d/items.dat find zanzibar" "cat $d/items.dat"
