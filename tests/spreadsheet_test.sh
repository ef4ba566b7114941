#!/bin/sh
# quadrivex-calc's CSV tables as LibreOffice Calc reads them: written and
# opened under an Italian locale (';' between fields, decimal commas) and
# under C (',' and '.'), every number must land as a number in its own cell.
# Skipped (77) where LibreOffice or the Italian locale is not installed.
set -eu
calc=$1

command -v soffice >/dev/null 2>&1 || { echo "LibreOffice (soffice) non installato"; exit 77; }
locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8' || { echo "locale it_IT.UTF-8 non generata"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Its own profile and home, so that no user's settings take part.
open_in_calc() {  # LOCALE FILTER FILE...
    locale=$1 filter=$2
    shift 2
    (cd "$work" && LC_ALL=$locale HOME=$work soffice -env:UserInstallation="file://$work/profile" --headless \
        --infilter="$filter" --convert-to fods --outdir "$work/out" "$@") >"$work/soffice.log" 2>&1 ||
        { cat "$work/soffice.log"; exit 1; }
}

# One line per row of the sheet: each cell as TYPE or TYPE:VALUE, columns
# that the sheet repeats written out.
cells() {
    grep -o '<table:table-row[ >]\|<table:table-cell[^>]*>' "$1" | awk '
        /table-row/ { if (started) print row; row = ""; started = 1; next }
        {
            type = $0; sub(/.*office:value-type="/, "", type); sub(/".*/, "", type)
            value = ""; if (match($0, /office:value="[^"]*"/)) value = ":" substr($0, RSTART + 14, RLENGTH - 15)
            times = 1; if (match($0, /number-columns-repeated="[0-9]+"/)) times = substr($0, RSTART + 25, RLENGTH - 26) + 0
            for (i = 0; i < times; i++) row = row (row == "" ? "" : " ") type value
        }
        END { print row }'
}

# x^2 on [0, 1.5], n = 4 and 8: n, each sum with its method and rounding
# errors (sum − 9/8 and 0: every value here is a binary fraction), and 9/8.
expected='string string string string string string string string
float:4 float:0.73828125 float:-0.38671875 float:0 float:1.58203125 float:0.45703125 float:0 float:1.125
float:8 float:0.9228515625 float:-0.2021484375 float:0 float:1.3447265625 float:0.2197265625 float:0 float:1.125'

LC_ALL=it_IT.UTF-8 "$calc" --csv -e 2 0 1,5 4 8 >"$work/italiano.csv"
LC_ALL=C "$calc" --csv -e 2 0 1.5 4 8 >"$work/c.csv"
LC_ALL=it_IT.UTF-8 "$calc" --csv=C -e 2 0 1,5 4 8 >"$work/script.csv"
open_in_calc it_IT.UTF-8 "CSV:59,34,76,1" italiano.csv
open_in_calc C "CSV:44,34,76,1" c.csv script.csv

status=0
for sheet in italiano c script; do
    got=$(cells "$work/out/$sheet.fods")
    if [ "$got" != "$expected" ]; then
        printf '%s.csv read by LibreOffice:\n%s\nexpected:\n%s\n' "$sheet" "$got" "$expected"
        status=1
    fi
done
exit $status
