#!/usr/bin/env bash
# Quadrivex: set-up, build, tests and start in one place.
#   ./quadrivex.sh run           build and start the window program
#   ./quadrivex.sh test          build and run every test
#   ./quadrivex.sh test-sanitized   the tests again under ASan and UBSan
#   ./quadrivex.sh test-thread   the engine's, request's and explorer's tests under TSan
#   ./quadrivex.sh calc [OPTIONS] K A B N...   the command-line tool (see its --help)
#   ./quadrivex.sh screenshot [FILE.png]   render the window to a picture
#   ./quadrivex.sh bench         the speed figures
#   ./quadrivex.sh package       the Debian package, checked with hardening-check and lintian
#   ./quadrivex.sh package-test  install that package (as root) and check its window under Xvfb
#   ./quadrivex.sh tidy          clang-tidy's bugprone and performance checks
#   ./quadrivex.sh format [--check]   lay out the C++ sources as .clang-format says
#   ./quadrivex.sh fuzz [SECONDS]   every fuzzing harness for SECONDS each (default 60)
# Missing Debian packages are installed first (with sudo when not root).
set -euo pipefail
# Paths the user gives are taken from where the script was started.
CALLER_DIR=$PWD
cd "$(dirname "$0")"
ROOT=$PWD

# in_caller_dir PATH: PATH as the user meant it, from the starting directory.
in_caller_dir() {
    case "$1" in
        /*) printf '%s\n' "$1" ;;
        *) printf '%s\n' "$CALLER_DIR/$1" ;;
    esac
}

PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev libxkbcommon-dev libgtest-dev
          librsvg2-bin qt6-translations-l10n fonts-dejavu-core fonts-liberation2 xvfb xauth xdotool
          at-spi2-core dbus-x11 gir1.2-atspi-2.0 python3-gi x11-utils openbox imagemagick fontconfig
          desktop-file-utils appstream man-db groff-base dpkg-dev lintian devscripts
          libgmp-dev libmpfr-dev libflint-arb-dev qt6-svg-dev
          clang-14 libclang-rt-14-dev clang-format libreoffice-calc-nogui locales)

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installo i pacchetti mancanti: ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The Italian locale the tests write and read CSV tables in (LibreOffice
# takes its number format from it).
ensure_locale() {
    locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8' && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" localedef -i it_IT -f UTF-8 it_IT.UTF-8
}

# quietly LOG COMMAND...: COMMAND's output goes to LOG; when it fails, LOG is
# shown, so that a failing step is never silent.
quietly() {
    local log=$1 rc=0
    shift
    mkdir -p "$(dirname "$log")"
    "$@" >"$log" 2>&1 || rc=$?
    [ $rc -eq 0 ] && return 0
    cat "$log" >&2
    echo "Non riuscito (codice $rc): $* (registro: $log)" >&2
    return $rc
}

# build DIR [extra cmake options].  On CI every warning is an error, so the
# tree stays warning-free.  QX_BUILD_TARGETS, when set, names the only
# targets to build; QX_QUIET_BUILD=1 keeps the compiler's output in
# DIR/build.log unless the build fails.
build() {
    local dir=$1
    shift
    ensure_packages
    local strict=()
    [ "${CI:-}" = true ] && strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    quietly "$dir/configure.log" cmake -S . -B "$dir" -G Ninja "${strict[@]}" "$@"
    local targets=()
    [ -n "${QX_BUILD_TARGETS:-}" ] && read -r -a targets <<<"$QX_BUILD_TARGETS"
    local step=(cmake --build "$dir" ${targets[@]+--target "${targets[@]}"})
    if [ "${QX_QUIET_BUILD:-}" = 1 ]; then
        quietly "$dir/build.log" "${step[@]}"
    else
        "${step[@]}"
    fi
}

run_tests() {
    local dir=$1
    shift
    build "$dir" "$@"
    ensure_locale
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j2
}

# The .deb, built as Debian builds its own: the distribution's hardening
# flags from dpkg-buildflags for programs and the picture module alike,
# installed under /usr, stripped, its library dependencies computed; no
# tests, so no GoogleTest needed.  Fortification at level 3 also checks the
# sizes known only at run time, which the window program's copies have.
package() {
    local dir=build-package
    ensure_packages
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    local cxxflags ldflags
    cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    cxxflags=${cxxflags//-D_FORTIFY_SOURCE=2/-D_FORTIFY_SOURCE=3}
    ldflags=$(dpkg-buildflags --get LDFLAGS)
    quietly "$dir/configure.log" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
          -DBUILD_TESTING=OFF -DQUADRIVEX_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$cxxflags" \
          -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
          -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_STRIP="$ROOT/packaging/strip"
    cmake --build "$dir"
    rm -f "$dir"/*.deb
    quietly "$dir/cpack.log" bash -c 'cd "$1" && cpack' cpack "$dir"
    local deb
    deb=$(ls "$dir"/*.deb)
    check_package "$deb"
    echo "$deb"
}

# check_package DEB: every ELF file in it hardened (hardening-check), and
# lintian, pedantic and informational tags included, finds nothing that
# the package's overrides do not explain.  Control-flow marking is not
# asked for: Debian 12's C start-up files (crt1.o, crti.o) carry none, so
# no program linked on it can have it.
check_package() {
    local deb=$1 tree failed=0
    tree=$(mktemp -d)
    dpkg-deb -x "$deb" "$tree"
    while IFS= read -r -d '' file; do
        [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
        hardening-check --quiet --nocfprotection "$file" >&2 || failed=1
    done < <(find "$tree" -type f -print0)
    rm -rf "$tree"
    local tags
    tags=$(lintian --pedantic --display-info --tag-display-limit 0 "$deb") || failed=1
    [ -z "$tags" ] || { printf '%s\n' "$tags" >&2; failed=1; }
    [ $failed -eq 0 ] || { echo "$deb: controlli del pacchetto non superati" >&2; return 1; }
}

# Every harness in build-fuzz/fuzzers for $1 seconds, one after the other.
# New inputs go to build-fuzz/corpus/NAME (read together with the committed
# seeds in fuzz/seeds/NAME); a finding leaves its reproducer in
# build-fuzz/findings/NAME/ and makes the command fail.
run_fuzzers() {
    local seconds=$1 failed=0
    CC=clang-14 CXX=clang++-14 QX_QUIET_BUILD=1 build build-fuzz -DQUADRIVEX_FUZZ=ON
    for exe in build-fuzz/fuzzers/*; do
        local name corpus findings log
        name=$(basename "$exe")
        corpus=build-fuzz/corpus/$name findings=build-fuzz/findings/$name log=build-fuzz/logs/$name.log
        mkdir -p "$corpus" "$findings" build-fuzz/logs
        local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4200
                    -print_final_stats=1 -artifact_prefix="$findings/")
        [ -f "fuzz/dict/$name.dict" ] && args+=(-dict="fuzz/dict/$name.dict")
        local dirs=("$corpus")
        [ -d "fuzz/seeds/$name" ] && dirs+=("fuzz/seeds/$name")
        if "$exe" "${args[@]}" "${dirs[@]}" >"$log" 2>&1; then
            echo "$name: $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$') prove," \
                 "$(grep -Eo 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -Eo '[0-9]+$')/s, nessun errore"
        else
            failed=1
            tail -n 40 "$log" >&2
            echo "$name: ERRORE; riproduzione: $exe $(ls -t "$findings"/* 2>/dev/null | head -n 1)" >&2
        fi
    done
    return $failed
}

need_display() {
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        cat >&2 <<'TXT'
Nessuno schermo: DISPLAY e WAYLAND_DISPLAY non sono impostati.
Avviate il programma da una sessione grafica, oppure in uno schermo virtuale:
    xvfb-run -s "-screen 0 1024x768x24" ./quadrivex.sh run
TXT
        exit 1
    fi
}

case "${1:-}" in
    run)
        need_display
        build build
        exec build/app/quadrivex
        ;;
    test)
        run_tests build
        ;;
    test-sanitized)
        export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
        run_tests build-sanitized -DQUADRIVEX_SANITIZE=ON -DQUADRIVEX_BENCHMARKS=OFF
        ;;
    test-thread)
        # Only the test programs that start threads: the engine's, the
        # request's and the explorer's (which needs the window and the
        # pictures built); no benchmarks.  Qt's own libraries are not
        # instrumented: tests/tsan.supp names the reports that lie wholly
        # inside them.  The time it took is printed, as CI pays it.
        start=$SECONDS
        # A child QProcess forks only runs exec (the explorer's tests start
        # quadrivex-calc), which ThreadSanitizer cannot tell by itself.
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/tests/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
        QX_BUILD_TARGETS=qx_thread_tests build build-thread -DQUADRIVEX_SANITIZE_THREAD=ON -DQUADRIVEX_BENCHMARKS=OFF
        QT_QPA_PLATFORM=offscreen ctest --test-dir build-thread -L thread --output-on-failure -j2
        echo "ThreadSanitizer: $((SECONDS - start)) s (compilazione e prove)"
        ;;
    calc)
        # The build talks on standard error: standard output is the tool's.
        shift
        build build >&2
        cd "$CALLER_DIR"
        exec "$ROOT/build/tools/quadrivex-calc" "$@"
        ;;
    screenshot)
        build build >&2
        QT_QPA_PLATFORM=offscreen exec build/tools/quadrivex-render "$(in_caller_dir "${2:-quadrivex.png}")"
        ;;
    bench)
        build build >&2
        build/bench/quadrivex-exact-bench
        build/bench/quadrivex-bench
        if [ -x build/bench/quadrivex-picture-bench ]; then
            echo
            build/bench/quadrivex-picture-bench
        fi
        if [ -x build/bench/quadrivex-esplora-bench ]; then
            echo
            build/bench/quadrivex-esplora-bench
        fi
        ;;
    package)
        package
        ;;
    package-test)
        ensure_packages
        exec tests/package_test.sh build-package/quadrivex_*_amd64.deb
        ;;
    fuzz)
        run_fuzzers "${2:-60}"
        ;;
    tidy)
        # clang-tidy as .clang-tidy says over every source of the compile
        # database (the build is needed first: Qt's generated headers);
        # fails when any warning is left.
        PACKAGES+=(clang-tidy)
        build build -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
        log=build/tidy.log
        # g++'s attributes are unknown to clang; a build with warnings as
        # errors would make that an error beyond what .clang-tidy can turn off.
        run-clang-tidy-14 -p build -quiet -j2 -extra-arg=-Wno-unknown-attributes "$ROOT/(app|bench|classlib|core|errors|exact|explorer|numtext|plot|request|syslocale|tests|tools|ui)/" \
            >"$log" 2>&1 || true
        warnings=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '(warning|error): .*\[[a-z.-]+\]$' | sort -u || true)
        if [ -n "$warnings" ]; then
            printf '%s\n' "$warnings"
            echo "clang-tidy: $(printf '%s\n' "$warnings" | wc -l) avvisi (registro completo: $log)" >&2
            exit 1
        fi
        echo "clang-tidy: nessun avviso"
        ;;
    format)
        ensure_packages
        # Every C++ file git knows; --check changes nothing and fails on any
        # file that is not laid out as .clang-format says.
        if [ "${2:-}" = --check ]; then
            git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
        else
            git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
        fi
        ;;
    *)
        echo "Uso: $0 run | test | test-sanitized | test-thread | calc [OPTIONS] K A B N... | screenshot [FILE.png] | bench | package | package-test | fuzz [SECONDS] | tidy | format [--check]" >&2
        exit 2
        ;;
esac
