#!/usr/bin/env bash
# Builds Kestrix for 32-bit Windows with MinGW-w64 and tests it under Wine:
# the module's exports and every DLL's imports, the Windows test programs
# (the real dialogs, driven by a timer), and kestrix.exe on the sample against
# the Linux build's files. Installs the cross compiler and Wine when missing;
# runs Wine in a fresh prefix of its own with the null display driver, every
# call with a time limit, and stops the prefix's server at the end.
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

# The packages, named as Debian 12 names them.
install_missing() {
    local need=()
    command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686)
    command -v cmake >/dev/null || need+=(cmake)
    command -v ninja >/dev/null || need+=(ninja-build)
    command -v g++ >/dev/null || need+=(g++)
    [[ -f /usr/src/googletest/CMakeLists.txt ]] || need+=(googletest)
    [[ -f /usr/include/gtest/gtest.h ]] || need+=(libgtest-dev)
    command -v wine >/dev/null || need+=(wine)
    dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'ok installed' || need+=(wine32:i386)
    if [[ -n $picture ]]; then
        command -v Xvfb >/dev/null || need+=(xvfb)
        command -v import >/dev/null || need+=(imagemagick)
        command -v xwininfo >/dev/null || need+=(x11-utils)
    fi
    ((${#need[@]} == 0)) && return
    echo "windows-test: installing ${need[*]}"
    local sudo=
    ((EUID == 0)) || sudo=sudo
    $sudo dpkg --add-architecture i386
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${need[@]}"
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

install_missing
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

echo "== Builds: Linux (for the files to compare with) and 32-bit Windows"
cmake -G Ninja -S "$root" -B "$linux_build" >/dev/null
ninja -C "$linux_build"
cmake -G Ninja -S "$root" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
ninja -C "$windows_build"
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
for function in msModel_GetMeshCount msModel_GetMeshAt msModel_GetMaterialCount msModel_GetMaterialAt \
    msModel_Destroy msMaterial_GetDiffuseTexture msMaterial_GetDiffuse msMesh_GetMaterialIndex \
    msMesh_GetVertexCount msMesh_GetVertexAt msMesh_GetVertexNormalCount msMesh_GetVertexNormalAt \
    msMesh_GetTriangleCount msMesh_GetTriangleAt msMesh_GetName msTriangle_GetVertexIndices; do
    exports "$bin/msModelLib.dll" | grep -qx "$function" || fail "msModelLib.dll does not export $function"
done
# Each module needs the system's DLLs and ours, and no run-time DLL of the
# compiler.
allowed='^(KERNEL32|USER32|GDI32|COMDLG32|ADVAPI32|SHELL32|msvcrt|msModelLib|winsys|framework)\.dll$'
shopt -s nocasematch  # DLL names are matched without regard to case
for module in "$bin"/*.dll "$bin"/*.exe; do
    while read -r dll; do
        [[ $dll =~ $allowed ]] || fail "$(basename "$module") imports $dll"
    done < <(imports "$module")
done
shopt -u nocasematch
echo "msKestrix.dll exports CreatePlugIn alone; msModelLib.dll the sixteen functions; no module needs a compiler DLL"

echo "== Windows tests under Wine"
KESTRIX_WINE_TIMEOUT=$wine_timeout ctest --test-dir "$windows_build" --output-on-failure --timeout 180

if [[ -x $bin/kestrix.exe ]]; then
    echo "== kestrix.exe on the sample against the Linux build"
    sample=$work/sample
    mkdir -p "$sample"
    cp "$root"/samples/*.ms3d "$root"/samples/*.tim "$sample"/
    # Wine shows the machine's root as drive Z:.
    windows_path() {
        printf 'Z:%s' "${1//\//\\}"
    }
    set_number=0
    option_sets=("" "--no-textures" "--no-colours" "--flat" "--no-groups" "--no-textures --no-colours --flat --no-groups")
    for options in "${option_sets[@]}"; do
        name=set$((++set_number))
        mkdir -p "$work/linux/$name" "$work/windows/$name"
        # shellcheck disable=SC2086
        "$linux_build/bin/kestrix" export "$sample/ship.ms3d" -o "$work/linux/$name/ship.rsd" $options
        # shellcheck disable=SC2086
        wine_run "$bin/kestrix.exe" export "$(windows_path "$sample/ship.ms3d")" \
            -o "$(windows_path "$work/windows/$name/ship.rsd")" $options ||
            fail "kestrix.exe failed with options '$options'"
        for extension in rsd ply mat grp; do
            linux_file=$work/linux/$name/ship.$extension
            windows_file=$work/windows/$name/ship.$extension
            # Every line of the Windows file ends in CR LF ...
            if tr -d '\r' <"$windows_file" | cmp -s - "$windows_file"; then
                fail "ship.$extension (options '$options') has no CR LF line ends"
            fi
            if grep -qv $'\r$' "$windows_file"; then
                fail "ship.$extension (options '$options') has a line without CR before its LF"
            fi
            # ... and without the CRs it is the Linux file, but for the folder
            # separators in the descriptor's texture paths, which are the
            # host's paths in the platform's own form.
            tr -d '\r' <"$windows_file" | sed '/^TEX\[/ s|\\|/|g' |
                cmp - "$linux_file" || fail "ship.$extension (options '$options') differs from the Linux one"
        done
        echo "options '${options}': the four files match the Linux ones, line ends aside"
    done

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
