#!/usr/bin/env bash
# Installs what is missing, builds, starts a throw-away PostgreSQL on loopback
# and runs the whole test suite. Extra arguments go to ctest (e.g. -R Money).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

zem_install_missing
start=$(date +%s)
zem_build build Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1"
echo "Build took $(( $(date +%s) - start )) s"

source scripts/pgtemp.sh
pg_temp_start
trap pg_temp_stop EXIT

export ZEMPOS_PG_DSN="$PG_TEMP_DSN"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)" "$@"
