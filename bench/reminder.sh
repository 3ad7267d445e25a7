#!/usr/bin/env bash
# The reminder's path from timer to bubble: from the start of `quillkeeper-cli due --notify`
# (what the service starts) to its Notify call arriving at a notification server, at 10 and
# at 100,000 items, against a plain `due` over the same file from start to exit, in the same
# run and in turns. The server is the tests' (tests/cli/notification_server.py, on a session
# bus of its own), which notes when each call arrives; every run of the reminder starts from
# an empty state, so that it shows every due item. Times are taken by bash itself
# ($EPOCHREALTIME, no process started to read the clock); medians of RUNS runs (11).
# Needs the build of `bash scripts/test` (bench_startup, quillkeeper-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
b=$root/build/bench/bench_startup
cli=$root/build/quillkeeper-cli
runs=${RUNS:-11}
d=$(mktemp -d)
coproc SERVER { exec dbus-run-session --config-file "$root/tests/cli/session-bus.conf" -- /usr/bin/python3 "$root/tests/cli/notification_server.py" \
  --record "$d/calls.json" 2>/dev/null; }
# The server ends at the end of its input, and dbus-run-session then ends the bus.
cleanup() { exec {SERVER[1]}>&-; wait "$SERVER_PID" || true; rm -rf "$d"; }
trap cleanup EXIT
read -r bus <&"${SERVER[0]}"
read -r _ready <&"${SERVER[0]}"
export DBUS_SESSION_BUS_ADDRESS=${bus#bus }
export XDG_STATE_HOME=$d/state

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for count in 10 100000; do
  "$b" make "$d/items.dat" "$count" >/dev/null
  due=$("$cli" --file "$d/items.dat" due | wc -l || true)
  : >"$d/notify.txt"
  : >"$d/plain.txt"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$d/state"
    before=$(wc -l 2>/dev/null <"$d/calls.json" || echo 0)
    t0=$(now_us)
    "$cli" --file "$d/items.dat" due --notify --wait 0 || [ $? -eq 1 ]
    # The arrival of this run's Notify, in microseconds.
    arrived=$(tail -n +"$((before + 1))" "$d/calls.json" |
      /usr/bin/python3 -c 'import json,sys; print([json.loads(l) for l in sys.stdin if "\"Notify\"" in l][0]["arrived_ns"] // 1000)')
    echo $((arrived - t0)) >>"$d/notify.txt"
    t0=$(now_us)
    "$cli" --file "$d/items.dat" due >/dev/null || [ $? -eq 1 ]
    t1=$(now_us)
    echo $((t1 - t0)) >>"$d/plain.txt"
  done
  notify=$(median <"$d/notify.txt")
  plain=$(median <"$d/plain.txt")
  awk -v c="$count" -v due="$due" -v n="$notify" -v p="$plain" 'BEGIN {
    printf "%7d items (%d due): start to Notify at the server %.1f ms, plain due %.1f ms: %.2fx\n",
           c, due, n / 1000, p / 1000, n / p }'
done
