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
screenshot "$out/community-busy-refused.png" &

count() { grep -c "$1" "$out/app.log"; }
# The service's waits, as the program reports them: a wait began when its line came (read
# late rather than early, so the wait is over when the test thinks it is).
holds=$(count "refused a request (429)") hold_began=$SECONDS
note_holds() {
  local n
  n=$(count "refused a request (429)")
  [ "$n" -gt "$holds" ] && holds=$n hold_began=$SECONDS
  return 0
}
# tap X: taps a tab and waits for the program's answer, a page or its refusal.
tap() {
  local before deadline
  before=$(count "drawings in\|fetching Images")
  xdotool mousemove --window "$window" "$1" 32 click 1
  deadline=$((SECONDS + $(scaled 10)))
  until [ "$(count "drawings in\|fetching Images")" -gt "$before" ] || [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.2
  done
  note_holds
}
inspiring=726 pro=516

# Inspiring chosen (refused by the program itself while the launch's wait lasts, or served
# and its pictures refused, which starts a new wait), then Pro asked for once the wait is
# over: its page comes.
deadline=$((SECONDS + $(scaled 150)))
until grep -q "community: 3 drawings in Pro" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do
  tap $inspiring
  until [ $((SECONDS - hold_began)) -ge 22 ] || [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.5
    note_holds
  done
  before_pro=$holds
  tap $pro
done
grep -q "community: 3 drawings in Pro" "$out/app.log" || fail "no page came after the wait: $(tail -5 "$out/app.log")"

# The page's pictures come after it within the service's twenty seconds: refused, and a new
# wait begins.
deadline=$((SECONDS + $(scaled 10)))
until [ "$holds" -gt "$before_pro" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; note_holds; done
[ "$holds" -gt "$before_pro" ] || fail "the pictures after the page were not refused: $(tail -5 "$out/app.log")"
screenshot "$out/community-busy-served.png"

# A tap within that wait is answered by the program itself: its page is refused and no
# request reaches the service.
refused_before=$(count "fetching Images: Too many requests")
[ $((SECONDS - hold_began)) -lt 15 ] || fail "the wait was over before the tap within it (slow screenshots)"
tap $inspiring
[ "$(count "fetching Images: Too many requests")" -gt "$refused_before" ] ||
  fail "a tap within the wait was not refused: $(tail -5 "$out/app.log")"
sleep 1
[ "$(count "refused a request (429)")" -eq "$holds" ] ||
  fail "a tap within the wait reached the service: $(tail -5 "$out/app.log")"
screen_still community-busy-try-again 30
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "community_busy_window: ok"
