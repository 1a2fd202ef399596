# Shell helpers (sourced) that run a PostgreSQL cluster in a folder of its own and the
# gallery service over it: scripts/test starts a throwaway one, scripts/run-gallery a
# lasting one. The cluster listens on a Unix socket in its folder only (no TCP port);
# as root it runs as the `postgres` user, which PostgreSQL requires.

gallery_postgres_bin() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "gallery: PostgreSQL's initdb is missing (scripts/install-deps installs it)" >&2
    return 1
  fi
  echo "$bin"
}

# Runs a command as the cluster's owner: `postgres` when we are root, else ourselves.
gallery_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# gallery_postgres_start DIR: makes the cluster in DIR/data when missing, starts it with
# its socket in DIR, creates the database "gallery", and sets GALLERY_PG_DIR and
# LUMIGRA_GALLERY_DB (the connection string).
gallery_postgres_start() {
  local dir=$1 bin
  bin=$(gallery_postgres_bin) || return 1
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
    if ! runuser -u postgres -- test -x "$dir"; then
      echo "gallery: the postgres user cannot reach $dir; choose a folder outside private homes" >&2
      return 1
    fi
  fi
  chmod 0700 "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    gallery_as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust --encoding=UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; return 1; }
  fi
  gallery_as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w -t 60 \
    -o "-c listen_addresses='' -k $dir -c max_connections=200 -c fsync=${GALLERY_PG_FSYNC:-on}" start >/dev/null ||
    { cat "$dir/postgres.log" >&2; return 1; }
  GALLERY_PG_DIR=$dir
  if ! "$bin/psql" -h "$dir" -U postgres -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'gallery'" | grep -q 1; then
    "$bin/createdb" -h "$dir" -U postgres gallery
  fi
  export LUMIGRA_GALLERY_DB="host=$dir user=postgres dbname=gallery"
}

gallery_postgres_stop() {
  local bin
  if [ -n "${GALLERY_PG_DIR:-}" ] && bin=$(gallery_postgres_bin); then
    gallery_as_owner "$bin/pg_ctl" -D "$GALLERY_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}

# gallery_service_start BINARY HOST PORT LOG [OPTION...]: starts the service (PORT 0: any
# free port) with any further serve options, waits until it listens, and sets GALLERY_PID
# and LUMIGRA_GALLERY_URL.
gallery_service_start() {
  local binary=$1 host=$2 port=$3 log=$4 portfile
  shift 4
  portfile=$(mktemp -u "${TMPDIR:-/tmp}/gallery-port.XXXXXX")
  "$binary" serve --host "$host" --port "$port" --port-file "$portfile" "$@" >"$log" 2>&1 &
  GALLERY_PID=$!
  for _ in $(seq 1 300); do
    if [ -s "$portfile" ]; then break; fi
    if ! kill -0 "$GALLERY_PID" 2>/dev/null; then cat "$log" >&2; return 1; fi
    sleep 0.1
  done
  if [ ! -s "$portfile" ]; then echo "gallery: the service did not start" >&2; cat "$log" >&2; return 1; fi
  port=$(cat "$portfile")
  rm -f "$portfile"
  export LUMIGRA_GALLERY_URL="http://$host:$port"
}

gallery_service_stop() {
  if [ -n "${GALLERY_PID:-}" ]; then
    kill -TERM "$GALLERY_PID" 2>/dev/null || true
    wait "$GALLERY_PID" 2>/dev/null || true
    GALLERY_PID=
  fi
}

# Serve options that lift the request rate limits: the tests' and benchmarks' many
# clients all come from the loopback address (the rate limits' own test sets its own).
GALLERY_NO_RATE_LIMITS=(--requests-per-second-per-address 0 --requests-per-second-per-account 0)

# A throwaway cluster and service in a new temporary folder, for tests and benchmarks:
# gallery_throwaway_start BINARY [OPTION...] sets LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB;
# gallery_throwaway_stop (for an EXIT trap) stops both and removes the folder.
gallery_throwaway_start() {
  local binary=$1
  shift
  GALLERY_THROWAWAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/lumigra-gallery.XXXXXX")
  chmod 0711 "$GALLERY_THROWAWAY_DIR"  # the cluster's owner reaches its folder inside
  gallery_postgres_start "$GALLERY_THROWAWAY_DIR/postgres"
  gallery_service_start "$binary" 127.0.0.1 0 "$GALLERY_THROWAWAY_DIR/service.log" "${GALLERY_NO_RATE_LIMITS[@]}" "$@"
}

gallery_throwaway_stop() {
  gallery_service_stop
  gallery_postgres_stop
  if [ -n "${GALLERY_THROWAWAY_DIR:-}" ]; then rm -rf "$GALLERY_THROWAWAY_DIR"; fi
}
