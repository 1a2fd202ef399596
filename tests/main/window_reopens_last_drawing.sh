#!/usr/bin/env bash
# Under Xvfb: a new drawing is painted and the window closed over its canvas (as a window
# manager's close button does); a plain launch then opens that drawing again, stroke and
# all, over its folder: Ctrl+W goes back to the folder's drawings, not to the library.
set -u
app=$1
source "$(dirname "$0")/window_support.sh"
window_setup "$2"
here=$(dirname "$0")

# Runs the app with ARGS, logging to OUT/app-N.log, until its tool has loaded.
run_until_tool() {
  local n=$1; shift
  "$app" "$@" >"$out/app-$n.log" 2>&1 &
  app_pid=$!
  local deadline=$((SECONDS + $(scaled 40)))
  until grep -q "tool loaded:" "$out/app-$n.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  grep -q "tool loaded:" "$out/app-$n.log" || fail "launch $n never opened a drawing: $(tail -3 "$out/app-$n.log")"
}

run_until_tool 1 --new
made=$(find "$LUMIGRA_HOME/data/Drawings" -mindepth 2 -name "*.lmz" | head -1)
[ -n "$made" ] || fail "--new made no drawing in a library folder"
name=$(basename "$made")
window=$(xdotool search --sync --onlyvisible --name "$name" | head -1)
[ -n "$window" ] || fail "no window named after $name"
dismiss_first_bubble
probe_x=450 probe_y=300
screenshot "$out/01-before.png"
before=$(red_at "$out/01-before.png" "$probe_x" "$probe_y")
pointer_drag 300 300 600 300
painted=$(shot_until 02-stroke "$probe_x" "$probe_y" -lt $((before - 40)))
[ "$painted" -lt $((before - 40)) ] || fail "no stroke under the drag (red $painted, before $before)"

# The window's close button over the canvas: the drawing is saved and the app ends.
python3 "$here/close_window.py" "$window" || fail "cannot ask the window to close"
app_ended_within 20 || fail "the app did not end when its window closed"

# A plain launch: the same drawing, with its stroke, on the canvas.
run_until_tool 2
xdotool search --sync --onlyvisible --name "$name" >/dev/null 2>&1 || fail "a plain launch did not reopen $name"
again=$(shot_until 03-reopened "$probe_x" "$probe_y" -lt $((before - 40)))
[ "$again" -lt $((before - 40)) ] || fail "the reopened drawing lacks its stroke (red $again)"
# Under it, its folder's drawings: Ctrl+W goes back there.
xdotool key ctrl+w
folder=$(basename "$(dirname "$made")")
deadline=$((SECONDS + $(scaled 20)))
until xdotool search --onlyvisible --name "— Lumigra" getwindowname 2>/dev/null | grep -q "^${folder#*|}" ||
      [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
screenshot "$out/04-folder.png"
xdotool search --onlyvisible --name "— Lumigra" getwindowname 2>/dev/null | grep -q "^${folder#*|}" ||
  fail "Ctrl+W did not go back to the drawing's folder ($(xdotool search --onlyvisible --name Lumigra getwindowname 2>/dev/null))"
# From the folder's drawings Ctrl+W goes on back through the library until the app ends.
leave_and_close
app_ended_within 10 || fail "the app did not end after Ctrl+W from the folder"

# Left through Ctrl+W (not closed over the canvas), the drawing stays closed next time:
# a plain launch ends in the library.
"$app" >"$out/app-3.log" 2>&1 &
app_pid=$!
sleep 1
deadline=$((SECONDS + $(scaled 30)))
until grep -q "tool loaded:" "$out/app-3.log" || [ "$SECONDS" -ge "$deadline" ]; do
  xdotool search --onlyvisible --name "^Lumigra$" >/dev/null 2>&1 && break
  sleep 0.3
done
screenshot "$out/05-library.png"
! grep -q "tool loaded:" "$out/app-3.log" || fail "a drawing left through Ctrl+W came back at the next launch"
echo "OK: closed over its canvas, $name came back at a plain launch over its folder (screenshots in $out)"
