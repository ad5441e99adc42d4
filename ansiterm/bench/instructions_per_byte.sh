#!/bin/sh
# Instructions per received byte of WriteTerm on the benchmark's two streams,
# counted by callgrind over one pass of each: a figure that does not move with the
# load of a shared machine, beside the throughput, which does. "module" is
# WriteTerm and every function of the module it calls, "host" the callbacks it makes
# into the benchmark's screen (PutChar, ScrollUp, ClearRect, SetAttr, ...).
#
#   ansiterm/bench/instructions_per_byte.sh build/ansiterm/bench/ansiterm_bench
set -eu
bench=${1:?usage: instructions_per_byte.sh path/to/ansiterm_bench}
command -v valgrind >/dev/null || { echo "instructions_per_byte.sh: needs valgrind (callgrind)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-20s %10s %8s %8s %8s\n' stream bytes total module host
for arg in 0 1; do
    # Under callgrind one iteration outlasts the minimum time, so each stream runs once.
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.$arg" --toggle-collect=WriteTerm \
        "$bench" --benchmark_filter="BM_Ansiterm/colour:$arg\$" --benchmark_min_time=0.001 \
        >"$out/run.$arg" 2>"$out/vg.$arg"
    bytes=$(sed -n "s/^stream colour:$arg (.*): \([0-9]*\) bytes$/\1/p" "$out/run.$arg")
    iterations=$(awk -v a="$arg" '$1 ~ "^BM_Ansiterm/colour:" a "$" {print $6}' "$out/run.$arg")
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/vg.$arg")
    # Every function of the module file, WriteTerm and what it calls there.
    module=$(callgrind_annotate "$out/cg.$arg" 2>/dev/null |
        awk '/ansiterm\.trm\]$/ {gsub(",", "", $1); s += $1} END {print s + 0}')
    awk -v s="colour:$arg" -v b="$bytes" -v n="${iterations:-1}" -v t="$total" -v m="${module:-0}" 'BEGIN {
        printf "%-20s %10d %8.2f %8.2f %8.2f\n", s, b, t / (b * n), m / (b * n), (t - m) / (b * n) }'
done
