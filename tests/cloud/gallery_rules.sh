#!/usr/bin/env bash
# The service's rules on accounts and values, from outside: a publisher's author signs in
# with a token from `lumigra-gallery token` and takes a published drawing back; a token
# replaced or expired is refused at once; text with a NUL and integers past 64 bits are
# refused; a vote's date is the service's; deleting a drawing takes its votes out of its
# author's like count. Needs the gallery that scripts/test starts; skips (77) without it.
set -euo pipefail
gallery=$1
if [ -z "${LUMIGRA_GALLERY_URL:-}" ] || [ -z "${LUMIGRA_GALLERY_DB:-}" ]; then
  echo "no gallery service: LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB are not set (scripts/test starts one)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/drawings"
convert -size 8x8 xc:navy "$work/drawings/one.png"
convert -size 8x8 xc:gold "$work/drawings/two.png"
author="rules author $$-$RANDOM"
"$gallery" publish --author "$author" "$work/drawings" > "$work/published.txt"
first_token=$("$gallery" token --author "$author")
second_token=$("$gallery" token --author "$author")
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
python3 - "$LUMIGRA_GALLERY_URL" "$LUMIGRA_GALLERY_DB" "$pg_bin/psql" "$work/published.txt" "$first_token" "$second_token" <<'PY'
import json, subprocess, sys, time, urllib.error, urllib.request
url, db, psql, published, first_token, second_token = sys.argv[1:]
drawings = {line.split()[1]: line.split()[0] for line in open(published) if not line.startswith("lumigra-gallery")}

def call(method, path, body=None, token=None, raw=None):
    data = raw if raw is not None else (None if body is None else json.dumps(body).encode())
    request = urllib.request.Request(url + path, data=data, method=method)
    if token:
        request.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            text = answer.read()
            return answer.status, json.loads(text) if text else None
    except urllib.error.HTTPError as error:
        return error.code, None

def sql(statement):
    return subprocess.run([psql, db, "-tAc", statement], check=True, capture_output=True, text=True).stdout.strip()

# The publisher's author signs in with the newest token only, and takes a drawing back.
assert call("GET", "/v1/users/me", token=first_token)[0] == 401, "a replaced token still works"
status, me = call("GET", "/v1/users/me", token=second_token)
assert status == 200, status
assert call("POST", f"/v1/images/{drawings['one']}/unpost", {}, second_token)[0] == 204
assert sql(f"SELECT hidden FROM images WHERE name = '{drawings['one']}'") == "1"

# An expired token is refused.
voter = call("POST", "/v1/users", {})[1]
assert call("GET", "/v1/users/me", token=voter["token"])[0] == 200
sql(f"UPDATE users SET token_expires_at = 1 WHERE name = '{voter['recordName']}'")
assert call("GET", "/v1/users/me", token=voter["token"])[0] == 401, "an expired token still works"

# Values that would be cut or wrap are refused; a vote's date is the service's.
voter = call("POST", "/v1/users", {})[1]
token = voter["token"]
two = drawings["two"]
report = lambda reason: {"record": {"type": "Report", "fields": {"Image": {"r": two}, "Reason": {"s": reason}}}}
assert call("POST", "/v1/records/save", report("cut\u0000here"), token)[0] == 400
assert call("POST", "/v1/users", {"name": "cut\u0000here"})[0] == 400
big = b'{"query": {"type": "Images", "where": [{"field": "voteCount", "op": ">", "value": {"i": 9223372036854775808}}], "sort": []}}'
assert call("POST", "/v1/records/query", token=token, raw=big)[0] == 400
assert sql(f"SELECT count(*) FROM reports WHERE image_name = '{two}'") == "0"
before = int(time.time() * 1000)
vote = {"record": {"type": "Votes", "fields": {"image": {"r": two}, "createdAt": {"t": 1000}}}}
status, saved = call("POST", "/v1/records/save", vote, token)
assert status == 201, status
created = saved["record"]["fields"]["createdAt"]["t"]
assert created >= before - 1000, f"the vote is dated {created}, the client's date"

# Deleting the drawing takes its vote out of its author's like count.
likes = lambda: int(sql(f"SELECT user_like_count('{me['recordName']}')"))
assert likes() == 1
sql(f"DELETE FROM images WHERE name = '{two}'")
assert likes() == 0, "the deleted drawing's vote still counts"
assert sql(f"SELECT vote_count FROM users WHERE name = '{voter['recordName']}'") == "0"
print("gallery_rules: ok")
PY
