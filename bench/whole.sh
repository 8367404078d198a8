#!/bin/sh
# Measures whole commands as a user runs them, each against a floor measured
# in the same run, and prints one line per figure with its ratio and target:
#   - kestrix export of the largest .ms3d model (65534 triangles, seven
#     groups) and of a 64770-triangle model in one textured group, against a
#     process that reads the model once and writes files of the four files'
#     sizes once;
#   - kestrix info of both, against the program's own start and the reading
#     of the model: kestrix --version with a library preloaded that reads the
#     model file once, in the one process;
#   - kestrix info --max-polygons 5000 of both, against the model read and
#     each mesh simplified by meshopt_simplify alone;
#   - kestrix export of a 32258-triangle model against assimp's export of it
#     to OBJ (other readers of the format take no more than 32767 triangles):
#     20 times faster, or within 1.5 times the export's own floor where
#     assimp's time over 20 lies below that floor;
#   - kestrix info of the largest model as OBJ and as glTF, against a program
#     that only parses the file with tinyobjloader or tinygltf;
#   - kestrix link of the exported set, against a process that reads its
#     files, parses their numbers with std::from_chars and writes the TMD's
#     bytes once, and the same link where no TMD of an earlier run is to be
#     replaced;
#   - the whole road on the largest model with pictures for its textures,
#     export --make-tims --link (and --quads where the export has it), against
#     the sum of the export, kestrix tim of each picture and the link, each
#     run alone;
#   - kestrix preview --smooth of the exported set at 512 x 512: the time beyond
#     kestrix check of the same set, which reads and checks it too;
#   - kestrix preview --console of the set, against its preview --smooth;
#   - kestrix tim of a 256 x 256 picture to 8 bits, against a program that
#     only quantizes and remaps it with libimagequant;
#   - the peak memory of each command on the largest model.
# Each time is the best of several runs (hyperfine, no shell), so that load
# from other programs counts less. A command this build does not have gets a
# line saying so. Exits 1 when a command fails; a figure past its target is
# marked "MISSED" but does not change the exit status.
#
#   bench/whole.sh [build folder] [runs]
#
# The build folder's path must hold no spaces; runs defaults to 20.
# Needs hyperfine, and GNU time (/usr/bin/time) for the memory figures.
set -eu

build=${1:-build}
runs=${2:-20}
bin=$build/bin
for program in kestrix kestrix_make_large_model kestrix_bench_floor kestrix_link_floor; do
    if [ ! -x "$bin/$program" ]; then
        echo "whole.sh: $bin/$program not found; build the project first" >&2
        exit 1
    fi
done
if ! command -v hyperfine >/dev/null 2>&1; then
    echo "whole.sh: hyperfine not found (Debian package \"hyperfine\")" >&2
    exit 1
fi
if [ ! -f "$bin/libkestrix_bench_read_at_start.so" ]; then
    echo "whole.sh: $bin/libkestrix_bench_read_at_start.so not found; build the project first" >&2
    exit 1
fi
kestrix=$bin/kestrix
hyperfineOptions=
environment=
floor=$bin/kestrix_bench_floor
# The floor of info: kestrix --version, which reads the file named in
# KESTRIX_BENCH_READ as it starts.
readAtStart=$(cd "$bin" && pwd)/libkestrix_bench_read_at_start.so

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
"$bin/kestrix_make_large_model" "$work"
mkdir "$work/out"

echo "$(nproc) cores, best of $runs runs each, load average $(cut -d ' ' -f 1-3 /proc/loadavg) at the start"

# Best: the shortest wall time of the command, in milliseconds. hyperfine
# runs it without a shell and splits it at spaces, so the build folder's path
# must hold none; the options in $hyperfineOptions and the variables in
# $environment (NAME=VALUE, for hyperfine and the command) are split on
# purpose.
# shellcheck disable=SC2086
Best() {
    env $environment hyperfine -N $hyperfineOptions --warmup 2 --runs "$runs" --export-csv "$work/times.csv" -- "$*" >/dev/null 2>"$work/hyperfine.err" || {
        echo "whole.sh: failed: $*" >&2
        cat "$work/hyperfine.err" >&2
        exit 1
    }
    awk -F, 'NR == 2 { printf "%.2f", $7 * 1000 }' "$work/times.csv"
}

# Line: a figure, its time, the floor's, what the floor is and the target
# ratio of time to floor that it should not pass.
Line() {
    awk -v what="$1" -v time="$2" -v floor="$3" -v floorIs="$4" -v target="$5" 'BEGIN {
        ratio = time / floor
        printf "%-34s %8.2f ms   floor %7.2f ms (%s)   ratio %5.2f, target %s%s\n",
            what, time, floor, floorIs, ratio, target, (ratio <= target ? "" : "  MISSED")
    }'
}

Bytes() {
    cat "$@" | wc -c | tr -d ' '
}

Has() {
    "$kestrix" "$1" --help >/dev/null 2>&1
}

# ExportFloor MODEL: exports MODEL.ms3d once, then sets $written to the bytes
# of its four files and $floorTime to the floor's time: reading the model and
# writing four files of the same sizes over their last versions, as each
# export after the first does (on some file systems replacing a file's blocks
# costs more than writing new ones).
ExportFloor() {
    "$kestrix" export "$work/$1.ms3d" -o "$work/out/$1.rsd" >/dev/null
    writes=
    written=0
    for extension in rsd ply mat grp; do
        size=$(Bytes "$work/out/$1.$extension")
        writes="$writes -w $work/out/floor.$extension $size"
        written=$((written + size))
    done
    # shellcheck disable=SC2086 # the -w options, split on purpose
    floorTime=$(Best "$floor" -r "$work/$1.ms3d" $writes)
}

for model in large grid; do
    file=$work/$model.ms3d
    ExportFloor "$model"
    time=$(Best "$kestrix" export "$file" -o "$work/out/$model.rsd")
    Line "export $model.ms3d" "$time" "$floorTime" "read the model, write $written bytes" 2
    time=$(Best "$kestrix" info "$file")
    floorTime=$(environment="LD_PRELOAD=$readAtStart KESTRIX_BENCH_READ=$file" Best "$kestrix" --version)
    Line "info $model.ms3d" "$time" "$floorTime" "kestrix --version, read the model" 1.5
done
# --max-polygons: info of each model simplified to 5000 triangles, against
# the program's reader followed by meshoptimizer's simplifier alone on each
# mesh.
if "$kestrix" info --help | grep -q -- --max-polygons && [ -x "$bin/kestrix_bench_simplify" ]; then
    for model in grid large; do
        time=$(Best "$kestrix" info "$work/$model.ms3d" --max-polygons 5000)
        floorTime=$(Best "$bin/kestrix_bench_simplify" "$work/$model.ms3d" 5000)
        Line "info $model.ms3d --max-polygons" "$time" "$floorTime" "meshopt_simplify alone, to 5000" 1.5
    done
else
    echo "info --max-polygons: not there (no polygon budget in this build)"
fi

# What every command pays before it reads anything, beside the floor's own.
startTime=$(Best "$kestrix" --version)
floorStart=$(Best "$floor")
printf "%-34s %8.2f ms   the floor's own start %5.2f ms\n" "start alone (kestrix --version)" "$startTime" "$floorStart"

if command -v assimp >/dev/null 2>&1; then
    ExportFloor half
    time=$(Best "$kestrix" export "$work/half.ms3d" -o "$work/out/half.rsd")
    assimpTime=$(Best assimp export "$work/half.ms3d" "$work/out/half-assimp.obj")
    # 20 times faster than assimp; where that lies below the export's own
    # floor, which no export can beat, within 1.5 times the floor instead.
    awk -v time="$time" -v other="$assimpTime" -v floor="$floorTime" -v written="$written" 'BEGIN {
        if (other / 20 >= floor) {
            printf "%-34s %8.2f ms   assimp export to OBJ %7.2f ms   %5.1f times faster, target 20%s\n",
                "export half.ms3d", time, other, other / time, (other / time >= 20 ? "" : "  MISSED")
        } else {
            printf "%-34s %8.2f ms   floor %7.2f ms (read the model, write %d bytes)   ratio %5.2f, target 1.5%s\n",
                "export half.ms3d", time, floor, written, time / floor, (time / floor <= 1.5 ? "" : "  MISSED")
            printf "%-34s %8.2f ms   %5.1f times faster; 20 times would be %.2f ms, below the floor\n",
                "  assimp export to OBJ", other, other / time, other / 20
        }
    }'
else
    echo "export half.ms3d against assimp: assimp is not installed (Debian package \"assimp-utils\")"
fi

for format in obj gltf; do
    program=$bin/kestrix_bench_parse_$format
    if [ ! -x "$program" ] || ! "$kestrix" info "$work/large.$format" >/dev/null 2>&1; then
        echo "info large.$format: not there (no $format reader in this build)"
        continue
    fi
    time=$(Best "$kestrix" info "$work/large.$format")
    floorTime=$(Best "$program" "$work/large.$format")
    Line "info large.$format" "$time" "$floorTime" "parse with the library alone" 3
done

set=$work/out/large.rsd
if Has link; then
    "$kestrix" link "$set" -o "$work/out/large.tmd" 2>/dev/null
    written=$(Bytes "$work/out/large.tmd")
    time=$(Best "$kestrix" link "$set" -o "$work/out/large.tmd")
    # The TIM images the set names, read only; their paths, in the work
    # folder, hold no spaces.
    tims=
    # shellcheck disable=SC2013
    for tim in $(sed -n 's/^TEX\[[0-9]*\]=//p' "$set"); do
        tims="$tims -r $tim"
    done
    # shellcheck disable=SC2086 # the -r options, split on purpose
    floorTime=$(Best "$bin/kestrix_link_floor" "$work/out/floor.tmd" "$written" $tims \
        "$set" "$work/out/large.ply" "$work/out/large.mat" "$work/out/large.grp")
    Line "link large.rsd" "$time" "$floorTime" "read the set, from_chars, write $written bytes" 3
    # The same link where no TMD of an earlier run stands: link writes a
    # temporary file and renames it over the last run's, and on some file
    # systems giving back the old file's blocks then waits for the disk.
    printf '#!/bin/sh\nrm -f %s\n' "$work/out/large.tmd" >"$work/remove-tmd"
    chmod +x "$work/remove-tmd"
    fresh=$(hyperfineOptions="--prepare $work/remove-tmd" Best "$kestrix" link "$set" -o "$work/out/large.tmd")
    awk -v time="$fresh" -v replacing="$time" 'BEGIN {
        printf "%-34s %8.2f ms   replacing the last run'"'"'s TMD costs %.2f ms of the line above\n",
            "  link where no TMD stands yet", time, replacing - time
    }'
else
    echo "link large.rsd: not there (no link command in this build)"
fi

# The whole road: the model exported with its pictures made into TIM images
# and the set linked, in one command, against the three run alone. The
# export alone reads the TIM images that the road made, beside the pictures;
# the link alone links the set the road wrote.
road=$work/road
if Has link && Has tim && "$kestrix" export --help 2>&1 | grep -q -- '--make-tims'; then
    quads=
    if "$kestrix" export --help 2>&1 | grep -q -- '--quads'; then
        quads=--quads
    fi
    mkdir "$road/out" "$road/alone"
    # shellcheck disable=SC2086 # $quads is empty or one option
    "$kestrix" export "$road/large.ms3d" -o "$road/out/large.rsd" --make-tims --link $quads >/dev/null 2>&1
    # shellcheck disable=SC2086
    roadTime=$(Best "$kestrix" export "$road/large.ms3d" -o "$road/out/large.rsd" --make-tims --link $quads)
    cp "$road/out/wood.tim" "$road/out/stone.tim" "$road/out/metal.tim" "$road"
    # shellcheck disable=SC2086
    exportTime=$(Best "$kestrix" export "$road/large.ms3d" -o "$road/alone/large.rsd" $quads)
    timTime=0
    for picture in wood stone metal; do
        pictureTime=$(Best "$kestrix" tim "$road/$picture.bmp" -o "$road/alone/$picture.tim")
        timTime=$(awk -v sum="$timTime" -v time="$pictureTime" 'BEGIN { printf "%.2f", sum + time }')
    done
    linkTime=$(Best "$kestrix" link "$road/out/large.rsd" -o "$road/alone/large.tmd")
    sum=$(awk -v a="$exportTime" -v b="$timTime" -v c="$linkTime" 'BEGIN { printf "%.2f", a + b + c }')
    Line "road: export --make-tims --link${quads:+ }$quads" "$roadTime" "$sum" \
        "export $exportTime + tim of 3 pictures $timTime + link $linkTime, each alone" 2
else
    echo "road: not there (no link, tim or export --make-tims in this build)"
fi

if Has preview; then
    time=$(Best "$kestrix" preview "$set" -o "$work/out/large.png" --smooth --size 512x512)
    # The set draws warnings (too many polygons for the linker), so check
    # exits 1.
    checkTime=$(hyperfineOptions=--ignore-failure Best "$kestrix" check "$set")
    awk -v time="$time" -v check="$checkTime" 'BEGIN {
        printf "%-34s %8.2f ms   check alone %7.2f ms   drawing %6.2f ms, target 60 ms%s\n",
            "preview large.rsd 512x512", time, check, time - check, (time - check <= 60 ? "" : "  MISSED")
    }'
    console=$(Best "$kestrix" preview "$set" -o "$work/out/large-console.png" --console)
    Line "preview --console large.rsd" "$console" "$time" "preview --smooth 512x512" 2
else
    echo "preview large.rsd: not there (no preview command in this build)"
fi

picture=$work/picture.png
if Has tim && [ -x "$bin/kestrix_bench_quantize" ]; then
    "$bin/kestrix_bench_quantize" --make "$picture"
    time=$(Best "$kestrix" tim "$picture" -o "$work/out/picture.tim" --bpp 8)
    floorTime=$(Best "$bin/kestrix_bench_quantize" "$picture")
    Line "tim picture.png 256x256, 8 bits" "$time" "$floorTime" "libimagequant alone" 1.3
elif Has tim; then
    echo "tim picture.png: not measured (no kestrix_bench_quantize: libimagequant was not found)"
else
    echo "tim picture.png: not there (no tim command in this build)"
fi

if [ -x /usr/bin/time ]; then
    Peak() {
        /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>"$work/peak.err" || {
            echo "whole.sh: failed: $*" >&2
            cat "$work/peak.err" >&2
            exit 1
        }
        tail -n 1 "$work/peak"
    }
    Memory() {
        what=$1
        shift
        peak=$(Peak "$@")
        awk -v what="$what" -v peak="$peak" 'BEGIN {
            printf "%-34s %8.1f MiB peak, limit 64 MiB%s\n", what, peak / 1024, (peak < 65536 ? "" : "  MISSED")
        }'
    }
    Memory "memory: export large.ms3d" "$kestrix" export "$work/large.ms3d" -o "$work/out/large.rsd"
    Memory "memory: info large.ms3d" "$kestrix" info "$work/large.ms3d"
    Has check && Memory "memory: check large.rsd" sh -c "\"$kestrix\" check \"$set\" || [ \$? -eq 1 ]"
    Has preview && Memory "memory: preview large.rsd" "$kestrix" preview "$set" -o "$work/out/large.png" --smooth
    Has preview && Memory "memory: preview --console large.rsd" "$kestrix" preview "$set" -o "$work/out/large.png"
    Has link && Memory "memory: link large.rsd" "$kestrix" link "$set" -o "$work/out/large.tmd"
else
    echo "memory: /usr/bin/time not found (Debian package \"time\")"
fi
