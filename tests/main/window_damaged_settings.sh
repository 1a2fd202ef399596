#!/usr/bin/env bash
# A settings file that cannot be read (a property list nested 250,000 deep behind its
# DOCTYPE), in the app under Xvfb: the app starts all the same, sets the file aside and
# says so once in "Some files were damaged" over the library; OK (Escape) closes it, and
# the next launch says nothing. Screenshots are read with ImageMagick.
set -u
app=$1
source "$(dirname "$0")/window_support.sh"
window_setup "$2"

# launch NAME: a plain launch, logged to OUT/NAME.log; waits for the window.
launch() {
  "$app" >"$out/$1.log" 2>&1 &
  app_pid=$!
  xdotool search --sync --onlyvisible --name "Lumigra" >/dev/null 2>&1 || fail "$1: no window"
}

settings="$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist"
mkdir -p "$(dirname "$settings")"
python3 - "$settings" <<'PY'
import sys
depth = 250000
open(sys.argv[1], "w").write('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist [' + "</array>" * depth +
                             ']>\n<plist version="1.0">' + "<array>" * depth + "</array>" * depth + "</plist>\n")
PY
damaged=$(sha256sum <"$settings")

launch first
deadline=$((SECONDS + $(scaled 30)))
until grep -q "Told the user: The settings file" "$out/first.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
grep -q "Told the user: The settings file (com.nimbrel.lumigra.plist) could not be read" "$out/first.log" ||
  fail "the damaged settings were not told"
screen_still damaged-alert
box=$(brightness "$out/damaged-alert.png" 200x40+412+364)
around=$(brightness "$out/damaged-alert.png" 200x100+20+600)
[ "$box" -gt $((around + 15)) ] || fail "no alert box in the window (middle $box, around $around)"
[ "$(sha256sum <"$settings.damaged")" = "$damaged" ] || fail "the damaged file was not set aside as it was"

settle_after dismissed xdotool key Escape || fail "Escape did not close the alert"
kill -0 "$app_pid" 2>/dev/null || fail "the app ended with the alert"
leave_and_close
app_ended_within 10 || fail "the app did not end"

# Said once: the next launch starts quietly, with settings that read.
launch second
deadline=$((SECONDS + $(scaled 30)))
until grep -q "Analytics flow completed" "$out/second.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
grep -q "Analytics flow completed" "$out/second.log" || fail "the second launch never got past its start"
screen_still second
grep -q "Told the user" "$out/second.log" && fail "the second launch told the user again"
leave_and_close
app_ended_within 10 || fail "the app did not end after the second launch"
echo "OK: the damaged settings were set aside and said once (screenshots in $out)"
