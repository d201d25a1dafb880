#!/usr/bin/env bash
# The plot of a tabulation as a user meets it: solve, tabulate two variables, and the Tabular Results
# window shows the plot beside the text; Export > Save Image writes it at the size asked for.
source "$(dirname "$0")/e2e_lib.sh"
start_display

problem="$E2E_TMP/line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"
default_settings
start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+r
wait_engine_done

open_tabulate "$main"
key Home Down Down Down Down   # "T - tension"
key alt+a
key Down                        # "Sn - normal shear force"
key alt+a
key alt+t
table=$(wait_window '^Tabular Results$')
fake_arguments tessary | grep -qx 'Sn' || fail "tessary did not get Sn"

# Export > Save Image, as SVG at 800 x 500.
image="$E2E_TMP/tension plot.svg"
save_plot_image "$table" "$image" 800 500
head -c 2000 "$image" | grep -q 'width="800" height="500"' || fail "the image is not 800 x 500: $(head -c 600 "$image")"
grep -q 'polyline' "$image" || fail "the image holds no curve"
grep -q '>Sn<' "$image" || fail "the image's legend does not name Sn"
grep -q '>node<' "$image" || fail "the image's x axis is not labelled node"

focus_window "$table"
key alt+f
key c
wait_no_window '^Tabular Results$'
focus_window "$tabulate"
key alt+d
wait_no_window '^Tabulate Results$'

exit_discarding "$main"
echo "PASS"
