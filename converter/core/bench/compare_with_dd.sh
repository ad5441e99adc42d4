#!/bin/sh
# The whole polnex-convert run on the benchmarks' large job (a million raw records,
# 100,000 point features, TRV on), side by side with writing the same output bytes
# to the same disk with dd conv=fsync: the time of each (best of RUNS), their ratio,
# and the converter's peak memory beside the job's input size.
#
#   converter/core/bench/compare_with_dd.sh [BUILD] [FOLDER]
#
# BUILD is the build folder (default build); FOLDER the scratch folder on the disk
# to measure (default a fresh one under /tmp, removed at the end).
set -eu
build=${1:-build}
runs=${RUNS:-3}
if [ $# -ge 2 ]; then
  dir=$2
  mkdir -p "$dir"
else
  dir=$(mktemp -d /tmp/polnex-bench-XXXXXX)
  trap 'rm -rf "$dir"' EXIT
fi
convert=$build/converter/cli/polnex-convert
"$build/converter/core/bench/make_bench_job" "$dir"

now() { date +%s.%N; }
best_convert=
best_dd=
peak_kb=0
i=0
while [ $i -lt "$runs" ]; do
  i=$((i + 1))
  rm -f "$dir/BENCH.obs" "$dir/BENCH.TRV" "$dir/copy.obs" "$dir/copy.TRV"
  sync
  start=$(now)
  # (its warnings, one per taped point the job never observed, are not the measure)
  /usr/bin/time -f %M -o "$dir/peak" "$convert" --trv -q --now "2004-03-01 14:05:09" "$dir/BENCH.HVD" 2>/dev/null
  end=$(now)
  t_convert=$(echo "$end - $start" | bc)
  kb=$(cat "$dir/peak")
  [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb

  # The same bytes, read from the page cache and written with fsync.
  start=$(now)
  dd if="$dir/BENCH.obs" of="$dir/copy.obs" bs=1M conv=fsync status=none
  dd if="$dir/BENCH.TRV" of="$dir/copy.TRV" bs=1M conv=fsync status=none
  end=$(now)
  t_dd=$(echo "$end - $start" | bc)

  if [ -z "$best_convert" ] || [ "$(echo "$t_convert < $best_convert" | bc)" = 1 ]; then best_convert=$t_convert; fi
  if [ -z "$best_dd" ] || [ "$(echo "$t_dd < $best_dd" | bc)" = 1 ]; then best_dd=$t_dd; fi
done

input=$(($(stat -c %s "$dir/BENCH.HVD") + $(stat -c %s "$dir/BENCH.pf")))
output=$(($(stat -c %s "$dir/BENCH.obs") + $(stat -c %s "$dir/BENCH.TRV")))
printf 'output             %d MB (BENCH.obs and BENCH.TRV)\n' $((output / 1000000))
printf 'polnex-convert     %.3f s\n' "$best_convert"
printf 'dd conv=fsync      %.3f s\n' "$best_dd"
printf 'ratio              %.2f\n' "$(echo "$best_convert / $best_dd" | bc -l)"
printf 'peak memory        %d MB (input %d MB)\n' $((peak_kb / 1024)) $((input / 1048576))
