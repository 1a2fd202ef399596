#!/usr/bin/env bash
# The gallery service under abuse, from outside, as an attacker's client would see it:
# oversized chunked bodies, slow and idle connections, parallel downloads of a large
# asset. The service is the test's own (its memory is read from /proc), on a database of
# its own beside the suite's, in the cluster scripts/test starts; skips (77) without it.
# Usage: gallery_abuse.sh LUMIGRA-GALLERY [CHECK...]
set -euo pipefail
gallery=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/own_gallery_database.sh" gallery_abuse
gallery_service_start "$gallery" 127.0.0.1 0 "$work/service.log" "${GALLERY_NO_RATE_LIMITS[@]}" --connections-per-address 64 --upload-mb-per-day 20
python3 "$here/gallery_abuse.py" "$LUMIGRA_GALLERY_URL" "$GALLERY_PID" "$@" || { tail -n 20 "$work/service.log"; exit 1; }
