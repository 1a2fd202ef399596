#!/usr/bin/env bash
# PostgreSQL restarts under the gallery service: every pooled connection is then broken,
# and the first requests after it are answered all the same (the service tries a fresh
# connection before it gives up). A cluster of the test's own, since it is restarted.
# Usage: gallery_database_restart.sh LUMIGRA-GALLERY
set -euo pipefail
gallery=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/gallery.sh"
if ! gallery_postgres_bin >/dev/null 2>&1; then echo "no PostgreSQL programs"; exit 77; fi
trap gallery_throwaway_stop EXIT
GALLERY_PG_FSYNC=off gallery_throwaway_start "$gallery"
pg_bin=$(gallery_postgres_bin)

# 24 clients at once, so the service's pool holds all its connections.
python3 - "$LUMIGRA_GALLERY_URL" warm <<'PY'
import concurrent.futures, json, sys, urllib.request
url = sys.argv[1]
def sign_up(_):
    with urllib.request.urlopen(urllib.request.Request(url + "/v1/users", data=b"{}"), timeout=30) as answer:
        return answer.status
with concurrent.futures.ThreadPoolExecutor(24) as pool:
    assert list(pool.map(sign_up, range(96))) == [201] * 96
PY

gallery_as_owner "$pg_bin/pg_ctl" -D "$GALLERY_PG_DIR/data" -m fast -w restart >/dev/null

# Every request after the restart is answered, the first ones included.
python3 - "$LUMIGRA_GALLERY_URL" <<'PY'
import json, sys, urllib.error, urllib.request
url = sys.argv[1]
statuses = []
for _ in range(24):
    try:
        with urllib.request.urlopen(urllib.request.Request(url + "/v1/users", data=b"{}"), timeout=30) as answer:
            statuses.append(answer.status)
    except urllib.error.HTTPError as error:
        statuses.append(error.code)
assert statuses == [201] * 24, statuses
print("gallery_database_restart: ok")
PY
