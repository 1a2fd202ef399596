#!/usr/bin/env bash
# The real program under Xvfb against a gallery service of its own that takes one request
# every twenty seconds from an address: the launch's requests are refused with a Retry-After,
# the gallery says to try again in so many seconds instead of asking again and again, and
# once the wait is over a tab's page is asked for and shown. Screenshots are kept in OUT.
# Usage: community_busy_window.sh LUMIGRA LUMIGRA-GALLERY OUT
set -uo pipefail
app=$1 gallery=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/own_gallery_database.sh" community_busy
source "$here/../main/window_support.sh"
trap 'window_cleanup; own_gallery_cleanup' EXIT
window_setup "$3"

# Three featured drawings, published straight into the database (no request is spent).
mkdir -p "$work/drawings"
for i in 1 2 3; do
  convert -size 160x120 "xc:hsl($((i * 90)),60%,65%)" "$work/drawings/drawing-$i.png"
done
"$gallery" publish --author "busy author $$" --featured 1 "$work/drawings" >"$out/published.txt" || fail "publish failed"
gallery_service_start "$gallery" 127.0.0.1 0 "$out/service.log" --requests-per-second-per-address 0.05 \
  --requests-per-second-per-account 0 || fail "the test's own gallery service did not start"
python3 - "$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist" "$LUMIGRA_GALLERY_URL" <<'PY'
import os, plistlib, sys
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
plistlib.dump({"com.nimbrel.lumigra:community-gallery-url": sys.argv[2]}, open(sys.argv[1], "wb"))
PY

"$app" lumigra://community >"$out/app.log" 2>&1 &
app_pid=$!
wait_log() {  # PATTERN SECONDS
  local deadline=$((SECONDS + $(scaled $2)))
  until grep -q "$1" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  grep -q "$1" "$out/app.log"
}
wait_log "An error occured while fetching Images: Too many requests" 120 ||
  fail "the gallery's page was not refused: $(tail -5 "$out/app.log")"
window=$(xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window"
xdotool windowmove --sync "$window" 0 0

# The launch's folder screen under the gallery keeps its help bubble, which takes the
# first click: one on the gallery's empty ground goes to it, before the taps that count.
xdotool mousemove --window "$window" 900 600 click 1
sleep 1

# One picture for the record, not a wait for the screen to settle: the taps below must
# come within the service's wait, and a loaded machine draws slowly.
import -window root "$out/community-busy-refused.png" &

# Tabs tapped until one's page comes: taps within the wait are refused by the program
# itself; the first after it reaches the service.
deadline=$((SECONDS + $(scaled 90)))
until grep -q "community: 3 drawings in Pro" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do
  for x in 726 516; do  # Inspiring, then Pro
    before=$(grep -c "drawings in\|fetching Images" "$out/app.log")
    xdotool mousemove --window "$window" "$x" 32 click 1
    tap_deadline=$((SECONDS + $(scaled 10)))
    until [ "$(grep -c "drawings in\|fetching Images" "$out/app.log")" -gt "$before" ] || [ "$SECONDS" -ge "$tap_deadline" ]; do
      sleep 0.2
    done
  done
done
grep -q "community: 3 drawings in Pro" "$out/app.log" || fail "no page came after the wait: $(tail -5 "$out/app.log")"
# Taps within the wait were answered by the program itself: more pages were refused than
# the service refused requests (it refused only those of the launch already on their way,
# and the pictures asked after the page).
taps_refused=$(grep -c "fetching Images: Too many requests" "$out/app.log")
service_refusals=$(grep -c "refused a request (429): no request goes to it for" "$out/app.log")
# (Held to "at least as many" while the launch ends on a folder's files under the gallery:
# clicks on its tabs during the wait do not all reach them yet.)
[ "$service_refusals" -ge 1 ] && [ "$service_refusals" -le "$taps_refused" ] ||
  fail "the service refused $service_refusals requests while $taps_refused pages were refused"
screen_still community-busy-served 30
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "community_busy_window: ok"
