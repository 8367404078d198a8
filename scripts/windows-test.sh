#!/usr/bin/env bash
# Builds Kestrix for 32-bit Windows with MinGW-w64 and tests it under Wine:
# the module's exports and every DLL's imports, the Windows test programs
# (the real dialogs, driven by a timer), and kestrix.exe against the Linux
# build: the sample and a model of 64770 triangles exported under all
# sixteen sets of options; `tim` on pictures of every format and kind at
# each depth; `export --make-tims --link` on the sample's models and
# pictures; `build` of the samples' project; preview, link, vram, check and
# info on what those made; and the console road (pictures fitted and
# halved, texture repeats cut, textures found in another letter case or
# with --textures, --texture-size, --fit, --as-is), quadrangles (export and
# link --quads), the polygon budget (--max-polygons on export and info) and
# vertex colours on the models of their tests, made by
# tests/windows/MakeRoadModels.cpp. Every file must be the Linux build's
# byte for byte (text files but for their line ends and the folder
# separators of their paths), every message and exit code the same (but for
# the build's, which give durations). Both builds are Release builds with
# warnings as errors. Builds and installs nothing else: scripts/setup.sh
# installs the cross compiler and Wine and builds the static libraries for
# Windows. Runs Wine in a fresh prefix of its own with the null display
# driver, every call with a time limit, and stops the prefix's server at the
# end.
#
#   scripts/windows-test.sh              build and test
#   scripts/windows-test.sh --picture F  also take a picture of the real dialog
#                                        under Xvfb, as PNG file F
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${KESTRIX_LINUX_BUILD:-$root/build}
windows_build=${KESTRIX_WINDOWS_BUILD:-$root/build-win32}
wine_timeout=${KESTRIX_WINE_TIMEOUT:-60}
picture=
if [[ ${1:-} == --picture ]]; then
    picture=$(realpath -m "${2:?--picture needs a file name}")
fi

fail() {
    echo "windows-test: $*" >&2
    exit 1
}

# What the script runs, each named with the Debian 12 package that holds it;
# scripts/setup.sh installs them all.
check_tools() {
    local missing=()
    command -v i686-w64-mingw32-g++-posix >/dev/null || missing+=("i686-w64-mingw32-g++-posix (g++-mingw-w64-i686)")
    command -v cmake >/dev/null || missing+=("cmake")
    command -v ninja >/dev/null || missing+=("ninja (ninja-build)")
    command -v g++ >/dev/null || missing+=("g++")
    [[ -f /usr/src/googletest/CMakeLists.txt ]] || missing+=("/usr/src/googletest (googletest)")
    "$root/scripts/windows-libraries.sh" --check 2>/dev/null ||
        missing+=("the static libraries for Windows in ${KESTRIX_WINDOWS_LIBRARIES:-/opt/kestrix/i686-w64-mingw32}")
    command -v wine >/dev/null || missing+=("wine")
    dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'ok installed' || missing+=("32-bit Wine (wine32:i386)")
    if [[ -n $picture ]]; then
        command -v Xvfb >/dev/null || missing+=("Xvfb (xvfb)")
        command -v import >/dev/null || missing+=("import (imagemagick)")
        command -v xwininfo >/dev/null || missing+=("xwininfo (x11-utils)")
    fi
    ((${#missing[@]} == 0)) && return
    local setup=scripts/setup.sh
    [[ -n $picture ]] && setup="scripts/setup.sh --picture"
    local list
    list=$(printf '%s, ' "${missing[@]}")
    fail "missing ${list%, }: run $setup"
}

# Wine, killed when a call outlives the limit.
wine_run() {
    timeout --kill-after=5 "$wine_timeout" wine "$@"
}

work=
cleanup() {
    if [[ -n $work ]]; then
        [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] && timeout 30 wineserver -k 2>/dev/null || true
        [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
        rm -rf "$work"
    fi
}
trap cleanup EXIT

check_tools
work=$(mktemp -d -t kestrix-windows-XXXXXX)

echo "== Wine prefix with the null display driver"
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
timeout 300 wineboot --init >/dev/null 2>&1 || fail "wineboot could not make the prefix"
# The prefix's desktop keeps the display driver it started with, and every
# program takes the desktop's: restart the prefix once the setting is in.
restart_prefix() {
    timeout 30 wineserver --kill || true
    timeout 60 wineserver --wait || true
}
wine_run reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 || fail "cannot set the null driver"
restart_prefix

echo "== Builds: Linux (for the files to compare with) and 32-bit Windows, Release"
jobs=${KESTRIX_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The large model's generator builds with the tests.
cmake -G Ninja -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=Release -DKESTRIX_WERROR=ON -DKESTRIX_TESTS=ON >/dev/null
ninja -C "$linux_build" -j "$jobs"
cmake -G Ninja -S "$root" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKESTRIX_WERROR=ON -DKESTRIX_TESTS=ON >/dev/null
ninja -C "$windows_build" -j "$jobs"
bin=$windows_build/bin

echo "== Exports and imports"
objdump=i686-w64-mingw32-objdump
exports() {
    "$objdump" -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p'
}
imports() {
    "$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'
}
[[ $(exports "$bin/msKestrix.dll") == CreatePlugIn ]] ||
    fail "msKestrix.dll exports $(exports "$bin/msKestrix.dll" | tr '\n' ' '), not CreatePlugIn alone"
[[ $(exports "$bin/kestrix_pictures.dll") == StartPictureModule ]] ||
    fail "kestrix_pictures.dll exports $(exports "$bin/kestrix_pictures.dll" | tr '\n' ' '), not StartPictureModule alone"
for function in msModel_GetMeshCount msModel_GetMeshAt msModel_GetMaterialCount msModel_GetMaterialAt \
    msModel_Destroy msMaterial_GetDiffuseTexture msMaterial_GetDiffuse msMesh_GetMaterialIndex \
    msMesh_GetVertexCount msMesh_GetVertexAt msMesh_GetVertexNormalCount msMesh_GetVertexNormalAt \
    msMesh_GetTriangleCount msMesh_GetTriangleAt msMesh_GetName msTriangle_GetVertexIndices; do
    exports "$bin/msModelLib.dll" | grep -qx "$function" || fail "msModelLib.dll does not export $function"
done
# Each module needs the system's DLLs and ours, and no run-time DLL of the
# compiler nor of a picture library: those are linked in.
allowed='^(KERNEL32|USER32|GDI32|COMDLG32|ADVAPI32|SHELL32|msvcrt|msModelLib|winsys|framework)\.dll$'
shopt -s nocasematch  # DLL names are matched without regard to case
for module in "$bin"/*.dll "$bin"/*.exe; do
    while read -r dll; do
        [[ $dll =~ $allowed ]] || fail "$(basename "$module") imports $dll"
    done < <(imports "$module")
done
shopt -u nocasematch
echo "msKestrix.dll exports CreatePlugIn alone, kestrix_pictures.dll StartPictureModule alone; msModelLib.dll the"\
    "sixteen functions; no module needs a compiler or library DLL"

echo "== Windows tests under Wine"
KESTRIX_WINE_TIMEOUT=$wine_timeout ctest --test-dir "$windows_build" --output-on-failure --timeout 180

if [[ -x $bin/kestrix.exe ]]; then
    # Wine shows the machine's root as drive Z:.
    windows_path() {
        printf 'Z:%s' "${1//\//\\}"
    }
    # Every line of the Windows file ends in CR LF, and without the CRs it is
    # the Linux file, but for the folder separators in the descriptor's
    # texture paths, which are the host's paths in the platform's own form.
    compare_file() {
        local linux_file=$1 windows_file=$2 label=$3
        if tr -d '\r' <"$windows_file" | cmp -s - "$windows_file"; then
            fail "$label has no CR LF line ends"
        fi
        if grep -qv $'\r$' "$windows_file"; then
            fail "$label has a line without CR before its LF"
        fi
        local difference
        if ! difference=$(tr -d '\r' <"$windows_file" | sed '/^TEX\[/ s|\\|/|g' | diff "$linux_file" - | head -n 4); then
            fail "$label differs from the Linux one (< Linux, > Windows):"$'\n'"$difference"
        fi
    }
    # Exports MODEL with both builds under each of the sixteen sets of the
    # four options, and compares the four files of each.
    compare_exports() {
        local model=$1 name
        name=$(basename "$model" .ms3d)
        local set options
        for set in $(seq 0 15); do
            options=()
            ((set & 1)) && options+=(--no-textures)
            ((set & 2)) && options+=(--no-colours)
            ((set & 4)) && options+=(--flat)
            ((set & 8)) && options+=(--no-groups)
            local linux_out=$work/linux/$name/set$set windows_out=$work/windows/$name/set$set
            mkdir -p "$linux_out" "$windows_out"
            "$linux_build/bin/kestrix" export "$model" -o "$linux_out/$name.rsd" "${options[@]}"
            wine_run "$bin/kestrix.exe" export "$(windows_path "$model")" \
                -o "$(windows_path "$windows_out/$name.rsd")" "${options[@]}" ||
                fail "kestrix.exe failed on $name.ms3d with options '${options[*]}'"
            local extension
            for extension in rsd ply mat grp; do
                compare_file "$linux_out/$name.$extension" "$windows_out/$name.$extension" \
                    "$name.$extension (options '${options[*]}')"
            done
        done
        echo "$name.ms3d: under all sixteen sets of options the four files match the Linux ones, line ends aside"
    }

    echo "== kestrix.exe against the Linux build: the sample and a model of 64770 triangles"
    sample=$work/sample
    mkdir -p "$sample"
    cp "$root"/samples/*.ms3d "$root"/samples/*.tim "$sample"/
    compare_exports "$sample/ship.ms3d"
    grid=$work/grid
    mkdir -p "$grid"
    "$linux_build/bin/kestrix_make_grid_model" "$grid" || fail "cannot make the model of 64770 triangles"
    compare_exports "$grid/grid.ms3d"

    # Runs one kestrix command line with each build in the folder
    # $compare/NAME, relative paths from there, each writing into out/; what
    # each wrote goes into linux/ and windows/ there, with what it printed
    # and its exit code beside them.
    compare=$work/compare
    run_both() {
        local name=$1
        shift
        local folder=$compare/$name status
        mkdir -p "$folder"
        rm -rf "$folder/out" "$folder/linux" "$folder/windows"
        mkdir "$folder/out"
        status=0
        (cd "$folder" && "$linux_build/bin/kestrix" "$@" >linux.stdout 2>linux.stderr) || status=$?
        echo "$status" >"$folder/linux.status"
        mv "$folder/out" "$folder/linux"
        mkdir "$folder/out"
        status=0
        (cd "$folder" && wine_run "$bin/kestrix.exe" "$@" >windows.stdout 2>windows.stderr) || status=$?
        echo "$status" >"$folder/windows.status"
        mv "$folder/out" "$folder/windows"
    }
    # The two runs alike: the same exit code, the same lines on stdout and
    # stderr (but for CRs and the Windows form of paths: the drive Z: that
    # Wine shows the root as, and backslashes), the same files in out/: text
    # files of an RSD set as compare_file compares them, all others byte for
    # byte.
    compare_runs() {
        local label="kestrix ${*:2}" folder=$compare/$1
        [[ $(cat "$folder/linux.status") == $(cat "$folder/windows.status") ]] ||
            fail "$label: exit $(cat "$folder/windows.status") on Windows, $(cat "$folder/linux.status") on Linux;"\
                "Windows said: $(cat "$folder/windows.stderr")"
        local stream difference
        for stream in stdout stderr; do
            if ! difference=$(tr -d '\r' <"$folder/windows.$stream" | sed 's/Z:\\/\\/g' | tr '\\' / |
                diff "$folder/linux.$stream" - | head -n 4); then
                fail "$label: its $stream differs from the Linux one (< Linux, > Windows):"$'\n'"$difference"
            fi
        done
        [[ $(ls "$folder/linux") == $(ls "$folder/windows") ]] ||
            fail "$label: wrote $(ls "$folder/windows" | tr '\n' ' ')on Windows, $(ls "$folder/linux" | tr '\n' ' ')on Linux"
        local file
        for file in $(ls "$folder/linux"); do
            case $file in
                *.rsd | *.ply | *.mat | *.grp)
                    compare_file "$folder/linux/$file" "$folder/windows/$file" "$label: $file" ;;
                *) cmp -s "$folder/linux/$file" "$folder/windows/$file" ||
                    fail "$label: $file differs from the Linux one: $(cmp "$folder/linux/$file" "$folder/windows/$file")" ;;
            esac
        done
        compared=$((compared + $(ls "$folder/linux" | wc -l)))
    }
    # Every command line compared here succeeds on Linux.
    check_both() {
        run_both "$@"
        [[ $(cat "$compare/$1/linux.status") == 0 ]] ||
            fail "kestrix ${*:2}: exit $(cat "$compare/$1/linux.status") on Linux: $(cat "$compare/$1/linux.stderr")"
        compare_runs "$@"
    }

    echo "== kestrix.exe tim against the Linux build: pictures of every format and kind at each depth"
    pictures=$compare/pictures
    mkdir -p "$pictures"
    "$linux_build/bin/kestrix_make_pictures" "$pictures" || fail "cannot make the pictures"
    cp "$root"/samples/pictures/*.png "$pictures"/
    compared=0
    count=0
    for file in "$pictures"/*; do
        name=$(basename "$file")
        for options in "" "--bpp 4" "--bpp 8" "--bpp 16" "--bpp 24" "--bpp 4 --no-dither" "--bpp 8 --no-dither"; do
            # shellcheck disable=SC2086 # the options are words
            check_both tim tim ../pictures/"$name" -o out/"$name".tim $options
            count=$((count + 1))
        done
    done
    # The options of transparency and place, on pictures they change.
    for options in "rgba8.png --alpha-threshold 200" "rgba8.png --semi" "rgb8-16-colours.png --transparent 0,40,255" \
        "grey8.png --black transparent --bpp 16" "grey8.png --black opaque --bpp 16" \
        "rgba8.png --at 512,256 --clut 768,500"; do
        # shellcheck disable=SC2086 # the picture and options are words
        set -- $options
        check_both tim tim ../pictures/"$1" -o out/"$1".tim "${@:2}"
        count=$((count + 1))
    done
    echo "$count conversions of $(ls "$pictures" | wc -l) pictures: every TIM image, message and exit code as on Linux"

    echo "== kestrix.exe export --make-tims --link against the Linux build: the sample's models and pictures"
    # Each kind of model in a folder of its own with its pictures, copied
    # beside out/ for each run and named by a path without "..", which the
    # two systems make absolute each in its own way. A new model goes into
    # the list below the same way.
    models=$work/models
    mkdir -p "$models"/{ms3d,glb,obj,gltf,many-colours}
    cp "$root"/samples/pictures/* "$models/ms3d"/
    cp "$root"/samples/ship.glb "$models/glb"/
    cp "$root"/samples/ship.{obj,mtl} "$root"/samples/pictures/*.png "$models/obj"/
    cp "$root"/samples/ship.{gltf,bin} "$root"/samples/pictures/*.png "$models/gltf"/
    # The sample ship textured with pictures of more colours than a palette
    # holds, so that --make-tims quantizes them.
    cp "$root"/samples/ship.obj "$pictures"/rgba16.png "$pictures"/rgb-progressive.jpg "$models/many-colours"/
    sed 's/deck\.png/rgba16.png/; s/sail\.png/rgb-progressive.jpg/' "$root"/samples/ship.mtl >"$models/many-colours/ship.mtl"
    count=0
    for model in ms3d/ship.ms3d glb/ship.glb obj/ship.obj gltf/ship.gltf many-colours/ship.obj; do
        kind=${model%%/*}
        for options in "" "--bpp 4" "--bpp 8" "--bpp 16"; do
            name=export-$kind${options// /}
            mkdir -p "$compare/$name"
            cp -R "$models/$kind" "$compare/$name/model"
            # shellcheck disable=SC2086 # the options are words
            check_both "$name" export model/"${model#*/}" -o out/ship.rsd --make-tims --link --vram-map out/map.png $options
            count=$((count + 1))
        done
    done
    echo "$count exports: every TIM image, set, TMD model and video memory map as on Linux"

    echo "== kestrix.exe build against the Linux build: the samples' project"
    # Its models from a copy of samples/, written into out/. The lines it
    # prints hold durations, so the exit codes and the files are compared,
    # but for the build state (.kestrix-state, which ls leaves out): it holds
    # the output folder's path and the program's own hash.
    mkdir -p "$compare/build"
    cp -R "$root/samples" "$compare/build/samples"
    sed 's|^output = .*|output = "out"|; s|^file = "|file = "samples/|' "$root/samples/kestrix.toml" \
        >"$compare/build/kestrix.toml"
    run_both build build -j 2
    [[ $(cat "$compare/build/linux.status") == 0 && $(cat "$compare/build/windows.status") == 0 ]] ||
        fail "kestrix build: exit $(cat "$compare/build/windows.status") on Windows, $(cat "$compare/build/linux.status")"\
            "on Linux; Windows said: $(cat "$compare/build/windows.stderr")"
    [[ $(ls "$compare/build/linux") == $(ls "$compare/build/windows") ]] ||
        fail "kestrix build: wrote $(ls "$compare/build/windows" | tr '\n' ' ')on Windows, $(ls "$compare/build/linux" | tr '\n' ' ')on Linux"
    for file in $(ls "$compare/build/linux"); do
        case $file in
            *.rsd | *.ply | *.mat | *.grp)
                compare_file "$compare/build/linux/$file" "$compare/build/windows/$file" "kestrix build: $file" ;;
            *) cmp -s "$compare/build/linux/$file" "$compare/build/windows/$file" ||
                fail "kestrix build: $file differs from the Linux one" ;;
        esac
    done
    echo "kestrix build of the samples' project: $(ls "$compare/build/linux" | wc -l) files as on Linux"

    echo "== kestrix.exe preview, link, vram, check and info against the Linux build, on what the exports made"
    for model in ms3d many-colours; do
        made=../export-$model/linux  # the same files as windows/ beside it
        images=()
        tims=()
        for image in "$compare/export-$model/linux"/*.tim; do
            images+=("$made/$(basename "$image")")
            tims+=(--tim "$made/$(basename "$image")")
        done
        check_both "preview-$model" preview "$made/ship.tmd" "${tims[@]}" -o out/view.png --smooth --size 160x120 \
            --yaw 30 --pitch 20
        check_both "preview-console-$model" preview "$made/ship.tmd" "${tims[@]}" -o out/view.png \
            --packets out/view.bin --yaw 30 --pitch 20
        check_both "link-$model" link "$made/ship.rsd" -o out/ship.tmd
        check_both "vram-$model" vram "${images[@]}" -o out/vram.png
        check_both "check-$model" check "$made/ship.tmd" "${tims[@]}"
        check_both "info-$model" info "$made/ship.tmd"
    done
    check_both preview-sample preview "$work/linux/ship/set0/ship.rsd" -o out/view.png --smooth --size 200x150 \
        --yaw -40
    check_both preview-console-sample preview "$work/linux/ship/set0/ship.rsd" -o out/view.png --yaw -40

    # The models of the tests of the console road, the quadrangles, the
    # polygon budget and the vertex colours (tests/windows/MakeRoadModels.cpp
    # says which), each kind in a folder of its own, its model in model/;
    # beside them the model of 64770 triangles, and the sets of the
    # quadrangles' tests with a TIM image each (square's named in capitals,
    # which link finds ignoring letter case).
    road=$work/road
    mkdir -p "$road"
    "$linux_build/bin/kestrix_make_road_models" "$road" || fail "cannot make the models of the console road"
    mkdir -p "$road/grid/model" "$road/sets"
    cp "$grid"/grid.ms3d "$grid"/grid.tim "$road/grid/model"/
    for set in square strip cube; do
        cp -R "$root/tests/rsdset/data/$set" "$road/sets"/
        cp "$root/samples/sail.tim" "$road/sets/$set/$set.tim"
    done
    mv "$road/sets/square/square.tim" "$road/sets/square/SQUARE.TIM"
    # check_both in a fresh copy of the folder of the kind given second.
    road_both() {
        local name=$1 kind=$2
        shift 2
        rm -rf "${compare:?}/$name"
        mkdir -p "$compare/$name"
        cp -R "$road/$kind/." "$compare/$name"/
        check_both "$name" "$@"
        count=$((count + 1))
    }
    # The same for a command line that fails on Linux with the exit code
    # given first: the same code, messages and files (those written before
    # the failure) on Windows.
    road_fails() {
        local status=$1 name=$2 kind=$3
        shift 3
        rm -rf "${compare:?}/$name"
        mkdir -p "$compare/$name"
        cp -R "$road/$kind/." "$compare/$name"/
        run_both "$name" "$@"
        [[ $(cat "$compare/$name/linux.status") == "$status" ]] ||
            fail "kestrix $*: exit $(cat "$compare/$name/linux.status") on Linux, not $status:" \
                "$(cat "$compare/$name/linux.stderr")"
        compare_runs "$name" "$@"
        count=$((count + 1))
    }

    echo "== kestrix.exe on the console road against the Linux build: pictures fitted, repeats cut, textures found"
    count=0
    road_both road-fit fit export model/m.obj -o out/m.rsd --make-tims --link --vram-map out/map.png
    road_both road-fit-64 fit export model/m.obj -o out/m.rsd --make-tims --link --texture-size 64
    road_both road-fit-1000 fit export model/m.obj -o out/m.rsd --make-tims --link --fit 1000
    road_fails 1 road-fit-as-is fit export model/m.obj -o out/m.rsd --make-tims --as-is
    road_both road-halve halve export model/m.obj -o out/m.rsd --make-tims --link --bpp 16 --vram-from 768 \
        --vram-map out/map.png
    road_fails 1 road-halve-full halve export model/m.obj -o out/m.rsd --make-tims --link --bpp 16 --vram-from 1020
    road_both road-repeat repeat export model/m.obj -o out/m.rsd --make-tims --link -v
    road_both road-repeat-16 repeat export model/m.obj -o out/m.rsd --make-tims --link --bpp 16 -v
    road_fails 2 road-repeat-as-is repeat export model/m.obj -o out/m.rsd --make-tims --link --as-is -v
    road_both road-repeat-info repeat info model/m.obj
    road_both road-samplers samplers export model/samplers.gltf -o out/s.rsd --make-tims --link -v
    for made in road-fit road-repeat road-samplers; do
        tims=()
        for image in "$compare/$made/linux"/*.tim; do
            tims+=(--tim "../$made/linux/$(basename "$image")")
        done
        tmd=$(basename "$compare/$made/linux"/*.tmd)
        check_both "preview-$made" preview "../$made/linux/$tmd" "${tims[@]}" -o out/view.png --smooth --size 160x120 --yaw 20 \
            --pitch -15
        check_both "check-$made" check "../$made/linux/$tmd" "${tims[@]}"
        count=$((count + 2))
    done
    road_both road-case case export model/chair.obj -o out/chair.rsd --make-tims --link
    road_both road-case-tims case-tims export model/chair.obj -o out/chair.rsd --link
    road_both road-case-info case-tims info model/chair.obj
    road_both road-textures textures export model/chair.obj -o out/chair.rsd --make-tims --textures pics
    road_both road-textures-link textures export model/chair.obj -o out/chair.rsd --link --textures tims
    echo "$count command lines: every TIM image, set, TMD model, map, preview, message and exit code as on Linux"

    echo "== kestrix.exe on lighter models against the Linux build: quadrangles, a polygon budget, vertex colours"
    count=0
    road_both quads-sphere sphere export model/sphere.obj -o out/sphere.rsd --make-tims --link --quads -v
    road_both quads-grid grid export model/grid.ms3d -o out/grid.rsd --link --quads -v
    road_both quads-link-sets sets link square/square.rsd strip/strip.rsd cube/cube.rsd --quads -v -o out/sets.tmd
    check_both quads-link-ship link "$work/linux/ship/set0/ship.rsd" --quads -v -o out/ship.tmd
    count=$((count + 1))
    road_both budget-terrain terrain export model/terrain.obj -o out/terrain.rsd --max-polygons 100 --link -v
    road_both budget-terrain-info terrain info model/terrain.obj --max-polygons 20
    road_both budget-sphere sphere export model/sphere.obj -o out/sphere.rsd --make-tims --link --max-polygons 300 \
        --quads --fit 1000 -v
    road_both budget-sphere-info sphere info model/sphere.obj --max-polygons 300
    road_both budget-grid grid export model/grid.ms3d -o out/grid.rsd --link --max-polygons 4000 -v
    road_both budget-grid-info grid info model/grid.ms3d --max-polygons 4000
    road_both colours-painted painted-tim export model/painted.obj -o out/painted.rsd --vertex-colours
    road_both colours-painted-road painted export model/painted.obj -o out/painted.rsd --vertex-colours --make-tims \
        --link
    road_both colours-tinted tinted export model/tinted.gltf -o out/tinted.rsd --vertex-colours --link
    road_both colours-sphere sphere export model/sphere.obj -o out/sphere.rsd --vertex-colours --max-polygons 300 \
        --make-tims --link
    road_both colours-ignored tinted export model/tinted.gltf -o out/tinted.rsd
    echo "$count command lines: every set, TIM image, TMD model, message and exit code as on Linux"
    echo "$compared files compared in all: each as on Linux"

    echo "== A missing TIM image"
    missing=$work/missing
    mkdir -p "$missing/out"
    cp "$root"/samples/ship.ms3d "$missing"/
    status=0
    wine_run "$bin/kestrix.exe" export "$(windows_path "$missing/ship.ms3d")" \
        -o "$(windows_path "$missing/out/ship.rsd")" 2>"$missing/stderr" || status=$?
    [[ $status == 1 ]] || fail "a missing TIM image gave exit $status, not 1"
    grep -q '^Texture Error: Process aborted: Texture file was not found' "$missing/stderr" ||
        fail "no texture error box: $(cat "$missing/stderr")"
    [[ -z $(ls -A "$missing/out") ]] || fail "a missing TIM image left files: $(ls "$missing/out")"
    echo "the texture error box was shown and closed, exit 1, nothing written"
fi

if [[ -n $picture ]]; then
    echo "== The real dialog under Xvfb"
    Xvfb :97 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:97
    sleep 1
    # Wine's X11 driver, its windows left to Wine rather than to a window
    # manager (there is none), so it draws their frames itself.
    wine_run reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null 2>&1
    wine_run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    restart_prefix
    # Without -o kestrix.exe shows the real dialog and waits for the user.
    timeout --kill-after=5 30 wine "$bin/kestrix.exe" export "Z:${root//\//\\}\\samples\\ship.ms3d" \
        >/dev/null 2>&1 &
    shown=$!
    caption="PlayStation Kestrix by Pellory"
    for _ in $(seq 50); do
        xwininfo -root -tree 2>/dev/null | grep -q "\"$caption\"" && break
        sleep 0.2
    done
    sleep 1
    import -window "$caption" "$picture" || fail "no dialog to take a picture of"
    kill "$shown" 2>/dev/null || true
    restart_prefix
    echo "picture in $picture"
fi
echo "windows-test: all passed"
