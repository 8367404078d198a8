#!/bin/sh
# Measures the merging of triangles into quadrangles (export --quads, link
# --quads) and prints one line per figure:
#   - on models built of quads, primitives in the linked TMD model per
#     triangle of the model, with --quads (target at most 0.52; 0.5 is every
#     quad back whole): a box, a flat grid and a wavy smooth grid saved as
#     OBJ with four-cornered faces (kestrix_bench_quads models), and the
#     .ms3d grids that kestrix_make_large_model writes (grid.ms3d, the
#     largest, and large.ms3d, seven strips);
#   - on real models (Debian's assimp-testmodels, by name), the quadrangles
#     that the pass makes against the largest matching of the same pairs,
#     found exactly, and the pass's time; a picture is given a 256 x 256 TIM
#     stand-in beside it, so that the export reads textures as it would;
#   - the time of export and link with --quads against without, on the
#     largest grid.
#
#   bench/quads.sh [build folder] [runs]
#
# runs (default 10) is for the times, each the best of that many runs
# (hyperfine, if installed). Exits 1 when a command fails; a figure past its
# target is marked "MISSED" but does not change the exit status.
set -eu

build=${1:-build}
runs=${2:-10}
bin=$build/bin
for program in kestrix kestrix_bench_quads kestrix_make_large_model; do
    if [ ! -x "$bin/$program" ]; then
        echo "quads.sh: $bin/$program not found; build the project first" >&2
        exit 1
    fi
done
kestrix=$bin/kestrix
quads=$bin/kestrix_bench_quads
models=/usr/share/assimp/models

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/quads" "$work/large" "$work/out" "$work/real"
"$quads" models "$work/quads"
"$bin/kestrix_make_large_model" "$work/large"

echo "$(nproc) cores"

# Primitives MODEL NAME [export options]: exports MODEL as NAME without and
# with --quads, links the merged set, and prints the primitives per triangle.
Primitives() {
    model=$1
    name=$2
    shift 2
    "$kestrix" export "$model" -o "$work/out/$name.rsd" "$@" >/dev/null 2>&1 || {
        echo "quads.sh: export of $model failed" >&2
        exit 1
    }
    triangles=$(sed -n '/^@PLY/{n;:a;/^#/{n;ba};p;q}' "$work/out/$name.ply" | awk '{print $3}')
    "$kestrix" export "$model" -o "$work/out/$name.rsd" "$@" --quads --link >/dev/null 2>&1 || {
        echo "quads.sh: export --quads --link of $model failed" >&2
        exit 1
    }
    primitives=$("$kestrix" info "$work/out/$name.tmd" | sed -n 's/^object 0: .*, \([0-9]*\) primitives,.*/\1/p')
    awk -v what="$name" -v triangles="$triangles" -v primitives="$primitives" 'BEGIN {
        ratio = primitives / triangles
        printf "%-30s %6d triangles  %6d primitives  %.3f per triangle, target 0.52%s\n",
            what, triangles, primitives, ratio, (ratio <= 0.52 ? "" : "  MISSED")
    }'
}

echo "export --quads --link of models built of quads:"
Primitives "$work/quads/box.obj" box.obj --scale 100
Primitives "$work/quads/grid.obj" grid.obj --scale 100
Primitives "$work/quads/wave.obj" wave.obj --scale 100
Primitives "$work/large/grid.ms3d" grid.ms3d
Primitives "$work/large/large.ms3d" large.ms3d

# The real models, each folder copied with a TIM stand-in beside each picture.
for folder in OBJ MS3D glTF2/2CylinderEngine-glTF-Binary glTF2/BoxTextured-glTF; do
    mkdir -p "$work/real/$folder"
    cp -R "$models/$folder/." "$work/real/$folder/"
    for picture in "$work/real/$folder"/*.jpg "$work/real/$folder"/*.png; do
        [ -e "$picture" ] && "$quads" tim "${picture%.*}.tim"
    done
done
sets=
for model in OBJ/spider.obj OBJ/WusonOBJ.obj OBJ/regr01.obj OBJ/concave_polygon.obj OBJ/box.obj \
    OBJ/cube_usemtl.obj MS3D/jeep1.ms3d MS3D/Wuson.ms3d MS3D/twospheres.ms3d MS3D/twospheres_withmats.ms3d \
    glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb glTF2/BoxTextured-glTF/BoxTextured.gltf; do
    name=$(basename "$model")
    name=${name%.*}
    if [ ! -e "$work/real/$model" ]; then
        echo "$model: not there (Debian package \"assimp-testmodels\")"
        continue
    fi
    if ! "$kestrix" export "$work/real/$model" -o "$work/out/$name.rsd" >/dev/null 2>&1; then
        echo "quads.sh: export of $model failed" >&2
        exit 1
    fi
    sets="$sets $work/out/$name.rsd"
done
if [ -n "$sets" ]; then
    echo "the pass on real models, against the largest matching of the same pairs:"
    # shellcheck disable=SC2086 # the sets, split on purpose
    "$quads" measure $sets
fi

# Best: the shortest wall time of the command, in milliseconds.
Best() {
    hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/times.csv" -- "$*" >/dev/null 2>"$work/hyperfine.err" || {
        echo "quads.sh: failed: $*" >&2
        cat "$work/hyperfine.err" >&2
        exit 1
    }
    awk -F, 'NR == 2 { printf "%.2f", $7 * 1000 }' "$work/times.csv"
}

if command -v hyperfine >/dev/null 2>&1; then
    grid=$work/large/grid.ms3d
    plain=$(Best "$kestrix" export "$grid" -o "$work/out/time.rsd")
    merged=$(Best "$kestrix" export "$grid" -o "$work/out/time.rsd" --quads)
    printf "%-30s %8.2f ms   without --quads %8.2f ms\n" "export grid.ms3d --quads" "$merged" "$plain"
    "$kestrix" export "$grid" -o "$work/out/time.rsd" >/dev/null
    plain=$(Best "$kestrix" link "$work/out/time.rsd" -o "$work/out/time.tmd")
    merged=$(Best "$kestrix" link "$work/out/time.rsd" -o "$work/out/time.tmd" --quads)
    printf "%-30s %8.2f ms   without --quads %8.2f ms\n" "link grid.rsd --quads" "$merged" "$plain"
else
    echo "times: hyperfine is not installed (Debian package \"hyperfine\")"
fi
