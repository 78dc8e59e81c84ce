#!/usr/bin/env bash
# Sourced by ./lrf.sh bench (ROOT and BUILD set): the ten files of one bimester of sample installations at
# several scales, lrf-export against Firebird's isql running the files' defining statements on the same
# database, three runs each, alternating; then, at scale 50, the conferência beside the run alone; last, at
# each scale, bimester 6 with the five earlier bimesters kept: the floor, the run alone and the run with
# its conferência and re-check, alternating (LRF_BENCH_BEFORE=<an earlier lrf-export> adds its figures
# beside this build's, in the same rounds).
set -euo pipefail
scales=${LRF_BENCH_SCALES:-10 50}
bim=${LRF_BENCH_BIMESTRE:-2}
bench=$BUILD/bench
out=$bench/out
mkdir -p "$bench"

# "seconds peakKB" of one command, its output thrown away. A conferência ends with its verdict's code (4
# or 5, over which time writes a line of its own: the figures are the last line); any other failure stops
# the benchmark, as the caller's read then gets nothing.
timed() {
  local stats=$bench/time.txt status=0
  /usr/bin/time -f "%e %M" -o "$stats" "$@" >/dev/null || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 4 ] && [ "$status" -ne 5 ]; then
    echo "failed with exit code $status: $*" >&2
    return 1
  fi
  tail -n 1 "$stats"
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
exponent() { awk -v t1="$1" -v t2="$2" -v s1="$3" -v s2="$4" 'BEGIN { printf "%.2f", log(t2 / t1) / log(s2 / s1) }'; }

declare -A exportMedian isqlMedian
echo "Machine load before: $(uptime)"
[ -n "${LRF_BENCH_KEPT_ONLY:-}" ] || printf '%-6s %-22s %-22s %-14s %-10s\n' scale "lrf-export s (peak)" "isql-fb s (peak)" "median ratio" "floor s"
for scale in $scales; do
  dir=$bench/sample-$scale
  if [ ! -f "$dir/Korv.ini" ]; then
    rm -rf "$dir"
    /usr/bin/time -f "korv-sample scale $scale: %e s, peak %M KB" "$BUILD/bin/korv-sample" --dir "$dir" --scale "$scale" >/dev/null
  fi
  db=$(find "$dir" -name 'KORV*.FDB' | head -n 1)
  ano=$(sed -n 's/^ano=\([0-9]*\).*/\1/p' "$dir/Korv.ini")
  "$BUILD/bin/lrf-bench-statements" "$bim" "$ano" >"$bench/statements.sql"
  # The floor: one pass over every table the files read.
  for table in RECORC RECDIS RECEIT RECALP DESDIS DESPES LIQUID DESALD CADCLI; do
    echo "SELECT COUNT(*) FROM $table;"
  done >"$bench/floor.sql"
  # LRF_BENCH_KEPT_ONLY=1: only bimester 6 with five bimesters kept, below.
  [ -n "${LRF_BENCH_KEPT_ONLY:-}" ] && continue
  ratios=() exports=() isqls=() peakExport=0 peakIsql=0
  for run in 1 2 3; do
    rm -rf "$out"
    read -r e pe < <(timed "$BUILD/bin/lrf-export" --ini "$dir/Korv.ini" --bimestre "$bim" --saida "$out/")
    read -r i pi < <(timed isql-fb -q -user EPMDGZG2 -ch NONE -i "$bench/statements.sql" -o /dev/null "$db")
    exports+=("$e") isqls+=("$i") ratios+=("$(ratio "$i" "$e")")
    ((pe > peakExport)) && peakExport=$pe
    ((pi > peakIsql)) && peakIsql=$pi
  done
  read -r floor _ < <(timed isql-fb -q -user EPMDGZG2 -ch NONE -i "$bench/floor.sql" -o /dev/null "$db")
  exportMedian[$scale]=$(median "${exports[@]}")
  isqlMedian[$scale]=$(median "${isqls[@]}")
  printf '%-6s %-22s %-22s %-14s %-10s\n' "$scale" "${exportMedian[$scale]} ($(mib "$peakExport") MiB)" \
    "${isqlMedian[$scale]} ($(mib "$peakIsql") MiB)" "$(median "${ratios[@]}")x" "$floor"

  if [ "$scale" = 50 ]; then
    # The conferência after the run against the run alone, alternating.
    runs=() checks=() peakCheck=0
    for run in 1 2 3; do
      rm -rf "$out"
      read -r r _ < <(timed "$BUILD/bin/lrf-export" --ini "$dir/Korv.ini" --bimestre "$bim" --saida "$out/")
      rm -rf "$out"
      read -r c pc < <(timed "$BUILD/bin/lrf-export" --ini "$dir/Korv.ini" --bimestre "$bim" --saida "$out/" --conferencia)
      runs+=("$r") checks+=("$c")
      ((pc > peakCheck)) && peakCheck=$pc
    done
    conferencia="scale 50: run alone $(median "${runs[@]}") s, with --conferencia $(median "${checks[@]}") s (peak $(mib "$peakCheck") MiB)"
  fi
done
# Bimester 6 with bimesters 1 to 5 kept in a history of the bench's own (Pasta_Historico), made once per
# sample; the runs measured keep nothing, so every round re-checks the same five.
declare -A bareMedian checkedMedian
programs=("$BUILD/bin/lrf-export")
[ -n "${LRF_BENCH_BEFORE:-}" ] && programs+=("$LRF_BENCH_BEFORE")
echo "Bimester 6, five earlier bimesters kept:"
printf '%-6s %-10s %-16s %-22s %-32s %-12s %-12s\n' scale floor program "run alone s (peak)" \
  "with conferência s (peak)" "run / floor" "checked / run"
for scale in $scales; do
  dir=$bench/sample-$scale kept=$bench/kept-$scale
  db=$(find "$dir" -name 'KORV*.FDB' | head -n 1)
  if [ ! -f "$kept/done" ]; then
    rm -rf "$kept"
    mkdir -p "$kept"
    sed "/^Caminho_Base_Dados=/a Pasta_Historico=$kept/history" "$dir/Korv.ini" >"$kept/Korv.ini"
    for b in 1 2 3 4 5; do
      rm -rf "$out"
      "$BUILD/bin/lrf-export" --ini "$kept/Korv.ini" --bimestre "$b" --saida "$out/" >/dev/null
    done
    touch "$kept/done"
  fi
  for program in "${programs[@]}"; do
    floors=() bares=() checkeds=() peakBare=0 peakChecked=0
    for run in 1 2 3; do
      read -r f _ < <(timed isql-fb -q -user EPMDGZG2 -ch NONE -i "$bench/floor.sql" -o /dev/null "$db")
      rm -rf "$out"
      read -r b pb < <(timed "$program" --ini "$kept/Korv.ini" --bimestre 6 --saida "$out/" --sem-historico)
      rm -rf "$out"
      # The conferência finds pendências in the sample (exit 5): measured all the same.
      read -r c pc < <(timed "$program" --ini "$kept/Korv.ini" --bimestre 6 --saida "$out/" --sem-historico \
        --conferencia)
      floors+=("$f") bares+=("$b") checkeds+=("$c")
      ((pb > peakBare)) && peakBare=$pb
      ((pc > peakChecked)) && peakChecked=$pc
    done
    name=$([ "$program" = "$BUILD/bin/lrf-export" ] && echo this || echo before)
    bareMedian[$name-$scale]=$(median "${bares[@]}")
    checkedMedian[$name-$scale]=$(median "${checkeds[@]}")
    printf '%-6s %-10s %-16s %-22s %-32s %-12s %-12s\n' "$scale" "$(median "${floors[@]}")" "$name" \
      "${bareMedian[$name-$scale]} ($(mib "$peakBare") MiB)" "${checkedMedian[$name-$scale]} ($(mib "$peakChecked") MiB)" \
      "$(ratio "${bareMedian[$name-$scale]}" "$(median "${floors[@]}")")x" \
      "$(ratio "${checkedMedian[$name-$scale]}" "${bareMedian[$name-$scale]}")x"
  done
done
for name in this before; do
  for pair in "10 50" "10 100"; do
    read -r from to <<<"$pair"
    if [ -n "${bareMedian[$name-$from]:-}" ] && [ -n "${bareMedian[$name-$to]:-}" ]; then
      echo "Growth exponent $from to $to, bimester 6 ($name): run alone" \
        "$(exponent "${bareMedian[$name-$from]}" "${bareMedian[$name-$to]}" "$from" "$to"), with conferência" \
        "$(exponent "${checkedMedian[$name-$from]}" "${checkedMedian[$name-$to]}" "$from" "$to")"
    fi
  done
done
for pair in "10 50" "10 100"; do
  read -r from to <<<"$pair"
  if [ -n "${exportMedian[$from]:-}" ] && [ -n "${exportMedian[$to]:-}" ]; then
    echo "Growth exponent $from to $to: lrf-export $(exponent "${exportMedian[$from]}" "${exportMedian[$to]}" "$from" "$to")," \
      "isql-fb $(exponent "${isqlMedian[$from]}" "${isqlMedian[$to]}" "$from" "$to")"
  fi
done
if [ -n "${conferencia:-}" ]; then echo "Conferência, $conferencia"; fi
echo "Machine load after: $(uptime)"
