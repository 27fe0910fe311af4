#!/usr/bin/env bash
# The long fuzz run: every target in BIN_DIR (default build-fuzz/bin) for
# SECONDS each, one after another, growing its corpus under
# build-fuzz/long/corpus/NAME from the checked-in seeds. Prints per target
# the executions and what was found; findings are kept under
# build-fuzz/long/findings/NAME. Exit 1 when any target found something.
#   scripts/fuzz-long.sh 3600
set -uo pipefail
seconds=${1:?usage: fuzz-long.sh SECONDS [BIN_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
# As in run-fuzzers.sh: a quarantine that still covers one input's frees.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
bin_dir=${2:-$root/build-fuzz/bin}
work=$root/build-fuzz/long
shopt -s nullglob
targets=("$bin_dir"/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $bin_dir" >&2; exit 2; }
status=0
printf '%-24s %14s %8s %8s %6s %9s\n' target executions exec/s crashes leaks timeouts
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus=$work/corpus/$name findings=$work/findings/$name log=$work/$name.log
  mkdir -p "$corpus" "$findings"
  cp -n "$root/fuzz/corpus/${name#fuzz_}/"* "$corpus/" 2>/dev/null
  "$target" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
  count() { find "$findings" -name "$1-*" | wc -l; }
  crashes=$(($(count crash) + $(count oom))) leaks=$(count leak)
  timeouts=$(count timeout)
  printf '%-24s %14s %8s %8d %6d %9d\n' "$name" "${execs:-?}" "${rate:-?}" "$crashes" "$leaks" \
    "$timeouts"
  [ $((crashes + leaks + timeouts)) -eq 0 ] || status=1
done
exit $status
