#!/usr/bin/env bash
# Runs every fuzz target in BIN_DIR for SECONDS each, from its seed corpus.
set -euo pipefail
bin_dir=$1
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
# Each input's parser state (deflate's alone is 256 KiB) would otherwise come
# from fresh pages while ASan's 256 MiB quarantine holds the freed ones: a
# 16 MiB quarantine still poisons everything an input frees while it runs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
shopt -s nullglob
targets=("$bin_dir"/fuzz_*)
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus=$(mktemp -d)
  cp -r "$root/fuzz/corpus/${name#fuzz_}/." "$corpus/" 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 "$corpus" \
    >"$corpus.log" 2>&1 || { tail -40 "$corpus.log"; exit 1; }
  grep -E '^(Done|#[0-9]+.*DONE)' "$corpus.log" | tail -1 || true
  rm -rf "$corpus" "$corpus.log"
done
echo "fuzzing: ${#targets[@]} targets ran clean"
