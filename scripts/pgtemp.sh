# A throw-away PostgreSQL 15 in a temporary folder on a loopback port.
# The server refuses to run as root, so as root it runs as the postgres user.
# Tests run it with fsync off; benchmarks set PG_TEMP_FSYNC=on to measure real commits.

PG_BIN=/usr/lib/postgresql/15/bin

pg_temp_run() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

pg_temp_start() {
    PG_TEMP_DIR=$(mktemp -d /tmp/zempos-pg.XXXXXX)
    chmod 0755 "$PG_TEMP_DIR"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres:postgres "$PG_TEMP_DIR"
    fi
    pg_temp_run "$PG_BIN/initdb" -D "$PG_TEMP_DIR/data" -U zempos -A trust -E UTF8 \
        --locale=C >"$PG_TEMP_DIR/initdb.log" 2>&1 || {
        cat "$PG_TEMP_DIR/initdb.log"
        return 1
    }
    local attempt port
    for attempt in 1 2 3 4 5 6 7 8; do
        port=$(( 20000 + RANDOM % 20000 ))
        if pg_temp_run "$PG_BIN/pg_ctl" -D "$PG_TEMP_DIR/data" -w -t 60 \
            -l "$PG_TEMP_DIR/server.log" \
            -o "-p $port -h 127.0.0.1 -k $PG_TEMP_DIR -c fsync=${PG_TEMP_FSYNC:-off} -c max_connections=300" \
            start >/dev/null; then
            PG_TEMP_PORT=$port
            PG_TEMP_DSN="server=127.0.0.1:$port;driver={PostgreSQL};uid=zempos;pwd=;database=postgres"
            echo "PostgreSQL on 127.0.0.1:$port"
            return 0
        fi
    done
    cat "$PG_TEMP_DIR/server.log"
    return 1
}

pg_temp_stop() {
    if [ -n "${PG_TEMP_DIR:-}" ] && [ -d "$PG_TEMP_DIR" ]; then
        pg_temp_run "$PG_BIN/pg_ctl" -D "$PG_TEMP_DIR/data" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$PG_TEMP_DIR"
    fi
}
