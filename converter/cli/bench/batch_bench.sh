#!/usr/bin/env bash
# How long a day's jobs take on the command line: COUNT copies of the example job, each
# in a folder of its own, converted
#   - by one polnex-convert with -j <processors>,
#   - by one polnex-convert with -j 1,
#   - by COUNT polnex-convert processes one after the other, as a script would;
# and the same COUNT jobs all in one folder (J0001 ... named), as a day downloaded into
# one folder is, by one polnex-convert with -j <processors> and with -j 1.
# Every way starts from the same files (the outputs of the way before are removed) and
# must write the same bytes; each is timed ROUNDS times and the best time is shown.
#
#   converter/cli/bench/batch_bench.sh [PROGRAM [COUNT [ROUNDS]]]
#
# PROGRAM defaults to build/converter/cli/polnex-convert, COUNT to 1000, ROUNDS to 3.
set -euo pipefail
export LC_ALL=C  # a decimal point in $EPOCHREALTIME and in the figures

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
program=$(realpath "${1:-$source_dir/build/converter/cli/polnex-convert}")
count=${2:-1000}
rounds=${3:-3}
processors=$(nproc)
now="2026-12-21 17:30:00"

[[ -x $program ]] || { echo "no program at $program (build it first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/polnex-batch-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

folders=()
for ((i = 1; i <= count; ++i)); do
  folder=$(printf '%s/job%04d' "$work" "$i")
  mkdir "$folder"
  cp "$source_dir"/examples/SR12-A.HVD "$source_dir"/examples/SR12-A.CTX \
     "$source_dir"/examples/SR12-A.RTX "$folder"/
  folders+=("$folder")
done

mkdir "$work/day"
for ((i = 1; i <= count; ++i)); do
  for ext in HVD CTX RTX; do
    cp "$source_dir/examples/SR12-A.$ext" "$(printf '%s/day/J%04d.%s' "$work" "$i" "$ext")"
  done
done

clean() {
  rm -f "$work"/job*/SR12-A.obs "$work"/job*/SR12-A.TRV "$work"/job*/SR12-A.pf
  rm -f "$work"/day/*.obs "$work"/day/*.TRV "$work"/day/*.pf
}
outputs() { cat "$work"/job*/SR12-A.obs "$work"/job*/SR12-A.TRV "$work"/job*/SR12-A.pf | sha256sum; }
day_outputs() { cat "$work"/day/*.obs "$work"/day/*.TRV "$work"/day/*.pf | sha256sum; }

parallel_run() { "$program" -q --trv --now "$now" -j "$processors" "${folders[@]}" >/dev/null; }
serial_run() { "$program" -q --trv --now "$now" -j 1 "${folders[@]}" >/dev/null; }
one_folder_parallel_run() { "$program" -q --trv --now "$now" -j "$processors" "$work/day" >/dev/null; }
one_folder_serial_run() { "$program" -q --trv --now "$now" -j 1 "$work/day" >/dev/null; }
process_run() {
  for folder in "${folders[@]}"; do "$program" -q --trv --now "$now" "$folder/SR12-A.HVD"; done
}

# The best wall time of ROUNDS runs, in seconds, into $best_time; the outputs' checksum
# (by the function $2, else `outputs`) into $checksum.
best() {
  local run=$1 sum=${2:-outputs} start end took
  best_time=""
  for ((r = 0; r < rounds; ++r)); do
    clean
    start=$EPOCHREALTIME
    "$run"
    end=$EPOCHREALTIME
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [[ -z $best_time ]] || awk -v t="$took" -v b="$best_time" 'BEGIN { exit !(t < b) }'; then
      best_time=$took
    fi
  done
  checksum=$("$sum")
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
best parallel_run; t_parallel=$best_time; sum_parallel=$checksum
best serial_run; t_serial=$best_time; sum_serial=$checksum
best process_run; t_process=$best_time; sum_process=$checksum
best one_folder_parallel_run day_outputs; t_day_parallel=$best_time; sum_day_parallel=$checksum
best one_folder_serial_run day_outputs; t_day_serial=$best_time; sum_day_serial=$checksum

if [[ $sum_parallel != "$sum_serial" || $sum_parallel != "$sum_process" ||
      $sum_day_parallel != "$sum_day_serial" ]]; then
  echo "the three ways wrote different files" >&2
  exit 1
fi

echo "$count jobs (the example job), $processors processors, best of $rounds;" \
  "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-44s %9s %11s %9s\n' "way" "seconds" "jobs/s" "ratio"
row() {
  awk -v way="$1" -v t="$2" -v n="$count" -v p="$t_parallel" \
      'BEGIN { printf "%-44s %9.3f %11.0f %8.1fx\n", way, t, n / t, t / p }'
}
row "one process, -j $processors" "$t_parallel"
row "one process, -j 1" "$t_serial"
row "$count processes one after the other" "$t_process"
row "all in one folder, -j $processors" "$t_day_parallel"
row "all in one folder, -j 1" "$t_day_serial"
echo "ratio: time of the way over the time of -j $processors in one folder each;" \
  "the outputs of the folders are identical"
awk -v a="$t_day_parallel" -v b="$t_parallel" -v c="$t_day_serial" -v d="$t_serial" \
  'BEGIN { printf "one folder over one folder each: %.2fx at -j '"$processors"', %.2fx at -j 1\n", a / b, c / d }'
