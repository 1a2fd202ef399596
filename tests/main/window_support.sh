# Helpers for the window tests, sourced by them: an Xvfb display, the app on a drawing
# made by lumigra-docs, screenshots probed with ImageMagick and the saved drawing's
# current layer read with Python's zipfile. Skips (77) where a tool is missing.
#   window_setup OUT    checks the tools, makes OUT, starts Xvfb and exports DISPLAY
#   open_drawing APP DOCS NAME SIZE   makes OUT/NAME, runs APP on it and waits for its
#                       first frame and its tool; sets $drawing and $app_pid
#   open_picture APP DOCS PNG NAME    the same on a drawing imported from PNG

for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# A failure says whether the app had already ended (a crash reads as a hang otherwise,
# each later step timing out) and shows the end of its log.
fail() {
  echo "FAIL: $*"
  if [ -n "${app_pid:-}" ] && ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid" 2>/dev/null
    echo "the app had ended, with status $?"
  fi
  # A test that keeps one log per launch names the current one in $app_log.
  local log=${app_log:-${out:-}/app.log}
  if [ -n "${out:-}" ] && [ -s "$log" ]; then
    echo "the app's log ends:"
    tail -n 15 "$log"
  fi
  exit 1
}

# scaled SECONDS: a deadline stretched to the machine's load. Every wait below ends as
# soon as what it waits for is there; the deadline only says when to give up, and a
# machine running more than one job per core (a build beside the tests, a small CI
# machine) takes longer to show the same thing. Up to three times as long, times
# LUMIGRA_WINDOW_SLOWDOWN for an app that runs slower by build (the sanitized build sets it).
window_cores=$(nproc 2>/dev/null || echo 1)
scaled() {
  local load=0 _rest
  read -r load _rest </proc/loadavg 2>/dev/null
  awk -v t="$1" -v l="$load" -v c="$window_cores" -v s="${LUMIGRA_WINDOW_SLOWDOWN:-1}" \
    'BEGIN { f = l / c; f = f < 1 ? 1 : f; f = f > 3 ? 3 : f; printf "%d\n", t * f * s + 0.5 }'
}

# "r,g,b" (0-255) of one pixel of a screenshot.
ground_at() { convert "$1" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:; }
# Mean brightness (0-255) of a box ("WxH+X+Y") of a screenshot.
brightness() { convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:int(255*mean)]" info:; }

app_pid= xvfb=
window_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  # The X server's screen file is as large as the screen; only the screenshots are kept.
  [ -n "$screen_file" ] && rm -f "$screen_file"
}
trap window_cleanup EXIT

window_setup() {
  out=$1
  rm -rf "$out" && mkdir -p "$out/home"
  chmod 700 "$out/home"
  # A private temporary folder also keeps the single-instance socket private: a
  # Lumigra running elsewhere on the machine must not take the test's drawing.
  mkdir -p "$out/home/tmp"
  export LUMIGRA_HOME="$out/home" XDG_RUNTIME_DIR="$out/home" TMPDIR="$out/home/tmp"
  exec 3>"$out/display"
  # WINDOW_SCREEN gives a larger screen for a test that grows the window past 1280 x 900.
  # The server keeps its screen in a file (OUT/Xvfb_screen0, an XWD image) that a look at
  # the screen reads (screenshot).
  Xvfb -displayfd 3 -screen 0 "${WINDOW_SCREEN:-1280x900x24}" -fbdir "$out" -nolisten tcp >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$out/display")"
  screen_file=
  [ -s "$out/Xvfb_screen0" ] && screen_file="$out/Xvfb_screen0"
}

# pointer_drag X0 Y0 X1 Y1 [STEPS]: a pointer drag in STEPS moves (16), in one xdotool: on a
# loaded machine, starting a program per step may hold the press long enough to read as a
# long press.
pointer_drag() {
  local steps=() i n=${5:-16}
  for i in $(seq 1 "$n"); do
    steps+=(mousemove $(($1 + ($3 - $1) * i / n)) $(($2 + ($4 - $2) * i / n)) sleep 0.03)
  done
  xdotool mousemove "$1" "$2" mousedown 1 "${steps[@]}" mouseup 1
}

# screenshot FILE: the screen as it is now, in FILE (a PNG). A read of the file the X
# server keeps its screen in: a screenshot through X (import) takes several times as long,
# most of it on a loaded machine, and the tests look at the screen thousands of times.
screen_file=
screenshot() {
  if [ -n "$screen_file" ]; then screen_png "xwd:$screen_file" "$1"; else import -window root "$1"; fi
}
# screen_png XWD PNG: a screen copy as a PNG, compressed lightly: written twice as fast,
# and the tests write one for nearly every look at the screen.
screen_png() { convert "$1" -define png:compression-level=1 "$2"; }
# screen_copy FILE: the screen's pixels as they are now, in FILE (XWD), with no
# conversion: two copies of a still screen are the same bytes (screen_copies_alike).
screen_copy() {
  if [ -n "$screen_file" ]; then cp "$screen_file" "$1"; else import -window root "xwd:$1"; fi
}
# The same pixels may differ in the bytes X leaves unused beside them: then the pixels decide.
screen_copies_alike() { cmp -s "$1" "$2" || [ "$(screen_difference "$1" "$2")" = 0 ]; }

# screen_difference A B: the normalised RMSE between two screenshots (0 when alike).
screen_difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }

# screen_still NAME [SECONDS]: screenshots OUT/NAME.png until two in a row are the same
# (what slides or fades has stopped), for up to SECONDS (10).
screen_still() {
  local deadline=$((SECONDS + $(scaled ${2:-10}))) last="$out/$1-last.xwd" now="$out/$1-now.xwd"
  screen_copy "$now"
  while :; do
    sleep 0.3
    mv "$now" "$last"
    screen_copy "$now"
    screen_copies_alike "$last" "$now" && break
    [ "$SECONDS" -ge "$deadline" ] && break
  done
  screen_png "$now" "$out/$1.png"
  rm -f "$last" "$now"
}

# settle_after NAME COMMAND...: runs COMMAND (a click, a key), waits up to 20 s until the
# screen differs from before it by more than a highlight's worth, then until it stops
# changing, and leaves that screen in OUT/NAME.png. Returns 1 when nothing changed.
settle_after() {
  local name=$1 deadline=$((SECONDS + $(scaled 20))) changed=1 converting
  local before="$out/$1-before.xwd" now="$out/$1-now.xwd"
  shift
  screen_copy "$before"
  "$@"
  # The PNG of the screen before is made while the screen answers.
  screen_png "$before" "$out/$name-before.png" &
  converting=$!
  while :; do
    sleep 0.3
    screen_copy "$now"
    ! cmp -s "$before" "$now" &&
      awk -v d="$(screen_difference "$before" "$now")" 'BEGIN { exit !(d > 0.004) }' &&
      { changed=0; break; }
    [ "$SECONDS" -ge "$deadline" ] && break
  done
  wait "$converting"
  rm -f "$before" "$now"
  screen_still "$name"
  return $changed
}
# tap_and_settle X Y NAME: settle_after a click at X,Y (the pointer rests before it).
tap_and_settle() { settle_after "$3" xdotool mousemove "$1" "$2" sleep 0.2 click 1; }

# The darkest red (0-255) in a short screen column centred on x,y: the pen draws a thin
# line a pixel or two off the pointer's path, so the probe crosses the line rather than
# hitting one pixel.
red_at() { convert "$1" -crop "1x17+$2+$(($3 - 8))" +repage -format "%[fx:int(255*minima.r)]" info:; }

# shot_until NAME X Y OP VALUE: takes screenshot NAME until the red at X,Y passes
# `test RED OP VALUE`, for up to 20 s (a loaded machine may take a while to show a
# frame); prints that red.
shot_until() {
  local name=$1 x=$2 y=$3 op=$4 value=$5 red deadline=$((SECONDS + $(scaled 20)))
  while :; do
    screenshot "$out/$name.png"
    red=$(red_at "$out/$name.png" "$x" "$y")
    { [ "$red" "$op" "$value" ] || [ "$SECONDS" -ge "$deadline" ]; } && break
    sleep 0.2
  done
  echo "$red"
}

open_drawing() {
  local app=$1 docs=$2 name=$3 size=$4
  drawing="$out/$name"
  "$docs" create "$drawing" "$size" >/dev/null || fail "cannot make the fixture drawing"
  launch_drawing "$app"
}

# open_picture APP DOCS PNG NAME: as open_drawing, on a drawing imported from PNG: one
# opaque layer in normal mode, so what is painted on it is what the screen composes.
open_picture() {
  local app=$1 docs=$(realpath "$2") png=$3 name=$4
  drawing="$out/$name"
  cp "$png" "$out/${name%.lmz}.png"
  (cd "$out" && "$docs" import "${name%.lmz}.png" >/dev/null) || fail "cannot import the fixture picture"
  launch_drawing "$app"
}

# open_light_pattern APP DOCS NAME: opens a 640 x 480 drawing NAME of one opaque layer
# over a light pattern, so what is painted shows as itself and as a change against the
# fixture, and lets the first bubble go.
open_light_pattern() {
  convert -size 640x480 pattern:checkerboard -fill white -colorize 75% -depth 8 -type TrueColor "$out/light.png"
  open_picture "$1" "$2" "$out/light.png" "$3"
  dismiss_first_bubble
}

# Runs APP on $drawing (kept as OUT/fixture.lmz) and waits for its first frame and tool.
launch_drawing() {
  local app=$1 name drawn=0 deadline
  name=$(basename "$drawing")
  bubbles_dismissed=0 bubbles_none_due=0
  cp "$drawing" "$out/fixture.lmz"
  "$app" "$drawing" >"$out/app.log" 2>&1 &
  app_pid=$!
  xdotool search --sync --onlyvisible --name "$name" >/dev/null 2>&1 || fail "no window"
  # The window is one flat colour until the canvas draws its first frame (the fixture's
  # paper is a pattern).
  deadline=$((SECONDS + $(scaled 20)))
  while [ "$SECONDS" -lt "$deadline" ]; do
    screenshot "$out/before.png"
    drawn=$(convert "$out/before.png" -crop 1024x768+0+0 -format "%[fx:standard_deviation > 0.05 ? 1 : 0]" info:)
    [ "$drawn" = 1 ] && break
    sleep 0.2
  done
  [ "$drawn" = 1 ] || fail "the canvas never drew the drawing"
  # The pen loads in the background; a drag before it is in the slot paints nothing.
  deadline=$((SECONDS + $(scaled 20)))
  until grep -q "tool loaded:" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
  grep -q "tool loaded:" "$out/app.log" || fail "the app never loaded its tool"
}

# Ctrl+W steps back one screen at a time: the canvas to the files screen of the
# drawing's folder, a folder's files to the folders, and the folders close the window
# (an alert closes at the first). leave_and_close presses it until the app has ended,
# the next press once the screen has answered the last (changed, then held still: a
# drawing may take a while to save) or else 3 s later; the caller checks that it did
# end (app_ended_within). A press that lands while a screen slides in may go unheard,
# so it goes on pressing for up to 30 s (scaled), not a fixed number of times.
leave_and_close() {
  local deadline=$((SECONDS + $(scaled 30))) before="$out/leaving-before.xwd" now="$out/leaving.xwd"
  local last="$out/leaving-last.xwd" look moved
  while [ "$SECONDS" -lt "$deadline" ]; do
    screen_copy "$before"
    screen_copy "$now"
    xdotool key ctrl+w
    moved=0
    for look in $(seq 30); do
      kill -0 "$app_pid" 2>/dev/null || { rm -f "$before" "$now" "$last"; return 0; }
      sleep 0.1
      [ $((look % 3)) = 0 ] || continue
      mv "$now" "$last"
      screen_copy "$now"
      if [ "$moved" = 0 ]; then
        cmp -s "$before" "$now" || moved=1
      elif cmp -s "$last" "$now"; then
        break
      fi
    done
  done
  rm -f "$before" "$now" "$last"
}

# dismiss_first_bubble [SECONDS]: waits up to SECONDS (20) for the app to log a help
# bubble on screen that no earlier call tapped away, taps its text (the ? at its end
# opens the help cards) and waits until it has gone. A first launch greets with one, at
# the top of the canvas over whatever a test would click there. launch_drawing starts
# the count again for its new log.
# The window point tapped is left in $bubble_tap_x, $bubble_tap_y.
# The canvas logs "help bubble none due" when it came into sight with no bubble to show:
# a new one of those (since launch_drawing or the last call), later than any bubble shown
# (a screen the canvas now covers may have shown one), ends the wait at once.
bubbles_dismissed=0 bubbles_none_due=0
bubbles_logged() { grep -c "help bubble $1:" "$out/app.log"; }
last_logged_at() { grep -n "help bubble $1:" "$out/app.log" | tail -1 | cut -d: -f1; }
dismiss_first_bubble() {
  local deadline=$((SECONDS + $(scaled ${1:-20}))) x y w h none none_at shown_at
  while :; do
    none=$(bubbles_logged "none due")
    none_at=$(last_logged_at "none due") shown_at=$(last_logged_at shown)
    if [ "$none" -gt "$bubbles_none_due" ] && [ "${none_at:-0}" -gt "${shown_at:-0}" ]; then
      # Bubbles shown before it are under the canvas now, not to be tapped.
      bubbles_none_due=$none bubbles_dismissed=$(bubbles_logged shown)
      return 0
    fi
    [ "$(bubbles_logged shown)" -gt "$bubbles_dismissed" ] && break
    [ "$SECONDS" -ge "$deadline" ] && return 0
    sleep 0.2
  done
  bubbles_dismissed=$((bubbles_dismissed + 1))
  read -r x y w h < <(grep "help bubble shown:" "$out/app.log" | sed -n "${bubbles_dismissed}p" |
                      awk '{ print $(NF - 3), $(NF - 2), $(NF - 1), $NF }')
  bubble_tap_x=$((x + 20)) bubble_tap_y=$((y + h / 2))
  xdotool mousemove "$bubble_tap_x" "$bubble_tap_y" sleep 0.2 click 1
  deadline=$((SECONDS + $(scaled 10)))
  until [ "$(bubbles_logged gone)" -ge "$bubbles_dismissed" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  sleep 0.3
}

# Waits up to SECONDS for the app to end by itself.
app_ended_within() {
  for _ in $(seq $(($(scaled "$1") * 10))); do kill -0 "$app_pid" 2>/dev/null || { app_pid=; return 0; }; sleep 0.1; done
  return 1
}

# current_layer_png DRAWING PNG: writes the drawing's current layer to PNG.
current_layer_png() {
  python3 - "$1" "$2" <<'PY'
import plistlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    index = plistlib.loads(z.read("/Properties.plist"))["LayerIndex"]
    open(sys.argv[2], "wb").write(z.read("/Layer~%d.png" % index))
PY
}

# black_pixels PNG X Y: how many opaque black pixels a layer holds in a 17-pixel column
# centred on paper point X,Y.
black_pixels() { convert "$1" -crop "1x17+$2+$(($3 - 8))" +repage -depth 8 txt:- | grep -c "(0,0,0,255)"; }
# stroke_crossings PNG BEFORE X: how many separate runs of changed pixels a column of a
# layer holds against the layer before: one per stroke that crossed it (the layer may
# hold a pattern of its own, and a thin line may be opaque in no pixel).
stroke_crossings() {
  local column="1x100000+$3+0"
  paste -d' ' <(convert "$1" -crop "$column" +repage -depth 8 txt:- | cut -d' ' -f2) \
              <(convert "$2" -crop "$column" +repage -depth 8 txt:- | cut -d' ' -f2) |
    awk 'NR > 1 { split($1, a, /[(),]/); split($2, b, /[(),]/); d = 0
                  for (i = 2; i <= 5; i++) d += (a[i] > b[i] ? a[i] - b[i] : b[i] - a[i])
                  changed = d > 24; if (changed && !was) runs++; was = changed }
         END { print runs + 0 }'
}

