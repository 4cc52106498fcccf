"""Writes content/scenes/home.json: the garage, build index 0.

The cars of content/cars stand one at a time on a lit turntable in a garage hall; prices rise
with the car index (car 0 is free). The view orbits the turntable (Car_Select on "Garage Rig",
whose child is the main camera). The UI has previous/next, buy (with the price) and race
buttons, the coin balance and the loading panel.
"""
import os
import sys

import ads_ui
import car_models
import json_out
from panel_parts import GOLD, WHITE, binding, button, canvas, element, group, image, label, loading_panel, rect, shape

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "scenes", "home.json")
PRICE_STEP = 500  # car k costs k * PRICE_STEP coins
SELECT = "Car_Select."


def price(car_index):
    return car_index * PRICE_STEP


def _hall():
    wall = (0.32, 0.34, 0.38, 1)
    trim = (0.85, 0.55, 0.1, 1)
    parts = [
        shape("Floor", "@cube", (0, -0.05, 0), (40, 0.1, 40), (0.2, 0.21, 0.23, 1)),
        shape("Back Wall", "@cube", (0, 4, 12), (40, 8, 0.3), wall),
        shape("Left Wall", "@cube", (-14, 4, 0), (0.3, 8, 40), wall),
        shape("Right Wall", "@cube", (14, 4, 0), (0.3, 8, 40), wall),
        shape("Front Wall", "@cube", (0, 4, -14), (40, 8, 0.3), wall),
        shape("Stripe Back", "@cube", (0, 1.2, 11.8), (40, 0.25, 0.1), trim, lit=False),
        shape("Stripe Left", "@cube", (-13.8, 1.2, 0), (0.1, 0.25, 40), trim, lit=False),
        shape("Stripe Right", "@cube", (13.8, 1.2, 0), (0.1, 0.25, 40), trim, lit=False),
        shape("Stripe Front", "@cube", (0, 1.2, -13.8), (40, 0.25, 0.1), trim, lit=False),
    ]
    for i, x in enumerate((-6, 0, 6)):
        parts.append(shape("Ceiling Light %d" % i, "@cube", (x, 7.6, 0), (0.5, 0.12, 14), (1, 0.98, 0.9, 1), lit=False))
    # Parking bays painted on the floor, and tyre stacks along the back wall.
    for i, x in enumerate((-10, -6, 6, 10)):
        parts.append(shape("Bay Line %d" % i, "@cube", (x, 0.01, 7), (0.12, 0.02, 6), (0.9, 0.9, 0.9, 1), lit=False))
    for i, x in enumerate((-11, -9.8, 9.8, 11)):
        for k in range(3):
            parts.append(shape("Tyre %d-%d" % (i, k), "@sphere", (x, 0.2 + 0.42 * k, 10.8), (1.0, 0.38, 1.0),
                               (0.07, 0.07, 0.08, 1)))
    return group("Garage Hall", parts)


def _turntable(cars):
    models = []
    for k, car_file in enumerate(cars):
        model = car_models.display_model(car_file, "Car %d" % k)
        model["active"] = False
        model["position"] = [0, 0.3, 0]
        model["rotation"] = [0, 215, 0]  # a three-quarter view from the front
        models.append(model)
    return group("Turntable", [
        shape("Base", "@sphere", (0, 0.05, 0), (7.4, 0.2, 7.4), (0.12, 0.12, 0.14, 1)),
        shape("Top", "@sphere", (0, 0.16, 0), (6.8, 0.26, 6.8), (0.55, 0.57, 0.6, 1)),
        shape("Ring", "@sphere", (0, 0.14, 0), (7.0, 0.24, 7.0), (1, 0.7, 0.15, 1), lit=False),
        group("Cars", models),
    ])


def _ui():
    coins = element("Coins", rect((1, 1), None, (-160, -60), (260, 70)), image((0.06, 0.07, 0.1, 0.85)), children=[
        element("Icon", rect((0, 0.5), None, (38, 0), (52, 52)),
                {"type": "Image", "color": WHITE, "sprite": "@../textures/coin.png", "raycastTarget": False}),
        label("Amount", "0", 36, rect((0, 0), (1, 1), (30, 0), (-76, 0)), GOLD, "MiddleRight"),
    ])
    buy_panel = element("Buy Panel", rect((1, 0), None, (-230, 150), (380, 150)), image((0.07, 0.08, 0.12, 0.9)),
                        active=False, children=[
        label("Caption", "Price", 24, rect((0.5, 1), None, (-70, -32), (200, 40)), (0.8, 0.82, 0.9, 1)),
        element("Price Icon", rect((0.5, 1), None, (20, -32), (34, 34)),
                {"type": "Image", "color": WHITE, "sprite": "@../textures/coin.png", "raycastTarget": False}),
        label("Cost", "0", 34, rect((0.5, 1), None, (110, -32), (140, 44)), GOLD, "MiddleLeft"),
        button("Buy", "Buy", rect((0.5, 0), None, (0, 45), (240, 64)), [binding("Garage Rig", SELECT + "Buy_Vehicle")],
               color=(0.15, 0.6, 0.25, 1), font_size=32),
    ])
    return canvas("Canvas", [
        label("Title", "GARAGE", 64, rect((0.5, 1), None, (0, -70), (700, 90)), GOLD),
        label("Hint", "Pick your car, buy new ones with coins, then race", 22,
              rect((0.5, 1), None, (0, -125), (700, 30)), (0.85, 0.88, 0.95, 1)),
        coins,
        button("Previous", "<", rect((0, 0.5), None, (110, 0), (110, 110)),
               [binding("Garage Rig", SELECT + "Pre_Vehicle")], color=(0.12, 0.14, 0.2, 0.9), font_size=64),
        button("Next", ">", rect((1, 0.5), None, (-110, 0), (110, 110)),
               [binding("Garage Rig", SELECT + "Next_Vehicle")], color=(0.12, 0.14, 0.2, 0.9), font_size=64),
        buy_panel,
        button("Select", "Race", rect((0.5, 0), None, (0, 70), (300, 80)),
               [binding("Garage Rig", SELECT + "Select_Car")], color=(0.85, 0.3, 0.1, 1), font_size=40),
        loading_panel("Canvas/LoadingPanel"),
    ])


def home_scene():
    cars = car_models.car_files()
    if not cars:
        raise SystemExit("no car templates in content/cars (car_00.json ...)")
    rig = {"name": "Garage Rig", "components": [{
        "type": "Car_Select", "Total_Coin": "Canvas/Coins/Amount", "loadingScreen": "Canvas/LoadingPanel",
        "loadingBar": "Canvas/LoadingPanel/Bar", "Buy_Panel": "Canvas/Buy Panel", "cameraRotateSpeed": 5,
        "vehicleRoot": "Turntable", "vehicle_cost": "Canvas/Buy Panel/Cost",
        "Car_prefabs": [{"vehicle": "Turntable/Cars/Car %d" % k, "price": price(k)} for k in range(len(cars))]}],
        "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.6, -8.5], "rotation": [11, 0, 0],
                      "components": [{"type": "Camera", "fieldOfView": 60,
                                      "backgroundColor": [0.1, 0.11, 0.13, 1]}]}]}
    sun = {"name": "Key Light", "rotation": [55, 35, 0],
           "components": [{"type": "Light", "color": [1, 0.96, 0.9, 1], "intensity": 1.1}]}
    # The ad controller is created with the home scene and kept across every later load.
    return {"objects": [rig, sun, _hall(), _turntable(cars), _ui()] + ads_ui.ads_controller_objects()}


if __name__ == "__main__":
    json_out.emit(OUT, home_scene())
    sys.exit(json_out.finish())
