#!/bin/sh
# Quality and speed of `kestrix tim`: the mean PSNR of 4-bit and 8-bit
# conversions of a set of textures, beside a plain median-cut quantizer at
# the same number of colours, and the time of a whole conversion beside the
# quantizer library's own quantize-and-remap time.
#
#   bench/tim.sh [build folder]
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
