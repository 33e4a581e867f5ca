#!/bin/sh
# Runs the benchmarks behind docs/PERFORMANCE.md several times in a row (three by default), one
# folder of results per run: the headless ones on one core, the rendering ones unpinned and pinned
# to two cores, the interface's pinned, the memory walks one per process (their peak is the
# process's). The load average as each starts goes to the run's load.txt.
# Usage: bench/perf-runs.sh [path/to/dino_bench] [runs] [results-folder]   (from the repository root)
set -e
bench=${1:-build/release/bench/dino_bench}
runs=${2:-3}
out=${3:-perf-results}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
# The load average as each benchmark starts, into the run's load.txt.
note() { echo "$1: $(uptime)" >> "$dir/load.txt"; }
run=1
while [ "$run" -le "$runs" ]; do
    dir="$out/run-$run"
    mkdir -p "$dir"
    : > "$dir/load.txt"
    note headless
    taskset -c 2 "$bench" --benchmark_filter='BM_PopulationFrame|BM_GameFrame|BM_GameStartUp|BM_Step|BM_CharacterMove|BM_Overlap|BM_Raycast|BM_Melee|BM_Load|BM_Save|BM_Serialise' \
        > "$dir/headless.txt"
    note render
    "$bench" --benchmark_filter='BM_RenderFrame' > "$dir/render.txt"
    # The interface's share of a Low frame and its own cost, pinned like the rendering.
    note ui-pinned
    taskset -c 0,1 "$bench" --benchmark_filter='BM_Ui' > "$dir/ui-pinned.txt"
    note render-pinned
    taskset -c 0,1 "$bench" --benchmark_filter='BM_RenderFrame' > "$dir/render-pinned.txt"
    for quality in 0 2; do
        note "memory-$quality"
        taskset -c 0,1 "$bench" --benchmark_filter="BM_WindowWalkMemory/quality:$quality/" > "$dir/memory-$quality.txt"
    done
    run=$((run + 1))
done
