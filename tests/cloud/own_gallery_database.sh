# Sourced by the gallery scripts that run a service of their own: skips (77) without the
# cluster scripts/test starts, else makes a database of its own in that cluster (named
# from $1 and this process) and points LUMIGRA_GALLERY_DB at it. $work is a scratch
# folder; the service, the database and $work go when the script exits.
if [ -z "${LUMIGRA_GALLERY_URL:-}" ] || [ -z "${LUMIGRA_GALLERY_DB:-}" ]; then
  echo "no gallery service: LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB are not set (scripts/test starts one)"
  exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/gallery.sh"
pg_bin=$(gallery_postgres_bin)
pg_host=$(sed -n 's/.*host=\([^ ]*\).*/\1/p' <<<"$LUMIGRA_GALLERY_DB")
work=$(mktemp -d)
own_db="$1_$$"
own_gallery_cleanup() {
  gallery_service_stop
  "$pg_bin/dropdb" -h "$pg_host" -U postgres --if-exists "$own_db" 2>/dev/null || true
  rm -rf "$work"
}
trap own_gallery_cleanup EXIT
"$pg_bin/createdb" -h "$pg_host" -U postgres "$own_db"
export LUMIGRA_GALLERY_DB="host=$pg_host user=postgres dbname=$own_db"
