#!/usr/bin/env bash
# Starts the demo shop's stand-in KICC agent (the program given) when the home folder's
# settings are the demo shop's (KICC agent at 127.0.0.1:18080) and nothing listens on that
# port yet. Prints the agent's process id; nothing when none was started.
set -uo pipefail
agent="$1"
settings="${ZEMPOS_HOME:-$HOME/.config/ZemPanme}/ZemPanme.ini"
setting() { sed -n "s/^$1=//p" "$settings" 2>/dev/null | head -n 1 | tr -d '\r'; }
[ "$(setting giSetVan)" = 1 ] && [ "$(setting gsSetKiccHost)" = 127.0.0.1 ] \
    && [ "$(setting giSetKiccPort)" = 18080 ] || exit 0
# An agent started by hand answers there already.
if (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null; then
    exit 0
fi
"$agent" --port 18080 >/dev/null &
pid=$!
# Listening before the program starts (or gone, and then the program says so at a payment).
for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
echo "$pid"
