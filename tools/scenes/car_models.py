"""Display models of the car templates: what the garage turntable and the finish's claim spot show.

A car template (content/cars/car_NN.json) is a whole drivable car; a display model keeps only its
visible parts (meshes and their renderers), so it stands still and never takes part in physics.
"""
import glob
import json
import os
import sys

import json_out

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CARS = os.path.join(ROOT, "content", "cars")
MODELS = os.path.join(ROOT, "content", "templates", "car_models")
SCENES = os.path.join(ROOT, "content", "scenes")
VISIBLE = ("MeshFilter", "MeshRenderer")
FILE_KINDS = (".obj", ".png")


def _rebased(value, from_dir, to_dir):
    """A file reference ("@../meshes/x.obj") written from one folder, as seen from another."""
    if not (isinstance(value, str) and value.startswith("@") and value.endswith(FILE_KINDS)):
        return value
    target = os.path.normpath(os.path.join(from_dir, value[1:]))
    return "@" + os.path.relpath(target, to_dir).replace(os.sep, "/")


def car_files():
    """The car templates, in car-index order (car_00.json is car 0)."""
    return sorted(glob.glob(os.path.join(CARS, "car_*.json")))


def _visible_only(obj, from_dir, to_dir):
    kept = {"name": obj["name"]}
    for key in ("position", "rotation", "scale"):
        if key in obj:
            kept[key] = obj[key]
    components = [{k: _rebased(v, from_dir, to_dir) for k, v in c.items()}
                  for c in obj.get("components", []) if c.get("type") in VISIBLE]
    if components:
        kept["components"] = components
    children = [_visible_only(c, from_dir, to_dir) for c in obj.get("children", [])]
    children = [c for c in children if "components" in c or "children" in c]
    if children:
        kept["children"] = children
    return kept


def display_model(car_file, name=None, to_dir=SCENES):
    """The visible parts of a car template as one object tree (no tag: it is not the player's car),
    its mesh and texture files named from `to_dir`, the folder of the file it goes into."""
    with open(car_file) as f:
        car = json.load(f)
    model = _visible_only(car, os.path.dirname(os.path.abspath(car_file)), to_dir)
    model["name"] = name or car["name"]
    return model


def write_model_templates():
    """Writes one display-model template per car; returns their paths relative to content/."""
    os.makedirs(MODELS, exist_ok=True)
    paths = []
    for car_file in car_files():
        out = os.path.join(MODELS, os.path.basename(car_file))
        json_out.emit(out, display_model(car_file, to_dir=MODELS))
        paths.append(os.path.relpath(out, os.path.join(ROOT, "content")))
    return paths


if __name__ == "__main__":
    write_model_templates()
    sys.exit(json_out.finish())
