#!/usr/bin/env python3
"""Writes content/scenes/kart_race.json: the kart race.

A closed road named "Road", lofted from a spline of fourteen nodes with sweeping bends, an S
through the infield and a rise over the back of the circuit; one player kart at the back of the
grid and five computer karts, each in its own colour; a standings board and a mini-map drawn by a
second camera over the picture; on-screen steering and pedals; a button home. The karts wait on
the grid through a 3-2-1-GO countdown; when the player's kart has driven the last of LAPS laps an
end panel shows the standings, with buttons to race again and to go home.

The karts line up just past the start line, so a lap counts only once the whole road has been
driven. Run from anywhere: python3 tools/scenes/kart_race.py
"""
import math
import os
import random
import sys

import json_out
import ui_parts

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
OUT = os.path.join(ROOT, "content", "scenes", "kart_race.json")

# Travelled in this order; the start line is at the first node, heading +x.
NODES = [
    (0, 0.0, -34), (22, 0.0, -34), (40, 0.4, -27), (48, 1.2, -10), (44, 2.4, 8),
    (30, 3.6, 20), (12, 4.2, 24), (-2, 3.6, 16), (-16, 2.6, 22), (-32, 1.6, 26),
    (-46, 0.8, 14), (-50, 0.2, -6), (-40, 0.0, -26), (-20, 0.0, -34),
]
MAP_LAYER = 8
LAPS = 3
MAIN_MASK = -1 & ~(1 << MAP_LAYER)

KARTS = [
    # name, colour, bot
    ("Player", (0.95, 0.95, 0.98, 1), False),
    ("Rosso", (0.85, 0.1, 0.1, 1), True),
    ("Azzurro", (0.15, 0.45, 0.95, 1), True),
    ("Verde", (0.15, 0.7, 0.25, 1), True),
    ("Giallo", (0.98, 0.8, 0.1, 1), True),
    ("Viola", (0.6, 0.25, 0.85, 1), True),
]


def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def label(text, size):
    return {"name": "Label", "components": [fill(), {"type": "Text", "text": text, "fontSize": size,
                                                      "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}]}


def shape(name, mesh, pos, scale, color, rotation=(0, 0, 0), layer=None, lit=True):
    o = {"name": name, "position": list(pos), "rotation": list(rotation), "scale": list(scale),
         "components": [{"type": "MeshFilter", "mesh": mesh},
                        {"type": "MeshRenderer", "color": list(color), "lit": lit}]}
    if layer is not None:
        o["layer"] = layer
    return o


def kart(name, color, bot, pos, yaw):
    parts = [
        shape("Body", "@../meshes/kart_body.obj", (0, 0, 0), (1, 1, 1), color),
        shape("Wheels", "@../meshes/kart_wheels.obj", (0, 0, 0), (1, 1, 1), (0.08, 0.08, 0.09, 1)),
        shape("Driver", "@../meshes/kart_driver.obj", (0, 0, 0), (1, 1, 1),
              (0.95, 0.95, 0.95, 1) if bot else (0.95, 0.45, 0.05, 1)),
    ]
    o = {"name": name, "tag": "Untagged" if bot else "Player", "position": [round(c, 3) for c in pos],
         "rotation": [0, round(yaw, 2), 0],
         "components": [
             {"type": "Rigidbody", "mass": 1, "drag": 0.05, "angularDrag": 2, "centerOfMass": [0, 0.15, 0]},
             {"type": "BoxCollider", "center": [0, 0.32, 0], "size": [1.3, 0.5, 2.2]},
             {"type": "AudioSource", "clip": "@synth/engine", "loop": True, "playOnAwake": True,
              "volume": 0.12 if bot else 0.3, "pitch": 0},
             {"type": "KartScript", "controlType": "Bot" if bot else "Player", "held": True},
         ],
         "children": parts}
    if not bot:
        o["components"].append({"type": "Autopilot", "road": "Road"})
        parts.append({"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.4, -7.2], "rotation": [15, 0, 0],
                      "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 400,
                                      "cullingMask": MAIN_MASK, "backgroundColor": [0.55, 0.75, 0.95, 1]}]})
    return o


def road():
    nodes = []
    for i, (x, y, z) in enumerate(NODES):
        nodes.append({"name": "Node %d" % i, "position": [x, y, z],
                      "components": [{"type": "SplineNode", "SplineFormer": "Road"}]})
    return {"name": "Road", "components": [
        {"type": "SplineFormer", "Loop": True, "SegmentsNumber": 80,
         "Nodes": ["Road/Node %d" % i for i in range(len(NODES))],
         "LoftingGroups": [{"MeshFilter": "Road", "MeshCollider": "Road",
                            "SegmentMesh": "@../meshes/kart_road_segment.obj", "ProcessOriginTangents": False,
                            "SmoothNormals": True, "WeldingDistance": 0.02}],
         "WaypointsModule": {"Enabled": True, "WaypointsNumber": 40, "Loop": True}},
        {"type": "MeshFilter"}, {"type": "MeshCollider"},
        {"type": "MeshRenderer", "color": [1, 1, 1, 1], "texture": "@../meshes/road_segment.png", "lit": True}],
        "children": nodes}


def distance_to_road(x, z):
    best = 1e9
    n = len(NODES)
    for i in range(n):
        ax, _, az = NODES[i]
        bx, _, bz = NODES[(i + 1) % n]
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
        best = min(best, math.hypot(x - (ax + t * dx), z - (az + t * dz)))
    return best


def scenery():
    rng = random.Random(15)
    objs = [shape("Ground", "@plane", (0, -0.6, -4), (16, 1, 12), (0.32, 0.55, 0.25, 1))]
    trees = 0
    while trees < 34:
        x, z = rng.uniform(-75, 75), rng.uniform(-60, 52)
        if distance_to_road(x, z) < 11:
            continue
        h = rng.uniform(2.2, 3.6)
        objs.append({"name": "Tree %d" % trees, "position": [round(x, 2), -0.6, round(z, 2)], "children": [
            shape("Trunk", "@cube", (0, h * 0.3, 0), (0.35, h * 0.6, 0.35), (0.4, 0.26, 0.14, 1)),
            shape("Crown", "@sphere", (0, h * 0.75, 0), (h * 0.8, h * 0.7, h * 0.8),
                  (0.14 + rng.uniform(0, 0.1), 0.42 + rng.uniform(0, 0.15), 0.16, 1))]})
        trees += 1
    # The start gantry over the line, and tyre stacks on the outside of the first bend.
    objs.append({"name": "Start Gantry", "position": [0, 0, -34], "children": [
        shape("Left Post", "@cube", (0, 3.2, -5.6), (0.4, 6.4, 0.4), (0.85, 0.85, 0.88, 1)),
        shape("Right Post", "@cube", (0, 3.2, 5.6), (0.4, 6.4, 0.4), (0.85, 0.85, 0.88, 1)),
        shape("Banner", "@cube", (0, 6.4, 0), (0.5, 1.0, 11.6), (0.9, 0.12, 0.1, 1)),
        shape("Line", "@cube", (0, 0.005, 0), (0.6, 0.01, 8.4), (0.95, 0.95, 0.95, 1)),
    ]})
    for i in range(6):
        t = i / 5.0
        x, z = 46 + 6 * math.cos(-1.2 + t * 1.6), -26 + 6 * math.sin(-1.2 + t * 1.6)
        objs.append(shape("Tyres %d" % i, "@cube", (round(x, 2), 0.0, round(z, 2)), (0.9, 1.0, 0.9),
                          (0.1, 0.1, 0.1, 1) if i % 2 else (0.9, 0.9, 0.9, 1)))
    return objs


def grid():
    """Two columns just past the line, the player at the back."""
    karts = []
    order = KARTS[1:] + KARTS[:1]
    for i, (name, color, bot) in enumerate(order):
        row, col = divmod(i, 2)
        x = 21.0 - row * 5.0 - col * 2.0
        z = -34 + (1.8 if col == 0 else -1.8)
        karts.append(kart(name, color, bot, (x, 0.3, z), 90))
    return karts


def hud():
    """The second camera's world: the standings board top left and the mini-map top right, both
    in front of a camera far from the circuit that draws only their layer."""
    cam_pos = (0, 500, 0)
    depth = 20.0
    half_h = depth * math.tan(math.radians(30))
    half_w = half_h * 16 / 9
    s = 0.075
    xs = [n[0] for n in NODES]
    zs = [n[2] for n in NODES]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    map_w, map_h = (max(xs) - min(xs)) * s + 1.4, (max(zs) - min(zs)) * s + 1.4
    map_centre = (half_w - map_w / 2 - 0.5, half_h - map_h / 2 - 0.5)
    places = [{"KartTransform": name, "Color": list(color)} for name, color, _ in KARTS]
    objs = [
        {"name": "Map Camera", "position": list(cam_pos),
         "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": "Depth", "nearClipPlane": 1,
                         "farClipPlane": 60, "cullingMask": 1 << MAP_LAYER}]},
        shape("Map Panel", "@quad", (map_centre[0], cam_pos[1] + map_centre[1], depth + 0.3), (map_w, map_h, 1),
              (0.05, 0.07, 0.1, 1), layer=MAP_LAYER, lit=False),
        {"name": "Map", "layer": MAP_LAYER,
         "position": [round(map_centre[0] - cx * s, 3), round(cam_pos[1] + map_centre[1] - cz * s, 3), depth],
         "scale": [s, s, s],
         "components": [
             {"type": "LineRenderer", "startWidth": 0.12, "endWidth": 0.12},
             {"type": "WaypointMap", "_lineMaterial": {"color": [0.85, 0.88, 0.92, 1], "lit": False},
              "_dotsMaterial": {"color": [1, 1, 1, 1], "lit": False}, "_splineFormer": "Road",
              "_places": places, "_text": "Standings", "_player": "Player",
              "_raceLaps": LAPS}]},
        shape("Standings Panel", "@quad", (-half_w + 3.4, cam_pos[1] + half_h - 3.3, depth + 0.3), (6.0, 5.8, 1),
              (0.05, 0.07, 0.1, 1), layer=MAP_LAYER, lit=False),
        {"name": "Standings", "layer": MAP_LAYER, "position": [round(-half_w + 0.9, 3), round(cam_pos[1] + half_h - 0.85, 3), depth],
         "components": [{"type": "TextMesh", "text": "", "color": [1, 1, 1, 1], "characterSize": 0.72,
                         "anchor": "UpperLeft"}]},
    ]
    return objs


def canvas():
    def axis_button(name, text, anchor, pos, axis, value):
        return {"name": name, "components": [
            rect(anchor, pos, (130, 110)), {"type": "Image", "color": [0.1, 0.1, 0.12, 0.55]},
            {"type": "AxisButton", "axis": axis, "value": value},
            {"type": "EventTrigger",
             "pointerDown": [{"target": "Canvas/" + name, "call": "AxisButton.Press"}],
             "endDrag": [{"target": "Canvas/" + name, "call": "AxisButton.Release"}]}],
            "children": [label(text, 30)]}

    loading = {"name": "LoadingPanel", "active": False, "components": [fill(), {"type": "Image", "color": [0.05, 0.05, 0.08, 0.92]}],
               "children": [
                   {"name": "Caption", "components": [rect((0.5, 0.5), (0, 60), (600, 60)),
                                                     {"type": "Text", "text": "Loading...", "fontSize": 34,
                                                      "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}]},
                   {"name": "Bar", "components": [rect((0.5, 0.5), (0, 0), (600, 28)),
                                                 {"type": "Image", "color": [0.25, 0.25, 0.3, 1]},
                                                 {"type": "Slider", "value": 0, "fillRect": "Canvas/LoadingPanel/Bar/Fill"}],
                    "children": [{"name": "Fill", "components": [
                        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                        {"type": "Image", "color": [0.95, 0.75, 0.1, 1]}]}]}]}
    return {"name": "Canvas", "components": [{"type": "Canvas", "clickSound": "Canvas"}, fill(), ui_parts.click_sound()],
            "children": [
        {"name": "Home", "components": [rect((0.5, 1), (0, -50), (180, 60)), {"type": "Image", "color": [0.15, 0.45, 0.85, 1]},
                                        {"type": "Button", "onClick": [{"target": "Loader", "call": "Load_Levels.Home"}]}],
         "children": [label("Home", 26)]},
        axis_button("Left", "<", (0, 0), (95, 85), "Horizontal", -1),
        axis_button("Right", ">", (0, 0), (245, 85), "Horizontal", 1),
        axis_button("Brake", "Brake", (1, 0), (-245, 85), "Vertical", -1),
        axis_button("Gas", "Gas", (1, 0), (-95, 85), "Vertical", 1),
        ui_parts.obj("Countdown", [ui_parts.rect(pos=(0, 110), size=(260, 260)),
                                   ui_parts.image([0.02, 0.03, 0.06, 0.62], "circle.png", catches=False),
                                   ui_parts.text("3", 124, ui_parts.ACCENT)]),
        end_panel(),
        loading,
    ]}


def end_panel():
    """Over the race once the player is done: the player's place, the standings, and the ways on."""
    loader = "Loader"
    return ui_parts.shade("EndPanel", [
        ui_parts.panel("Card", (560, 540), [
            ui_parts.text_box("Title", "Race over", 44, anchor="top", pos=(0, -55), box=(480, 60)),
            ui_parts.text_box("Result", "", 32, anchor="top", pos=(0, -110), box=(480, 48), color=ui_parts.ACCENT),
            # Six lines of 28: the box's top edge 150 below the card's.
            ui_parts.text_box("Standings", "", 28, anchor="top", pos=(0, -265), box=(260, 230),
                              align="UpperLeft"),
            ui_parts.button("Again", "Race again", [ui_parts.call(loader, "Load_Levels.Restart")],
                            anchor="bottom", pos=(-130, 80), size=(230, 80), color=ui_parts.GREEN, font=30),
            ui_parts.button("Home", "Home", [ui_parts.call(loader, "Load_Levels.Home")],
                            anchor="bottom", pos=(130, 80), size=(230, 80), font=30),
        ]),
    ], active=False)


def race():
    """The start and the end: the countdown begins before the first frame and lets the karts go."""
    return {"name": "Race", "components": [
        {"type": "KartRace", "map": "Map", "endPanel": "Canvas/EndPanel",
         "resultText": "Canvas/EndPanel/Card/Result", "standingsText": "Canvas/EndPanel/Card/Standings",
         "hideAtFinish": ["Standings Panel", "Standings"],
         "onStart": [ui_parts.call("Race", "Race_Countdown.Begin")]},
        {"type": "Race_Countdown", "countdownText": "Canvas/Countdown",
         "onGo": [ui_parts.call("Race", "KartRace.Go")]}]}


def main():
    objects = [{"name": "Sun", "rotation": [48, -35, 0], "components": [{"type": "Light", "intensity": 1.05}]}]
    objects += scenery()
    objects.append(road())
    objects += grid()
    objects += hud()
    objects.append(canvas())
    objects.append(race())
    objects.append({"name": "Loader", "components": [{"type": "Load_Levels", "loadingScreen": "Canvas/LoadingPanel",
                                                      "loadingBar": "Canvas/LoadingPanel/Bar"}]})
    json_out.emit(OUT, {"objects": objects})
    sys.exit(json_out.finish())


if __name__ == "__main__":
    main()
