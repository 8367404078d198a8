#!/bin/sh
# Measures `kestrix link` of the largest model the .ms3d format holds, as a
# user runs it (one whole process), against a floor measured in the same
# run: a process that reads the set's four files, parses their numbers with
# std::from_chars and writes a file of the model's size once. Each time is
# the best of the runs, so that a moment of load from other programs counts
# less. Prints both times and their ratio.
#
#   bench/link.sh [build folder] [runs]
set -eu

build=${1:-build}
runs=${2:-15}
for program in kestrix kestrix_make_large_model kestrix_link_floor; do
    if [ ! -x "$build/bin/$program" ]; then
        echo "link.sh: $build/bin/$program not found; build the project first" >&2
        exit 1
    fi
done

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT INT TERM
"$build/bin/kestrix_make_large_model" "$folder"
mkdir "$folder/out"
# Without textures: the large model names TIM stand-ins that hold no palette.
"$build/bin/kestrix" export "$folder/large.ms3d" -o "$folder/out/large.rsd" --no-textures >/dev/null
set -- "$folder"/out/large.rsd "$folder"/out/large.ply "$folder"/out/large.mat "$folder"/out/large.grp
"$build/bin/kestrix" link "$folder/out/large.rsd" -o "$folder/out/large.tmd" 2>/dev/null
size=$(wc -c <"$folder/out/large.tmd")
polygons=$(sed -n '/^@PLY/{n;:a;/^#/{n;ba};p;q}' "$folder/out/large.ply" | awk '{print $3}')

# The best wall-clock time of `runs` runs of the command, in microseconds.
best() {
    awk -v runs="$runs" -v command="$*" 'BEGIN {
        best = -1
        for (i = 0; i < runs; ++i) {
            "date +%s%N" | getline start; close("date +%s%N")
            if (system(command " >/dev/null 2>&1") != 0) { print "failed: " command > "/dev/stderr"; exit 1 }
            "date +%s%N" | getline end; close("date +%s%N")
            t = (end - start) / 1000
            if (best < 0 || t < best) best = t
        }
        printf "%d\n", best
    }'
}

link=$(best "$build/bin/kestrix" link "$folder/out/large.rsd" -o "$folder/out/again.tmd")
floor=$(best "$build/bin/kestrix_link_floor" "$folder/out/floor.tmd" "$size" "$@")
awk -v link="$link" -v floor="$floor" -v size="$size" -v polygons="$polygons" 'BEGIN {
    printf "kestrix link of the large model (%d polygons, %d bytes of TMD): %.2f ms   floor %.2f ms   ratio %.2f\n",
        polygons, size, link / 1000, floor / 1000, link / floor
}'
