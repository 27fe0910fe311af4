#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# then the same tests under AddressSanitizer and UBSan, then each fuzz target
# for a short bounded time.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-packages.sh
# What the tests need of this machine. A test skips where one is missing, and
# a skip hides what it would have checked: so a missing one stops here, and a
# test that skips below fails the run.
missing=()
{ [ -r /dev/fuse ] && [ -w /dev/fuse ]; } || missing+=("FUSE (/dev/fuse) for the shares of the room tests")
if [ "$(id -u)" -ne 0 ]; then
  missing+=("root, for unshare and the mounts of the room tests")
else
  unshare --net true 2>/dev/null || missing+=("network namespaces (unshare --net)")
  unshare --time true 2>/dev/null || missing+=("time namespaces (unshare --time)")
fi
command -v Xvfb >/dev/null || missing+=("Xvfb")
command -v chromium >/dev/null || missing+=("Chromium")
if ((${#missing[@]})); then
  printf 'The tests cannot run here; missing:\n' >&2
  printf '  - %s\n' "${missing[@]}" >&2
  exit 1
fi
# Every tracked C++ source is formatted as the repository's .clang-format says.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# The floors of the include graph, no raw connect, guarded event handlers.
python3 scripts/check-rules.py
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Runs a preset's tests; a skipped test fails the run like a failed one.
run_tests() {
  local log
  log=$(mktemp)
  ctest --preset "$1" -j "$jobs" | tee "$log"
  if grep -E '\*\*\*Skipped|Not Run' "$log" >&2; then
    echo "Tests skipped although what they need is here (above)." >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
run_tests default

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
run_tests asan

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
./scripts/run-fuzzers.sh build-fuzz/bin 20
