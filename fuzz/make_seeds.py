#!/usr/bin/env python3
"""Writes the fuzz targets' seed files into fuzz/corpus/KIND: a few small files of each kind that
reach the main paths of their reader. Standard library only.

Usage: python3 fuzz/make_seeds.py
"""
import json
import os
import sqlite3
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(kind, name, data):
    folder = os.path.join(HERE, "corpus", kind)
    os.makedirs(folder, exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(folder, name), mode) as f:
        f.write(data)


def compact(value):
    return json.dumps(value, separators=(",", ":")) + "\n"


def scenes():
    write("scene", "objects.json", compact({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -6], "rotation": [10, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Sun", "components": [{"type": "Light", "color": [1, 1, 0.9], "intensity": 1.2}]},
        {"name": "Crate", "layer": 3, "scale": [2, 1, 2], "active": False, "components": [
            {"type": "MeshFilter", "mesh": "@cube"}, {"type": "MeshRenderer", "color": [1, 0, 0, 1]},
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody", "mass": 2}]}]}))
    write("scene", "ui.json", compact({"fixedDeltaTime": 0.02, "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "sizeDelta": [200, 40]},
                                             {"type": "Text", "text": "Go", "fontSize": 30}]},
            {"name": "OK", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button",
                "onClick": [{"target": "Canvas/Bar", "call": "Slider.SetValue", "args": [0.5]}]}]},
            {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Slider", "value": 0.2}]}]}]}))
    write("scene", "lines.json", compact({"objects": [
        {"name": "Line", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [1, 2, 3]],
                                         "startWidth": 0.1, "startColor": [0, 1, 0]}]},
        {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": True},
                                        {"type": "TextMesh", "text": "hi"}, {"type": "AudioSource", "clip": "@synth/coin"}]},
        {"name": "Holder", "children": [{"name": "Inner", "children": [{"name": "Deepest"}]}]}]}))
    write("scene", "broken.json", '{ "objects": [ { "name": "A", "layer": [1, [2]], "position": [0, 1e400, 0] } ] }\n')


def scripts():
    write("input_script", "actions.json", compact([
        {"frame": 0, "click": "Canvas/OK"},
        {"frame": 0, "set": "Canvas/Bar/Slider.value", "value": 0.7},
        {"frame": 1, "key": "Escape"},
        {"frame": 1, "axis": {"Vertical": 1, "Horizontal": -0.5}},
        {"frame": 2, "pointer": {"event": "down", "target": "Canvas/Pad", "position": [10, 20]}},
        {"frame": 2, "mouse": [100, 200]},
        {"frame": 3, "focus": False}]))
    write("input_script", "touch.json", compact([
        {"frame": 0, "setPref": {"Total_Coin": 500, "Controls": "Wheel"}},
        {"frame": 1, "touches": [{"phase": "began", "position": [5, 5], "fingerId": 1}]},
        {"frame": 2, "trigger": {"event": "contact", "object": "Box", "other": "Floor"}},
        {"frame": 3, "call": "Canvas/Bar/Slider.SetValue", "args": [1]},
        {"frame": 3, "ad": "close"}]))


def meshes():
    write("obj", "quad.obj", "# a quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n")
    write("obj", "textured.obj", "\n".join([
        "v 0 0 0", "v 1 0 0", "v 0 1 0", "vt 0 0", "vt 1 0", "vt 0 1", "vn 0 0 1", "vtan 1 0 0 1",
        "g part", "usemtl paint", "s 1", "f 1/1/1 2/2/1 3/3/1", "f -3/-3/-1 -2//-1 -1/-1"]) + "\n")
    write("obj", "bad.obj", "v 1 2\nf 1 2 9\n")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)


def png(width, height, depth, colour, rows, extra=b"", interlace=0):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def images():
    write("png", "rgba.png", png(2, 2, 8, 6, [b"\xff\x00\x00\xff\x00\xff\x00\x80"] * 2))
    palette = chunk(b"PLTE", b"\x00\x00\x00\xff\xff\xff\x00\x80\xff") + chunk(b"tRNS", b"\x00\xff")
    write("png", "palette.png", png(3, 3, 8, 3, [b"\x00\x01\x02"] * 3, extra=palette))
    write("png", "grey16.png", png(2, 2, 16, 0, [b"\x12\x34\xff\xff"] * 2))
    write("png", "interlaced.png", png(3, 3, 8, 2, [b"\x10\x20\x30" * 3] * 3, interlace=1))
    # An empty image data chunk first, which PNG allows.
    write("png", "empty_idat.png", png(2, 2, 8, 6, [b"\x00\x00\xff\xff" * 2] * 2, extra=chunk(b"IDAT", b"")))


def stores():
    folder = os.path.join(HERE, "corpus", "store")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "progress.db")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size = 512")
    db.execute("CREATE TABLE IF NOT EXISTS prefs ( key TEXT PRIMARY KEY NOT NULL, int_value INTEGER,"
               " text_value TEXT, CHECK ((int_value IS NULL) <> (text_value IS NULL)))")
    db.executemany("INSERT INTO prefs VALUES (?, ?, ?)", [
        ("Total_Coin", 1500, None), ("Current_Car", 2, None), ("PrchasedVehicle2", 1, None),
        ("Controls", None, "Wheel"), ("Level_index_number", 4, None)])
    db.commit()
    db.close()
    write("store", "other_table.db", b"")
    db = sqlite3.connect(os.path.join(folder, "other_table.db"))
    db.execute("PRAGMA page_size = 512")
    db.execute("CREATE TABLE prefs (key TEXT, value BLOB)")
    db.commit()
    db.close()


if __name__ == "__main__":
    scenes()
    scripts()
    meshes()
    images()
    stores()
