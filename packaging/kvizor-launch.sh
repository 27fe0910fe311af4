#!/bin/sh
# Starts the station from its installation directory. Protocol files and
# kvizor.ini live in the current directory: ~/kvizor-protocols by default,
# or wherever the station is started from with KVIZOR_HERE=1.
set -e
if [ "${KVIZOR_HERE:-0}" != 1 ]; then
  mkdir -p "$HOME/kvizor-protocols"
  cd "$HOME/kvizor-protocols"
fi
exec /opt/kvizor/kvizor "$@"
