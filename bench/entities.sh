#!/usr/bin/env bash
# How long a run takes for N ticked entities (--entidades), on a small sample whose TABEMPRESA holds
# thousands of entities. Run from the root: BUILD=build bench/entities.sh [N ...]
set -euo pipefail
BUILD=${BUILD:-build}
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(100 250 500 1000)
dir=$BUILD/bench/entities
rm -rf "$dir"
"$BUILD/bin/korv-sample" --dir "$dir" >/dev/null
db=$(find "$dir" -name 'KORV*.FDB' | head -n 1)
max=0
for n in "${counts[@]}"; do [ "$n" -gt "$max" ] && max=$n; done
codes=$("$BUILD/bin/lrf-bench-entities" "$db" "$max")
for n in "${counts[@]}"; do
  list=$(echo "$codes" | cut -d, -f1-"$n")
  /usr/bin/time -f "$n entities: %e s, peak %M KB, exit %x" \
    "$BUILD/bin/lrf-export" --ini "$dir/Korv.ini" --bimestre 2 --entidades "$list" --saida "$dir/out/" \
    >/dev/null 2>"$dir/err-$n.txt" || true
  tail -n 1 "$dir/err-$n.txt"
done
