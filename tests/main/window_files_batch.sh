#!/usr/bin/env bash
# A large deletion in the real window under Xvfb, over a folder of 5,000 drawings: Ctrl+A,
# Delete and Return bring up the progress box while the drawings go to the trash; Escape
# stops it between slices, the report says how many stayed and the folder shows them;
# the second time the batch runs to its end and the folder is empty. The disk is checked
# after each step and the screenshots are kept in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
source "$(dirname "$0")/library_window_support.sh"
window_setup "$3"

# Enough that a fast machine is still at it when the box shows (0.5 s) and Escape lands,
# and that what the stop leaves takes the second run past half a second too.
total=5000
make_studio_folders
# One small drawing, copied under numbered names.
convert -size 64x48 "gradient:hsl(200,60%,85%)-hsl(260,60%,75%)" "$out/pictures/p.png"
"$docs" import "$out/pictures/p.png" >/dev/null || fail "cannot make the drawing"
copy_numbered "$out/pictures/p.lmz" "$sketches" "$total" || fail "cannot copy the drawings"
count() { find "$1" -maxdepth 1 -name "*.lmz" | wc -l; }
[ "$(count "$sketches")" = "$total" ] || fail "the library was not made"
trash_count() {
  local trash
  trash=$(find "$library" -maxdepth 1 -name "*|Trash" | head -1)
  if [ -n "$trash" ]; then count "$trash"; else echo 0; fi
}
# The files dim under an alert or the progress box.
dimmed() { [ "$(brightness_at "$out/$1.png" 1012 420)" -lt 230 ]; }
boxes_logged() { grep -c "batch progress shown: Moving to the Trash" "$out/app.log"; }

launch_library "$app" 01-library
open_sketches 02-files

# delete_all SHOT: Ctrl+A, Delete, then Return once the question is up; answers once the
# progress box has been logged and screenshot SHOT shows it over the dimmed files.
delete_all() {
  local before deadline
  before=$(boxes_logged)
  xdotool key ctrl+a
  sleep 0.3
  xdotool key Delete
  until_shown "$1-confirm" 20 dimmed "$1-confirm" || fail "Delete did not ask first"
  [ "$(count "$sketches")" -gt 0 ] && [ "$(trash_count)" = "$2" ] || fail "drawings went before the confirmation"
  xdotool key Return
  deadline=$((SECONDS + $(scaled 30)))
  until [ "$(boxes_logged)" -gt "$before" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
  [ "$(boxes_logged)" -gt "$before" ] || fail "no progress box came up (trash holds $(trash_count))"
  until_shown "$1" 5 dimmed "$1" || fail "the progress box is not on screen"
}

# Stopped: Escape is the box's Stop; what was not reached stays in Sketches.
delete_all 03-progress 0
xdotool key Escape
deadline=$((SECONDS + $(scaled 30)))
until grep -q "could not be moved to the trash: the operation was stopped" "$out/app.log" ||
  [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
grep -q "could not be moved to the trash: the operation was stopped" "$out/app.log" ||
  fail "stopping did not end in a report"
left=$(count "$sketches") trashed=$(trash_count)
[ "$left" -gt 0 ] && [ "$left" -lt "$total" ] || fail "the stop left $left of $total drawings"
[ "$((left + trashed))" = "$total" ] || fail "$left left and $trashed in the trash of $total"
grep -q "$left drawings of $total could not be moved to the trash" "$out/app.log" ||
  fail "the report does not count the $left drawings left: $(grep 'could not be moved' "$out/app.log")"
until_shown 04-report 10 dimmed 04-report || fail "the report alert is not on screen"
sleep 0.5
[ "$(count "$sketches")" = "$left" ] || fail "drawings went after the stop"
xdotool key Escape
until_shown 05-left 20 files_shown 05-left || fail "the files did not come back after the report"

# To the end: the box goes by itself and the folder is empty.
delete_all 06-progress "$trashed"
deadline=$((SECONDS + $(scaled 60)))
until [ "$(count "$sketches")" = 0 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 0 ] || fail "$(count "$sketches") drawings stayed in Sketches"
[ "$(trash_count)" = "$total" ] || fail "the trash holds $(trash_count) of $total drawings"
until_shown 07-empty 20 files_shown 07-empty || fail "the box did not go once the batch ended"
grep -c "could not be moved to the trash" "$out/app.log" | grep -qx 1 || fail "the finished batch reported a failure"

leave_and_close
app_ended_within 10 || fail "the app did not end"
echo "OK: $total drawings, stopped with $left left, then all moved to the trash (screenshots in $out)"
