#!/usr/bin/env bash
# Times a command against a reference in the same run, as whole processes, and prints each
# one's median, minimum and maximum, the ratio of the medians and the command's peak memory.
#   bench/pair.sh RUNS "COMMAND" "REFERENCE"
# hyperfine runs both (one warm-up each, no shell in between); GNU time reads the peak
# resident memory of one more run of the command. Both come from scripts/setup.
set -euo pipefail
runs=$1
cmd=$2
ref=$3
json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$json" \
  --command-name command "$cmd" --command-name reference "$ref" >/dev/null
peak_kib=$(/usr/bin/time -f %M sh -c "$cmd >/dev/null" 2>&1 >/dev/null | tail -n 1)
python3 - "$json" "$peak_kib" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
peak = int(sys.argv[2]) / 1024
med = {}
for r in results:
    times = r["times"]
    med[r["command"]] = statistics.median(times)
    print(f"{r['command']:>9}: median {med[r['command']]:.3f} s"
          f"  (min {min(times):.3f}, max {max(times):.3f}, {len(times)} runs)")
print(f"    ratio: {med['command'] / med['reference']:.2f}x the reference;"
      f" command's peak memory {peak:.1f} MiB")
PY
