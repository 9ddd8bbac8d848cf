#!/bin/sh
# Runs the fuzz targets the way CI does, or longer.
#   run_fuzzer.sh fuzz FUZZER CORPUS WORKDIR SECONDS [JOBS]
#       fuzzes from the corpus for SECONDS (in each of JOBS processes, default 1); new
#       inputs and any crash go to WORKDIR, the corpus itself is only read
#   run_fuzzer.sh replay FUZZER CORPUS [FUZZER CORPUS ...]
#       runs each target once over every input of its corpus, without fuzzing
set -eu
here=$(cd "$(dirname "$0")" && pwd)
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
# Limits: a slow input is a hang after 10 s; memory beyond these is a finding too.
limits="-max_len=4096 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024"
dict_for() { # the reader mutates binary fields, the compiler source tokens
  case "$(basename "$1")" in
  *reader*) echo "-dict=$here/bin.dict" ;;
  *decompile*) echo "-dict=$here/decompile.dict" ;;
  *modes*) echo "-dict=$here/modes.dict" ;;
  *) echo "-dict=$here/config.dict" ;;
  esac
}

case "${1:-}" in
fuzz)
  fuzzer=$(absolute "$2") corpus=$(absolute "$3") work=$4 seconds=$5 jobs=${6:-1}
  mkdir -p "$work/corpus" "$work/artifacts"
  work=$(absolute "$work")
  # One process runs from a fixed seed. Parallel runs pick their own seeds, and each
  # worker runs four jobs in turn, so a crash costs a quarter of its time, not all of it.
  if [ "$jobs" -gt 1 ]; then
    parallel="-jobs=$((jobs * 4)) -workers=$jobs"
    seconds=$((seconds / 4))
  else
    parallel="-seed=1"
  fi
  cd "$work"
  # shellcheck disable=SC2086
  exec "$fuzzer" $(dict_for "$fuzzer") $limits $parallel -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$corpus"
  ;;
replay)
  shift
  while [ $# -ge 2 ]; do
    echo "== $(basename "$1") over $2"
    # shellcheck disable=SC2086
    "$1" $(dict_for "$1") $limits -runs=0 "$2"
    shift 2
  done
  ;;
*)
  sed -n '2,8p' "$0"
  exit 2
  ;;
esac
