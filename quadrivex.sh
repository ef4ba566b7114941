#!/usr/bin/env bash
# Quadrivex: set-up, build, tests and start in one place.
#   ./quadrivex.sh run           build and start the window program
#   ./quadrivex.sh test          build and run every test
#   ./quadrivex.sh test-sanitized   the tests again under ASan and UBSan
#   ./quadrivex.sh calc K A B N  the command-line tool
#   ./quadrivex.sh screenshot [FILE.png]   render the window to a picture
#   ./quadrivex.sh bench         the speed figures
#   ./quadrivex.sh fuzz [SECONDS]   every fuzzing harness for SECONDS each (default 60)
# Missing Debian packages are installed first (with sudo when not root).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev libxkbcommon-dev libgtest-dev
          fonts-dejavu-core fonts-liberation2 xvfb xauth xdotool libgmp-dev libmpfr-dev
          clang-14 libclang-rt-14-dev)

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

# build DIR [extra cmake options]
build() {
    local dir=$1
    shift
    ensure_packages
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}

run_tests() {
    local dir=$1
    shift
    build "$dir" "$@"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j2
}

# Every harness in build-fuzz/fuzzers for $1 seconds, one after the other.
# New inputs go to build-fuzz/corpus/NAME (read together with the committed
# seeds in fuzz/seeds/NAME); a finding leaves its reproducer in
# build-fuzz/findings/NAME/ and makes the command fail.
run_fuzzers() {
    local seconds=$1 failed=0
    CC=clang-14 CXX=clang++-14 build build-fuzz -DQUADRIVEX_FUZZ=ON >/dev/null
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
        build build
        need_display
        exec build/app/quadrivex
        ;;
    test)
        run_tests build
        ;;
    test-sanitized)
        export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
        run_tests build-sanitized -DQUADRIVEX_SANITIZE=ON -DQUADRIVEX_BENCHMARKS=OFF
        ;;
    calc)
        shift
        build build >/dev/null
        exec build/tools/quadrivex-calc "$@"
        ;;
    screenshot)
        build build >/dev/null
        QT_QPA_PLATFORM=offscreen exec build/tools/quadrivex-render "${2:-quadrivex.png}"
        ;;
    bench)
        build build >/dev/null
        exec build/bench/quadrivex-bench
        ;;
    fuzz)
        run_fuzzers "${2:-60}"
        ;;
    *)
        echo "Uso: $0 run | test | test-sanitized | calc K A B N | screenshot [FILE.png] | bench | fuzz [SECONDS]" >&2
        exit 2
        ;;
esac
