#!/usr/bin/env bash
# The administrator's commands: publishing a folder of drawings makes them appear to
# clients (pictures checked byte for byte), and the report list shows a report.
# Needs the gallery that scripts/test starts; skips (77) without it.
set -euo pipefail
gallery=$1
if [ -z "${LUMIGRA_GALLERY_URL:-}" ] || [ -z "${LUMIGRA_GALLERY_DB:-}" ]; then
  echo "no gallery service: LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB are not set (scripts/test starts one)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/drawings"
convert -size 64x48 xc:tomato "$work/drawings/sunset.png"
convert -size 16x12 xc:tomato "$work/drawings/sunset.thumbnail.png"
convert -size 32x32 xc:teal "$work/drawings/sea.jpg"
echo "not a drawing" > "$work/drawings/notes.txt"

author="admin test $$-$RANDOM"
"$gallery" publish --author "$author" --featured 1 "$work/drawings" > "$work/published.txt"
grep -q "published 2 of 2 drawings" "$work/published.txt"

# A client sees both through the service, with the thumbnail given beside the drawing;
# a report it sends shows up in the administrator's list, with its reason.
sunset=$(awk '$2 == "sunset" {print $1}' "$work/published.txt")
python3 - "$work" "$LUMIGRA_GALLERY_URL" "$sunset" <<'PY'
import hashlib, json, sys, pathlib, urllib.request
work, url, sunset = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]

def call(path, body=None, token=None):
    request = urllib.request.Request(url + path, data=None if body is None else json.dumps(body).encode())
    if token:
        request.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(request, timeout=30) as answer:
        return answer.read()

token = json.loads(call("/v1/users", {}))["token"]
answer = json.loads(call("/v1/records/fetch", {"ids": [{"type": "Images", "name": sunset}],
                                               "keys": ["thumbnail", "preview", "title", "featured"]}, token))
record = answer["results"][0]["record"]
assert record["fields"]["title"] == {"s": "sunset"}, record
assert record["fields"]["featured"] == {"i": 1}, record
for field, name in (("preview", "sunset.png"), ("thumbnail", "sunset.thumbnail.png")):
    expected = hashlib.sha256((work / "drawings" / name).read_bytes()).hexdigest()
    assert record["fields"][field] == {"a": expected}, (field, record)
(work / "thumbnail.png").write_bytes(call("/v1/assets/" + record["fields"]["thumbnail"]["a"]))
call("/v1/records/save", {"record": {"type": "Report", "fields": {"Image": {"r": sunset}, "Reason": {"s": "admin test reason"}}}}, token)
PY
identify -format '%wx%h' "$work/thumbnail.png" | grep -qx 16x12
"$gallery" reports | grep "$sunset" | grep -q "admin test reason"

# Six publishes at once under a new name make one publishing account, which holds all
# their drawings.
together="admin together $$-$RANDOM"
pids=()
for i in 1 2 3 4 5 6; do
  "$gallery" publish --author "$together" "$work/drawings" > "$work/together-$i.txt" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
psql_value() { "$pg_bin/psql" "$LUMIGRA_GALLERY_DB" -tAc "$1"; }
accounts=$(psql_value "SELECT count(*) FROM users WHERE publisher AND display_name = '$together'")
[ "$accounts" = 1 ] || { echo "$accounts publishing accounts named '$together'"; exit 1; }
drawings=$(psql_value "SELECT count(*) FROM images i JOIN users u ON u.name = i.user_name WHERE u.display_name = '$together'")
[ "$drawings" = 12 ] || { echo "$drawings drawings under '$together', 12 expected"; exit 1; }
echo "gallery_admin: ok"
