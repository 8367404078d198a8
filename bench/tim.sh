#!/bin/sh
# Quality and speed of `kestrix tim`: the mean PSNR of 4-bit and 8-bit
# conversions of a set of textures, beside a plain median-cut quantizer at
# the same number of colours, and the time of a whole conversion beside the
# quantizer library's own quantize-and-remap time.
#
#   bench/tim.sh [build folder]
#
# With hyperfine, it also times whole processes on the 256 x 256 picture of
# bench/whole.sh: kestrix tim to 8 bits, the floor that asks libimagequant
# for what kestrix asks (as whole.sh does), and the floor at the library's
# own defaults (no dithering, no importance map, OpenMP's thread count),
# which does less than kestrix must.
#
# The set: eight textures of natural-looking content made in code (wood,
# marble, grass, brick, rust, sky, stone, foliage; 128 x 128), and the
# photographic textures that Debian packages put on this machine, where they
# are installed (blender-data's fabric, assimp-utils' splash picture).
set -eu
build=${1:-build}
bench=$build/bin/kestrix_tim_bench
if [ ! -x "$bench" ]; then
    echo "tim.sh: $bench not found; build the project first" >&2
    exit 1
fi
set --
for picture in /usr/share/blender/scripts/addons/archimesh/images/fabric_diffuse.png \
    /usr/share/doc/assimp-utils/assimp/dragonsplash.png; do
    [ -f "$picture" ] && set -- "$@" "$picture"
done
echo "cores: $(nproc 2>/dev/null || echo '?')"
"$bench" "$@"

floor=$build/bin/kestrix_bench_quantize
if command -v hyperfine >/dev/null 2>&1 && [ -x "$floor" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT INT TERM
    "$floor" --make "$work/picture.png"
    # The best of 20 runs, in milliseconds; the build folder's path must hold
    # no spaces, since hyperfine splits the command at them.
    Best() {
        hyperfine -N --warmup 2 --runs 20 --export-csv "$work/times.csv" -- "$*" >/dev/null 2>&1 || {
            echo "tim.sh: failed: $*" >&2
            exit 1
        }
        awk -F, 'NR == 2 { printf "%7.2f ms best, %7.2f ms mean", $7 * 1000, $2 * 1000 }' "$work/times.csv"
    }
    echo "whole process, 256 x 256 picture to 8 bits:"
    echo "  kestrix tim                           $(Best "$build/bin/kestrix" tim "$work/picture.png" -o "$work/picture.tim" --bpp 8)"
    echo "  libimagequant as kestrix asks it      $(Best "$floor" "$work/picture.png")"
    echo "  libimagequant at its own defaults     $(Best "$floor" --library-defaults "$work/picture.png")"
fi
