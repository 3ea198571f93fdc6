# Shared by the real-window tests (sourced): a virtual X display of its own,
# the program's working folder, the program started in it, and the user's
# mouse and keyboard through xdotool. The sourcing script sets program,
# driver and source_dir first.
#
# Exit code 77 (a skipped test for ctest) only when no virtual display starts.

skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*"
  [ -f "$tmp/program.log" ] && { echo "--- program output"; cat "$tmp/program.log"; }
  exit 1
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (tools/setup.sh installs xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed (tools/setup.sh installs xdotool)"

tmp=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# A display of its own; Xvfb writes the number it took.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$tmp/display" ] || skip "no virtual display could be started: $(head -c 300 "$tmp/xvfb.log")"
export DISPLAY=":$(head -n1 "$tmp/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
# Qt's own settings (the file requester's history) and runtime files go into
# the session's folder, not the user's, so sessions never see each other's.
export XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Leaks of the X libraries are not this test's business.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# The working folder: flag pictures, a settings file (written by a first run
# of the scenario driver, which cancels the question for satellites.xml), and
# the two bouquet files; $tmp/expected is a copy for the headless run.
work="$tmp/work"
mkdir -p "$work/ovn_work" "$tmp/expected"
cp "$source_dir"/data/ovn_work/*.png "$work/ovn_work/"
cp "$source_dir"/tests/fixtures/trees/left.txt "$source_dir"/tests/fixtures/trees/export.txt "$work/"
(cd "$work" && printf 'file cancel\n' > first.txt && "$driver" first.txt >/dev/null) ||
  fail "the scenario driver could not write the settings file"
rm -f "$work/first.txt"
cp -r "$work/." "$tmp/expected/"

# Runs the scenario on standard input in $tmp/expected with the driver.
run_expected() {
  cat > "$tmp/expected/scenario.txt"
  (cd "$tmp/expected" && "$driver" scenario.txt >/dev/null) || fail "the scenario driver failed"
}

start_program() {
  (cd "$work" && exec "$program" >"$tmp/program.log" 2>&1) &
  program_pid=$!
}

# Waits for a window with the title (up to $2 tenths of a second, default
# 200); prints its id.
wait_window() {
  local id
  for _ in $(seq "${2:-200}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Sets wx, wy to the inner position of the window on the screen.
window_place() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  wx=$X
  wy=$Y
}

# Positions in the main window's inner area. The tab page starts at (7, 30);
# tree items are 13 pixels high, the first one's middle 22 pixels below the
# tree's top; a bouquet's text starts about 45 pixels right of the tree's edge.
click_at() {
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
  sleep 0.3
}
item_y() { echo $((30 + 15 + 7 + 13 * $1)); }

# Clicks a button at X Y that opens the requester with the title, types a
# path into it and confirms it. A slow program (a sanitizer build on a busy
# machine) may not yet take the click, so the click is repeated while no
# requester shows.
answer_requester() {
  local dialog=""
  for _ in 1 2 3 4; do
    click_at "$1" "$2"
    dialog=$(wait_window "$3" 80) && break
  done
  [ -n "$dialog" ] || fail "no requester \"$3\""
  shift 2
  sleep 0.5
  xdotool windowfocus --sync "$dialog"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the requester \"$1\" did not close"
}

# A Shift-drag with the mouse from FROM_X FROM_Y to TO_X TO_Y (inner
# positions): Shift is held while the drag begins.
shift_drag() {
  local from_x=$((wx + $1)) from_y=$((wy + $2)) to_x=$((wx + $3)) to_y=$((wy + $4))
  xdotool mousemove --sync "$from_x" "$from_y"
  sleep 0.2
  xdotool keydown shift
  xdotool mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5; do
    xdotool mousemove --sync $((from_x + step * 4)) $((from_y + step))
    sleep 0.1
  done
  sleep 0.3
  xdotool keyup shift
  for step in $(seq 1 10); do
    xdotool mousemove $((from_x + 20 + (to_x - from_x - 20) * step / 10)) $((from_y + 5 + (to_y - from_y - 5) * step / 10))
    sleep 0.1
  done
  xdotool mousemove "$to_x" "$to_y"
  sleep 0.3
  xdotool mouseup 1
  sleep 0.8
}

# Waits for FILE, then compares it with the headless program's.
compare_saved() {
  for _ in $(seq 50); do
    [ -f "$work/$1" ] && break
    sleep 0.1
  done
  [ -f "$work/$1" ] || fail "no file saved"
  if ! cmp -s "$work/$1" "$tmp/expected/$1"; then
    echo "--- expected"; cut -f1-5 "$tmp/expected/$1"
    echo "--- saved by the real window"; cut -f1-5 "$work/$1"
    fail "the saved file differs from the headless program's"
  fi
}
