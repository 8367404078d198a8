# Converts one model file that kestrix does not read into a glTF model (.gltf
# with its buffer and pictures beside it), as a user would with Blender:
# import, then export. Run by bench/real-models.sh:
#
#   blender -b --factory-startup --python bench/convert-model.py -- MODEL OUT.gltf
#
# A .blend file is opened rather than imported. Exits 1 when Blender cannot
# read the model or the model holds no mesh.
import os
import sys

import bpy

arguments = sys.argv[sys.argv.index("--") + 1:]
source, target = arguments[0], arguments[1]
extension = os.path.splitext(source)[1].lower()


def import_model():
    if extension == ".blend":
        bpy.ops.wm.open_mainfile(filepath=source)
        return
    # An empty scene: the factory start-up's cube, camera and light removed.
    bpy.ops.wm.read_factory_settings(use_empty=True)
    if extension in (".dae", ".zae"):
        bpy.ops.wm.collada_import(filepath=source)
    elif extension == ".fbx":
        bpy.ops.import_scene.fbx(filepath=source)
    elif extension in (".x3d", ".wrl"):
        bpy.ops.import_scene.x3d(filepath=source)
    elif extension == ".stl":
        bpy.ops.wm.stl_import(filepath=source)
    elif extension == ".ply":
        bpy.ops.import_mesh.ply(filepath=source)
    else:
        raise RuntimeError("no importer for " + extension)


try:
    import_model()
except Exception as error:  # Blender's importers raise anything
    print("convert-model: cannot import %s: %s" % (source, error), file=sys.stderr)
    sys.exit(1)

if not any(item.type == "MESH" for item in bpy.context.scene.objects):
    print("convert-model: %s holds no mesh" % source, file=sys.stderr)
    sys.exit(1)

# Pictures packed into a .blend are written out beside the model.
os.makedirs(os.path.dirname(target), exist_ok=True)
bpy.ops.export_scene.gltf(filepath=target, export_format="GLTF_SEPARATE", export_apply=True)
