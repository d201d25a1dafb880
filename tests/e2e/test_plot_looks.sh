#!/usr/bin/env bash
# How the plot of a tabulation looks on the screen, judged from screenshots of the real window: the curves
# keep a margin from the frame, the legend sits in the empty corner without covering a curve, a column far
# smaller than the others gets the right axis, a PNG saved from Export matches the screen, and under a
# dark colour scheme the plot is dark too.
source "$(dirname "$0")/e2e_lib.sh"
looks="$(dirname "$0")/plot_looks.py"
start_display

# Tension and shear force rise together; the moment is a thousand times smaller. The upper left corner
# stays empty.
table="$E2E_TMP/table.txt"
awk 'BEGIN { printf "node  T  Sn  Mb\r\n"
             for (i = 0; i <= 40; i++) printf "%d  %d  %d  %.3f\r\n", i, 1000 + 25 * i, 850 + 25 * i, 2 + 0.025 * i }' > "$table"
export FAKE_TESSARY_TABLE="$table"

problem="$E2E_TMP/line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"

# A screenshot of a window into $2 once two in a row are the same: the window has finished drawing.
steady_shot() {
    local id="$1" shot="$2" i
    xdotool mousemove 0 0
    xwd -silent -id "$id" > "$shot.before"
    for i in $(seq 1 50); do
        xwd -silent -id "$id" > "$shot"
        cmp -s "$shot.before" "$shot" && return 0
        mv "$shot" "$shot.before"
    done
    fail "the window $id kept changing"
}

# Checks a screenshot with plot_looks.py; its findings go to the test's output.
looks_right() {
    python3 "$looks" check "$@" || fail "the plot in $1 does not look right (above)"
}

# Solves the problem (the engine's run $1), tabulates T, Sn and Mb; window is the Tabular Results window.
solve_and_tabulate() {
    local main
    main=$(wait_window '^Kelvane: ')
    focus_window "$main"
    key ctrl+r
    wait_engine_done "$1"
    open_tabulate "$main"
    key Home Down Down Down Down   # "T - tension"
    key alt+a
    key Down                        # "Sn - normal shear force"
    key alt+a
    key Down Down Down Down Down Down Down   # "Mb - binormal moment"
    key alt+a
    key alt+t
    window=$(wait_window '^Tabular Results$')
}

default_settings
start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
solve_and_tabulate 1
fake_arguments tessary | grep -qx 'Mb' || fail "tessary did not get Mb"
xdotool windowsize "$window" 1100 700
focus_window "$window"
light=(--ink 000000 --base ffffff --curves 3)

# The curves keep off the frame, the legend is in the empty upper left corner and covers no curve, the
# moment has the right axis.
steady_shot "$window" "$E2E_TMP/light.xwd"
looks_right "$E2E_TMP/light.xwd" "${light[@]}" --right --legend-corner top-left

# Dragged onto the curves, the legend covers them (and the check sees it); it stays there when the table
# is plotted again, until Reset puts it back in its corner.
read -r left top right bottom l_left l_top l_right l_bottom \
    < <(python3 "$looks" where "$E2E_TMP/light.xwd" --ink 000000 --base ffffff)
eval "$(xdotool getwindowgeometry --shell "$window")"   # X and Y of the window on the screen
grip_x=$((X + (l_left + l_right) / 2)) grip_y=$((Y + (l_top + l_bottom) / 2))
shift_x=$(((left + right) / 2 - (l_left + l_right) / 2)) shift_y=$(((top + bottom) / 2 - (l_top + l_bottom) / 2))
xdotool mousemove "$grip_x" "$grip_y" mousedown 1
xdotool mousemove "$((grip_x + shift_x / 2))" "$((grip_y + shift_y / 2))"
xdotool mousemove "$((grip_x + shift_x))" "$((grip_y + shift_y))" mouseup 1
focus_window "$window"
key alt+r   # Re-plot
steady_shot "$window" "$E2E_TMP/moved.xwd"
read -r _ _ _ _ m_left m_top _ _ < <(python3 "$looks" where "$E2E_TMP/moved.xwd" --ink 000000 --base ffffff)
[ "${m_left:-}" = "$((l_left + shift_x))" ] && [ "${m_top:-}" = "$((l_top + shift_y))" ] ||
    fail "the legend is at ${m_left:-nowhere},${m_top:-}, not where it was dragged: $((l_left + shift_x)),$((l_top + shift_y))"
python3 "$looks" check "$E2E_TMP/moved.xwd" "${light[@]}" > "$E2E_TMP/moved.out" 2>&1 &&
    fail "the legend dragged over the curves was not seen covering them: $(cat "$E2E_TMP/moved.out")"
grep -q 'FAULT: the legend holds' "$E2E_TMP/moved.out" || fail "unexpected findings: $(cat "$E2E_TMP/moved.out")"
focus_window "$window"
key alt+t   # Reset
steady_shot "$window" "$E2E_TMP/reset.xwd"
looks_right "$E2E_TMP/reset.xwd" "${light[@]}" --right --legend-corner top-left

# Export > Save Image as PNG at the size offered (the plot's on the screen): the same picture.
image="$E2E_TMP/plot.png"
save_plot_image "$window" "$image"
looks_right "$E2E_TMP/reset.xwd" "${light[@]}" --right --export "$image"
exit_discarding "$main"

# A dark colour scheme, as the desktop's Qt settings give it: the plot is dark too, its axes, legend and
# curves drawn to be seen on it.
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
# The colour roles in Qt's order: window text, button, light, midlight, dark, mid, text, bright text,
# button text, base, window, shadow, highlight, highlighted text, link, visited link, alternate base, none,
# tool tip base, tool tip text, placeholder text.
colours='#ffe0e0e0, #ff353535, #ff505050, #ff454545, #ff202020, #ff2a2a2a, #ffe8e8e8, #ffffffff, #ffe0e0e0, #ff1e2228, #ff2d2d2d, #ff000000, #ff2a82da, #ffffffff, #ff2a82da, #ffa070d0, #ff262a30, #ff000000, #ff303030, #ffe0e0e0, #ff808080'
printf '[ColorScheme]\nactive_colors=%s\ninactive_colors=%s\ndisabled_colors=%s\n' "$colours" "$colours" "$colours" \
    > "$E2E_TMP/dark.conf"
printf '[Appearance]\ncustom_palette=true\ncolor_scheme_path=%s\nstyle=Fusion\n' "$E2E_TMP/dark.conf" \
    > "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
QT_QPA_PLATFORMTHEME=qt6ct start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
solve_and_tabulate 2
xdotool windowsize "$window" 1100 700
focus_window "$window"
steady_shot "$window" "$E2E_TMP/dark.xwd"
looks_right "$E2E_TMP/dark.xwd" --ink e8e8e8 --base 1e2228 --curves 3 --right --legend-corner top-left
exit_discarding "$main"
echo "PASS"
