#!/usr/bin/env bash
# Installs what is missing, builds and starts the checkout program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

zem_install_missing
# The program, its demo shop, tools and stand-ins: neither the tests nor the benchmarks.
ZEM_BUILD_TARGETS="zempos zem-demoshop zem-provision escposview zem-kiccagent zem-kisagent
    zem-smartroagent zem-fdkagent zem-cardhelper" zem_build build-release RelWithDebInfo
# First use: a demo shop in the home folder ($ZEMPOS_HOME, else ~/.config/ZemPanme).
build-release/tools/demoshop/zem-demoshop --if-missing
# The demo shop pays by card through the stand-in agent: started here unless one runs, and
# stopped when the program ends.
agent=$(scripts/demoagent.sh build-release/tools/kiccagent/zem-kiccagent)
if [ -n "$agent" ]; then
    trap 'kill "$agent" 2>/dev/null' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
fi
build-release/src/zempos "$@"
