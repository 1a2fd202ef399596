#!/usr/bin/env bash
# A drawing whose file is marked read-only (0444), in the app under Xvfb: a stroke, then
# Ctrl+W shows "Read-Only Drawing" over the canvas and the file stays as it was. "Save a
# Copy" (Return) writes the stroke to "Kept 2.lmz" beside it and shows that copy; on a
# second launch "Don't Save" goes back to the files. Screenshots are read with
# ImageMagick, the copy with Python's zipfile.
set -u
app=$1 docs=$2
command -v sha256sum >/dev/null || { echo "SKIP: sha256sum is not installed"; exit 77; }
source "$(dirname "$0")/window_support.sh"
window_setup "$3"

window_name() { xdotool getwindowname "$(xdotool search --onlyvisible --name "Lumigra" | head -1)"; }
# Waits up to 20 s for the app to log LINE.
logged() {
  local deadline=$((SECONDS + $(scaled 20)))
  until grep -qF "$1" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  grep -qF "$1" "$out/app.log"
}
# A stroke across the canvas, then Ctrl+W: the alert about the read-only file.
stroke_and_leave() {
  pointer_drag 300 300 600 380
  sleep 0.5
  settle_after "$1" xdotool key ctrl+w || fail "$1: Ctrl+W changed nothing on screen"
  logged "Read-Only Drawing: \"Kept.lmz\" is read-only" || fail "$1: no read-only alert"
  # The alert: a light box in the middle of the 1024 x 768 window over the dimmed canvas.
  local box around
  box=$(brightness "$out/$1.png" 200x40+412+364)
  around=$(brightness "$out/$1.png" 200x100+20+600)
  [ "$box" -gt $((around + 15)) ] || fail "$1: no alert box in the window (middle $box, around $around)"
  [ "$(sha256sum <"$kept")" = "$fingerprint" ] || fail "$1: the read-only drawing was written"
}

kept="$out/Kept.lmz"
"$docs" create "$kept" 640x480 >/dev/null || fail "cannot make the fixture drawing"
chmod 0444 "$kept"
fingerprint=$(sha256sum <"$kept")
drawing=$kept
launch_drawing "$app"
dismiss_first_bubble
stroke_and_leave read-only-alert

# Return takes the preferred choice, "Save a Copy": the copy shows on the canvas.
xdotool key Return
xdotool search --sync --onlyvisible --name "Kept 2.lmz" >/dev/null 2>&1 || fail "Save a Copy showed no copy"
logged "The drawing was saved as a copy: $out/Kept 2.lmz" || fail "the copy was not logged"
screen_still copy-shown
[ "$(sha256sum <"$kept")" = "$fingerprint" ] || fail "the read-only drawing was written with the copy"
current_layer_png "$out/Kept 2.lmz" "$out/copy-layer.png" || fail "the copy is not a drawing"
current_layer_png "$kept" "$out/kept-layer.png"
[ "$(screen_difference "$out/copy-layer.png" "$out/kept-layer.png")" != 0 ] || fail "the copy does not hold the stroke"
leave_and_close
app_ended_within 10 || fail "the app did not end after the copy was closed"

# Again, answered "Don't Save": the canvas goes, the window shows the files.
launch_drawing "$app"
stroke_and_leave dont-save-alert
# The buttons sit side by side at the foot of the alert, "Don't Save" on the right.
settle_after left-unsaved xdotool mousemove 579 438 sleep 0.2 click 1 || fail "Don't Save changed nothing on screen"
deadline=$((SECONDS + $(scaled 10)))
while window_name | grep -q "Kept.lmz" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
window_name | grep -q "Kept.lmz" && fail "Don't Save left the canvas on screen ($(window_name))"
screen_still left-unsaved
[ "$(sha256sum <"$kept")" = "$fingerprint" ] || fail "Don't Save wrote the read-only drawing"
[ ! -e "$out/Kept 3.lmz" ] || fail "Don't Save made a copy"
leave_and_close
app_ended_within 10 || fail "the app did not end from the files"
echo "OK: read-only alert shown, Save a Copy showed Kept 2.lmz, Don't Save went back to the files (screenshots in $out)"
