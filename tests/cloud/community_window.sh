#!/usr/bin/env bash
# The community gallery in the real window under Xvfb, against the gallery service that
# scripts/test starts, with 300 published drawings: `lumigra lumigra://community` opens
# the gallery, the grid pages through the category to its end, a tap opens an author's
# page, and a vote from one account is seen by a second program running as another
# account once it shows the category again. A third program, launched plainly, opens the
# gallery from the library's sidebar over the folders carousel and goes back to it.
# Screenshots are kept in OUT.
# Usage: community_window.sh LUMIGRA LUMIGRA-GALLERY OUT
set -uo pipefail
app=$1 gallery=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${LUMIGRA_GALLERY_URL:-}" ] || [ -z "${LUMIGRA_GALLERY_DB:-}" ]; then
  echo "SKIP: no gallery service: LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB are not set (scripts/test starts one)"
  exit 77
fi
source "$here/../main/window_support.sh"
source "$here/../../scripts/lib/gallery.sh"
window_setup "$3"
second_pid= third_pid= own_db=
pg_bin=$(gallery_postgres_bin) || fail "no PostgreSQL programs"
pg_host=$(sed -n 's/.*host=\([^ ]*\).*/\1/p' <<<"$LUMIGRA_GALLERY_DB")
drop_own_db() { [ -n "$own_db" ] && "$pg_bin/dropdb" -h "$pg_host" -U postgres --if-exists "$own_db" 2>/dev/null; }
trap 'window_cleanup; kill $second_pid $third_pid 2>/dev/null; gallery_service_stop; drop_own_db' EXIT

# A gallery of its own, a database beside the suite's in the same cluster and a service
# on it: other tests publishing meanwhile would put their drawings before these.
own_db="gallery_window_$$"
"$pg_bin/createdb" -h "$pg_host" -U postgres "$own_db" || fail "cannot make the test's own database"
export LUMIGRA_GALLERY_DB="host=$pg_host user=postgres dbname=$own_db"
gallery_service_start "$gallery" 127.0.0.1 0 "$out/service.log" "${GALLERY_NO_RATE_LIMITS[@]}" || fail "the test's own gallery service did not start"

# 300 drawings by one author, featured, so the default category pages through them.
mkdir -p "$out/drawings"
# One ImageMagick run for all of them: on a small machine its start costs more than a picture.
pictures=()
for i in $(seq 1 300); do
  pictures+=( \( -size 160x120 "xc:hsl($(( (i * 37) % 360 )),60%,65%)" -fill white
              -draw "circle $((20 + i % 120)),60 $((40 + i % 120)),60" \) )
done
convert "${pictures[@]}" -scene 1 +adjoin "$out/drawings/drawing-%03d.png" || fail "cannot make the drawings"
author="window author $$-$RANDOM"
"$gallery" publish --author "$author" --featured 1 "$out/drawings" > "$out/published.txt" || fail "publish failed"
grep -q "published 300 of 300" "$out/published.txt" || fail "not every drawing was published: $(tail -1 "$out/published.txt")"

# Each program has its own home, so its own account (token) and its own single-instance socket.
prepare_home() {
  mkdir -p "$1/config" "$1/tmp"
  chmod 700 "$1"
  python3 - "$1/config/com.nimbrel.lumigra.plist" "$LUMIGRA_GALLERY_URL" <<'PY'
import plistlib, sys
plistlib.dump({"com.nimbrel.lumigra:community-gallery-url": sys.argv[2]}, open(sys.argv[1], "wb"))
PY
}
start_app() {  # HOME-DIR LOG: starts the program on the link, prints its pid
  LUMIGRA_HOME="$1" XDG_RUNTIME_DIR="$1" TMPDIR="$1/tmp" "$app" lumigra://community >"$2" 2>&1 &
  echo $!
}
window_of() { xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1; }
wait_log() {  # LOG PATTERN SECONDS
  local deadline=$((SECONDS + $(scaled $3)))
  until grep -q "$2" "$1" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  grep -q "$2" "$1"
}
wait_more() {  # LOG PATTERN COUNT SECONDS: until more than COUNT lines of LOG match PATTERN
  local deadline=$((SECONDS + $(scaled $4)))
  until [ "$(grep -c "$2" "$1")" -gt "$3" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  [ "$(grep -c "$2" "$1")" -gt "$3" ]
}
# A screenshot of WINDOW once it stops changing (pictures decode behind, animations end):
# two screenshots in a row alike, for up to a minute on a loaded machine.
shot() {  # WINDOW NAME
  local previous="$out/.previous.png" deadline=$((SECONDS + $(scaled 60))) differ
  xdotool windowraise "$1"
  import -window "$1" "$previous"
  while :; do
    sleep 0.3
    import -window "$1" "$out/$2.png"
    differ=$(compare -metric AE "$previous" "$out/$2.png" null: 2>&1)
    { [ "${differ%% *}" = 0 ] || [ "$SECONDS" -ge "$deadline" ]; } && break
    cp "$out/$2.png" "$previous"
  done
}
# The mean brightness of a region of a screenshot: 0-255.
region() { convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:int(255*mean)]" info:; }
region_of_window() {  # WINDOW GEOMETRY: the same on a screenshot taken now
  import -window "$1" "$out/.probe.png" 2>/dev/null && region "$out/.probe.png" "$2"
}

prepare_home "$out/first"
prepare_home "$out/second"
app_pid=$(start_app "$out/first" "$out/first.log")
wait_log "$out/first.log" "community: 50 drawings in Featured" 120 || fail "the gallery did not show its first page: $(tail -5 "$out/first.log")"
first=$(window_of "$app_pid")
[ -n "$first" ] || fail "no window"
xdotool windowmove --sync "$first" 0 0
shot "$first" gallery-first-page
# The grid's light background, not the canvas, fills the window below the tabs.
[ "$(region "$out/gallery-first-page.png" 1000x40+10+700)" -gt 200 ] || fail "the gallery is not on screen"

# Wheel notches page through the category to its end.
xdotool mousemove --window "$first" 500 400
# The gallery holds only these 300, so paging has gone through them once 300 drawings are
# shown.
all_shown() {
  local n
  n=$(grep -oE "community: [0-9]+ drawings in Featured" "$out/first.log" | tail -1 | grep -oE "[0-9]+")
  [ -n "$n" ] && [ "$n" -ge 300 ]
}
# The plain wheel (turned down) scrolls the sideways grid.
deadline=$((SECONDS + $(scaled 180)))
until all_shown || [ "$SECONDS" -ge "$deadline" ]; do
  xdotool click --repeat 20 --delay 5 5
  sleep 0.1
done
all_shown || fail "paging stopped: $(grep community: "$out/first.log" | tail -1)"
shot "$first" gallery-end

# The second account opens the same category and sees the newest drawing without a vote.
second_pid=$(start_app "$out/second" "$out/second.log")
wait_log "$out/second.log" "community: 50 drawings in Featured" 120 || fail "the second program showed no gallery"
second=$(window_of "$second_pid")
xdotool windowmove --sync "$second" 0 0
shot "$second" second-before
before=$(region "$out/second-before.png" 76x36+40+249)

# Taps a tab until the program shows its page (a tap the window missed is tapped again;
# tapping the tab already shown changes nothing).
tap_tab_until() {  # WINDOW X LOG PATTERN
  local before deadline=$((SECONDS + $(scaled 120)))
  before=$(grep -c "$4" "$3")
  while :; do
    xdotool windowraise "$1"
    xdotool mousemove --window "$1" "$2" 32 click 1
    wait_more "$3" "$4" "$before" 10 && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
  done
}
show_featured_again() {  # WINDOW LOG
  tap_tab_until "$1" 516 "$2" "community: [0-9]* drawings in Pro" || fail "another category did not show: $(tail -3 "$2")"
  tap_tab_until "$1" 608 "$2" "community: 50 drawings in Featured" || fail "Featured did not show again: $(tail -3 "$2")"
}
# The first account shows the category again from its start and votes for the newest drawing.
show_featured_again "$first" "$out/first.log"
shot "$first" first-before-vote
xdotool mousemove --window "$first" 78 267 click 1
vote_count() {
python3 - "$LUMIGRA_GALLERY_URL" <<'PY' > "$out/counts.txt" || fail "cannot read the counts"
import json, sys, urllib.request
url = sys.argv[1]
def call(path, body=None, token=None):
    r = urllib.request.Request(url + path, data=None if body is None else json.dumps(body).encode())
    if token: r.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(r, timeout=30) as a: return json.loads(a.read())
token = call("/v1/users", {})["token"]
page = call("/v1/records/query", {"query": {"type": "Images", "where": [{"field": "featured", "op": "=", "value": {"i": 1}}],
                                            "sort": [{"field": "createdAt", "ascending": False}]}, "keys": ["voteCount"], "limit": 1}, token)
print(page["records"][0]["fields"].get("voteCount", {}).get("i", 0))
PY
cat "$out/counts.txt"
}
# The vote is sent behind: asked of the service until it is counted.
deadline=$((SECONDS + $(scaled 60)))
until [ "$(vote_count)" = 1 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.5; done
[ "$(cat "$out/counts.txt")" = 1 ] || fail "the vote did not reach the service: count $(cat "$out/counts.txt")"
shot "$first" first-voted

# The second program shows the category again (another tab, then back): the count changed.
show_featured_again "$second" "$out/second.log"
deadline=$((SECONDS + $(scaled 60)))
while :; do
  shot "$second" second-after
  after=$(region "$out/second-after.png" 76x36+40+249)
  { [ "$before" != "$after" ] || [ "$SECONDS" -ge "$deadline" ]; } && break
done
[ "$before" != "$after" ] || fail "the second program still shows the old count"

# A tap on a drawing opens its author's page with the author's 300 drawings counted.
xdotool windowraise "$first"
xdotool mousemove --window "$first" 150 160 click 1
wait_log "$out/first.log" "community author: 300 drawings" 120 || fail "the author's page did not load the author's drawings"
shot "$first" author-page

# A plain launch ends in the library, on the first folder's drawings; their "Library"
# button goes back to the folders carousel. The sidebar's Community row brings the
# gallery in over the carousel, and its "Library" button takes it back there.
prepare_home "$out/third"
LUMIGRA_HOME="$out/third" XDG_RUNTIME_DIR="$out/third" TMPDIR="$out/third/tmp" "$app" >"$out/third.log" 2>&1 &
third_pid=$!
third=$(window_of "$third_pid")
[ -n "$third" ] || fail "the plain launch showed no window"
xdotool windowmove --sync "$third" 0 0
# The library's sidebar is light where the carousel's ground is dark; the gallery's
# header, over the carousel's top, is light again.
top=400x12+620+50
# The sidebar's ground right of the Recycle Bin row, under the first folder's cover.
sidebar=100x12+180+700
deadline=$((SECONDS + $(scaled 120)))
until [ "$(region_of_window "$third" $sidebar)" -gt 200 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.3; done
# The files screen's "‹ Library", clicked again every few seconds while the files stay.
deadline=$((SECONDS + $(scaled 60))) next=0
until [ "$(region_of_window "$third" $top)" -lt 160 ] || [ "$SECONDS" -ge "$deadline" ]; do
  if [ "$SECONDS" -ge "$next" ]; then
    xdotool mousemove --window "$third" 356 28 click 1
    next=$((SECONDS + $(scaled 4)))
  fi
  sleep 0.3
done
shot "$third" library-before-community
[ "$(region "$out/library-before-community.png" $top)" -lt 160 ] || fail "a plain launch did not end on the folders carousel"
# The Community row, first under Discover: the sidebar scrolled from its top by eight
# wheel steps brings it to y 304.
xdotool mousemove --window "$third" 150 400 $(printf 'click 4 %.0s' $(seq 40)) sleep 0.5 \
  $(printf 'click 5 sleep 0.05 %.0s' $(seq 8)) sleep 1
xdotool mousemove --window "$third" 97 304 click 1
wait_log "$out/third.log" "community: 50 drawings in Featured" 120 || fail "the sidebar's row did not open the gallery: $(tail -3 "$out/third.log")"
shot "$third" gallery-from-sidebar
[ "$(region "$out/gallery-from-sidebar.png" $top)" -gt 200 ] || fail "the gallery is not over the carousel"
[ "$(region "$out/gallery-from-sidebar.png" $sidebar)" -gt 200 ] || fail "the sidebar went away"
xdotool mousemove --window "$third" 367 32 click 1
deadline=$((SECONDS + $(scaled 60)))
until [ "$(region_of_window "$third" $top)" -lt 160 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.3; done
shot "$third" back-to-folders
[ "$(region "$out/back-to-folders.png" $top)" -lt 160 ] || fail "the gallery's Library button did not go back to the carousel"
echo "community_window: ok"
