#!/usr/bin/env bash
# Launches under Xvfb: the start screen shows on its violet ground with its message, then
# slides away: with --new over a new drawing made in the library's first folder; painted
# and closed, the drawing comes back with --last; a plain launch ends in the library,
# where a picture a second launch hands over opens.
set -u
app=$1
source "$(dirname "$0")/window_support.sh"
window_setup "$2"

# The start screen's ground, rgb(43, 28, 97): its red channel in 0-255.

start() {
  "$app" "${@:2}" >"$out/app-$1.log" 2>&1 &
  app_pid=$!
  local deadline=$((SECONDS + $(scaled 20)))
  until [ "$(ground_at "$out/start-$1.png" 40 40 2>/dev/null)" = "43,28,97" ] || [ "$SECONDS" -ge "$deadline" ]; do
    screenshot "$out/start-$1.png" 2>/dev/null
    sleep 0.1
  done
  [ "$(ground_at "$out/start-$1.png" 40 40)" = "43,28,97" ] || fail "no start screen at launch $1"
}

# Whether the start screen's message row (light text on the violet ground) shows text.
message_shown() {
  [ "$(ground_at "$1" 40 40 2>/dev/null)" = "43,28,97" ] &&
    [ "$(convert "$1" -crop 560x48+232+466 +repage -format "%[fx:maxima.r > 0.7 ? 1 : 0]" info: 2>/dev/null)" = 1 ]
}

launch() {
  start "$@"
  # The message fades in at once; the screen leaves once the drawing is open. A loaded
  # machine may draw it late.
  local deadline=$((SECONDS + $(scaled 30)))
  until message_shown "$out/message-$1.png" || [ "$SECONDS" -ge "$deadline" ]; do
    screenshot "$out/message-$1.png" 2>/dev/null
    sleep 0.1
  done
  message_shown "$out/message-$1.png" || fail "the start screen never showed its message at launch $1"
  deadline=$((SECONDS + $(scaled 30)))
  until grep -q "tool loaded:" "$out/app-$1.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  grep -q "tool loaded:" "$out/app-$1.log" || fail "launch $1 never opened a drawing"
  sleep 1
  screenshot "$out/canvas-$1.png"
  [ "$(ground_at "$out/canvas-$1.png" 40 40)" != "43,28,97" ] || fail "the start screen stayed at launch $1"
}

launch 1 --new
grep -q "Analytics flow completed" "$out/app-1.log" || fail "the analytics never started"
xdotool mousemove 300 300 mousedown 1
for x in 340 380 420 460 500 540 580; do xdotool mousemove "$x" 300; sleep 0.03; done
xdotool mouseup 1
sleep 0.5
leave_and_close
app_ended_within 10 || fail "the app did not end after Ctrl+W"
made=$(find "$LUMIGRA_HOME/data/Drawings" -mindepth 2 -name "*.lmz")
[ "$(echo "$made" | wc -l)" = 1 ] && [ -n "$made" ] || fail "not one drawing in a library folder: $made"
# The new drawing was counted by the app's own analytics, not dropped before they started.
grep -q '"name":"ce_new_document_created"' "$LUMIGRA_HOME/data/analytics/events.jsonl" ||
  fail "the new drawing's event was not recorded"

launch 2 --last
grep -q "$(basename "$made")" <(xdotool search --onlyvisible --name "Lumigra" getwindowname 2>/dev/null) ||
  fail "the drawing worked on last did not come back"
leave_and_close
app_ended_within 10 || fail "the app did not end after Ctrl+W"
# A plain launch: the start screen leaves over the library, the sidebar on its light ground right of the folder covers
# (with no drawing to load it may leave before a screenshot catches it).
"$app" >"$out/app-3.log" 2>&1 &
app_pid=$!
deadline=$((SECONDS + $(scaled 30)))
until [ "$(ground_at "$out/library-3.png" 295 620 2>/dev/null)" = "242,242,247" ] || [ "$SECONDS" -ge "$deadline" ]; do
  screenshot "$out/library-3.png" 2>/dev/null
  sleep 0.3
done
[ "$(ground_at "$out/library-3.png" 295 620)" = "242,242,247" ] || fail "a plain launch did not end in the library"
# A picture another program hands over once the library is in front opens as a new
# drawing in the running window; the user's file stays as it was.
mkdir -p "$out/Pictures"
convert -size 300x200 "xc:rgb(200,30,40)" "$out/Pictures/Handed.png" || fail "cannot make the picture"
sum=$(md5sum <"$out/Pictures/Handed.png")
"$app" "$out/Pictures/Handed.png" >"$out/app-3-second.log" 2>&1 || fail "the second launch failed: $(cat "$out/app-3-second.log")"
grep -q "handed" "$out/app-3-second.log" || fail "the second launch did not hand its picture over"
xdotool search --sync --onlyvisible --name "Handed.png" >/dev/null 2>&1 || fail "the running window did not open the handed-over picture"
sleep 1
screenshot "$out/handed-3.png"
[ "$(md5sum <"$out/Pictures/Handed.png")" = "$sum" ] || fail "the user's picture changed"
[ -n "$(find "$LUMIGRA_HOME/data/Drawings" -mindepth 2 -name "Handed.png")" ] || fail "no copy of the picture in the library"
leave_and_close
app_ended_within 10 || fail "the app did not end after Ctrl+W"
# Closed, the picture is a drawing of the library and its copy has gone.
handed=$(find "$LUMIGRA_HOME/data/Drawings" -mindepth 2 -name "Handed*")
[ "$(basename "$handed")" = Handed.lmz ] || fail "the library holds $handed, not one drawing of the picture"
# A release build writes its console into the app's logs folder, one file for each of
# the three launches that ran (the hand-over launch ends before it keeps a log).
if [ "${LUMIGRA_CONSOLE_LOGS:-0}" = 1 ]; then
  logs=$(find "$LUMIGRA_HOME/data/logs" -name "console ????-??-?? ??-??-??.log" | wc -l)
  [ "$logs" -ge 3 ] || fail "$logs console logs for three launches"
  grep -q "Analytics flow completed" "$LUMIGRA_HOME/data/logs/"console*.log || fail "the console logs miss the app's messages"
fi
echo "OK: start screen, new drawing in $(dirname "$made"), reopened with --last, the library at a plain launch (screenshots in $out)"
