#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# then the same tests under AddressSanitizer and UBSan, then each fuzz target
# for a short bounded time.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-packages.sh
# Every tracked C++ source is formatted as the repository's .clang-format says.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# The floors of the include graph, no raw connect, guarded event handlers.
python3 scripts/check-rules.py
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
./scripts/run-fuzzers.sh build-fuzz/bin 20
