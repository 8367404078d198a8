#!/usr/bin/env bash
# Builds, once, the libraries of the Windows build as static libraries for
# 32-bit Windows, from Debian's own source packages at the versions that the
# Linux build uses: libpng, libjpeg-turbo and libimagequant, and for what
# comes next meshoptimizer, with the headers of toml++ and stb; zlib is
# Debian's libz-mingw-w64-dev. Only the libraries and their headers, with
# each one's licence in share/licences/: none of their programs, tests or
# documents. They go into one folder (KESTRIX_WINDOWS_LIBRARIES,
# /opt/kestrix/i686-w64-mingw32 by default), laid out as a cross compiler's
# own, whose stamp names the versions and this recipe: when it matches, the
# script does nothing. scripts/setup.sh runs it, after the cross compiler
# and the source lines of the package lists are there.
#
#   scripts/windows-libraries.sh           build what the stamp says is missing
#   scripts/windows-libraries.sh --check   say whether the folder is current;
#                                          exit 1 when it is not
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${KESTRIX_WINDOWS_LIBRARIES:-/opt/kestrix/i686-w64-mingw32}
jobs=${KESTRIX_JOBS:-$(nproc 2>/dev/null || echo 2)}
check=0
case ${1:-} in
    --check) check=1 ;;
    "") ;;
    *) echo "windows-libraries.sh: unknown option '$1'" >&2; exit 2 ;;
esac

fail() {
    echo "windows-libraries.sh: $*" >&2
    exit 1
}

# The source package of each library with its version: that of the package
# the Linux build links where there is one, so both builds read and
# quantize alike, else the newest that the package lists hold.
linked_source() {
    dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null ||
        fail "$1 is not installed: run scripts/setup.sh"
}
newest_source() {
    local version
    version=$(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
    [[ -n $version ]] || fail "no source package $1 in the package lists: run scripts/setup.sh"
    echo "$1=$version"
}
# One at a time, so that the first that fails stops the script.
png_source=$(linked_source libpng-dev)
jpeg_source=$(linked_source libjpeg62-turbo-dev)
quant_source=$(linked_source libimagequant-dev)
mesh_source=$(newest_source meshoptimizer)
toml_source=$(newest_source tomlplusplus)
stb_source=$(newest_source libstb)
sources=("$png_source" "$jpeg_source" "$quant_source" "$mesh_source" "$toml_source" "$stb_source")
# The recipe is this script, the files it adds (in windows-libraries/) and
# the tool chain file it builds with.
extras=$root/scripts/windows-libraries
stamp_text=$(
    printf '%s\n' "${sources[@]}"
    echo "zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev 2>/dev/null || echo missing)"
    cat "$0" "$extras"/* "$root/cmake/mingw-i686.cmake" | sha256sum | sed 's/ .*//; s/^/recipe=/'
)
stamp=$prefix/kestrix-stamp.txt
if [[ -f $stamp && $(cat "$stamp") == "$stamp_text" ]]; then
    [[ $check -eq 1 ]] || echo "windows-libraries: $prefix is current"
    exit 0
fi
if [[ $check -eq 1 ]]; then
    echo "windows-libraries: $prefix is missing or not current (scripts/setup.sh builds it)" >&2
    exit 1
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || fail "installing into $prefix needs root or sudo"
    sudo=sudo
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-windows-libraries-XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/build.log
# Installed as if into the prefix, so that paths written into the files are
# the prefix's, then moved there whole.
stage=$work/stage$prefix
mkdir -p "$stage/lib" "$stage/include" "$stage/share/licences"

# One step, its output in the log; on failure the log's end is shown.
step() {
    local what=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 30 "$log" >&2
        fail "$what failed"
    fi
}

echo "windows-libraries: fetching ${sources[*]}"
mkdir "$work/source"
(cd "$work/source" && step "fetching the sources" apt-get source -q "${sources[@]}")
source_folder() {
    local folder
    folder=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1)
    [[ -n $folder ]] || fail "no source folder for $1"
    echo "$folder"
}

# Every library with IEEE single and double precision in SSE2 registers, as
# the project's own code (cmake/mingw-i686.cmake), so that they compute what
# the 64-bit builds compute.
arithmetic="-msse2 -mfpmath=sse"
configure() {
    local name=$1 source=$2
    shift 2
    step "configuring $name" cmake -G Ninja -S "$source" -B "$work/build/$name" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$arithmetic" -DCMAKE_CXX_FLAGS="$arithmetic" "$@"
}
build() {
    step "building $1" cmake --build "$work/build/$1" -j "$jobs" --target "${@:2}"
}
install_built() {
    step "installing $1" env DESTDIR="$work/stage" cmake --install "$work/build/$1"
}
licence() {
    local name=$1
    shift
    cat "$@" >"$stage/share/licences/$name.txt"
}

echo "windows-libraries: building (its output goes to $log while it runs)"
started=$(date +%s)
mingw=/usr/i686-w64-mingw32
licence zlib /usr/share/doc/libz-mingw-w64/copyright

png=$(source_folder libpng1.6)
configure libpng "$png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DZLIB_LIBRARY="$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw/include"
build libpng png_static
install_built libpng
licence libpng "$png/LICENSE"

# The library alone, without its SIMD code (which needs an assembler): for
# the integer transforms that kestrix decodes with, its output is the same
# as the C code's.
jpeg=$(source_folder libjpeg-turbo)
configure libjpeg-turbo "$jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF
build libjpeg-turbo jpeg-static
cp "$work/build/libjpeg-turbo/libjpeg.a" "$stage/lib/"
cp "$jpeg"/{jpeglib.h,jmorecfg.h,jerror.h} "$work/build/libjpeg-turbo/jconfig.h" "$stage/include/"
licence libjpeg-turbo "$jpeg/LICENSE.md" "$jpeg/README.ijg"

# Without OpenMP, which runs on one thread just the same; with the SSE code
# and flags of Debian's own build (its configure: -O3, USE_SSE); and with a
# qsort that orders ties as the GNU C library's does (LinuxQsort.c), as the
# library's palettes depend on it.
quant=$(source_folder libimagequant)
quant_flags="$arithmetic -msse -fexcess-precision=fast -Wno-unknown-pragmas"
configure libimagequant "$quant" -DCMAKE_DISABLE_FIND_PACKAGE_OpenMP=ON -DBUILD_WITH_SSE=ON -DLIB_INSTALL_DIR=lib \
    -DCMAKE_C_FLAGS="$quant_flags -include $extras/LinuxQsort.h"
build libimagequant imagequant_a
# shellcheck disable=SC2086 # the flags are words
step "building LinuxQsort.c" i686-w64-mingw32-gcc-posix $quant_flags -O3 -std=c99 -Wall -Wextra -Werror \
    -c "$extras/LinuxQsort.c" -o "$work/build/libimagequant/LinuxQsort.o"
cp "$work/build/libimagequant/libimagequant_a.a" "$stage/lib/libimagequant.a"
step "adding LinuxQsort.o" i686-w64-mingw32-ar rs "$stage/lib/libimagequant.a" "$work/build/libimagequant/LinuxQsort.o"
cp "$quant/libimagequant.h" "$stage/include/"
licence libimagequant "$quant/COPYRIGHT"

mesh=$(source_folder meshoptimizer)
configure meshoptimizer "$mesh" -DMESHOPT_BUILD_SHARED_LIBS=OFF
build meshoptimizer meshoptimizer
install_built meshoptimizer
licence meshoptimizer "$mesh/LICENSE.md"

# Header-only: its install rules lay out the headers and the CMake package.
toml=$(source_folder tomlplusplus)
configure tomlplusplus "$toml"
install_built tomlplusplus
licence tomlplusplus "$toml/LICENSE"

# Header-only, laid out as Debian's libstb-dev lays it out.
stb=$(source_folder libstb)
mkdir -p "$stage/include/stb"
cp "$stb"/stb_*.h "$stage/include/stb/"
licence stb "$stb/LICENSE"

# What the install rules lay out beyond the libraries and headers.
rm -rf "$stage/bin" "$stage/include/meson.build" "$stage/share/tomlplusplus"
echo "$stamp_text" >"$stage/kestrix-stamp.txt"
$sudo mkdir -p "$(dirname "$prefix")"
$sudo rm -rf "$prefix.new" "$prefix"
$sudo cp -R "$stage" "$prefix.new"
$sudo mv "$prefix.new" "$prefix"
echo "windows-libraries: built into $prefix in $(($(date +%s) - started)) s"
