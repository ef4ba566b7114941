#!/usr/bin/env bash
# The package as a user gets it: installed by apt without recommended
# packages, then its window started from /usr/bin under Xvfb and openbox.
#   package_test.sh DEB
# Checks that the face the layout is measured against comes from a package
# quadrivex depends on, that the captions stand where stored and fit beside
# their boxes, and that the window carries its icon at every drawn size.
# Needs root (it installs); skipped otherwise.  The package is removed again
# unless it was installed before, in which case the new one stays.
set -uo pipefail

if [ "${2:-}" = --inside ]; then
    inside=1
else
    inside=0
    deb=$(realpath "$1")
    shot=$(dirname "$deb")/installed-window.png
fi

fail() { echo "FAIL: $*"; status=1; }
status=0

# The captions of the stored form beside their boxes (client pixels at 96
# ppi): label, its left, top, height, stored width, and where the next
# control starts (0: nothing beside it).
CAPTIONS="Label1 96 24 20 328 0
Label2 24 72 16 136 160
Label7 48 96 16 143 192
Label3 96 152 16 256 352
Label9 96 184 16 258 352
Label5 304 72 16 18 323
Label6 376 72 16 18 392"
ICON_SIZES="16x16 24x24 32x32 48x48"

# The box around the ink of the caption in PNG between its left and the
# next control (or its stored width and a tenth more), as "W H X Y".
ink_box() {
    local png=$1 x=$2 y=$3 h=$4 width=$5 next=$6
    local right=$next
    [ "$next" -ne 0 ] || right=$((x + width + width / 10))
    convert "$png" -crop "$((right - x + 4))x$h+$((x - 4))+$y" +repage -fuzz 25% -trim \
        -format '%w %h %X %Y' info: 2>/dev/null | tr -d +
}

check_captions() {
    local png=$1
    while read -r name x y h width next; do
        read -r w _ left _ < <(ink_box "$png" "$x" "$y" "$h" "$width" "$next")
        left=$((x - 4 + left))
        # Where it was stored, within the face's side bearing.
        [ "$left" -ge $((x - 1)) ] && [ "$left" -le $((x + 3)) ] || fail "$name starts at x=$left, not $x"
        # As wide as stored, within the few per cent the stand-in differs by
        # and the side bearings the ink leaves out.
        [ $((w * 100 + 300)) -ge $((width * 94)) ] && [ $((w * 100)) -le $((width * 106)) ] ||
            fail "$name is $w pixels wide, stored $width"
        # No further into the box beside it than the stored caption reached.
        local limit=$next
        [ $((x + width)) -le "$limit" ] || limit=$((x + width))
        [ "$next" -eq 0 ] || [ $((left + w)) -le "$limit" ] || fail "$name runs into the box at x=$next"
    done <<<"$CAPTIONS"
}

if [ $inside -eq 1 ]; then
    shot=$1
    openbox >/dev/null 2>&1 &
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
    LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb /usr/bin/quadrivex &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quadrivex di x$' | head -1)
    [ -n "$window" ] || { echo "FAIL: no window"; exit 1; }
    sleep 1   # let it paint
    import -window root "$shot"
    import -window "$window" "$shot.client.png"
    check_captions "$shot.client.png"
    sizes=$(xprop -id "$window" _NET_WM_ICON | sed -nE 's/.*Icon \(([0-9]+) x ([0-9]+)\).*/\1x\2/p' | sort -n | xargs)
    [ "$sizes" = "$ICON_SIZES" ] || fail "window icon sizes: $sizes, not $ICON_SIZES"
    rm -f "$shot.client.png"
    kill -TERM "$pid"
    wait "$pid" || fail "exit code $? after a session end"
    exit $status
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "not root, the package cannot be installed: skipped"
    exit 0
fi
installed_before=0
dpkg-query -W -f='${Status}' quadrivex 2>/dev/null | grep -q "install ok installed" && installed_before=1
remove() {
    if [ $installed_before -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 remove -y -qq quadrivex >/dev/null
    else
        echo "quadrivex was installed before: the new package stays installed"
    fi
}
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "$deb" >/dev/null ||
    { echo "FAIL: apt-get install $deb"; exit 1; }

# The stand-in face, regular and bold, resolves to itself, from a package
# that quadrivex depends on: no install can lack it.
depends=$(dpkg-query -W -f='${Depends}' quadrivex | tr -d ' ' | tr ',|' '\n\n' | sed 's/(.*//')
for style in Regular Bold; do
    match=$(fc-match -f '%{family[0]}|%{file}' "Liberation Sans:style=$style")
    family=${match%%|*} file=$(realpath "${match#*|}")
    [ "$family" = "Liberation Sans" ] || fail "Liberation Sans $style resolves to $family"
    owner=$(dpkg -S "$file" 2>/dev/null | head -1 | cut -d: -f1)
    grep -qx "$owner" <<<"$depends" || fail "$file comes from ${owner:-no package}, which quadrivex does not depend on"
done

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash "$0" "$shot" --inside || status=1
[ $status -eq 0 ] && echo "ok: installed package, window in $shot"
exit $status
