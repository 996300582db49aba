#!/usr/bin/env bash
# One SVG source to the pack's two copies of its picture: OUT at the SVG's own size (one pixel a
# design unit) and OUT2X at twice that, for dense screens.
#   rasterise.sh SOURCE.svg OUT.png OUT2X.png PARTS_DIR
# A line holding only <?part NAME?> is replaced by PARTS_DIR/NAME.svg (its <svg> wrapper left out,
# and the lines after a "<!-- preview -->" line left out too), so pieces drawn once (buttons,
# panels, coins) are shared by every picture that names them.
set -euo pipefail
src=$1 out=$2 out2x=$3 parts=$4
mkdir -p "$(dirname "$out")" "$(dirname "$out2x")"

expand() {
    awk -v parts="$parts" '
        /^[ \t]*<\?part [A-Za-z0-9_-]+\?>[ \t]*$/ {
            name = $0
            sub(/^[ \t]*<\?part /, "", name); sub(/\?>[ \t]*$/, "", name)
            file = parts "/" name ".svg"
            inside = 0; found = 0
            while ((getline line < file) > 0) {
                found = 1
                if (line ~ /^[ \t]*<svg[ >]/) { inside = 1; continue }
                if (line ~ /^[ \t]*<\/svg>/ || line ~ /^[ \t]*<!-- preview -->/) { inside = 0; continue }
                if (inside) print line
            }
            close(file)
            if (!found) { print "rasterise: no part " file > "/dev/stderr"; exit 1 }
            next
        }
        { print }' "$src"
}

if grep -q '<?part ' "$src"; then
    svg=$(expand)
    printf '%s' "$svg" | rsvg-convert --zoom 1 -o "$out"
    printf '%s' "$svg" | rsvg-convert --zoom 2 -o "$out2x"
else
    rsvg-convert --zoom 1 -o "$out" "$src"
    rsvg-convert --zoom 2 -o "$out2x" "$src"
fi
# The game decodes every picture of a screen when it opens it. rsvg's deflate stream (level 6,
# filtered strategy, adaptive row filters) inflates four to five times slower than one made at
# level 3 with the default strategy, and undoing the row filters costs as much again: flat
# pictures without row filters at level 3 decode in about a quarter of the time, for files a
# fifth larger. Colour type and depth stay.
optipng -quiet -force -nx -zc3 -zm9 -zs0 -f0 "$out" "$out2x"
