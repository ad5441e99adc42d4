#!/bin/sh
# The whole polnex-convert run on the benchmarks' large jobs (a million raw records,
# 100,000 point features, TRV on; one entry a point number, and point numbers reused
# over twenty visits), each side by side with writing the same output bytes
# to the same disk with dd conv=fsync: the time of each (best and median of RUNS,
# default 5), the ratio of the medians and of the runs taken side by side, and the
# converter's peak memory beside the job's input size. On a busy machine the single
# runs scatter: take several. CONVERT_FLAGS go to polnex-convert (--no-check: the
# conversion without the job check). With VERSUS set, each run is paired with
# polnex-convert given VERSUS instead of dd: VERSUS=--no-check sets the conversion with
# its job check beside the conversion alone, and the ratios are the check's cost.
#
# Figures after the TRV file got a pass of its own on a thread beside the OBS pass (the
# TRV pass decoding no angle texts), each output's writes a thread of their own and its
# bytes sent on to the disk every 8 MB, so that the sync before placing has almost
# nothing left (it took 0.09 to 0.10 s a file before, a few ms after). The machine was
# shared with three other engineers' builds and tests (load 5 to 110, the disk busy
# with theirs: dd 0.22 to 0.71 s median), so the rounds scatter; the conversion before
# (the commit before these changes) ran in three of the rounds, each run beside its own
# dd. Without the job check (--no-check), the median ratio of the pairs in five rounds
# of RUNS=9 and 11: one entry a point number 1.57 to 2.19 after (1.74 the middle round)
# against 2.19 to 2.76 before; point numbers reused 1.42 to 2.29 after (1.63) against
# 2.08 to 2.87 before. The conversion took 0.38 to 0.94 s median after, 0.71 to 0.92 s
# before, in the same rounds. With the job check (the default; the check itself was
# sped up on another branch meanwhile), three rounds: 1.76 to 2.72 one entry a point
# number, 1.69 to 2.19 reused, against 5.20 and 3.74 before (one round). Peak memory
# 32 and 31 MB for 18.5 MB of input (with the check 87 and 51 MB). Instructions
# (callgrind, per thread, one entry a point number / reused): before one thread of 3.02
# / 2.99 billion; after the OBS pass 2.12 / 2.09 billion and the TRV pass 1.82 / 1.79
# billion (of which the copies into the 256 KB pieces of the writes count some 0.15 each;
# the writes' threads do the system's work, which callgrind does not count). The OBS
# pass is the longer: the conversion's time is its time plus reading the job (about 40
# ms) and placing the outputs. Its top lines: WriteObsObservation 17.7 %, DecodeAngle
# 9.5 %, WriteObsShotPoint 8.5 %, the copies into the pieces 6.8 %, the record loop
# 4.5 %; the TRV pass's: StrFormQuick 17.8 %, WriteTrvTraverse 9.8 %, the copies 9.3 %,
# the record loop 5.6 %, DecodeRecord 5.6 %. Before: WriteObsObservation 12.5 %,
# StrFormQuick 10.8 %, DecodeAngle 6.7 %, WriteObsShotPoint 6.0 %, WriteTrvTraverse
# 5.9 %. What stands between these figures and a steady 2x on a busy machine: the two
# passes each need a core of their own (on a loaded machine they wait for one), and the
# OBS pass decodes and writes every record itself; sharing the decoded records between
# the passes, or making the OBS lines cheaper to build, is the next step.
#
# Figures with both shapes, the same machine under a load of 50 to 90 (RUNS=9, each
# conversion followed by its dd; dd 0.17 to 0.19 s median): one entry a point number,
# 0.56 s median and a median ratio of the pairs of 3.1 before the feature lookup took
# the winning entry once, 0.59 s and 3.1 after; point numbers reused, 0.94 s and 5.5
# before, 0.60 s and 3.6 after (the job check left out). Instructions (callgrind): 3.11 and
# 4.47 billion before, 2.96 and 2.93 billion after. Peak memory 28 to 29 MB for 18.5 MB
# of input. With the job check (the default) the same runs took 1.00 s (ratio 5.5) and
# 0.76 s (4.1), peak memory 260 and 184 MB.
#
# The job check's cost, the conversion with it beside the same conversion with
# --no-check, in pairs run one after the other (15 pairs, whole processes; the 15-core
# machine shared with other builds, so single runs scatter; quoted: medians).
# The job's random angles raise 205,347 findings (BENCH; 101,193 REUSED), 36 MB of
# lines on the error output. Before: BENCH 1.56 s against 0.86 s, median ratio of the
# pairs 2.07 (1.69 in a quieter hour), peak memory 226 MB against 29.5 MB; REUSED 1.00 s
# against 0.77 s, ratio 1.34 (1.27), 154 MB against 28.6 MB. Profile's top lines then
# (BENCH, with the check): the conversion's number texts 4.6 %, the findings' lines made
# printable 4.3 %, the reciprocal shots' tables 3.7 %, copies 3.5 %, sines and cosines
# 3.4 %, then malloc and free 8 % together: every finding's sentence was written as the
# walk found it, copied again into the run's result and printed a line per write, and
# every shot was kept (64 bytes each). After (findings kept as kind, points, records and
# figures, their lines written only when printed, in blocks, from the survey itself; the
# command line keeps no shots, as nothing it prints reads them; the findings kept in
# blocks of 4096; the conversion itself faster meanwhile, its TRV pass and its writes on
# threads of their own): BENCH 0.70 s against 0.66 s, ratio 1.17 (1.10 to 1.17 over the
# hour), peak memory 77 MB against 32.8 MB; REUSED 0.51 s against 0.47 s, ratio 1.08
# (1.08 to 1.14), 49 MB against 31.2 MB. What the check adds now runs after the
# conversion: writing the 205,347 lines (52 ms on their own, engine_bench's
# BM_FindingLines), the survey's teardown (about 20 ms) and the findings that need the
# whole job (about 10 ms); the walk itself ends well before the record loop. Profile's
# top lines after: the conversion's number texts 6.3 %, sines and cosines 4.6 %, record
# decoding 4.5 %, the kernel's writes, the point lookup 3.8 %; the findings' lines and
# malloc and free are each below 2 %.
#
# The same pairs later, on a quieter machine (one other engineer's build or tests;
# RUNS=15, two rounds): the conversion alone had got faster meanwhile, the check's own
# cost had not, so the ratio grew. Under a load of 7 to 11: BENCH 0.56 s against
# 0.42 s, median ratio of the pairs 1.34; REUSED 0.46 s against 0.40 s, 1.24. Under a
# load of 1.5: BENCH 0.30 s against 0.23 s, 1.28 (best 0.24 against 0.17 s); REUSED
# 0.25 s against 0.22 s, 1.15. Peak memory 76 to 77 MB against 32.8 MB (BENCH), 49 MB
# (REUSED). What the check adds is some 70 ms on BENCH and 30 ms on REUSED when
# quiet, most of it the run's tail after the conversion (the findings' lines, the
# survey's teardown); a tenth of the conversion would be 23 ms. Profile's top lines
# with the check (BENCH): the conversion's number texts 6.4 %, sines and cosines 6.1 %,
# record decoding 4.6 %, the point lookup 3.2 %, the check's distances 2.6 %.
#
# After the findings' lines were made on the check's thread while the conversion goes
# on (written once the warnings are out), the shots kept by pair in one open-addressing
# table, and the run's tail left with only the taped setups and the two feature
# findings: five rounds of RUNS=15 under a load of 0.7 to 3.7, between rounds of the
# commit before these changes (four rounds). The median ratio of the pairs: BENCH 1.13
# to 1.19 against 1.21 to 1.28 before, REUSED 1.05 to 1.13 against 1.14 to 1.19 before
# (the conversion alone 0.37 to 0.45 s median in these rounds, the machine slower than
# in the hour above). Leaving the survey to the end of the process instead of freeing
# it gained some 5 ms more, and a leak check took it for a leak: it is freed. Peak
# memory 109 MB (BENCH) and 66 MB (REUSED) against 77 and 49 MB before: the lines wait
# in memory (36 MB of them on BENCH) until the warnings are written.
# What is left is mostly memory: on this machine a megabyte first touched costs some
# 0.6 ms and one given back at the end 0.17 ms, and the check touches some 77 MB more
# than the conversion alone (the findings 26 MB, their lines 36 MB, the points 10 MB);
# the check's thread itself (some 250 ms of walking and 80 ms of lines) ends just
# before the conversion's, and the conversion beside it runs some 25 ms longer than
# alone (a thread spinning beside it for as long costs it some 14 ms).
#
# After the walk handed its findings over a block of 4,096 at a time and the command
# line had the survey forget each block once its lines were made (and with both runs of
# a pair measured alike, under the memory meter, which alone had cost the run with the
# check some 2 ms): two rounds of RUNS=51 under a load of 1.1 to 1.8, each beside a
# round of the commit before. BENCH: the ratio of the medians 1.08 and 1.10, the median
# ratio of the pairs 1.09 and 1.10 (before: 1.10 and 1.10, 1.08 and 1.08); REUSED: 1.06
# and 1.01, 1.07 and 1.03 (before: 1.09 and 1.05, 1.05 and 1.04); the conversion alone
# 0.42 to 0.45 s median. Peak memory 90 MB (BENCH) and 57 MB (REUSED) against 109 and
# 66 MB before; 33 and 31 MB without the check. The time is much what it was: what the
# check costs now is the conversion running some 20 ms longer beside the walk (which
# with its lines keeps a core busy for some 340 ms; sines and cosines are its largest
# part), then freeing the
# survey (some 5 ms) and, at the process's end, the lines' memory (some 7 ms). Leaving
# out the lines altogether changed nothing measurable, nor did huge pages for the heap.
# In a quicker hour (the conversion alone 0.36 s median, RUNS=51) the same cost weighs
# more: BENCH 1.12 (medians) and 1.15 (pairs), REUSED 1.01 and 1.04. On this machine a
# thread that does nothing but spin for 200 ms beside the conversion alone makes it
# some 19 ms slower (40 runs each): the walk's 340 ms of a core cost the conversion some
# 30 ms by running at all, whatever it touches. A tenth of a 0.36 s conversion asks
# for the walk's own work cut by about a third.
#
# After the check took its sines and cosines from a table of whole degrees and a short
# series (the walk's two a shot had been its largest single cost; they now take about a
# quarter of the time, the findings and reports byte for byte the same): three rounds of
# RUNS=51 under a load of 1 to 1.5, the commit before between two rounds of this one.
# BENCH: the ratio of the medians 1.04 and 1.06, the median ratio of the pairs 1.07 and
# 1.06 (before: 1.10 and 1.09); REUSED: 1.04 and 1.03, 1.05 and 1.03 (before: 1.02 and
# 1.02); the conversion alone 0.31 to 0.35 s median. Three more rounds half an hour later
# under a load of 5: BENCH 1.09 and 1.07 (medians), 1.09 and 1.08 (pairs), against 1.11
# and 1.10 before; REUSED 1.04 and 1.00, 1.05 and 1.00, against 1.02 and 1.02. Peak
# memory as before. In a quicker spell (the conversion alone 0.27 s median, 41 runs
# taken in turn) BENCH measured 1.13 against 1.16 before: the walk, which starts once
# the feature table is read, then ends about when the conversion does, and the
# conversion sometimes waits for it. On this
# machine a 4 KB page first touched costs some 2.8 us (0.7 ms a megabyte) and given back
# 0.18 ms a megabyte; the check touches some 66 MB more than the conversion alone (the
# lines 36 MB of it), some 45 ms of the walk's own time. Tried and not kept: the lines
# made on a thread of their own from copies of the findings (slower: 8 ms on BENCH and
# 15 ms on REUSED in 41 runs taken in turn; every thread running beside the conversion
# costs it), each point's place kept beside its repeats instead of read from the whole
# point (no change measured), and a forgotten block of findings lending its room to the
# next (the allocator already reuses it: the page faults were the same).
#
# Then the survey's map of the points by number left out (only tests looked points up
# through it) and the findings' lines made more cheaply (their words copied with their
# length known, their figures written in place: BM_FindingLines 45 ms before, 33 ms
# after): two rounds of RUNS=51 under a load of 0.4 to 4, the commit before the session's
# changes between them. BENCH 1.06 and 1.05 (medians), 1.07 and 1.05 (pairs), against
# 1.10 and 1.11 before; REUSED 1.05 and 1.02, 1.04 and 1.02, against 1.03 and 1.03; the
# conversion alone 0.32 to 0.34 s median; peak memory 90 and 57 MB as before.
#
# Earlier figures, one entry a point number, a 15-core machine shared with other
# builds (RUNS=5 and 7, several sessions): polnex-convert 0.42 to 0.60 s best, 0.44 to 0.63 s median; dd 0.15 to
# 0.19 s best, 0.17 to 0.20 s median; ratio of the medians 2.5 to 3.2. The same
# sessions before the feature table viewed the point-feature text, the column writer
# handed whole buffers to the file and distances were written from their stored
# integers: 0.57 to 0.75 s best, 0.60 to 0.85 s median, ratio 2.9 to 3.9. Instructions
# (callgrind): 3.57 billion before, 3.11 billion now. Peak memory (max RSS) 28 MB
# against 36 MB before, for 18.5 MB of input; 4.3 MB of it is the program itself.

set -eu
build=${1:-build}
runs=${RUNS:-5}
if [ $# -ge 2 ]; then
  dir=$2
  mkdir -p "$dir"
else
  dir=$(mktemp -d /tmp/polnex-bench-XXXXXX)
  trap 'rm -rf "$dir"' EXIT
fi
convert=$build/converter/cli/polnex-convert
"$build/converter/files/bench/make_bench_job" "$dir"

now() { date +%s.%N; }
# The smallest and the middle value of a list of numbers.
best() { printf '%s\n' $1 | sort -g | head -n 1; }
median() { printf '%s\n' $1 | sort -g | sed -n "$((($(printf '%s\n' $1 | wc -l) + 1) / 2))p"; }

# One job (BENCH: one entry a point number; REUSED: point numbers reused), RUNS pairs.
compare() {
  job=$1
  times_convert=
  times_other=  # of what each conversion is set beside: dd, or the run with VERSUS
  ratios=
  peak_kb=0
  peak_other_kb=0
  i=0
  while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    rm -f "$dir/$job.obs" "$dir/$job.TRV" "$dir/copy.obs" "$dir/copy.TRV"
    sync
    start=$(now)
    # (its warnings, one per taped point the job never observed, are not the measure)
    /usr/bin/time -f %M -o "$dir/peak" "$convert" ${CONVERT_FLAGS:-} --trv -q --now "2004-03-01 14:05:09" "$dir/$job.HVD" 2>/dev/null
    end=$(now)
    t_convert=$(echo "$end - $start" | bc)
    kb=$(cat "$dir/peak")
    [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb

    if [ -n "${VERSUS:-}" ]; then
      # The same job converted with the other flags, right after, from the same start
      # and measured the same way.
      rm -f "$dir/$job.obs" "$dir/$job.TRV"
      sync
      start=$(now)
      /usr/bin/time -f %M -o "$dir/peak" "$convert" $VERSUS --trv -q --now "2004-03-01 14:05:09" "$dir/$job.HVD" 2>/dev/null
      end=$(now)
      kb=$(cat "$dir/peak")
      [ "$kb" -gt "$peak_other_kb" ] && peak_other_kb=$kb
    else
      # The same bytes, read from the page cache and written with fsync.
      start=$(now)
      dd if="$dir/$job.obs" of="$dir/copy.obs" bs=1M conv=fsync status=none
      dd if="$dir/$job.TRV" of="$dir/copy.TRV" bs=1M conv=fsync status=none
      end=$(now)
    fi
    t_other=$(echo "$end - $start" | bc)

    times_convert="$times_convert $t_convert"
    times_other="$times_other $t_other"
    ratios="$ratios $(echo "$t_convert / $t_other" | bc -l)"
  done

  input=$(($(stat -c %s "$dir/$job.HVD") + $(stat -c %s "$dir/$job.pf")))
  output=$(($(stat -c %s "$dir/$job.obs") + $(stat -c %s "$dir/$job.TRV")))
  printf '%s\n' "$job"
  printf '  output             %d MB (%s.obs and %s.TRV)\n' $((output / 1000000)) "$job" "$job"
  printf '  polnex-convert     %.3f s best, %.3f s median of %d\n' "$(best "$times_convert")" "$(median "$times_convert")" "$runs"
  printf '  %-18s %.3f s best, %.3f s median\n' "${VERSUS:-dd conv=fsync}" "$(best "$times_other")" "$(median "$times_other")"
  printf '  ratio              %.2f (medians); side by side %.2f to %.2f, median %.2f\n' \
    "$(echo "$(median "$times_convert") / $(median "$times_other")" | bc -l)" \
    "$(best "$ratios")" "$(printf '%s\n' $ratios | sort -g | tail -n 1)" "$(median "$ratios")"
  printf '  peak memory        %d MB (input %d MB)' $((peak_kb / 1024)) $((input / 1048576))
  [ -n "${VERSUS:-}" ] && printf '; %d MB with %s' $((peak_other_kb / 1024)) "$VERSUS"
  printf '\n'
  rm -f "$dir/$job.obs" "$dir/$job.TRV" "$dir/copy.obs" "$dir/copy.TRV"
}

compare BENCH
compare REUSED
