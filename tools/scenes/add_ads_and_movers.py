"""Adds the ad controller, the curved-world look and background traffic to the race scenes.

A stopgap until the level and home generators take these parts from ads_ui.py and
curved_world.py themselves: it edits the committed scene files in place and can be run again
(objects it added before are replaced, not doubled).

  python3 tools/scenes/add_ads_and_movers.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ads_ui  # noqa: E402
import curved_world  # noqa: E402
import finish_ui  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENES = os.path.join(ROOT, "content", "scenes")

RACE_SCENES = ["level_%02d.json" % i for i in range(2, 12)] + ["test_drive.json"]
CURVED = {"level_03.json", "level_07.json"}
TRAFFIC = {"level_04.json": (-15.0, -10.0), "level_05.json": (15.0, 0.0), "level_09.json": (-15.0, 5.0)}
HAND_WRITTEN = {"test_drive.json"}
ADDED = {"AdsController", "Curve Controller", "Traffic"}


def _find_path(objects, path):
    names = path.split("/")
    for o in objects:
        if o.get("name") == names[0]:
            return o if len(names) == 1 else _find_path(o.get("children", []), "/".join(names[1:]))
    return None


def add_double_offer(objects):
    """Puts the finish's "x2" rewarded offer on the coin panel, if the level has one."""
    panel = _find_path(objects, finish_ui.PANEL + "/Coin Panel")
    if panel is None:
        return
    offer = finish_ui._double_offer()
    panel["children"] = [c for c in panel.get("children", []) if c.get("name") != offer["name"]] + [offer]


def patch(name):
    path = os.path.join(SCENES, name)
    with open(path) as f:
        scene = json.load(f)
    objects = [o for o in scene["objects"] if o.get("name") not in ADDED]
    objects += ads_ui.ads_controller_objects()
    add_double_offer(objects)
    camera = next((o for o in objects if o.get("name") == "Main Camera"), None)
    if camera is not None:
        camera["components"] = [c for c in camera.get("components", []) if c.get("type") != "cullFixer"]
    if name in CURVED:
        objects.append(curved_world.curve_controller_object())
        if camera is not None:
            camera["components"].append(curved_world.cull_fixer_component())
    if name in TRAFFIC:
        lane_x, start_z = TRAFFIC[name]
        objects.append(curved_world.traffic_objects(lane_x, start_z))
    scene["objects"] = objects
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def append_by_hand(name):
    """Adds the controller to a hand-written scene without reformatting the rest of it."""
    path = os.path.join(SCENES, name)
    with open(path) as f:
        text = f.read()
    if '"AdsController"' in text:
        return
    end = text.rstrip().rfind("]")
    added = "".join(",\n    " + json.dumps(o) for o in ads_ui.ads_controller_objects())
    body = text[:end].rstrip()
    with open(path, "w") as f:
        f.write(body + added + "\n  " + text[end:].lstrip())


def main():
    for name in RACE_SCENES:
        if not os.path.exists(os.path.join(SCENES, name)):
            continue
        if name in HAND_WRITTEN:
            append_by_hand(name)
        else:
            patch(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
