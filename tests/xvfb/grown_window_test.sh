#!/usr/bin/env bash
# The real program in a real window on a virtual X display (Xvfb), made larger
# by the window system as a user drags its frame: the trees grow and share the
# width, the buttons between them move along. Then, with xdotool like a user:
# loads both trees, Shift-drags a bouquet between the grown trees, types a
# search with real key events, goes to the next service found with Enter,
# marks the services found, deletes them, saves the right tree, and compares
# the saved file with what the scenario driver (headless backend) saves after
# the same actions at the same size.
#
# Usage: grown_window_test.sh PROGRAM SCENARIO_DRIVER SOURCE_DIR
# Exit code 77 (a skipped test for ctest) only when no virtual display starts.
set -u
program=$1
driver=$2
source_dir=$3
. "$(dirname "$0")/xvfb_session.sh"

run_expected <<'SCENARIO'
resize MainWindow 1200 850
tab MainPanel 2
file left.txt
click LoadLeftButton
file export.txt
click LoadRightButton
shift on
drag LeftTree 5
drop RightTree 5
shift off
enter RightSearchString hd
return RightSearchString
click MarkRightMatchesButton
click DeleteRightButton
file grown.txt
click SaveRightButton
SCENARIO
grep -q 'window_width="1200" window_height="850"' "$tmp/expected/ovn_settings.xml" ||
  fail "the headless program did not keep the window's size"

start_program
window=$(wait_window "Orbvane in XML" 600) || fail "the main window did not appear"
sleep 1
xdotool windowsize --sync "$window" 1200 850 || fail "the window could not be resized"
sleep 1
window_place "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 1200 ] && [ "$HEIGHT" = 850 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 1200x850"

# At 1200 x 850 the trees are 490 pixels wide, the right one from 670; the
# column between them moved 200 pixels right.
shift_x=200
left_x=$((7 + 15 + 60))
right_x=$((7 + 670 + 60))
left_buttons=$((7 + 310 + shift_x + 35))
right_buttons=$((7 + 395 + shift_x + 35))

click_at 297 17                       # the "Drag/Drop bouquets" tab
answer_requester "$left_buttons" $((30 + 25 + 10)) "Where is the Orbvane bouquet file ?" "$work/left.txt"
answer_requester "$right_buttons" $((30 + 25 + 10)) "Where is the DreamBoxEdit bouquets file ?" "$work/export.txt"
sleep 0.5

# The left tree's bouquet "Italy" far into the grown right tree, onto "France".
shift_drag "$left_x" "$(item_y 5)" $((right_x + 300)) "$(item_y 5)"

# The search field of the right tree, typed into key by key.
click_at "$right_buttons" $((30 + 300 + 9))
xdotool type --delay 60 "hd"
sleep 0.3
xdotool key Return
sleep 0.3
click_at "$right_buttons" $((30 + 319 + 9))   # Mark found
click_at "$right_buttons" $((30 + 125 + 10))  # Delete right

answer_requester "$right_buttons" $((30 + 55 + 10)) "Save Right bouquet" "$work/grown.txt"
compare_saved grown.txt
grep -q "Italy" "$work/grown.txt" || fail "the dropped bouquet is missing"
grep -q "ZDF HD" "$work/grown.txt" && fail "the services found were not deleted"
echo "PASSED: resize, drag between the grown trees, typed search, mark, delete and save"
exit 0
