#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station with the demo banks.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-packages.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -x build/bin/kvizor ]; then
  # Protocol files are written to the current directory.
  mkdir -p protocols
  cd protocols && exec ../build/bin/kvizor
fi
for bank in build/bin/*.tst; do
  build/bin/kvizor-tool bank-info "$bank" --password "${KVIZOR_DEMO_PASSWORD:-demo}"
done
