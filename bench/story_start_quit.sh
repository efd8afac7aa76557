#!/usr/bin/env bash
# Start to the first story page, then quit: the game headless on the demo media, with a main.nut that starts
# the first episode at once (as the story tests' media do: tests/app/story_first_media.h), run for FRAMES
# frames, by which the first page has typed its first line (and so loaded the glyph pages it needs), then
# ended. Prints the medians of RUNS runs: wall time, CPU time (user + system) and peak resident memory.
#
#   bench/story_start_quit.sh [BUILD_DIR] [RUNS] [FRAMES]     (default build/release, 5 runs, 30 frames)
#
# The data folder is a fresh one per run; the media are the build's own (BUILD_DIR/media), linked file by file.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
runs="${2:-5}"
frames="${3:-30}"
game="$build/tavimora"

command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (scripts/setup installs it)" >&2; exit 1; }
[[ -x "$game" && -d "$build/media" ]] ||
    { echo "no game at $game: build it first (cmake --build $build --target tavimora demo_media)" >&2; exit 1; }

scratch="$(mktemp -d /tmp/tavimora-story-start-XXXXXX)"
trap '[[ -n "${KEEP_SCRATCH:-}" ]] || rm -rf "$scratch"' EXIT

# The story-first media: every folder of media/ linked, except script/, whose files are linked but main.nut.
mkdir -p "$scratch/story/media/script"
for entry in "$build/media"/*; do
    [[ "$(basename "$entry")" == script ]] || ln -s "$entry" "$scratch/story/media/"
done
for entry in "$build/media/script"/*; do
    [[ "$(basename "$entry")" == main.nut ]] || ln -s "$entry" "$scratch/story/media/script/"
done
cat > "$scratch/story/media/script/main.nut" <<'EOF'
dofile("media/script/setup.nut");
if (IsContinueGame()) {
    ContinueGame();
    return;
}
BeginGame();
sys.SetNextScript("ep01.nut");
EOF

# One run: "wall cpu kilobytes".
measure() {
    local out="$scratch/time.txt"
    rm -rf "$scratch/data" && mkdir -p "$scratch/data"
    XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch" /usr/bin/time -f "%e %U %S %M" -o "$out" \
        "$game" --headless --media "$scratch/story" --frames "$frames" >/dev/null 2>"$scratch/stderr.txt" ||
        { echo "the run failed:" >&2; cat "$scratch/stderr.txt" >&2; exit 1; }
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$out"
}

walls=() cpus=() kbs=()
for ((i = 0; i < runs; i++)); do
    read -r w c k < <(measure)
    walls+=("$w") cpus+=("$c") kbs+=("$k")
done
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
printf '%-40s %9s %9s %10s\n' "start to the first story page, quit" "wall (s)" "cpu (s)" "peak (MB)"
printf '%-40s %9s %9s %10s\n' "$frames frames, medians of $runs runs" "$(median "${walls[@]}")" "$(median "${cpus[@]}")" \
    "$(($(median "${kbs[@]}") / 1024))"
