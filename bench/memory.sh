#!/bin/sh
# Makes the large model as a .ms3d file and measures the peak resident memory
# of one whole-process `kestrix export` of it, with all options on; exits
# non-zero when the export fails or the peak reaches 64 MiB.
#
#   bench/memory.sh [build folder]
#
# Needs GNU time (/usr/bin/time, Debian package "time").
set -eu

build=${1:-build}
for program in kestrix kestrix_make_large_model; do
    if [ ! -x "$build/bin/$program" ]; then
        echo "memory.sh: $build/bin/$program not found; build the project first" >&2
        exit 1
    fi
done
if [ ! -x /usr/bin/time ]; then
    echo "memory.sh: /usr/bin/time not found (Debian package \"time\")" >&2
    exit 1
fi

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT INT TERM
"$build/bin/kestrix_make_large_model" "$folder"
mkdir "$folder/out"
/usr/bin/time -f '%M' -o "$folder/peak" "$build/bin/kestrix" export "$folder/large.ms3d" -o "$folder/out/large.rsd"

peak=$(tail -n 1 "$folder/peak")
limit=65536
echo "kestrix export of the large model ($(ls "$folder/out" | tr '\n' ' ')): peak memory $peak KiB, limit $limit KiB"
[ "$peak" -lt "$limit" ]
