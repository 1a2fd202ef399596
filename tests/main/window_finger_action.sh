#!/usr/bin/env bash
# The finger action in the real window under Xvfb (the mouse is the finger): the dock's
# stylus button connects the pen; the settings' stylus page opens the "Finger action"
# chooser; with "Nothing" a mouse drag paints nothing; after the app starts again the
# row still says "Nothing", and "Tool without pressure" makes the same drag paint. The
# saved drawings' current layers are compared with the fixture's. Screenshots of each
# step are left in the output folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"

config="$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist"
# stored ACTION: waits up to 20 s for the settings file to hold ACTION.
stored() {
  local deadline=$((SECONDS + $(scaled 20)))
  until grep -qs "<string>$1</string>" "$config"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}
# The dock's stylus button (under the menu button): without a current pen it
# offers "Connect" in the options hanging under it; with one it opens the settings on
# the stylus page.
connect_pen() {
  tap_and_settle 989 89 stylus-options || fail "the stylus button showed nothing"
  tap_and_settle 866 214 connected
}
# Opens the stylus settings by clicking X,Y (the dock's stylus button, or the alert's
# "Open Settings") and the finger action row's chooser; leaves the chooser in
# OUT/NAME.png. The settings are panels from the window's left edge: the info list (380
# points wide), then the stylus page (560) with its Close bar (44 points), its card over
# the stylus settings, whose second row is the finger action, 600 points down.
open_finger_chooser() {
  local logged
  logged=$(grep -c "settings: stylus" "$out/app.log")
  tap_and_settle "$1" "$2" "$3-settings" || fail "$3: the click opened nothing"
  [ "$(grep -c "settings: stylus" "$out/app.log")" -gt "$logged" ] || fail "$3: the stylus settings did not open"
  tap_and_settle 512 600 "$3" || fail "the finger action row opened nothing"
}
# drag_warned NAME: a mouse drag across the canvas that must raise the finger alert.
drag_warned() {
  local alerts deadline=$((SECONDS + $(scaled 20)))
  alerts=$(grep -c "alert: AlertIdentifierFingerActionNothing" "$out/app.log")
  settle_after "$1" pointer_drag 300 300 600 380
  until [ "$(grep -c "alert: AlertIdentifierFingerActionNothing" "$out/app.log")" -gt "$alerts" ]; do
    [ "$SECONDS" -ge "$deadline" ] && fail "$1: the drag with the finger set to Nothing raised no alert"
    sleep 0.2
  done
  screen_still "$1"
}
# layer_changes: how many strokes the saved current layer holds beyond the fixture's.
layer_changes() {
  current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
  current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
  # The drag crosses window x 450, paper x 281 (the paper fills the window at 1.6x).
  stroke_crossings "$out/saved-layer.png" "$out/fixture-layer.png" 281
}
quit_app() {
  leave_and_close
  app_ended_within 10 || fail "the app did not end"
  app_pid=
}

open_drawing "$app" "$docs" Finger.lmz 640x480
dismiss_first_bubble 10
connect_pen
open_finger_chooser 989 89 finger-chooser
# The chooser's rows: Nothing, Tool without pressure (ticked), Eraser.
xdotool mousemove 512 360 sleep 0.2 click 1
stored Nothing || fail "choosing Nothing stored nothing"
screen_still nothing-chosen
# Escape takes the stylus page away, then the info list.
xdotool key Escape
screen_still info-list
xdotool key Escape
screen_still canvas-nothing
# The drag paints nothing and says why; Cancel (the alert's last button) closes it.
drag_warned drag-nothing
tap_and_settle 512 466 alert-cancelled
quit_app
changed=$(layer_changes)
[ "$changed" = 0 ] || fail "a drag with the finger action Nothing painted ($changed strokes)"

# The choice is kept: started again, the drag is refused again; the alert's "Open
# Settings" leads to the chooser, where the tool is chosen, and the same drag paints,
# beside the info list left open.
: >"$out/app.log"
launch_drawing "$app"
dismiss_first_bubble 5
connect_pen
drag_warned drag-nothing-again
open_finger_chooser 512 378 finger-chooser-again
xdotool mousemove 512 411 sleep 0.2 click 1
stored "Tool without pressure" || fail "choosing the tool stored nothing"
screen_still tool-chosen
xdotool key Escape
screen_still info-list-again
# The same drag, with the info list (380 points wide) still open beside it, paints, and
# the list stays.
pointer_drag 400 300 700 380
screen_still drag-tool
convert "$out/info-list-again.png" -crop 380x768+0+0 +repage "$out/list-before.png"
convert "$out/drag-tool.png" -crop 380x768+0+0 +repage "$out/list-after.png"
[ "$(screen_difference "$out/list-before.png" "$out/list-after.png")" = 0 ] || fail "the info list went or changed under a drag beside it"
xdotool key Escape
screen_still canvas-tool
quit_app
changed=$(layer_changes)
[ "$changed" = 1 ] || fail "a drag beside the info list with the finger action Tool without pressure painted $changed strokes, not 1"
echo "PASS"
