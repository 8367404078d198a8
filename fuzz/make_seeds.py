#!/usr/bin/env python3
"""Makes the fuzz targets' seed corpora: small valid files of each kind.

Run from anywhere; it writes fuzz/corpus/<target>/ beside itself. The files
are committed, so the build does not need Python.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# What separates the model from the TIM images in a whole-export input; the
# checks split on it (WholeExportCheck.cpp).
TIM_SEPARATOR = b"--TIM--"


# TIM images: ID, flag word, an optional palette block, the image block.
def tim(pixel_mode, width_units, height, palette=None, high_bits=0):
    flag = pixel_mode | high_bits
    body = b""
    if palette is not None:
        colours, palettes = palette
        flag |= 8
        entries = b"".join(struct.pack("<H", (i * 0x0421) & 0x7FFF) for i in range(colours * palettes))
        body += struct.pack("<IHHHH", 12 + len(entries), 0, 480, colours, palettes) + entries
    pixels = bytes((i * 7) & 0xFF for i in range(2 * width_units * height))
    body += struct.pack("<IHHHH", 12 + len(pixels), 320, 0, width_units, height) + pixels
    return struct.pack("<II", 0x10, flag) + body


TIMS = {
    "4bit_one_palette.tim": tim(0, 2, 4, palette=(16, 1)),
    "8bit_one_palette.tim": tim(1, 2, 2, palette=(256, 1)),
    "4bit_16_palettes.tim": tim(0, 1, 2, palette=(16, 16)),
    "16bit.tim": tim(2, 4, 2),
    "24bit.tim": tim(3, 3, 1),
    "high_flag_bits.tim": tim(0, 2, 2, palette=(16, 1), high_bits=0x100),
    "short.tim": struct.pack("<IH", 0x10, 8),
}


# .ms3d models: header and version, vertices, triangles, groups, materials.
def name_field(text, size):
    data = text.encode("latin-1")
    return data[:size] + b"\0" * (size - min(len(data), size))


def ms3d(vertices, triangles, groups, materials, version=4, trailer=b""):
    out = b"MS3D000000" + struct.pack("<i", version)
    out += struct.pack("<H", len(vertices))
    for x, y, z in vertices:
        out += struct.pack("<B3fbB", 0, x, y, z, -1, 1)
    out += struct.pack("<H", len(triangles))
    for corners, group in triangles:
        indices = [c[0] for c in corners]
        normals = [n for c in corners for n in c[1]]
        s = [c[2] for c in corners]
        t = [c[3] for c in corners]
        out += struct.pack("<H3H9f3f3fBB", 0, *indices, *normals, *s, *t, 1, group)
    out += struct.pack("<H", len(groups))
    for name, members, material in groups:
        out += struct.pack("<B", 0) + name_field(name, 32) + struct.pack("<H", len(members))
        out += b"".join(struct.pack("<H", m) for m in members) + struct.pack("<b", material)
    out += struct.pack("<H", len(materials))
    for name, diffuse, texture in materials:
        out += name_field(name, 32)
        ambient, specular, emissive = (0.2, 0.2, 0.2, 1.0), (0.0, 0.0, 0.0, 1.0), (0.0, 0.0, 0.0, 1.0)
        shininess, transparency = 0.0, 1.0
        out += struct.pack("<4f4f4f4fff", *ambient, *diffuse, *specular, *emissive, shininess, transparency)
        out += b"\0" + name_field(texture, 128) + name_field("", 128)
    return out + trailer


UP = (0.0, 1.0, 0.0)
SQUARE = [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)]


def quad(first_vertex, group):
    a, b, c, d = (first_vertex + i for i in range(4))
    return [
        ([(a, UP, 0.0, 0.0), (b, UP, 1.0, 0.0), (c, UP, 1.0, 1.0)], group),
        ([(a, UP, 0.0, 0.0), (c, UP, 1.0, 1.0), (d, UP, 0.0, 1.0)], group),
    ]


def three_groups():
    """One group without material, one coloured, one textured: the sample's shape."""
    vertices = SQUARE + [(x + 2, y, z) for x, y, z in SQUARE] + [(x + 4, y, z) for x, y, z in SQUARE]
    triangles = quad(0, 0) + quad(4, 1) + quad(8, 2)
    groups = [("Plain", [0, 1], -1), ("Painted", [2, 3], 0), ("Wood", [4, 5], 1)]
    materials = [("Paint", (1.0, 0.5, 0.0, 1.0), ""), ("Wood", (0.8, 0.8, 0.8, 1.0), "wood.bmp")]
    return vertices, triangles, groups, materials


def two_textures():
    vertices = SQUARE + [(x, y + 1, z) for x, y, z in SQUARE]
    triangles = quad(0, 0) + quad(4, 1)
    groups = [("Front Panel", [0, 1], 0), ("Back", [2, 3], 1)]
    materials = [("A", (1.0, 1.0, 1.0, 1.0), "art/a.bmp"), ("B", (0.0, 0.0, 1.0, 1.0), ".\\b.jpeg")]
    return vertices, triangles, groups, materials


MODELS = {
    "three_groups.ms3d": ms3d(*three_groups()),
    "two_textures.ms3d": ms3d(*two_textures()),
    "version3.ms3d": ms3d(*three_groups(), version=3),
    # The animation block that follows the materials (frame rate, current
    # time, frame count, no joints), which the reader skips.
    "with_animation.ms3d": ms3d(*two_textures(), trailer=struct.pack("<ffiH", 24.0, 0.0, 30, 0)),
    "empty_group.ms3d": ms3d(SQUARE, quad(0, 0), [("Quad", [0, 1], -1), ("Nothing", [], -1)], []),
    "materials_only.ms3d": ms3d([], [], [], [("Paint", (0.5, 0.5, 0.5, 1.0), "")]),
    "empty.ms3d": ms3d([], [], [], []),
}

# Whole exports: an options byte, the model, then the TIM image of each of its
# distinct textures in the order of the materials.
EXPORTS = {
    "three_groups_all_options": bytes([15]) + MODELS["three_groups.ms3d"] + TIM_SEPARATOR + TIMS["4bit_one_palette.tim"],
    "three_groups_flat_no_groups": bytes([3]) + MODELS["three_groups.ms3d"] + TIM_SEPARATOR + TIMS["8bit_one_palette.tim"],
    "two_textures_all_options": bytes([15])
    + MODELS["two_textures.ms3d"]
    + TIM_SEPARATOR
    + TIMS["16bit.tim"]
    + TIM_SEPARATOR
    + TIMS["4bit_16_palettes.tim"],
    "two_textures_one_image_missing": bytes([5]) + MODELS["two_textures.ms3d"] + TIM_SEPARATOR + TIMS["24bit.tim"],
    "two_textures_no_textures": bytes([14]) + MODELS["two_textures.ms3d"],
    "empty_group": bytes([12]) + MODELS["empty_group.ms3d"],
    "materials_only": bytes([15]) + MODELS["materials_only.ms3d"],
    "empty": bytes([15]) + MODELS["empty.ms3d"],
}


def write_all(target, files):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    write_all("tim_probe", TIMS)
    write_all("ms3d_reader", MODELS)
    write_all("whole_export", EXPORTS)
