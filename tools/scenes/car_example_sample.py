"""Writes content/samples/car_example.json: CarExample steered with the on-screen wheel.

The car drives on by itself at 10 units per second; dragging the wheel turns it. The camera
rides behind it, the world bends away under the curved-world look, and traffic passes on the
side lanes.

  python3 tools/scenes/car_example_sample.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import curved_world  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "samples", "car_example.json")


def box(name, position, scale, color, rotation=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshFilter", "mesh": "@cube"}, {"type": "MeshRenderer", "color": color, "lit": True}]}
    if rotation:
        o["rotation"] = rotation
    return o


def rect(anchor, position, size):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": position,
            "sizeDelta": size}


def scenery():
    parts = [{"name": "Ground", "scale": [60, 1, 60],
              "components": [{"type": "MeshFilter", "mesh": "@plane"},
                             {"type": "MeshRenderer", "color": [0.33, 0.5, 0.3, 1], "lit": True}]}]
    # A long straight road with dashes, and trees on both sides. The world shader bends vertices,
    # so the road is laid in short pieces that can follow the bend.
    for i in range(60):
        parts.append(box("Road %d" % i, [0, 0.01, -40 + i * 10], [12, 0.02, 10.02], [0.22, 0.23, 0.25, 1]))
    for i in range(60):
        parts.append(box("Dash %d" % i, [0, 0.03, -40 + i * 10], [0.3, 0.02, 4], [0.95, 0.95, 0.9, 1]))
    for i in range(40):
        z = -30 + i * 14
        for side, x in (("L", -14 - (i % 3) * 3), ("R", 14 + ((i + 1) % 3) * 3)):
            parts.append(box("Trunk %s%d" % (side, i), [x, 1.0, z], [0.4, 2.0, 0.4], [0.4, 0.27, 0.15, 1]))
            parts.append(box("Crown %s%d" % (side, i), [x, 3.0, z], [2.2, 2.4, 2.2], [0.16, 0.42, 0.18, 1]))
    return {"name": "Scenery", "children": parts}


def car():
    player = curved_world.traffic_car("Car", [2.5, 0, 0], 0, [0.9, 0.45, 0.1, 1])
    player["components"] = [{"type": "CarExample"}]
    player["children"].append({
        "name": "Main Camera", "tag": "MainCamera", "position": [0, 3.2, -8], "rotation": [12, 0, 0],
        "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.72, 0.92, 1]},
                       curved_world.cull_fixer_component()]})
    return player


def wheel_canvas():
    wheel = {
        "name": "SteeringWheel",
        "components": [
            rect([0, 0], [190, 190], [260, 260]),
            {"type": "Image", "color": [0.12, 0.12, 0.14, 0.85]},
            {"type": "EventTrigger",
             "pointerDown": [{"target": "Canvas/SteeringWheel", "call": "SteeringWheel.OnPointerDown"}],
             "drag": [{"target": "Canvas/SteeringWheel", "call": "SteeringWheel.RotateWheel"}],
             "endDrag": [{"target": "Canvas/SteeringWheel", "call": "SteeringWheel.OnDragEnd"}]},
            # One degree of heading per physics step at full lock: a gentle 50 degrees a second.
            {"type": "SteeringWheel", "steeringWheel": "Canvas/SteeringWheel",
             "backToZeroDegreeRotation": "Canvas/SteeringWheel", "maxAngle": 360, "returnValue": 1},
            {"type": "SteeringWheelRotateBack", "enabled": False, "steeringWheel": "Canvas/SteeringWheel"},
        ],
        "children": [
            {"name": "Spoke", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "sizeDelta": [24, -40]},
                {"type": "Image", "color": [0.75, 0.75, 0.78, 1], "raycastTarget": False}]},
            {"name": "Top", "components": [
                rect([0.5, 1], [0, -14], [36, 28]),
                {"type": "Image", "color": [0.95, 0.6, 0.1, 1], "raycastTarget": False}]},
        ],
    }
    hint = {"name": "Hint", "components": [
        rect([0.5, 1], [0, -40], [900, 50]),
        {"type": "Text", "text": "Drag the wheel to steer", "fontSize": 28, "color": [1, 1, 1, 1],
         "alignment": "MiddleCenter"}]}
    return {"name": "Canvas",
            "components": [{"type": "Canvas"},
                           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
            "children": [wheel, hint]}


def main():
    objects = [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1}]},
        scenery(),
        curved_world.traffic_objects(-3.0, 260.0, count=5, spacing=30.0, heading=180.0),
        car(),
        curved_world.curve_controller_object(),
        wheel_canvas(),
    ]
    with open(OUT, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
