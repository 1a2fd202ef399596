#!/usr/bin/env bash
# Opens a damaged drawing in the app under Xvfb. The window shows an alert over a plain
# screen (screenshots are read with ImageMagick); Ctrl+W quits and Escape (Quit) quits,
# both with status 1 as the drawing did not open;
# Return (New Drawing) opens a new drawing made in the library folder, which Ctrl+W then
# saves. The damaged file is never written.
set -u
app=$1 docs=$2
command -v sha256sum >/dev/null || { echo "SKIP: sha256sum is not installed"; exit 77; }
source "$(dirname "$0")/window_support.sh"
window_setup "$3"

# Starts the app on the damaged drawing and waits until its window shows the alert: a
# light box in the middle of the 1024 x 768 window over a darker, dimmed screen.
start_with_alert() {
  local name=$1 deadline=$((SECONDS + $(scaled 20))) box=0 around=0
  app_log="$out/$name.log"
  "$app" "$broken" >"$app_log" 2>&1 &
  app_pid=$!
  xdotool search --sync --onlyvisible --name "Lumigra" >/dev/null 2>&1 || fail "$name: no window"
  while [ "$SECONDS" -lt "$deadline" ]; do
    screenshot "$out/$name.png"
    box=$(brightness "$out/$name.png" 200x40+412+364)
    around=$(brightness "$out/$name.png" 200x100+20+20)
    [ "$box" -gt $((around + 15)) ] && break
    sleep 0.2
  done
  [ "$box" -gt $((around + 15)) ] || fail "$name: no alert box in the window (middle $box, around $around)"
  grep -q "cannot open $broken: It is damaged" "$out/$name.log" || fail "$name: the log does not say why"
}
# Waits for the app to end; fails unless it ends with the status given (0 when none is).
expect_exit() {
  local status wanted=${2:-0}
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "$1: the app did not end"
  wait "$app_pid"; status=$?
  app_pid=
  [ "$status" = "$wanted" ] || fail "$1: the app ended with status $status, not $wanted"
}
unchanged() {
  [ "$(sha256sum <"$broken") $(stat -c %Y.%y "$broken")" = "$fingerprint" ] || fail "$1: the damaged file was written"
}

broken="$out/Broken.lmz"
"$docs" create "$broken" 640x480 >/dev/null || fail "cannot make the fixture drawing"
head -c "$(($(stat -c %s "$broken") / 2))" "$broken" >"$out/half" && mv "$out/half" "$broken"
touch -d "2020-01-01 12:00" "$broken"
fingerprint="$(sha256sum <"$broken") $(stat -c %Y.%y "$broken")"

start_with_alert ctrl-w
leave_and_close
expect_exit "Ctrl+W" 1
unchanged "Ctrl+W"

start_with_alert escape
xdotool key Escape
expect_exit "Escape" 1
unchanged "Escape"

start_with_alert new-drawing
xdotool key Return
xdotool search --sync --onlyvisible --name "Lumigra.lmz" >/dev/null 2>&1 || fail "New Drawing showed no drawing"
sleep 1
screenshot "$out/new-drawing-shown.png"
leave_and_close
expect_exit "Ctrl+W on the new drawing"
unchanged "New Drawing"
made=$(find "$LUMIGRA_HOME/data/Drawings" -name Lumigra.lmz | head -1)
python3 -c "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).testzip()" "$made" ||
  fail "the new drawing is not in the library folder ($made)"
[ "$(ls "$out")" = "$(ls "$out" | grep -v '^Lumigra')" ] || fail "a drawing was made beside the damaged one"
echo "OK: alert shown, Ctrl+W and Escape quit, New Drawing made $made (screenshots in $out)"
