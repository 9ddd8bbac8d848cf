#!/usr/bin/env bash
# The Linux window end to end: a real X server (Xvfb), real clicks and keys (xdotool), the
# real file dialog. Usage: window_e2e.sh PROGRAM SOURCE EXPECTED_HEX REFERENCE_DIR
# With VANTREL_E2E_KEEP=folder the screenshots are kept there.
set -euo pipefail
program=$(realpath "$1"); source_file=$(realpath "$2"); expected_hex=$(realpath "$3")
reference_dir=$(realpath "$4")

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-window-e2e.XXXXXX")
xvfb_pid=""; app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- a display of our own ----
display=""
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free display number"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
# xdotool's remark about the focus of a server without a window manager is noise here.
xdotool() { command xdotool "$@" 2> >(grep -v 'XGetInputFocus returned' >&2); }
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

# ---- the program, with private settings, started away from the source's folder ----
mkdir -p "$work/src" "$work/home" "$work/config"
cp "$source_file" "$work/src/test.cpp"
cd "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/config "$program" >"$work/app.log" 2>&1 &
app_pid=$!

find_window() {  # find_window NAME-REGEX: waits for it, prints its id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
main=$(find_window '^Vantrel v1\.2$') || fail "the window did not appear"
sleep 0.5
# Without a window manager the designed position is where the window lies.
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "235,116,369,173" ] || fail "window at $X,$Y size ${WIDTH}x$HEIGHT"

shot() {  # shot NAME: the window's client area as NAME.png
  import -window root -crop 369x173+235+116 +repage "$work/$1.png"
  [ -n "${VANTREL_E2E_KEEP:-}" ] && cp "$work/$1.png" "$VANTREL_E2E_KEEP/" || true
}
pixel() {  # pixel NAME X Y: "r,g,b" of the screenshot
  convert "$work/$1.png" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}
count_colour() {  # count_colour NAME WxH+X+Y R G B: pixels of exactly that colour in the region
  convert "$work/$1.png" -crop "$2" +repage -fill white +opaque "rgb($3,$4,$5)" \
    -fill black -opaque "rgb($3,$4,$5)" -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
caption_look() {  # caption_look NAME REGION: "normal", "greyed" or "none"
  local black grey
  black=$(count_colour "$1" "$2" 0 0 0); grey=$(count_colour "$1" "$2" 128 128 128)
  if [ "$black" -gt 10 ] && [ "$grey" -eq 0 ]; then echo normal
  elif [ "$grey" -gt 10 ] && [ "$black" -eq 0 ]; then echo greyed
  else echo "none($black black, $grey grey)"; fi
}
open_caption=70x16+285+61
make_caption=70x16+147+102
status_text=120x16+2+135

# ---- start-up ----
shot start
[ "$(caption_look start $open_caption)" = normal ] || fail "Open file: $(caption_look start $open_caption)"
[ "$(caption_look start $make_caption)" = greyed ] || fail "Make BIN: $(caption_look start $make_caption)"
# The gradient: red falls to the right, blue downwards, green is one value everywhere.
IFS=, read -r r0 g0 b0 <<<"$(pixel start 2 120)"
IFS=, read -r r1 g1 b1 <<<"$(pixel start 360 120)"
IFS=, read -r r2 g2 b2 <<<"$(pixel start 2 155)"
[ "$r0,$b0" = "254,59" ] || fail "pixel (2,120) is $r0,$g0,$b0"
[ "$r1,$b1" = "6,59" ] || fail "pixel (360,120) is $r1,$g1,$b1"
[ "$r2,$b2" = "254,2" ] || fail "pixel (2,155) is $r2,$g2,$b2"
[ "$g0" = "$g1" ] && [ "$g1" = "$g2" ] || fail "green differs: $g0 $g1 $g2"
[ "$(count_colour start $status_text 0 0 0)" -eq 0 ] || fail "the status line is not empty"
[ ! -e "$work/config/vantrel/vantrel.ini" ] || fail "settings written at start-up"

# ---- choose the source in the real dialog: its whole path typed into the name field ----
xdotool mousemove 548 185 click 1
dialog=$(find_window '^Open$') || fail "the file dialog did not open"
sleep 0.5
# No window manager: the keyboard goes to the window under the pointer.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.2
xdotool type --delay 30 "$work/src/test.cpp"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break; sleep 0.1; done
sleep 0.3
settings=$(cat "$work/config/vantrel/vantrel.ini" 2>/dev/null || true)
[ "$settings" = "$(printf '[STARTUP]\nLastPath=%s/\n' "$work/src")" ] || fail "settings: '$settings'"

# ---- make the file ----
xdotool mousemove 412 226 click 1
for _ in $(seq 100); do [ -s "$work/src/test.bin" ] && break; sleep 0.1; done
sleep 0.5
actual=$(od -An -v -tx1 "$work/src/test.bin" | tr -d ' \n')
expected=$(tr -d ' \n' <"$expected_hex" | tr 'A-F' 'a-f')
[ "$actual" = "$expected" ] || fail "test.bin is $actual"

# Activate the window: the next pictures show both captions in the normal look.
xdotool windowfocus "$main"
sleep 1
shot done
[ "$(caption_look done $open_caption)" = normal ] || fail "Open file after the run: $(caption_look done $open_caption)"
[ "$(caption_look done $make_caption)" = normal ] || fail "Make BIN after the run: $(caption_look done $make_caption)"
# The status line reads "Done.": compared with a reference rendering of it.
convert "$work/done.png" -crop "$status_text" +repage "$work/status.png"
diff_pixels=$(compare -metric AE -fuzz 20% "$work/status.png" "$reference_dir/status-done.png" null: 2>&1 || true)
[ "${diff_pixels%% *}" -le 8 ] 2>/dev/null || fail "the status line differs from 'Done.' in $diff_pixels pixels"
# The progress bar is full: its right end has the bar's colour.
[ "$(pixel done 360 165)" = "0,0,128" ] || fail "progress bar end is $(pixel done 360 165)"

# ---- a second run replaces the file with the same bytes ----
printf 'stale' >"$work/src/test.bin"
xdotool mousemove 412 226 click 1
for _ in $(seq 100); do [ "$(head -c 5 "$work/src/test.bin" | tr -d '\0')" != stale ] && break; sleep 0.1; done
[ "$(od -An -v -tx1 "$work/src/test.bin" | tr -d ' \n')" = "$expected" ] || fail "second run"

# ---- closing the window ends the program with exit code 0 ----
xdotool mousemove 400 150
sleep 0.2
xdotool key Escape
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not end"; fi
wait "$app_pid" && rc=0 || rc=$?
app_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc"
echo "window end-to-end: all checks passed"
