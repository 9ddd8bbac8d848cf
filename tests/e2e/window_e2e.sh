#!/usr/bin/env bash
# The Linux window end to end: a real X server (Xvfb), real clicks and keys (xdotool), the
# real file dialog. Usage: window_e2e.sh PROGRAM SOURCE EXPECTED_HEX REFERENCE_DIR VANTRELC
# With VANTREL_E2E_KEEP=folder the screenshots are kept there.
# First the window as it is by default, then game reading: a file on the command line from a
# folder with letters outside the ANSI code page, the mode turned on and off in the right-click
# menu, the bytes compared with vantrelc's, the status line and the box; then a box of 185
# warnings that fits the screen and whose Copy fills the clipboard, a description.ext, and a
# sparse source of 3 GB.
# Every check waits for its condition (a window, a file, a picture) with a generous deadline:
# nothing depends on the speed of the machine. Exit codes: 0 passed, 1 failed, 77 skipped
# (a tool it needs is not installed).
set -euo pipefail
for tool in Xvfb xdotool xdpyinfo import convert compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
program=$(realpath "$1"); source_file=$(realpath "$2"); expected_hex=$(realpath "$3")
reference_dir=$(realpath "$4"); vantrelc=$(realpath "$5")

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-window-e2e.XXXXXX")
xvfb_pid=""; app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deadline=120  # seconds a condition may take to come true on a busy machine
seen=""  # what a condition found when it last failed, set by the conditions that can say
wait_until() {  # wait_until WHAT COMMAND...: runs COMMAND until it succeeds, or fails naming WHAT
  local what=$1; shift
  local end=$((SECONDS + deadline))
  seen=""
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "timed out after $deadline s waiting for $what${seen:+ (last seen: $seen)}"
    sleep 0.1
  done
}

# ---- a display of our own: the server picks a free number and tells it ----
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_told() {
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
  grep -q '[0-9]' "$work/display"
}
wait_until "Xvfb telling its display number" display_told
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
# xdotool's remark about the focus of a server without a window manager is noise here.
xdotool() { command xdotool "$@" 2> >(grep -v 'XGetInputFocus returned' >&2); }
display_up() { xdpyinfo >/dev/null 2>&1; }
wait_until "Xvfb accepting clients" display_up

# ---- the program, with private settings, started away from the source's folder ----
mkdir -p "$work/src" "$work/home" "$work/config"
cp "$source_file" "$work/src/test.cpp"
cd "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/config "$program" >"$work/app.log" 2>&1 &
app_pid=$!

visible_window() {  # visible_window NAME-REGEX: its id, if such a window is mapped
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true
}
has_window() { [ -n "$(visible_window "$1")" ]; }
app_running() { kill -0 "$app_pid" 2>/dev/null; }
main_window_up() {
  app_running || fail "the program ended before its window appeared: $(cat "$work/app.log")"
  has_window '^Vantrel v1\.2$'
}
wait_until "the window to appear" main_window_up
main=$(visible_window '^Vantrel v1\.2$')
# Without a window manager the designed position is where the window lies.
at_design_place() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  seen="at $X,$Y size ${WIDTH}x$HEIGHT"
  [ "$X,$Y,$WIDTH,$HEIGHT" = "235,116,369,173" ]
}
wait_until "the window at 235,116 size 369x173" at_design_place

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

# ---- start-up: the first picture, once the window has drawn its captions ----
drawn() { shot start; seen="Open file: $(caption_look start $open_caption)"; [ "$seen" = "Open file: normal" ]; }
wait_until "the first picture" drawn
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
wait_until "the file dialog to open" has_window '^Open$'
dialog=$(visible_window '^Open$')
# No window manager: the keyboard goes to the window under the pointer. The server keeps
# the order of the move and the keys, and a mapped window gets every key sent to it.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool type --delay 30 "$work/src/test.cpp"
xdotool key Return
dialog_closed() { ! has_window '^Open$'; }
wait_until "the file dialog to close" dialog_closed
expected_settings=$(printf '[STARTUP]\nLastPath=%s/\n' "$work/src")
settings_written() {
  seen="'$(cat "$work/config/vantrel/vantrel.ini" 2>/dev/null || true)'"
  [ "$seen" = "'$expected_settings'" ]
}
wait_until "the settings file with the chosen folder" settings_written

# ---- make the file ----
xdotool mousemove 412 226 click 1
# The file is written under another name and then renamed: once it is there, it is whole.
wait_until "test.bin to be written" test -s "$work/src/test.bin"
actual=$(od -An -v -tx1 "$work/src/test.bin" | tr -d ' \n')
expected=$(tr -d ' \n' <"$expected_hex" | tr 'A-F' 'a-f')
[ "$actual" = "$expected" ] || fail "test.bin is $actual"

# Activate the window: the next pictures show both captions in the normal look.
xdotool windowfocus "$main"
done_look() {  # the picture after the run, as a line of what differs from the expected one
  shot done
  local open make diff_pixels bar
  open=$(caption_look done $open_caption); make=$(caption_look done $make_caption)
  # The status line reads "Done.": compared with a reference rendering of it.
  convert "$work/done.png" -crop "$status_text" +repage "$work/status.png"
  diff_pixels=$(compare -metric AE -fuzz 20% "$work/status.png" "$reference_dir/status-done.png" null: 2>&1 || true)
  # The progress bar is full: its right end has the bar's colour.
  bar=$(pixel done 360 165)
  [ "$open" = normal ] || echo -n "Open file: $open; "
  [ "$make" = normal ] || echo -n "Make BIN: $make; "
  [ "${diff_pixels%% *}" -le 8 ] 2>/dev/null || echo -n "the status line differs from 'Done.' in $diff_pixels pixels; "
  [ "$bar" = "0,0,128" ] || echo -n "progress bar end is $bar; "
}
looks_done() { seen=$(done_look); [ -z "$seen" ]; }
wait_until "the picture after the run" looks_done

# ---- a second run replaces the file with the same bytes ----
printf 'stale' >"$work/src/test.bin"
xdotool mousemove 412 226 click 1
replaced() { [ "$(head -c 5 "$work/src/test.bin" | tr -d '\0')" != stale ]; }
wait_until "the second run to replace test.bin" replaced
[ "$(od -An -v -tx1 "$work/src/test.bin" | tr -d ' \n')" = "$expected" ] || fail "second run"

# ---- closing the window ends the program with exit code 0 ----
close_window() {
  xdotool mousemove 400 150
  xdotool key Escape
  wait_until "the program to end" app_ended
  wait "$app_pid" && rc=0 || rc=$?
  app_pid=""
  [ "$rc" -eq 0 ] || fail "exit code $rc"
}
app_ended() { ! app_running; }
close_window
# The default window never wrote more than its one value.
[ "$(cat "$work/config/vantrel/vantrel.ini")" = "$expected_settings" ] || fail "settings after the default run"

# ---- game reading: an addon named on the command line, from a folder that no ANSI code page
# ---- holds; its bytes must be vantrelc's, with no options, for the same files
addon="$work/Přídavek 漢字"
cp -r "$reference_dir/game_addon" "$addon"
cp -r "$reference_dir/game_addon" "$work/reference"
"$vantrelc" "$work/reference/config.cpp" >"$work/vantrelc.log" 2>&1 || fail "vantrelc: $(cat "$work/vantrelc.log")"
cd "$work"  # a relative name on the command line is taken from the current folder
HOME=$work/home XDG_CONFIG_HOME=$work/config "$program" "Přídavek 漢字/config.cpp" >"$work/app.log" 2>&1 &
app_pid=$!
wait_until "the window to appear again" main_window_up
main=$(visible_window '^Vantrel v1\.2$')
expected_settings=$(printf '[STARTUP]\nLastPath=%s/\n' "$addon")
wait_until "the settings file with the folder of the file on the command line" settings_written
xdotool windowfocus "$main"
make_enabled() { shot cmdline; seen=$(caption_look cmdline $make_caption); [ "$seen" = normal ]; }
wait_until "'Make BIN' enabled by the file on the command line" make_enabled

menus_up() {  # the number of unnamed windows shown (a popup menu is one)
  xdotool search --onlyvisible --name '^$' 2>/dev/null | wc -l
}
toggle_game_reading() {  # toggle_game_reading VALUE: through the right-click menu
  local before; before=$(menus_up)
  xdotool mousemove 300 140 click 3
  menu_open() { [ "$(menus_up)" -gt "$before" ]; }
  wait_until "the right-click menu" menu_open
  [ -n "${VANTREL_E2E_KEEP:-}" ] && import -window root "$VANTREL_E2E_KEEP/menu-$1.png" || true
  xdotool mousemove 330 150 click 1
  mode_written() {
    seen=$(grep GameReading "$work/config/vantrel/vantrel.ini" || true)
    [ "$seen" = "GameReading=$1" ]
  }
  wait_until "GameReading=$1 in the settings" mode_written "$1"
}
toggle_game_reading 1
[ "$(cat "$work/config/vantrel/vantrel.ini")" = "$expected_settings"$'\nGameReading=1' ] ||
  fail "settings with the mode on: $(cat "$work/config/vantrel/vantrel.ini")"

xdotool mousemove 412 226 click 1
wait_until "config.bin in the addon's folder" test -s "$addon/config.bin"
cmp -s "$addon/config.bin" "$work/reference/config.bin" || fail "config.bin differs from vantrelc's"
status_reads() {  # status_reads REFERENCE: the status line against a reference rendering
  shot status
  convert "$work/status.png" -crop 200x16+2+135 +repage "$work/status-line.png"
  [ -n "${VANTREL_E2E_KEEP:-}" ] && cp "$work/status-line.png" "$VANTREL_E2E_KEEP/$1" || true
  local diff_pixels
  diff_pixels=$(compare -metric AE -fuzz 20% "$work/status-line.png" "$reference_dir/$1" null: 2>&1 || true)
  seen="$diff_pixels pixels differ from $1"
  [ "${diff_pixels%% *}" -le 8 ] 2>/dev/null
}
wait_until "the status line 'Done, 3 warnings (click here)'" status_reads status-warnings.png

# A click on the status line lists the warnings in a box titled like the window.
xdotool mousemove 300 260 click 1
box_up() { [ "$(xdotool search --onlyvisible --name '^Vantrel v1\.2$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_until "the warnings box" box_up
box=$(xdotool search --onlyvisible --name '^Vantrel v1\.2$' | grep -vx "$main" | head -1)
eval "$(xdotool getwindowgeometry --shell "$box")"
import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/box.png"
[ -n "${VANTREL_E2E_KEEP:-}" ] && cp "$work/box.png" "$VANTREL_E2E_KEEP/" || true
# Three lines of text: the box is taller than one with a single line.
[ "$HEIGHT" -gt 80 ] || fail "the warnings box is ${WIDTH}x$HEIGHT"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key Return
box_gone() { ! box_up; }
wait_until "the warnings box to close" box_gone

# With the mode off the same file reads plainly again: the block comment stops it, and the
# file of the game reading is left as it was.
cp "$addon/config.bin" "$work/game.bin"
toggle_game_reading 0
xdotool mousemove 412 226 click 1
wait_until "the plain reading's error on the status line" status_reads status-plain-error.png
cmp -s "$addon/config.bin" "$work/game.bin" || fail "the plain run touched config.bin"
close_window
# The mode stays off after a restart: its key says 0.
[ "$(cat "$work/config/vantrel/vantrel.ini")" = "$expected_settings"$'\nGameReading=0' ] ||
  fail "settings at the end: $(cat "$work/config/vantrel/vantrel.ini")"

# ---- game reading with harder sources, each named on the command line ----
printf '[STARTUP]\nGameReading=1\n' >"$work/config/vantrel/vantrel.ini"
start_with() {  # start_with FILE: the program with FILE on its command line, Make BIN clicked
  HOME=$work/home XDG_CONFIG_HOME=$work/config "$program" "$1" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_until "the window to appear with $1" main_window_up
  main=$(visible_window '^Vantrel v1\.2$')
  xdotool windowfocus "$main"
  wait_until "'Make BIN' enabled by $1" make_enabled
  xdotool mousemove 412 226 click 1
}
open_box() {  # open_box: a click on the status line, until the box is up; sets X Y WIDTH HEIGHT
  xdotool mousemove 300 260 click 1
  wait_until "the box" box_up
  box=$(xdotool search --onlyvisible --name '^Vantrel v1\.2$' | grep -vx "$main" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$box")"
}
close_box() {
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool key Return
  wait_until "the box to close" box_gone
}

# 185 warnings: the box fits the 800x600 screen, buttons and all, and Copy takes every line.
{
  printf 'class CfgMany\n{\n'
  for i in $(seq 1 185); do printf '\tv%d = 1e+010;\n' "$i"; done
  printf '};\n'
} >"$work/many.cpp"
start_with many.cpp
wait_until "many.bin" test -s "$work/many.bin"
open_box
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 800 ] && [ $((Y + HEIGHT)) -le 600 ] ||
  fail "the box of 185 warnings lies at ${WIDTH}x$HEIGHT+$X+$Y, off the 800x600 screen"
[ "$HEIGHT" -gt 300 ] || fail "the box of 185 warnings is only ${WIDTH}x$HEIGHT"
[ -n "${VANTREL_E2E_KEEP:-}" ] && import -window root "$VANTREL_E2E_KEEP/box-many.png" || true
if command -v xclip >/dev/null; then
  # Copy sits left of Close at the bottom right (10 px margins, 90 px buttons, 8 px apart).
  xdotool mousemove $((X + WIDTH - 10 - 90 - 8 - 45)) $((Y + HEIGHT - 10 - 12)) click 1
  copied() {
    seen=$(xclip -o -selection clipboard 2>/dev/null | tail -1)
    [ "$seen" = "many.cpp: note: 85 more warnings not shown" ]
  }
  wait_until "the box's text on the clipboard" copied
  [ "$(xclip -o -selection clipboard | grep -c ': warning: read 1e+010 as a float')" -eq 100 ] ||
    fail "the clipboard holds other than the box's 100 warnings"
fi
close_box
close_window

# A description.ext converts to description.bin, as vantrelc converts it.
mkdir -p "$work/mission"
printf 'class Header { gameType = Coop; };\nrespawn = 3;\n' >"$work/mission/description.ext"
start_with mission/description.ext
wait_until "description.bin beside description.ext" test -s "$work/mission/description.bin"
[ "$(head -c 4 "$work/mission/description.bin" | od -An -tx1 | tr -d ' ')" = 00726150 ] ||
  fail "description.bin is no binarized config"
close_window

# A list without its '}' and a class without its '};': every warning and note in the box (the
# picture for the guides), and a sparse source of 3 GB: the reason in the box, not a hang.
printf 'class CfgVehicles\n{\n\tclass Tank\n\t{\n\t\tweapons[] = {"Gun", "MGun";\n\t\tarmor = 300;\n\t\tarmor = 350;\n\t};\n' \
  >"$work/tank.cpp"
start_with tank.cpp
wait_until "tank.bin" test -s "$work/tank.bin"
open_box
[ -n "${VANTREL_E2E_KEEP:-}" ] && import -window root "$VANTREL_E2E_KEEP/box-tank.png" || true
close_box
close_window
truncate -s 3G "$work/huge.cpp"
start_with huge.cpp
open_box  # the run has ended with something to tell
close_box
[ ! -e "$work/huge.bin" ] || fail "a 3 GB source wrote huge.bin"
close_window
echo "window end-to-end: all checks passed"
