"""The race scenes' user interface in one place, so that it can be restyled without touching the
levels: the on-screen driving controls, the driving display, the race-info panel, the game-over
panel, the loading panel and the scene moves. Every function returns scene-format dicts."""
from ui_parts import button, fill_rect, image, label, pedal, rect, text

CAMERA = "Main Camera"
BLUE = (0.15, 0.45, 0.85, 1)
DARK = (0.12, 0.12, 0.14, 0.8)


def driving_controls():
    wheel = {"name": "SteeringWheel",
             "components": [rect((0, 0), position=(190, 190), size=(260, 260)),
                            image((0.12, 0.12, 0.14, 0.85)),
                            {"type": "EventTrigger",
                             "pointerDown": [{"target": "Canvas/SteeringWheel", "call": "SteeringWheel.OnPointerDown"}],
                             "drag": [{"target": "Canvas/SteeringWheel", "call": "SteeringWheel.RotateWheel"}],
                             "endDrag": [{"target": "Canvas/SteeringWheel", "call": "SteeringWheel.OnDragEnd"}]},
                            {"type": "SteeringWheel", "steeringWheel": "Canvas/SteeringWheel",
                             "backToZeroDegreeRotation": "Canvas/SteeringWheel", "returnValue": 1},
                            {"type": "SteeringWheelRotateBack", "enabled": False, "steeringWheel": "Canvas/SteeringWheel"}],
             "children": [{"name": "Spoke", "components": [rect((0.5, 0), (0.5, 1), size=(24, -40)),
                                                           image((0.75, 0.75, 0.78, 1), raycast=False)]},
                          {"name": "Top", "components": [rect((0.5, 1), position=(0, -14), size=(36, 28)),
                                                         image((0.95, 0.6, 0.1, 1), raycast=False)]}]}
    return [
        wheel,
        pedal("Accelerator", rect((1, 0), position=(-110, 150), size=(140, 200)), (0.2, 0.65, 0.3, 0.9),
              CAMERA, "VehicleCamera.CarAccelForward", 1, 0, "GAS", 28),
        pedal("Reverse", rect((1, 0), position=(-270, 110), size=(130, 130)), (0.75, 0.2, 0.18, 0.9),
              CAMERA, "VehicleCamera.CarAccelBack", 1, 0, "BRAKE"),
        pedal("Handbrake", rect((1, 0), position=(-400, 90), size=(120, 100)), (0.3, 0.3, 0.34, 0.9),
              CAMERA, "VehicleCamera.CarHandBrake", True, False, "HAND"),
        pedal("Shift", rect((1, 0), position=(-110, 330), size=(140, 100)), (0.15, 0.4, 0.8, 0.9),
              CAMERA, "VehicleCamera.CarShift", True, False, "SHIFT"),
        button("View", rect((1, 1), position=(-90, -50), size=(140, 60)), DARK, CAMERA,
               "VehicleCamera.CameraSwitch", "VIEW", 24),
        button("Reset", rect((1, 1), position=(-245, -50), size=(140, 60)), DARK, CAMERA,
               "VehicleCamera.RestCar", "RESET", 24),
    ]


def driving_display():
    return [
        {"name": "Speed", "components": [rect((0.5, 0), position=(10, 75), size=(160, 70)),
                                         text("0", 56, alignment="MiddleRight")]},
        {"name": "SpeedUnit", "components": [rect((0.5, 0), position=(125, 62), size=(70, 40)),
                                             text("km/h", 24, (0.85, 0.85, 0.85, 1), "MiddleLeft")]},
        {"name": "Gear", "components": [rect((0.5, 0), position=(-110, 75), size=(70, 70)), text("N", 48)]},
        {"name": "Tachometer", "components": [rect((0.5, 0), position=(-230, 110), size=(160, 160)),
                                              image((0.1, 0.1, 0.12, 0.8), raycast=False)],
         "children": [{"name": "Needle", "components": [rect(size=(6, 130)),
                                                        image((0.95, 0.25, 0.15, 1), raycast=False)]}]},
        {"name": "ShiftBar", "components": [rect((0.5, 0), position=(0, 18), size=(300, 16)),
                                            image((0.1, 0.1, 0.12, 0.8), raycast=False)],
         "children": [{"name": "Fill", "components": [rect((0, 0), (1, 1), pivot=(0, 0.5)),
                                                      image((0.2, 0.6, 1, 1), raycast=False)]}]},
    ]


def car_ui_fields():
    """The VehicleCamera's CarUI record, naming the display above."""
    return {"tachometerNeedle": "Canvas/Tachometer/Needle", "barShiftGUI": "Canvas/ShiftBar/Fill",
            "speedText": "Canvas/Speed", "GearText": "Canvas/Gear"}


def race_info_panel(title, body):
    return {"name": "RaceInfo", "components": [fill_rect(), image((0.03, 0.05, 0.1, 0.8))],
            "children": [{"name": "Title", "components": [rect(position=(0, 120), size=(900, 80)), text(title, 56)]},
                         {"name": "Body", "components": [rect(position=(0, 20), size=(900, 120)),
                                                         text(body, 24, (0.9, 0.9, 0.9, 1))]},
                         button("Ok", rect(position=(0, -120), size=(220, 70)), BLUE, CAMERA,
                                "VehicleCamera.Hide_Race_Info_Panel_okbtn", "OK", 30)]}


def scene_moves():
    """Small buttons at the top left that leave or restart the race."""
    return [button("Home", rect((0, 1), position=(80, -45), size=(130, 56)), DARK, "Loader", "Load_Levels.Home", "HOME", 22),
            button("Restart", rect((0, 1), position=(220, -45), size=(130, 56)), DARK, "Loader", "Load_Levels.Restart",
                   "RESTART", 22)]


def game_over_panel():
    return {"name": "GameOverPanel", "active": False,
            "components": [fill_rect(), image((0.3, 0.02, 0.02, 0.85))],
            "children": [{"name": "Caption", "components": [rect(position=(0, 80), size=(800, 120)), text("Game Over", 64)]},
                         button("Retry", rect(position=(-130, -60), size=(220, 70)), BLUE, "Loader", "Load_Levels.Restart", "Retry"),
                         button("Home", rect(position=(130, -60), size=(220, 70)), BLUE, "Loader", "Load_Levels.Home", "Home")]}


def loading_panel():
    return {"name": "LoadingPanel", "active": False,
            "components": [fill_rect(), image((0.05, 0.05, 0.08, 0.92))],
            "children": [{"name": "Caption", "components": [rect(position=(0, 60), size=(600, 60)), text("Loading...", 34)]},
                         {"name": "Bar", "components": [rect(size=(600, 28)), image((0.25, 0.25, 0.3, 1)),
                                                        {"type": "Slider", "value": 0, "fillRect": "Canvas/LoadingPanel/Bar/Fill"}],
                          "children": [{"name": "Fill", "components": [rect((0, 0), (0, 1), pivot=(0, 0.5)),
                                                                       image((0.95, 0.75, 0.1, 1))]}]}]}


def race_canvas(title, body):
    """The race scene's canvas and the loader its buttons call."""
    children = driving_controls() + driving_display() + scene_moves()
    children += [race_info_panel(title, body), game_over_panel(), loading_panel()]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}, fill_rect()], "children": children}
    loader = {"name": "Loader", "components": [{"type": "Load_Levels", "loadingScreen": "Canvas/LoadingPanel",
                                                "loadingBar": "Canvas/LoadingPanel/Bar"}]}
    return [canvas, loader]
