#!/usr/bin/env bash
# The gallery service under abuse, from outside, as an attacker's client would see it:
# oversized chunked bodies, slow and idle connections, parallel downloads of a large
# asset. The service is the test's own (its memory is read from /proc), on a database of
# its own beside the suite's, in the cluster scripts/test starts; skips (77) without it.
# Usage: gallery_abuse.sh LUMIGRA-GALLERY [CHECK...]
set -euo pipefail
gallery=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${LUMIGRA_GALLERY_URL:-}" ] || [ -z "${LUMIGRA_GALLERY_DB:-}" ]; then
  echo "no gallery service: LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB are not set (scripts/test starts one)"
  exit 77
fi
source "$here/../../scripts/lib/gallery.sh"
pg_bin=$(gallery_postgres_bin)
pg_host=$(sed -n 's/.*host=\([^ ]*\).*/\1/p' <<<"$LUMIGRA_GALLERY_DB")
work=$(mktemp -d)
own_db="gallery_abuse_$$"
cleanup() {
  gallery_service_stop
  "$pg_bin/dropdb" -h "$pg_host" -U postgres --if-exists "$own_db" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$pg_bin/createdb" -h "$pg_host" -U postgres "$own_db"
export LUMIGRA_GALLERY_DB="host=$pg_host user=postgres dbname=$own_db"
gallery_service_start "$gallery" 127.0.0.1 0 "$work/service.log" "${GALLERY_NO_RATE_LIMITS[@]}" --connections-per-address 64 --upload-mb-per-day 20
python3 "$here/gallery_abuse.py" "$LUMIGRA_GALLERY_URL" "$GALLERY_PID" "$@" || { tail -n 20 "$work/service.log"; exit 1; }
