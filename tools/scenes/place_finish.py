"""Gives each placeholder race level of content/scenes (level_02 ... level_11) its finish.

Levels made by the level generator carry their finish already (it calls finish_ui) and have no
"Finish Cube" marker; they are left alone.

The finish goes where the level's "Finish Cube" marks the line, across a road of ROAD_WIDTH.
A level without a car of its own gets a stand-in "Car 0" (tag "Vehicle", the display model of
car 0) short of the line, so the finish can be reached by a contact from a script. Running it
again replaces what an earlier run added.
"""
import glob
import json
import os
import sys

import car_models
import json_out
from finish_ui import finish_objects

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ROAD_WIDTH = 8
ADDED = ("Finish", "Finish Effects", "Finish Canvas")


def _find(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
    return None


def place(scene_file, level_name):
    with open(scene_file) as f:
        scene = json.load(f)
    objects = [o for o in scene["objects"] if o["name"] not in ADDED]
    marker = _find(objects, "Finish Cube")
    if marker is None:
        return False  # not a placeholder level: its own generator gives it its finish
    x, _, z = marker.get("position", [0, 0, 0])
    has_driver = any(c.get("type") == "VehicleCamera" for o in objects for c in o.get("components", []))
    if not has_driver and _find(objects, "Car 0") is None:
        car = car_models.display_model(car_models.car_files()[0], "Car 0")
        car["tag"] = "Vehicle"
        car["position"] = [x, 0, z - 12]
        objects.append(car)
    objects += finish_objects([x, 0, z], 0, ROAD_WIDTH, level_name)
    scene["objects"] = objects
    json_out.emit(scene_file, scene)
    return True


def main():
    for scene_file in sorted(glob.glob(os.path.join(ROOT, "content", "scenes", "level_[0-9][0-9].json"))):
        build_index = int(os.path.basename(scene_file)[6:8])
        place(scene_file, "Level %d" % (build_index - 1))
    return json_out.finish()


if __name__ == "__main__":
    sys.exit(main())
