#!/bin/sh
# Measures `kestrix build` on a generated project of 100 small models (OBJ
# grids of 50 to 130 triangles on a wave, each textured with one or both of
# the sample's two pictures), as a user runs it (whole processes):
#   - a full build from an empty output folder with -j JOBS, against the sum
#     of the models' exports alone: `kestrix export MODEL -o OUT --make-tims
#     --link` for each in turn, what a build script would run without it;
#   - a build with nothing changed, whose target is 100 ms;
#   - a build after one picture's bytes changed, which remakes its image and
#     the models that use it.
# Each time is the best of several runs (hyperfine), so that load from
# other programs counts less. Exits 1 when a command fails; a figure past
# its target is marked "MISSED" but does not change the exit status.
#
#   bench/build.sh [build folder] [runs] [jobs]
#
# runs defaults to 10, jobs to the machine's cores. The build folder's path
# must hold no spaces.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
runs=${2:-10}
jobs=${3:-$(nproc)}
kestrix=$build/bin/kestrix
if [ ! -x "$kestrix" ]; then
    echo "build.sh: $kestrix not found; build the project first" >&2
    exit 1
fi
if ! command -v hyperfine >/dev/null 2>&1; then
    echo "build.sh: hyperfine not found (Debian package \"hyperfine\")" >&2
    exit 1
fi
kestrix=$(cd "$(dirname "$kestrix")" && pwd)/kestrix

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
project=$work/project
mkdir -p "$project/models" "$work/alone"
cp "$root/samples/pictures/deck.png" "$root/samples/pictures/sail.png" "$project/models/"

# The models: model I is a grid of (5 + I % 5) x (5 + I % 9) quadrangles,
# cut into triangles, on a wave of its own; a third use deck.png alone, a
# third sail.png alone, a third both.
awk -v folder="$project/models" 'BEGIN {
    print "output = \"out\"\n\n[models]" > (folder "/../kestrix.toml")
    for (i = 1; i <= 100; ++i) {
        name = sprintf("m%03d", i)
        obj = folder "/" name ".obj"
        mtl = folder "/" name ".mtl"
        columns = 5 + i % 5
        rows = 5 + i % 9
        printf "mtllib %s.mtl\n", name > obj
        for (r = 0; r <= rows; ++r) {
            for (c = 0; c <= columns; ++c) {
                printf "v %d %.3f %d\n", c * 16, 8 * sin(c * 0.7 + i) * cos(r * 0.5), r * 16 > obj
                printf "vt %.4f %.4f\n", c / columns, r / rows > obj
            }
        }
        kind = i % 3
        if (kind != 1) printf "newmtl planks\nKd 1 1 1\nmap_Kd deck.png\n", name > mtl
        if (kind != 0) printf "newmtl canvas\nKd 1 1 1\nmap_Kd sail.png\n", name > mtl
        for (r = 0; r < rows; ++r) {
            material = kind == 0 ? "planks" : kind == 1 ? "canvas" : (r % 2 ? "canvas" : "planks")
            printf "usemtl %s\n", material > obj
            for (c = 0; c < columns; ++c) {
                a = r * (columns + 1) + c + 1
                b = a + 1
                d = a + columns + 1
                e = d + 1
                printf "f %d/%d %d/%d %d/%d\nf %d/%d %d/%d %d/%d\n", a, a, b, b, e, e, a, a, e, e, d, d > obj
            }
        }
        close(obj)
        close(mtl)
        printf "%s = \"models/%s.obj\"\n", name, name > (folder "/../kestrix.toml")
    }
}'

# The exports alone, one after the other, as one script; each into a
# folder of its own, since each places its TIM images from the same start.
{
    echo "#!/bin/sh"
    echo "set -e"
    for model in "$project"/models/*.obj; do
        name=$(basename "$model" .obj)
        mkdir -p "$work/alone/$name"
        echo "\"$kestrix\" export \"$model\" -o \"$work/alone/$name/$name.rsd\" --make-tims --link >/dev/null 2>&1"
    done
} >"$work/alone.sh"
chmod +x "$work/alone.sh"

echo "$(nproc) cores, -j $jobs, 100 models, best of $runs runs each"

# Best: the shortest wall time of the command, in milliseconds; a command
# run beforehand each time when given after it.
Best() {
    command=$1
    prepare=${2:-}
    if [ -n "$prepare" ]; then
        hyperfine --warmup 1 --runs "$runs" --prepare "$prepare" --export-csv "$work/times.csv" -- "$command" \
            >/dev/null 2>"$work/hyperfine.err" || failed=1
    else
        hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/times.csv" -- "$command" \
            >/dev/null 2>"$work/hyperfine.err" || failed=1
    fi
    if [ -n "${failed:-}" ]; then
        echo "build.sh: failed: $command" >&2
        cat "$work/hyperfine.err" >&2
        exit 1
    fi
    awk -F, 'NR == 2 { printf "%.2f", $7 * 1000 }' "$work/times.csv"
}

cd "$project"
full=$(Best "$kestrix build -j $jobs" "rm -rf $project/out")
alone=$(Best "$work/alone.sh")
"$kestrix" build -j "$jobs" >/dev/null 2>&1
nothing=$(Best "$kestrix build -j $jobs")
# One picture, used by two thirds of the models, changed before each run.
touched=$(Best "$kestrix build -j $jobs" "sh -c 'printf x >>$project/models/sail.png'")

awk -v full="$full" -v alone="$alone" -v nothing="$nothing" -v touched="$touched" -v jobs="$jobs" 'BEGIN {
    printf "full build, -j %-3d         %8.2f ms   the exports alone %8.2f ms   ratio %5.2f\n", jobs, full, alone, full / alone
    printf "nothing changed            %8.2f ms   target 100 ms%s\n", nothing, (nothing <= 100 ? "" : "  MISSED")
    printf "one picture changed        %8.2f ms   ratio to the full build %5.2f\n", touched, touched / full
}'
