#!/bin/sh
# Real models from public sample sets on the console road: each one exported
# with `kestrix export MODEL -o OUT --make-tims --link`, and the TMD model it
# gives checked with `kestrix check OUT.tmd --tim ...`. Not run by the tests.
#
#   bench/real-models.sh [build folder] [work folder]
#
# The models are Debian's assimp-testmodels (/usr/share/assimp/models, or
# KESTRIX_MODELS): every .obj, .gltf, .glb and .ms3d file, and, where Debian's
# blender is installed, every Collada, FBX, .blend, X3D, VRML, STL and PLY
# file converted to glTF as a user would (bench/convert-model.py; the
# conversions are kept in the work folder for the next run). The work folder
# (default build/real-models) receives the exports; nothing is written
# beside the models.
#
# One line per model: what came of it and the first message; then the
# counts. A model reaches the console ("tmd") when its export succeeds and
# check passes its TMD model with its TIM images. A model whose pictures
# exist nowhere under its folder is counted apart ("no pictures"), and so is
# one that Blender cannot convert. Where the export takes --textures, each
# subfolder of the model's folder that holds pictures is given with it.
set -u
build=${1:-build}
work=${2:-$build/real-models}
models=${KESTRIX_MODELS:-/usr/share/assimp/models}
kestrix=$build/bin/kestrix
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "$kestrix" ]; then
    echo "real-models.sh: $kestrix not found; build the project first" >&2
    exit 2
fi
if [ ! -d "$models" ]; then
    echo "real-models.sh: no models at $models (apt-get install assimp-testmodels)" >&2
    exit 2
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
kestrix=$(cd "$(dirname "$kestrix")" && pwd)/kestrix
textures_option=0
"$kestrix" export --help | grep -q -- '--textures' && textures_option=1

list=$work/models.txt
: >"$list"
# The formats kestrix reads, as they stand; the assimp set's invalid/ folder
# holds files broken on purpose.
find "$models" -path "$models/invalid" -prune -o -type f \
    \( -iname '*.obj' -o -iname '*.gltf' -o -iname '*.glb' -o -iname '*.ms3d' \) -print | sort >>"$list"

# The formats Blender reads, converted once.
if command -v blender >/dev/null 2>&1; then
    find "$models" -path "$models/invalid" -prune -o -type f \
        \( -iname '*.dae' -o -iname '*.zae' -o -iname '*.fbx' -o -iname '*.blend' -o -iname '*.x3d' \
        -o -iname '*.wrl' -o -iname '*.stl' -o -iname '*.ply' \) -print | sort | while read -r source; do
        relative=${source#"$models"/}
        name=$(basename "$source" | tr '. ' '__')
        target=$work/converted/$(dirname "$relative")/$name/$name.gltf
        if [ ! -f "$target" ] && [ ! -f "$target.failed" ]; then
            mkdir -p "$(dirname "$target")"
            if ! timeout 300 blender -b --factory-startup --python "$here/convert-model.py" -- "$source" "$target" \
                >"$target.log" 2>&1 || [ ! -f "$target" ]; then
                touch "$target.failed"
            fi
        fi
        if [ -f "$target" ]; then
            rm -f "$target.source"
            echo "$target" >>"$list"
        else
            echo "$source" >"$target.source"
        fi
    done
fi

# Whether every texture that info lists has its picture somewhere under the
# model's folder (letter case ignored), or inside the model file.
pictures_exist() {
    model=$1
    folder=$(dirname "$model")
    base=$(basename "$model")
    stem=${base%.*}
    "$kestrix" info "$model" 2>/dev/null | sed -n 's/^texture [0-9]* \(.*\): TIM .*/\1/p' | while read -r texture; do
        name=$(basename "$texture")
        case $name in
            "$stem".[0-9]*.png | "$stem".[0-9]*.jpg) continue ;;  # held inside the model file
        esac
        if [ -z "$(find "$folder" -iname "$name" -print -quit)" ]; then
            echo missing
            return
        fi
    done
}

results=$work/results.txt
: >"$results"
number=0
while read -r model; do
    number=$((number + 1))
    out=$work/out/$number
    rm -rf "$out"
    mkdir -p "$out"
    shown=${model#"$models"/}
    shown=${shown#"$work"/}
    set -- export "$model" -o "$out/model.rsd" --make-tims --link -v
    if [ "$textures_option" = 1 ]; then
        for folder in $(find "$(dirname "$model")" -mindepth 1 -type d \
            \( -iname '*texture*' -o -iname '*image*' -o -iname '*tex' \) 2>/dev/null); do
            set -- "$@" --textures "$folder"
        done
    fi
    "$kestrix" "$@" >"$out/export.out" 2>"$out/export.err"
    code=$?
    # The last line says why it stopped, after the warnings; or the line
    # before it, where it points there.
    message=$(tail -n 1 "$out/export.err")
    case $message in
        *"as the message above says"*) message=$(tail -n 2 "$out/export.err" | head -n 1) ;;
    esac
    if [ "$code" = 0 ]; then
        set -- check "$out/model.tmd"
        for tim in "$out"/*.tim; do
            [ -f "$tim" ] && set -- "$@" --tim "$tim"
        done
        if "$kestrix" "$@" >"$out/check.out" 2>&1; then
            status=tmd
            # What the road did: the pictures it scaled, the polygons it cut.
            message="$(tail -n 1 "$out/check.out")$(grep -c 'scaled from' "$out/export.out" |
                sed -e 's/^0$//' -e 's/^..*$/; & pictures scaled/')$(sed -n 's/^texture repeats: /; /p' "$out/export.out")"
        else
            status="check failed"
            message=$(grep -m 1 'error' "$out/check.out")
        fi
    elif [ -n "$(pictures_exist "$model")" ]; then
        status="no pictures"
    elif [ -f "$out/model.rsd" ]; then
        status="link refused"
    elif [ "$code" = 2 ]; then
        status=refused
    else
        status=failed
    fi
    printf '%-12s %s: %s\n' "$status" "$shown" "$message" | tee -a "$results"
done <"$list"

for source in $(find "$work/converted" -name '*.source' 2>/dev/null | sort); do
    printf '%-12s %s\n' "not converted" "$(sed "s|^$models/||" "$source")" | tee -a "$results"
done

echo
for status in tmd "check failed" "link refused" failed refused "no pictures" "not converted"; do
    printf '%-14s %d\n' "$status:" "$(grep -c "^$status  *" "$results")"
done
with_pictures=$(grep -c -v -e '^no pictures' -e '^not converted' "$results")
echo "models whose pictures exist: $with_pictures, of which $(grep -c '^tmd ' "$results") reach a TMD"
