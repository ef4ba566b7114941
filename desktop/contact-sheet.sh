#!/usr/bin/env bash
# A contact sheet of the rendered icons, each enlarged by a whole factor to
# about 256 pixels with nearest-neighbour scaling, so that every pixel shows:
#   desktop/contact-sheet.sh BUILD/desktop/icons OUT.png
# Needs ImageMagick (convert, montage).
set -euo pipefail
icons=$1 out=$2
tiles=$(mktemp -d)
trap 'rm -rf "$tiles"' EXIT
args=()
for png in "$icons"/*x*/quadrivex.png; do
    size=$(basename "$(dirname "$png")")
    size=${size%%x*}
    factor=$((256 / size))
    convert "$png" -filter point -resize $((size * factor))x$((size * factor)) \
        -background white -gravity center -extent 256x256 "$tiles/$size.png"
    args+=("$size $((10#$size))")
done
# Smallest first.
mapfile -t order < <(printf '%s\n' "${args[@]}" | sort -k2 -n | cut -d' ' -f1)
labelled=()
for size in "${order[@]}"; do labelled+=(-label "$size px, ×$((256 / size))" "$tiles/$size.png"); done
montage "${labelled[@]}" -tile 4x -geometry +8+8 -pointsize 16 -background white "$out"
