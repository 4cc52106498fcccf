"""Writes content/scenes/home.json: the home screen and garage, build index 0.

The cars of content/cars stand one at a time on a lit turntable in a garage hall; prices rise
with the car index (car 0 is free). The view orbits the turntable (Car_Select on "Garage Rig",
whose child is the main camera). The UI has the game's title, previous/next, a card with the
car's name and bars for speed, acceleration and handling (CarStatsPanel, rated here from the
cars' tuning in tools/cars/car_specs.py), buy (with the price) or the owned mark, play, the kart
race, settings, the coin balance and the loading panel; the menu music plays on the Music bus.
"""
import math
import os
import sys

import ads_ui
import car_models
import json_out
import settings_ui
import ui_parts as ui
from panel_parts import GOLD, group, loading_panel, shape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cars"))
from car_specs import CARS, garage_name  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "scenes", "home.json")
PRICE_STEP = 500  # car k costs k * PRICE_STEP coins
SELECT = "Car_Select."
LOADER = "Kart Loader"
KART_RACE = 12  # build index of the kart race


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


def _ratings():
    """Each car's speed, acceleration and handling from its tuning, as shares of the best car's.

    Speed is the top speed the engine's peak power reaches against the drag, or the top gear's
    speed at the rev limit if that is lower; acceleration the peak power per kilogram; handling
    the steering's cornering limit times the tyres' grip.
    """
    figures = []
    for car in CARS:
        t = car.tuning
        power = max(torque * rpm * 2 * math.pi / 60 for rpm, torque in t.torque_curve if rpm <= t.rev_limit_rpm)
        by_drag = (power / t.drag) ** (1 / 3)
        by_gearing = t.rev_limit_rpm * 2 * math.pi / 60 / (t.gear_ratios[-1] * t.final_drive) * car.body.wheel_radius
        figures.append((garage_name(car), min(by_drag, by_gearing), power / t.mass, t.cornering * t.tyre_grip))
    best = [max(f[i] for f in figures) for i in (1, 2, 3)]
    return [{"name": name, "speed": round(speed / best[0], 2), "acceleration": round(accel / best[1], 2),
             "handling": round(handling / best[2], 2)} for name, speed, accel, handling in figures]


def _stat_bar(name, caption, y):
    """A caption and a bar whose Slider the stats panel fills."""
    fill = "Canvas/Car Card/%s/Fill" % name
    return ui.obj(name, [ui.rect(pos=(95, y), size=(170, 16)), ui.image([0.16, 0.18, 0.24, 1], catches=False),
                         {"type": "Slider", "value": 0, "fillRect": fill}], [
        ui.obj("Fill", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}, ui.image(ui.ACCENT, catches=False)]),
        ui.text_box("Caption", caption, 20, pos=(-195, 0), box=(150, 30), color=ui.MUTED, align="MiddleLeft"),
    ])


def _car_card():
    """Bottom left: the car's name and its three bars, with the buy panel or the owned mark under them."""
    card = ui.panel("Car Card", (390, 200), [
        ui.obj("Name Stripe", [ui.rect(pos=(0, 70), size=(390, 56)), ui.image(ui.ACCENT, "panel.png", catches=False)]),
        ui.text_box("Name", "", 32, pos=(0, 70), box=(370, 50), color=ui.INK),
        _stat_bar("Speed", "SPEED", 12),
        _stat_bar("Acceleration", "ACCELERATION", -32),
        _stat_bar("Handling", "HANDLING", -76),
    ], anchor="bottom_left", pos=(215, 215))
    owned = ui.panel("Owned", (390, 84), [
        ui.text_box("Caption", "OWNED", 30, box=(370, 60), color=ui.GREEN),
    ], anchor="bottom_left", pos=(215, 58), active=False)
    buy = ui.panel("Buy Panel", (390, 84), [
        ui.obj("Price Icon", [ui.rect("left", (40, 0), (44, 44)),
                              {"type": "Image", "color": ui.WHITE, "sprite": "@../textures/coin.png",
                               "raycastTarget": False}]),
        ui.text_box("Cost", "0", 34, anchor="left", pos=(130, 0), box=(120, 60), color=GOLD, align="MiddleLeft"),
        ui.button("Buy", "BUY", [ui.call("Garage Rig", SELECT + "Buy_Vehicle")], anchor="right", pos=(-95, 0),
                  size=(170, 64), color=ui.GREEN, font=30),
    ], anchor="bottom_left", pos=(215, 58), active=False)
    # Over the PLAY button, for a moment after a purchase the coins do not cover (Car_Select shows it).
    short = ui.panel("Short Notice", (440, 64), [
        ui.text_box("Text", "", 30, box=(420, 56), color=ui.WHITE),
    ], anchor="bottom", pos=(0, 168), color=ui.RED, active=False)
    return [card, owned, buy, short]


def _title():
    return ui.obj("Title", [ui.rect("top_left", (270, -75), (500, 120))], [
        ui.obj("Stripe", [ui.rect(pos=(0, -40), size=(460, 8)), ui.image(ui.ACCENT, catches=False)]),
        ui.text_box("Name", "TARMAC", 88, pos=(0, 12), box=(500, 100), color=ui.WHITE),
        ui.text_box("Tagline", "STREET  RACING", 22, pos=(0, -62), box=(500, 30), color=ui.ACCENT),
    ])


def _ui():
    # Wide enough for the largest balance, 2147483647, clear of the icon.
    coins = ui.panel("Coins", (280, 70), [
        ui.obj("Icon", [ui.rect("left", (38, 0), (52, 52)),
                        {"type": "Image", "color": ui.WHITE, "sprite": "@../textures/coin.png", "raycastTarget": False}]),
        ui.text_box("Amount", "0", 32, anchor="right", pos=(-108, 0), box=(206, 60), color=GOLD, align="MiddleRight"),
    ], anchor="top_right", pos=(-150, -60), color=(0.06, 0.07, 0.1, 0.85))
    arrow = dict(size=(110, 110), color=ui.STEEL, font=64, sprite="circle.png")
    return ui.canvas("Canvas", [
        _title(),
        coins,
        settings_ui.open_button("Canvas", "Settings Menu", anchor="top_right", pos=(-410, -60), size=(200, 70)),
        ui.button("Previous", "<", [ui.call("Garage Rig", SELECT + "Pre_Vehicle")], pos=(-330, 30), **arrow),
        ui.button("Next", ">", [ui.call("Garage Rig", SELECT + "Next_Vehicle")], pos=(330, 30), **arrow),
    ] + _car_card() + [
        ui.button("Select", "PLAY", [ui.call("Garage Rig", SELECT + "Select_Car")], anchor="bottom", pos=(0, 70),
                  size=(320, 96), color=ui.ACCENT, font=46),
        ui.button("Kart Race", "KART RACE", [ui.call(LOADER, "level_selection.Select_Level", [KART_RACE])],
                  anchor="bottom_right", pos=(-170, 60), size=(280, 80), color=ui.BLUE, font=30),
        settings_ui.panel("Canvas", "Settings Menu", ads_binding=settings_ui.ADS_SWITCH),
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
        "notEnoughPanel": "Canvas/Short Notice", "notEnoughText": "Canvas/Short Notice/Text",
        "Car_prefabs": [{"vehicle": "Turntable/Cars/Car %d" % k, "price": price(k)} for k in range(len(cars))]}],
        "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.6, -8.5], "rotation": [11, 0, 0],
                      "components": [{"type": "Camera", "fieldOfView": 60,
                                      "backgroundColor": [0.1, 0.11, 0.13, 1]}]}]}
    stats = {"name": "Car Stats", "components": [{
        "type": "CarStatsPanel", "garage": "Garage Rig", "cars": _ratings(), "carName": "Canvas/Car Card/Name",
        "speedBar": "Canvas/Car Card/Speed", "accelerationBar": "Canvas/Car Card/Acceleration",
        "handlingBar": "Canvas/Car Card/Handling", "ownedMark": "Canvas/Owned", "ownedText": "Canvas/Owned/Caption"}]}
    # The kart race is loaded as a level button loads its level.
    kart_loader = ui.obj(LOADER, [{"type": "level_selection", "loadingScreen": "Canvas/LoadingPanel",
                                   "loadingBar": "Canvas/LoadingPanel/Bar"}])
    music = ui.obj("Menu Music", [{"type": "AudioSource", "clip": "@../sounds/menu_music.wav", "bus": "Music",
                                   "loop": True, "volume": 0.7}])
    sun = {"name": "Key Light", "rotation": [55, 35, 0],
           "components": [{"type": "Light", "color": [1, 0.96, 0.9, 1], "intensity": 1.1}]}
    # The ad controller is created with the home scene and kept across every later load.
    if len(cars) != len(CARS):
        raise SystemExit("content/cars has %d car templates, tools/cars/car_specs.py %d cars: run make_cars.py"
                         % (len(cars), len(CARS)))
    return {"objects": [rig, stats, kart_loader, music, settings_ui.menu_object("Settings Menu", "Canvas"),
                        settings_ui.ads_link_object(), sun, _hall(), _turntable(cars), _ui()]
            + ads_ui.ads_controller_objects()}


if __name__ == "__main__":
    json_out.emit(OUT, home_scene())
    sys.exit(json_out.finish())
