#!/bin/sh
# Installs the build into a scratch folder and renders quadrivex-calc(1)
# from there with every warning on: any warning fails the test.
#   man_page_test.sh BUILD_DIR MANDIR
set -eu
build=$1
mandir=$2
command -v man >/dev/null 2>&1 || { echo "man is not installed (Debian package man-db)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch" >/dev/null
page="$scratch/$mandir/man1/quadrivex-calc.1"
[ -f "$page" ] || { echo "not installed: $page"; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "$warnings"
    exit 1
fi
LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "integrale di una potenza di x"
