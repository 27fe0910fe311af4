#!/usr/bin/env bash
# How deep the fuzz targets reach: each target (all of them, or those named)
# fuzzes a copy of its seed corpus for SECONDS (default 300), one after
# another; then the coverage build runs the grown corpus once and llvm-cov
# reports the line coverage of the target's own parser files
# (fuzz/parsers.txt). Builds the fuzz and fuzz-coverage presets first.
# Work, corpora, the report and the line counts of the parser files (lines.txt,
# a count of 0 is a line no input reached) stay under build-fuzz-cov/runs/NAME/.
# Exit 1 when a target found something.
#   scripts/fuzz-coverage.sh [SECONDS] [fuzz_NAME...]
set -euo pipefail
seconds=${1:-300}
shift $(($# > 0 ? 1 : 0))
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# The llvm tools of the clang that builds the targets: the profile format
# changes between versions.
llvm=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
profdata=llvm-profdata-$llvm cov=llvm-cov-$llvm
# As in run-fuzzers.sh: a quarantine that still covers one input's frees.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
for preset in fuzz fuzz-coverage; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "${JOBS:-2}" >/dev/null
done

declare -A files
while read -r target list; do
  files[$target]=$list
done < <(sed -e '/^\s*#/d' -e '/^\s*$/d' fuzz/parsers.txt)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(printf '%s\n' "${!files[@]}" | sort)

status=0
# A Markdown table, as the README keeps it.
echo "| target | parser files | lines | covered | exec/s |"
echo "|---|---|---|---|---|"
for name in "${targets[@]}"; do
  [ -n "${files[$name]:-}" ] || { echo "$name: not in fuzz/parsers.txt" >&2; exit 2; }
  work=$root/build-fuzz-cov/runs/$name
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings" "$work/profiles"
  cp -r "fuzz/corpus/${name#fuzz_}/." "$work/corpus/"
  found=
  "build-fuzz/bin/$name" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" \
    >"$work/fuzz.log" 2>&1 || { found=" (found: $work/findings)"; status=1; }
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$work/fuzz.log")
  LLVM_PROFILE_FILE="$work/profiles/%p.profraw" "build-fuzz-cov/bin/$name" -runs=0 \
    "$work/corpus" >"$work/replay.log" 2>&1 || { found+=" (replay failed: $work/replay.log)"; status=1; }
  "$profdata" merge -sparse -o "$work/corpus.profdata" "$work"/profiles/*.profraw
  read -ra sources <<<"${files[$name]}"
  sources=("${sources[@]/#/$root/}")
  # The build records paths such as build-fuzz-cov/src/storage/../../../src/…;
  # a path equivalence, even of / with itself, makes llvm-cov resolve them so
  # that they match the files named.
  shown=("build-fuzz-cov/bin/$name" -instr-profile="$work/corpus.profdata" -path-equivalence=/,/)
  "$cov" report "${shown[@]}" "${sources[@]}" >"$work/report.txt"
  "$cov" show "${shown[@]}" -show-line-counts "${sources[@]}" >"$work/lines.txt"
  # TOTAL's columns: regions, missed, cover, functions, missed, executed,
  # lines, missed, cover, ...
  lines=$(awk '$1 == "TOTAL" {printf "%d/%d %s", $8 - $9, $8, $10}' "$work/report.txt")
  printf '| `%s` | %s | %s | %s | %s |%s\n' "$name" "$(printf '`%s` ' ${files[$name]} | sed 's/ $//')" \
    "${lines% *}" "${lines#* }" "${rate:-?}" "$found"
done
exit $status
