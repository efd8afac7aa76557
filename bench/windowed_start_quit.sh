#!/usr/bin/env bash
# A windowed run under a virtual X display: start, draw one frame, quit. Prints the wall time, the CPU time
# (user + system) and the peak resident memory (medians of several runs) of the game and, side by side, of ONScripter (Debian package
# `onscripter`, a C++ SDL story engine) showing a one-line game; the peer is skipped when it is not installed.
#
#   bench/windowed_start_quit.sh [BUILD_DIR] [RUNS]     (default build/release, 5 runs)
#
# The renderer follows the engine's rule (docs/formats.md); SDL_RENDER_DRIVER in the environment overrides it.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-5}"
game="$build/tavimora"

for tool in xvfb-run /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 1; }
done
[[ -x "$game" ]] || { echo "no game at $game: build it first (cmake --build $build --target tavimora demo_media)" >&2; exit 1; }

scratch="$(mktemp -d /tmp/tavimora-windowed-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# One measured run of "$@" on its own virtual display: "seconds cpu-seconds kilobytes".
measure() {
    local out="$scratch/time.txt"
    xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -f "%e %U %S %M" -o "$out" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$out" | awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }'
}

# The medians of the runs' seconds, CPU seconds and peak kilobytes, as "seconds cpu-seconds megabytes".
median_of() {
    local -a secs=() cpus=() kbs=()
    local s c k
    for ((i = 0; i < runs; i++)); do
        read -r s c k < <(measure "$@")
        secs+=("$s")
        cpus+=("$c")
        kbs+=("$k")
    done
    s=$(printf '%s\n' "${secs[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    c=$(printf '%s\n' "${cpus[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    k=$(printf '%s\n' "${kbs[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    echo "$s $c $((k / 1024))"
}

mkdir -p "$scratch/data"
# A windowed run opens the start-up settings window first; Return on it starts the game.
printf '0 key down 28\n0 key up 28\n' > "$scratch/start.input"
read -r game_s game_cpu game_mb < <(XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch" median_of "$game" --frames 1 --input "$scratch/start.input")

peer="$(command -v onscripter || true)"
[[ -z "$peer" && -x /usr/games/onscripter ]] && peer=/usr/games/onscripter
if [[ -n "$peer" ]]; then
    # A one-line game: the line is shown at once, then the script ends.
    mkdir -p "$scratch/peer"
    printf '*define\ngame\n*start\n!s0\nHello, world.\nwait 1\nend\n' > "$scratch/peer/0.txt"
    font="$(fc-match -f '%{file}' 'IPAGothic' 2>/dev/null || true)"
    [[ -f "$font" ]] && cp "$font" "$scratch/peer/default.ttf"
    read -r peer_s peer_cpu peer_mb < <(median_of "$peer" -r "$scratch/peer" --window)
fi

row() { printf '%-34s %10s %10s %12s\n' "$@"; }
row "windowed start, one frame, quit" "wall (s)" "cpu (s)" "peak (MB)"
row "Tavimora" "$game_s" "$game_cpu" "$game_mb"
if [[ -n "$peer" ]]; then
    row "ONScripter (one-line game)" "$peer_s" "$peer_cpu" "$peer_mb"
else
    row "ONScripter" "-" "-" "-"
    echo "(ONScripter is not installed: apt-get install onscripter to compare)"
fi
echo "medians of $runs runs under Xvfb"
