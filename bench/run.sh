#!/bin/sh
# Runs the benchmarks and prints one line per writer (and the whole export):
# its time, time per triangle and output rate, its floor (one fwrite of the
# same bytes) and the ratio of the two. The formatter's benchmarks get a line
# each too. Each time is the best of twelve short repetitions, so that a
# moment of load from other programs on the machine does not count.
#
#   bench/run.sh [build folder] [benchmark options...]
#
# The build folder defaults to ./build. KESTRIX_BENCH_DIR names the folder in
# which the files are written (default: the build folder).
set -eu

build=build
if [ $# -gt 0 ]; then
    build=$1
    shift
fi
bench=$build/bin/kestrix_bench
if [ ! -x "$bench" ]; then
    echo "run.sh: $bench not found; build the project first" >&2
    exit 1
fi

: "${KESTRIX_BENCH_DIR:=$build}"
export KESTRIX_BENCH_DIR

results=$(mktemp)
trap 'rm -f "$results"' EXIT INT TERM
"$bench" --benchmark_format=json --benchmark_repetitions=12 --benchmark_min_time=0.1 \
    --benchmark_min_warmup_time=0.2 "$@" >"$results"

# The JSON report holds one field a line; each run's fields end at its "}".
awk '
    function field() { value = $0; sub(/^[^:]*: */, "", value); sub(/,$/, "", value); gsub(/"/, "", value); return value }
    /"name":/ { name = field(); repetition = 0; real = ""; rate = ""; perTriangle = ""; error = "" }
    /"run_type": "iteration"/ { repetition = 1 }
    /"real_time":/ { real = field() }
    /"bytes_per_second":/ { rate = field() }
    /"time\/triangle":/ { perTriangle = field() }
    /"error_message":/ { error = field() }
    /^ *}/ && name != "" {
        if (error != "") { print name ": failed: " error; failed = 1 }
        else if (repetition) Record()
        name = ""
    }
    # Keeps the best repetition of each benchmark, in the order first run.
    function Record() {
        sub(/\/real_time$/, "", name)
        if (name in best && best[name] <= real + 0) return
        if (!(name in best)) order[++count] = name
        best[name] = real + 0
        rates[name] = rate
        triangle[name] = perTriangle
    }
    END {
        for (i = 1; i <= count; ++i) {
            name = order[i]
            if (name ~ /\/floor$/) continue
            if (name ~ /^BM_/) { printf "%-16s %8.1f ns per number\n", substr(name, 4), best[name]; continue }
            floor = name "/floor"
            if (!(floor in best)) { print name ": no floor measured"; failed = 1; continue }
            printf "%-16s %8.2f ms  %6.0f ns/triangle  %7.1f MB/s   floor %6.2f ms   ratio %5.2f\n",
                name, best[name] / 1e6, triangle[name] * 1e9, rates[name] / 1e6, best[floor] / 1e6,
                best[name] / best[floor]
        }
        exit failed
    }' "$results"
