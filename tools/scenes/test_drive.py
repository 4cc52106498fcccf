#!/usr/bin/env python3
"""Writes content/scenes/test_drive.json: a flat ground with a few crates and a wall, the car
the player races (any of the ten), the race HUD, the pause and settings panels, a finish line far
ahead that stops the timer, and the ad controller.

    python3 tools/scenes/test_drive.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ads_ui  # noqa: E402
import pause_ui  # noqa: E402
import race_hud  # noqa: E402
import settings_ui  # noqa: E402
import ui_parts as ui  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "scenes", "test_drive.json")
CAMERA = "Main Camera"


def crate(name, pos, scale, color):
    return {"name": name, "layer": 9, "position": pos, "scale": scale,
            "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "@cube"},
                           {"type": "MeshRenderer", "color": color}]}


def world():
    brown = [0.62, 0.45, 0.22, 1]
    return [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [2000, 1, 2000]}],
         "children": [{"name": "Surface", "position": [0, 0.5, 0], "scale": [200, 1, 200],
                       "components": [{"type": "MeshFilter", "mesh": "@plane"},
                                      {"type": "MeshRenderer", "color": [0.36, 0.42, 0.33, 1]}]}]},
        {"name": "Scenery", "children": [
            crate("Crate 1", [9, 1, 30], [2, 2, 2], brown),
            crate("Crate 2", [-10, 1, 70], [2, 2, 2], brown),
            crate("Wall", [14, 1.5, 140], [1, 3, 40], [0.7, 0.7, 0.72, 1]),
        ]},
        {"name": "StartPoint", "position": [0, 0.3, 0]},
        {"name": "Finish", "position": [0, 1, 600],
         "components": [{"type": "BoxCollider", "size": [40, 2, 1], "isTrigger": True},
                        race_hud.race_timer("Canvas")],
         "children": [{"name": "Line", "position": [0, -0.98, 0], "scale": [4, 1, 0.3],
                       "components": [{"type": "MeshFilter", "mesh": "@plane"},
                                      {"type": "MeshRenderer", "color": [0.95, 0.95, 0.95, 1]}]}]},
    ]


def main():
    camera = {"name": CAMERA, "tag": "MainCamera", "position": [0, 3, -6], "rotation": [20, 0, 0], "components": [
        {"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.7, 0.9, 1]},
        {"type": "VehicleCamera", "Race_info_Panel": race_hud.RACE_INFO_PATH, "StartPoint": "StartPoint",
         "Car_prefab": ["@../cars/car_%02d.json" % i for i in range(10)], "lineOfSightMask": 512, "CarUI": race_hud.car_ui("Canvas")},
        {"type": "KeyboardDriving", "wheel": "Canvas/SteeringWheel"},
    ]}
    canvas = ui.canvas("Canvas", race_hud.canvas_children("Canvas", CAMERA, title="Test drive", pause_menu="Pause Menu") + [
        pause_ui.panel("Canvas", "Pause Menu", settings_menu="Settings Menu"),
        settings_ui.panel("Canvas", "Settings Menu", ads_binding=settings_ui.ADS_SWITCH),
        ui.loading_panel("Canvas"),
    ])
    objects = world() + [camera, canvas,
                         race_hud.hud_object("HUD", "Canvas", CAMERA, top_row=[pause_ui.BUTTON]),
                         pause_ui.menu_object("Pause Menu", "Canvas", loading_panel="Canvas/LoadingPanel"),
                         settings_ui.menu_object("Settings Menu", "Canvas"),
                         settings_ui.ads_link_object(),
                         ui.obj("Scenery Density", [{"type": "Scenery_Density", "scenery": "Scenery"}])]
    objects += ads_ui.ads_controller_objects()
    ui.write_scene(OUT, objects)
    print("wrote content/scenes/test_drive.json")


if __name__ == "__main__":
    main()
