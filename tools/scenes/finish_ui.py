"""The finish of a race level: the finish line with its finish sequence, effects and panels.

    finish_objects(position, yaw_degrees, road_width, level_name) -> list of root object dicts

The roots are "Finish" (a trigger across the road at `position`, turned by `yaw_degrees` about up,
carrying finishScript), "Finish Effects" (the effect objects the sequence switches) and
"Finish Canvas" (victory, coin and claim panels, the race's result, the coin counter, the coin
effect and the finish's own loading panel). The level's in-race UI is the root object named
RACE_UI; the sequence hides it at the finish. Car display models come from
content/templates/car_models.

The result strip under the top row (RESULT: "Race Time", "Best", "New Best") is filled by the
level's Race_Timer (race_timer_fields); the finishing order against the rivals (STANDINGS_TEXT, on
the "Standings" card at the left) by the level's Race_Standings. The finish camera frames the player's car (Finish_Camera)
until the claim spot is shown. The coin panel pays before anything leaves the finish: it offers
only Collect (and the "×2" video); the way on (the claim panel's Claim and No thanks, Restart and
Home) comes with the claim panel, 2.7 s after Collect, when the coins have landed.
"""
import math

import ads_ui
import car_models
from panel_parts import (GOLD, WHITE, binding, button, canvas, element, group, image, label, loading_panel, rect,
                         shape)

RACE_UI = "Canvas"
COINS_PER_RACE = 10  # coin items of the Collect button; each one credits 50
CANVAS = "Finish Canvas"
PANEL = CANVAS + "/Finish Panel"
RESULT = PANEL + "/Result"
STANDINGS_TEXT = PANEL + "/Standings/Order"  # the finishing order, written by the race's Race_Standings
FINISH = "finishScript."
MODELS_FROM_SCENES = "@../templates/car_models/"
# The top edge of the panel's top row (title, coin counter), in canvas units below the screen's
# top: under the banner's lowest edge on the landscape screens, with a margin.
TOP_ROW = math.ceil(ads_ui.banner_clearance()) + 8


def _turn(yaw, local):
    """`local` (x, y, z) turned by `yaw` degrees about up: +z toward +x."""
    a = math.radians(yaw)
    x, y, z = local
    return (x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a))


def _look(from_local, to_local):
    """Local Euler angles (pitch, yaw) of an object at from_local looking at to_local."""
    dx, dy, dz = (t - f for t, f in zip(to_local, from_local))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


def _line(road_width):
    """Posts, a chequered banner and a chequered strip on the road; no colliders."""
    half = road_width / 2 + 0.4
    parts = [shape("Post Left", "@cube", (-half, 2.5, 0), (0.35, 5, 0.35), (0.9, 0.9, 0.92, 1)),
             shape("Post Right", "@cube", (half, 2.5, 0), (0.35, 5, 0.35), (0.9, 0.9, 0.92, 1))]
    squares = max(4, int(road_width / 0.9))
    size = 2 * half / squares
    for i in range(squares):
        for row in range(2):
            dark = (i + row) % 2 == 0
            color = (0.08, 0.08, 0.09, 1) if dark else (0.96, 0.96, 0.96, 1)
            x = -half + size * (i + 0.5)
            parts.append(shape("Banner %d-%d" % (row, i), "@cube", (x, 4.6 - row * size, 0), (size, size, 0.12), color,
                               lit=False))
            parts.append(shape("Strip %d-%d" % (row, i), "@cube", (x, 0.02, (row - 0.5) * size), (size, 0.02, size),
                               color, lit=False))
    return parts


def _confetti(name, centre, spread, colors, count, active=False, seed=1):
    """A still burst of small bright pieces around `centre` (a placeholder for particles)."""
    pieces = []
    state = seed * 7919
    for i in range(count):
        state = (state * 1103515245 + 12345) % (1 << 31)
        u = state / float(1 << 31)
        state = (state * 1103515245 + 12345) % (1 << 31)
        v = state / float(1 << 31)
        state = (state * 1103515245 + 12345) % (1 << 31)
        w = state / float(1 << 31)
        p = (centre[0] + (u - 0.5) * spread[0], centre[1] + v * spread[1], centre[2] + (w - 0.5) * spread[2])
        pieces.append(shape("Piece %d" % i, "@cube", p, (0.18, 0.18, 0.04), colors[i % len(colors)],
                            rotation=(u * 90, v * 180, w * 90), lit=False))
    return group(name, pieces, active=active)


def _effects(position, yaw, road_width):
    half = road_width / 2
    bright = [(1, 0.25, 0.3, 1), (1, 0.85, 0.2, 1), (0.3, 0.8, 1, 1), (0.5, 1, 0.4, 1), (1, 0.5, 0.9, 1)]
    gold = [(1, 0.82, 0.2, 1), (1, 0.7, 0.1, 1), (1, 0.95, 0.5, 1)]
    return group("Finish Effects", [
        _confetti("Finish Flash", (0, 0.5, 0), (road_width, 5, 1.5), [(1, 1, 0.85, 1), (1, 0.9, 0.4, 1)], 24, seed=5),
        _confetti("Confetti Left", (-half, 1, 4), (3, 6, 6), bright, 28, seed=1),
        _confetti("Confetti Right", (half, 1, 4), (3, 6, 6), bright, 28, seed=2),
        _confetti("Coin Shower", (0, 0.5, 7), (road_width, 5, 4), gold, 30, seed=3),
        _confetti("Unlock Burst", (0, 0.3, 7), (5, 4, 5), bright + gold, 36, seed=4),
    ], position=position, rotation=(0, yaw, 0))


def _coin_counter():
    # Wide enough for the largest balance, 2147483647, clear of the icon.
    return element("Coin Counter", rect((1, 1), None, (-155, -TOP_ROW), (290, 64), pivot=(0.5, 1)),
                   image((0.06, 0.07, 0.1, 0.85)),
                   {"type": "ItemDisplayer", "_itemDisplay": PANEL + "/Coin Counter/Amount"}, children=[
                       element("Icon", rect((0, 0.5), None, (36, 0), (48, 48)),
                               {"type": "Image", "color": WHITE, "sprite": "@../textures/coin.png",
                                "raycastTarget": False}),
                       label("Amount", "0", 32, rect((0, 0), (1, 1), (32, 0), (-72, 0)), GOLD, "MiddleRight"),
                   ])


def _result():
    """The race's time, the level's best and the NEW BEST badge, at the top centre between the
    title and the coin counter; the Race_Timer writes them at the finish."""
    muted = (0.75, 0.78, 0.85, 1)
    return element("Result", rect((0.5, 1), None, (0, -TOP_ROW), (500, 112), pivot=(0.5, 1)),
                   image((0.06, 0.07, 0.1, 0.85)), children=[
        label("Time Caption", "YOUR TIME", 18, rect((0, 1), None, (130, -20), (240, 24)), muted),
        label("Race Time", "", 48, rect((0, 1), None, (130, -66), (240, 60))),
        label("Medal", "", 18, rect((0, 0), None, (130, 12), (240, 22)), GOLD),
        label("Best", "", 24, rect((1, 1), None, (-125, -28), (230, 32)), muted),
        element("New Best", rect((1, 1), None, (-125, -74), (200, 44)), image(GOLD, raycast=False), active=False,
                children=[label("Label", "NEW BEST!", 24, color=(0.08, 0.08, 0.1, 1))]),
    ])


def _standings():
    """The finishing order against the rivals, on the left below the title; its text comes
    from the level's Race_Standings, so a time trial leaves it empty and the card hidden."""
    muted = (0.75, 0.78, 0.85, 1)
    return element("Standings", rect((0, 0.5), None, (200, 10), (340, 230)), image((0.06, 0.07, 0.1, 0.85)),
                   active=False, children=[
        label("Caption", "FINISHING ORDER", 20, rect((0.5, 1), None, (0, -24), (320, 28)), muted),
        label("Order", "", 28, rect((0, 0), (1, 1), (20, -18), (-40, -56)), WHITE, "MiddleLeft"),
    ])


def race_timer_fields():
    """The Race_Timer fields that put the race's result on the finish panel."""
    return {"finishTimeText": RESULT + "/Race Time", "finishBestText": RESULT + "/Best",
            "newBestBadge": RESULT + "/New Best", "medalText": RESULT + "/Medal"}


def _move_buttons():
    """Restart and Home, in the bottom corners of the screen."""
    return [
        button("Restart", "Restart", rect((0, 0), None, (130, 70), (200, 64)), [binding("Finish", FINISH + "Restart")],
               color=(0.25, 0.28, 0.34, 1)),
        button("Home", "Home", rect((1, 0), None, (-130, 70), (200, 64)), [binding("Finish", FINISH + "Home")],
               color=(0.25, 0.28, 0.34, 1)),
    ]


def _double_offer():
    """The "×2" offer: a rewarded video that, watched to the end, sends a second coin batch."""
    path = PANEL + "/Coin Panel/Double"
    offer = button("Double", "×2", rect((0.5, 0.5), None, (235, 20), (100, 80)),
                   [binding(path, "AdsControllerLink.Show_Rewarded_Video")], color=(0.9, 0.5, 0.1, 1), font_size=40)
    offer["components"].append(ads_ui.ads_link_component(
        on_rewarded=[binding(CANVAS + "/Coin Effect", "CollectingEffectController.CollectItem", COINS_PER_RACE)],
        reward_button=path))
    return offer


def _panels(level_name):
    coin_panel = element("Coin Panel", rect((0.5, 0.5), None, (300, -70), (580, 350)), image((0.08, 0.1, 0.16, 0.92)),
                         active=False, children=[
        label("Heading", "Race reward", 40, rect((0.5, 1), None, (0, -50), (560, 60)), GOLD),
        element("Coin Spot", rect((0.5, 0.5), None, (-120, 20), (120, 120)),
                {"type": "Image", "color": WHITE, "sprite": "@../textures/coin.png", "raycastTarget": False},
                active=False),
        label("Reward", "+%d" % (COINS_PER_RACE * 50), 56, rect((0.5, 0.5), None, (80, 20), (260, 90)), WHITE,
              "MiddleLeft"),
        button("Collect", "Collect", rect((0.5, 0), None, (0, 70), (260, 76)), [
            binding(CANVAS + "/Coin Effect", "CollectingEffectController.CollectItem", COINS_PER_RACE),
            binding("Finish", FINISH + "Call_Claim_cars"),
            binding(PANEL + "/Coin Panel/Collect", "GameObject.SetActive", False),
        ], color=(0.15, 0.6, 0.25, 1), font_size=34),
        _double_offer(),
    ])
    # The whole screen, so that the ways on, Restart and Home among them, come with the card.
    claim_panel = element("Claim Panel", rect((0, 0), (1, 1), (0, 0), (0, 0)), active=False, children=[
        element("Card", rect((0.5, 0), None, (0, 150), (720, 200)), image((0.08, 0.1, 0.16, 0.9))),
        label("Heading", "A new car is waiting for you", 36, rect((0.5, 0), None, (0, 205), (680, 60)), GOLD),
        button("Claim", "Claim car", rect((0.5, 0), None, (-130, 105), (240, 70)), [binding("Finish", FINISH + "Claim_car")],
               color=(0.15, 0.6, 0.25, 1), font_size=32),
        button("Skip", "No thanks", rect((0.5, 0), None, (130, 105), (220, 70)), [binding("Finish", FINISH + "Loss_it")],
               color=(0.3, 0.32, 0.38, 1)),
    ] + _move_buttons())
    unlocked_panel = element("Unlocked Panel", rect((0.5, 0), None, (0, 150), (720, 140)),
                             image((0.1, 0.35, 0.15, 0.9)), active=False, children=[
        label("Heading", "Car unlocked!", 48, rect((0, 0), (1, 1), (0, 10), (0, -20)), WHITE),
        label("Note", "It is yours, and you drive it in the next race", 22, rect((0.5, 0), None, (0, 24), (680, 30)),
              (0.85, 1, 0.85, 1)),
    ])
    victory = element("Victory", rect((0.5, 0.5), None, (270, -20), (640, 220)), image((0.55, 0.08, 0.1, 0.9)),
                      active=False, children=[
        label("Caption", "VICTORY!", 96, rect((0, 0), (1, 1), (0, 20), (0, -40)), GOLD),
        label("Level", level_name + " finished", 28, rect((0.5, 0), None, (0, 30), (600, 40)), WHITE),
    ])
    return element("Finish Panel", rect((0, 0), (1, 1), (0, 0), (0, 0)), image((0, 0, 0, 0.25), raycast=False),
                   active=False, children=[
        label("Title", level_name, 30, rect((0, 1), None, (200, -TOP_ROW), (360, 50), pivot=(0.5, 1)), WHITE,
              "MiddleLeft"),
        _coin_counter(), _result(), _standings(), victory, coin_panel, claim_panel, unlocked_panel])


def _finish_canvas(level_name):
    finish_canvas = canvas(CANVAS, [
        _panels(level_name),
        element("Coin Pop", rect((0.5, 0.5), None, (180, -50), (10, 10))),  # on the coin panel's coin
        {"name": "Coin Effect", "components": [
            {"type": "AudioSource", "clip": "@../sounds/coin.wav", "playOnAwake": False, "volume": 0.6},
            {"type": "CollectingEffectController", "_playSoundMode": "AT_THE_END", "_expansionMode": "EXPLOSION",
             "_emissionRate": 0.1, "_itemDisplayer": PANEL + "/Coin Counter", "_popPosition": CANVAS + "/Coin Pop",
             "_itemPrefab": "@../templates/coin_item.json"}]},
        loading_panel(CANVAS + "/LoadingPanel"),
    ], sorting_order=10)
    # the top row moves down where the banner reaches further than TOP_ROW (portrait)
    finish_canvas["components"].append(ads_ui.banner_room([PANEL + "/Title", RESULT, PANEL + "/Coin Counter"]))
    return finish_canvas


def finish_objects(position, yaw_degrees, road_width, level_name):
    position = [float(v) for v in position]
    yaw = float(yaw_degrees)
    claim_local = (0, 0, 7)
    camera_local = (5.5, 2.8, 13)
    finish = {
        "name": "Finish", "position": position, "rotation": [0, yaw, 0],
        "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 2, 0], "size": [road_width + 1, 4, 1.5]},
            {"type": "AudioSource", "clip": "@../sounds/finish_fanfare.wav", "playOnAwake": False},
            {"type": "finishScript",
             "loadingScreen": CANVAS + "/LoadingPanel", "loadingBar": CANVAS + "/LoadingPanel/Bar",
             "car_fakes": [],
             "car_Claim": [MODELS_FROM_SCENES + p.split("/")[-1] for p in
                           (f.replace("\\", "/") for f in car_models.car_files())],
             "game_finish_song": "Finish",
             "Finish_panel": PANEL, "Victory_Img": PANEL + "/Victory", "Coin_panel": PANEL + "/Coin Panel",
             "Car_Claim_panel": PANEL + "/Claim Panel", "Car_Unlocked_panel": PANEL + "/Unlocked Panel",
             "Coin_position": PANEL + "/Coin Panel/Coin Spot", "Car_claim_position": "Finish/Claim Spot",
             "Hide_Ui": RACE_UI,
             "Particle_1": "Finish Effects/Confetti Left", "Particle_2": "Finish Effects/Confetti Right",
             "Particle_3": "Finish Effects/Coin Shower", "Particle_4": "Finish Effects/Unlock Burst",
             "Particle_5": "Finish Effects/Finish Flash",
             "After_Finish_camera": "Finish/Finish Camera"}],
        "children": _line(road_width) + [
            group("Claim Spot", [shape("Pad", "@sphere", (0, 0.03, 0), (4.6, 0.06, 4.6), (0.95, 0.8, 0.25, 1))],
                  position=claim_local, rotation=(0, 15, 0), active=False),  # front toward the finish camera
            {"name": "Finish Camera", "active": False, "position": list(camera_local),
             "rotation": _look(camera_local, (0, 0, claim_local[2])),
             "components": [{"type": "Camera", "fieldOfView": 55, "backgroundColor": [0.35, 0.55, 0.8, 1]},
                            # the player's car until the claim spot shows, which this place frames
                            {"type": "Finish_Camera", "showInstead": "Finish/Claim Spot"}]},
        ],
    }
    return [finish, _effects(position, yaw, road_width), _finish_canvas(level_name)]
