#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station with the demo banks
# (demo.tst, password "demo"; adaptive.tst, password "adapt"; pictures.tst,
# password "pict") beside it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-packages.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop display here: start the station on a desktop, or under Xvfb with" >&2
  echo "  xvfb-run -s '-screen 0 1024x768x24' ./run.sh" >&2
  exit 1
fi
# Protocol files (NNN-NNN.p) and kvizor.ini live in the current directory.
mkdir -p protocols
cd protocols
exec ../build/bin/kvizor
