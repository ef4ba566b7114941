#!/usr/bin/env bash
# Checks one part of an install tree (made by `cmake --install BUILD --prefix STAGE`):
#   install_check.sh icons STAGE SIZE...   every hicolor PNG present, of its size, not blurred, and the SVG
#   install_check.sh desktop STAGE         desktop-file-validate on the desktop entry
#   install_check.sh metainfo STAGE        appstreamcli on the metainfo and the tree
#   install_check.sh man STAGE PAGE...     each manual page present, rendering without warnings
#                                          (man, groff -ww) and without bad line breaks
# Exit 77 (skipped) when the validator is not installed.
set -uo pipefail
what=$1 stage=$2
shift 2
share=$stage/share
# Another program's entry and metainfo: QX_APP_ID=io.github.quadrivex.esplora.
app_id=${QX_APP_ID:-io.github.quadrivex.quadrivex}
fail() { echo "FAIL: $*"; status=1; }
status=0

need() {
    command -v "$1" >/dev/null || { echo "$1 not installed ($2): skipped"; exit 77; }
}

# Width and height from a PNG's header chunk (bytes 16 to 23, big-endian).
png_size() {
    local bytes
    bytes=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' ')
    set -- $bytes
    echo "$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))x$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))"
}

# Drawn on its own pixel grid, an icon is mostly its six pure colours, only
# the curve shaded; a drawing scaled off its grid blurs every edge (about
# half the pixels of the 32-unit drawing at 16, 22 or 24, three quarters at
# 48, against 82 % or more when drawn for the size).
ICON_COLOURS='^#(C0C0C0|808080|FF0000|FFFF00|000000|0000FF)'
check_sharp() {
    command -v convert >/dev/null || { echo "ImageMagick not installed: $1 not checked for blur"; return; }
    local pure
    pure=$(convert "$1" -alpha off -depth 8 txt:- | tail -n +2 | awk '{print $3}' |
        awk -v re="$ICON_COLOURS" '{ n++; if ($1 ~ re) k++ } END { print int(100 * k / n) }')
    [ "$pure" -ge 80 ] || fail "$1 is blurred: only $pure % of its pixels are the icon's colours"
}

case $what in
icons)
    for size in "$@"; do
        png=$share/icons/hicolor/${size}x${size}/apps/quadrivex.png
        if [ ! -f "$png" ]; then fail "$png missing"; continue; fi
        [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
        [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png"), not ${size}x${size}"
        check_sharp "$png"
    done
    svg=$share/icons/hicolor/scalable/apps/quadrivex.svg
    grep -q '<svg' "$svg" 2>/dev/null || fail "$svg missing"
    ;;
desktop)
    need desktop-file-validate desktop-file-utils
    entry=$share/applications/$app_id.desktop
    [ -f "$entry" ] || fail "$entry missing"
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    ;;
metainfo)
    need appstreamcli appstream
    out=$(appstreamcli validate --no-net --pedantic "$share/metainfo/$app_id.metainfo.xml" 2>&1) ||
        fail "appstreamcli validate: $out"
    out=$(appstreamcli validate-tree --no-net "$stage" 2>&1) || fail "appstreamcli validate-tree: $out"
    ;;
man)
    need man man-db
    # A page is NAME (English, man1) or ll/NAME (a translation, ll/man1).
    for page in "$@"; do
        case $page in
            it/*) dir=it/man1 heading=NOME ;;
            */*) fail "$page: unknown language"; continue ;;
            *) dir=man1 heading=NAME ;;
        esac
        file=$share/man/$dir/${page#*/}.1.gz
        if [ ! -f "$file" ]; then fail "$file missing"; continue; fi
        # As lintian checks a manual page: every warning of man and groff counts.
        out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
        [ -z "$out" ] || fail "$page(1): $out"
        out=$(gzip -dc "$file" | groff -ww -z -man -Kutf8 2>&1)
        [ -z "$out" ] || fail "$page(1), groff -ww: $out"
        text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null)
        grep -q "^$heading" <<<"$text" || fail "$page(1) renders no $heading"
        # A line that ends on an opening parenthesis, or breaks a name at its
        # hyphen, reads as a different word.
        out=$(grep -nE '\((-|‐)?$|[[:alnum:]]-$' <<<"$text")
        [ -z "$out" ] || fail "$page(1) breaks a line badly at 80 columns: $out"
    done
    ;;
*)
    echo "unknown check $what"
    exit 2
    ;;
esac
[ $status -eq 0 ] && echo "ok: $what"
exit $status
