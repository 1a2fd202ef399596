#!/usr/bin/env bash
# The launch's cloud choice in the real window under Xvfb: a first launch keeps the
# library on this machine (its first folder); with a synced folder set up and syncing
# on, the next launch moves that folder into the synced folder and the library shows it;
# with the synced folder gone, the launch waits on the start screen for the user's
# answer: "try again" asks again while the folder is away, and "Continue without iCloud"
# shows the library from this machine with syncing off, where the tutorials highlight's
# Open shows the tutorials page. Screenshots in OUT.
set -u
app=$1
source "$(dirname "$0")/window_support.sh"
window_setup "$2"

config="$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist"
library="$LUMIGRA_HOME/data/Drawings"
synced="$LUMIGRA_HOME/Sync"
# launch NAME [GREY]: starts the app and waits for the library's sidebar in GREY (its
# light grey; darker under an alert's dimming).
launch() {
  local deadline=$((SECONDS + $(scaled 40))) grey=${2:-242,242,247}
  "$app" >"$out/$1.log" 2>&1 &
  app_pid=$!
  until [ "$(ground_at "$out/$1.png" 295 560 2>/dev/null)" = "$grey" ] || [ "$SECONDS" -ge "$deadline" ]; do
    screenshot "$out/$1.png" 2>/dev/null
    sleep 0.3
  done
  [ "$(ground_at "$out/$1.png" 295 560)" = "$grey" ] || fail "$1: the library never showed as expected"
  screen_still "$1"
}
quit() {
  leave_and_close
  app_ended_within 10 || fail "the app did not end"
}
# set_defaults KEY=VALUE...: writes string or boolean user defaults into the settings file.
set_defaults() {
  /usr/bin/python3 - "$config" "$@" <<'PY'
import os, plistlib, sys
path = sys.argv[1]
values = plistlib.load(open(path, "rb")) if os.path.exists(path) else {}
for pair in sys.argv[2:]:
    key, value = pair.split("=", 1)
    values["com.nimbrel.lumigra:" + key] = {"true": True, "false": False}.get(value, value)
plistlib.dump(values, open(path, "wb"))
PY
}

launch first
first=$(find "$library" -mindepth 1 -maxdepth 1 -type d -name "*|Lumigra" | head -1)
[ -n "$first" ] || fail "the first launch made no folder on this machine"
quit

mkdir -p "$synced"
set_defaults "cloud-folder=$synced" "icloud-sync=true"
launch synced
moved="$synced/$(basename "$first")"
[ -d "$moved" ] || fail "syncing on did not move $(basename "$first") into the synced folder: $(ls "$synced")"
[ ! -e "$first" ] || fail "the folder is still on this machine"
quit

# The synced folder gone: after a few tries the launch waits on the start screen under
# the question (the alert's white box in the middle of the dimmed violet).
mv "$synced" "$synced-away"
# alert_shown NAME: screenshots NAME until the alert's box is up, for up to 40 s.
alert_shown() {
  local deadline=$((SECONDS + $(scaled 40)))
  until [ "$(ground_at "$out/$1.png" "$alert_x" "$alert_y" 2>/dev/null)" = "$alert_white" ] || [ "$SECONDS" -ge "$deadline" ]; do
    screenshot "$out/$1.png" 2>/dev/null
    sleep 0.3
  done
  [ "$(ground_at "$out/$1.png" "$alert_x" "$alert_y")" = "$alert_white" ] || fail "$1: no alert showed"
  screen_still "$1"
}
alert_x=390 alert_y=300 alert_white=247,247,247
"$app" >"$out/missing.log" 2>&1 &
app_pid=$!
alert_shown missing-alert
[ "$(ground_at "$out/missing-alert.png" 150 560)" = 34,22,78 ] || fail "the start screen is not waiting under the alert"

# "try again" with the folder still gone: asked again after the tries.
tap_and_settle 512 495 asked-again-gone
alert_shown asked-again
# "Continue without iCloud": the library shows from this machine, syncing off for good.
xdotool mousemove 512 539 sleep 0.2 click 1
deadline=$((SECONDS + $(scaled 40)))
until [ "$(ground_at "$out/continued.png" 295 560 2>/dev/null)" = 242,242,247 ] || [ "$SECONDS" -ge "$deadline" ]; do
  screenshot "$out/continued.png" 2>/dev/null
  sleep 0.3
done
[ "$(ground_at "$out/continued.png" 295 560)" = 242,242,247 ] || fail "the library never showed after continuing"
screen_still continued
/usr/bin/python3 - "$config" <<'PY' || fail "syncing is still on after continuing without the synced folder"
import plistlib, sys
sys.exit(0 if plistlib.load(open(sys.argv[1], "rb")).get("com.nimbrel.lumigra:icloud-sync") is False else 1)
PY
grep -q "the user continued without it" "$out/missing.log" || fail "the choice was not logged"
# The sidebar's tutorials highlight, its first row: its Open shows the tutorials page over
# the window.
tap_and_settle 248 170 tutorials || fail "the highlight's Open did nothing"
[ "$(ground_at "$out/tutorials.png" 150 560)" = 47,111,228 ] || fail "the tutorials page did not open: $(ground_at "$out/tutorials.png" 150 560)"
tap_and_settle 50 26 tutorials-closed
[ "$(ground_at "$out/tutorials-closed.png" 295 560)" = 242,242,247 ] || fail "Close did not bring the library back"
quit
echo "PASS"
