"""The race HUD as scene objects, laid out for two thumbs on a phone held in landscape:

- bottom left: the steering wheel, or the left and right buttons (the controls setting picks);
- bottom right: GAS, BRAKE, HAND and SHIFT in reach of the right thumb;
- bottom centre: the instrument cluster: tachometer dial, speed in digits, gear, a rev bar with
  the shift light at its end, and the boost reserve under it;
- top: the race timer with the best time (left), the pause button (centre), RESET and VIEW
  (right); a "NEW BEST" badge under the pause button at the finish. The row sits below the top
  banner's lowest edge on the landscape screens (ads_ui.banner_clearance), as the finish's does,
  and the HUD object's Banner_Room moves it down where the banner reaches further (portrait);
- the race-info panel, which names the controls of the device in use, its card below the top
  row, so the pause button never shows through it;
- the start's 3-2-1-GO! in the middle, over the road, when the race has a countdown: the panel's
  OK begins it, and GO releases the held car and starts the clock.
- above the wheel, in reach of the left thumb and clear of the car in the chase view: BACK TO
  ROAD, shown by the camera's Back_To_Road only while the car is off the road or has stood
  still a while.

Every piece is a function returning object dicts. A race scene takes:

    import race_hud
    canvas = ui_parts.canvas("Canvas", race_hud.canvas_children("Canvas", "Main Camera") + more)
    camera["components"].append({"type": "VehicleCamera", "Race_info_Panel": race_hud.RACE_INFO_PATH,
                                 "CarUI": race_hud.car_ui("Canvas"), ...})
    objects.append(race_hud.hud_object("HUD", "Canvas", "Main Camera"))
    finish["components"].append(race_hud.race_timer("Canvas"))

With a countdown, pass `countdown="Start Countdown"` to canvas_children, add
countdown_object("Start Countdown", "Canvas", "Main Camera", "Finish") to the roots, give the
VehicleCamera "holdCarUntilGo": True and the timer wait_for_start=True.

The names directly under the canvas (SteeringWheel, Accelerator, Reverse, Handbrake, Shift, View,
Reset, Back To Road, Speed, Gear, RaceInfo/Ok) are the ones input scripts and tests use.
"""
import math

import ads_ui
import pause_ui
import ui_parts as ui

RACE_INFO = "RaceInfo"
COUNTDOWN = "Countdown"
RACE_INFO_PATH = "Canvas/" + RACE_INFO
PEDALS = ["Accelerator", "Reverse", "Handbrake", "Shift"]
# The top row's top edge in canvas units below the screen's top (under the banner, with a
# margin), its height (the timer panel's) and the centre line every piece of it sits on.
TOP_ROW = math.ceil(ads_ui.banner_clearance()) + 8
TOP_ROW_HEIGHT = 96
TOP_ROW_CENTRE = -(TOP_ROW + TOP_ROW_HEIGHT // 2)
# The race-info card's centre below the canvas's centre: on the 720-unit-high layout its top
# clears the top row by 12 units and its bottom stays on the screen.
INFO_CARD_SIZE = (900, 460)
INFO_CARD_Y = 360 - (TOP_ROW + TOP_ROW_HEIGHT + 12) - INFO_CARD_SIZE[1] // 2


def _pedal(name, caption, camera, handler, on, off, pos, size, color, font):
    return ui.hold_button(name, caption, [ui.call(camera, "VehicleCamera." + handler, [on])],
                          [ui.call(camera, "VehicleCamera." + handler, [off])], "bottom_right", pos, size, color, font)


def pedals(camera):
    """GAS biggest under the right thumb's rest, BRAKE beside it, HAND and SHIFT above them."""
    return [
        _pedal("Accelerator", "GAS", camera, "CarAccelForward", 1, 0, (-120, 150), (190, 190), ui.GREEN, 36),
        _pedal("Reverse", "BRAKE", camera, "CarAccelBack", 1, 0, (-320, 110), (150, 150), ui.RED, 28),
        _pedal("Handbrake", "HAND", camera, "CarHandBrake", True, False, (-300, 292), (120, 120), ui.STEEL, 24),
        _pedal("Shift", "SHIFT", camera, "CarShift", True, False, (-120, 332), (120, 120), ui.BLUE, 24),
    ]


def steering_wheel(canvas_path, max_angle=360, return_value=1):
    """The wheel under the left thumb: its centre at (190, 190) from the bottom-left corner."""
    path = canvas_path + "/SteeringWheel"
    return ui.obj("SteeringWheel", [
        ui.rect("bottom_left", (190, 190), (260, 260)),
        ui.image([0.14, 0.15, 0.18, 0.92], "wheel.png"),
        {"type": "EventTrigger",
         "pointerDown": [ui.call(path, "SteeringWheel.OnPointerDown")],
         "drag": [ui.call(path, "SteeringWheel.RotateWheel")],
         "endDrag": [ui.call(path, "SteeringWheel.OnDragEnd")]},
        {"type": "SteeringWheel", "steeringWheel": path, "backToZeroDegreeRotation": path, "maxAngle": max_angle,
         "returnValue": return_value},
        {"type": "SteeringWheelRotateBack", "enabled": False, "steeringWheel": path},
    ], [
        ui.obj("Grip", [ui.fill_rect(0), ui.image([0.85, 0.86, 0.9, 0.35], "ring.png", catches=False)]),
        ui.obj("Top", [ui.rect("top", (0, -12), (34, 22)), ui.image(ui.ACCENT, "button.png", catches=False)]),
    ])


def steer_buttons(canvas_path):
    """Left and right buttons for the buttons scheme (hidden otherwise)."""
    path = canvas_path + "/Steer Buttons"

    def arrow(name, caption_rotation, x, down, up):
        return ui.obj(name, [ui.rect("bottom_left", (x, 140), (170, 170)), ui.image(ui.STEEL, "circle.png"),
                             {"type": "EventTrigger", "pointerDown": [ui.call(path, "Steering_Buttons." + down)],
                              "endDrag": [ui.call(path, "Steering_Buttons." + up)]}], [
            ui.obj("Arrow", [ui.fill_rect(30), ui.image(ui.WHITE, "arrow.png", catches=False)],
                   rotation=[0, 0, caption_rotation]),
        ])

    return ui.obj("Steer Buttons", [ui.fill_rect(), {"type": "Steering_Buttons"}], [
        arrow("Left", 180, 110, "Left_Down", "Left_Up"),
        arrow("Right", 0, 300, "Right_Down", "Right_Up"),
    ], active=False)


def cluster():
    """The instruments at the bottom centre. Speed and Gear are the camera's texts."""
    dark = [0.04, 0.05, 0.08, 0.82]
    return [
        ui.obj("Cluster", [ui.rect("bottom", (0, 92), (470, 168)), ui.image(dark, "panel.png", catches=False)]),
        ui.obj("Tachometer", [ui.rect("bottom", (-150, 96), (150, 150)),
                              ui.image([0.9, 0.92, 0.96, 0.9], "dial.png", catches=False)], [
            ui.obj("Needle", [ui.rect(pos=(0, 0), size=(7, 64), pivot=(0.5, 0.08)),
                              ui.image([1, 0.25, 0.12, 1], catches=False)]),
            ui.obj("Hub", [ui.rect(size=(18, 18)), ui.image(ui.WHITE, "circle.png", catches=False)]),
            ui.text_box("Unit", "RPM", 16, pos=(0, -40), box=(80, 24), color=ui.MUTED),
        ]),
        ui.text_box("Speed", "0", 64, anchor="bottom", pos=(66, 118), box=(130, 80), align="MiddleRight"),
        ui.text_box("SpeedUnit", "km/h", 22, anchor="bottom", pos=(172, 104), box=(70, 34), color=ui.MUTED,
                    align="MiddleLeft"),
        ui.obj("Gear Box", [ui.rect("bottom", (-35, 118), (64, 70)), ui.image([0.16, 0.17, 0.22, 1], "panel.png",
                                                                            catches=False)]),
        ui.text_box("Gear", "N", 50, anchor="bottom", pos=(-35, 118), box=(64, 70)),
        ui.obj("Rev Bar", [ui.rect("bottom", (35, 56), (290, 16)), ui.image([0.16, 0.17, 0.22, 1], catches=False)], [
            ui.obj("Fill", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
                             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                            ui.image([0.98, 0.78, 0.12, 1], catches=False)]),
        ]),
        ui.obj("Shift Light", [ui.rect("bottom", (205, 56), (30, 30)), ui.image([0.25, 0.08, 0.06, 1], "circle.png",
                                                                              catches=False)]),
        ui.obj("ShiftBar", [ui.rect("bottom", (35, 32), (290, 8)), ui.image([0.16, 0.17, 0.22, 1], catches=False)], [
            ui.obj("Fill", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
                             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                            ui.image([0.2, 0.6, 1, 1], catches=False)]),
        ]),
        ui.text_box("Boost Label", "BOOST", 14, anchor="bottom", pos=(-145, 32), box=(70, 20), color=ui.MUTED),
    ]


def top_bar(camera):
    dark = [0.04, 0.05, 0.08, 0.78]
    return [
        ui.obj("Timer Panel", [ui.rect("top_left", (175, TOP_ROW_CENTRE), (310, TOP_ROW_HEIGHT)),
                               ui.image(dark, "panel.png", catches=False)], [
            ui.text_box("Timer", "0:00.00", 46, pos=(0, 15), box=(290, 54)),
            ui.text_box("Best Time", "BEST --:--.--", 22, pos=(0, -29), box=(290, 28), color=ui.MUTED),
        ]),
        ui.button("Reset", "RESET", [ui.call(camera, "VehicleCamera.RestCar")], anchor="top_right",
                  pos=(-245, TOP_ROW_CENTRE), size=(140, 64), color=ui.STEEL, font=24),
        ui.button("View", "VIEW", [ui.call(camera, "VehicleCamera.CameraSwitch")], anchor="top_right",
                  pos=(-90, TOP_ROW_CENTRE), size=(140, 64), color=ui.STEEL, font=24),
        ui.obj("New Best", [ui.rect("top", (0, TOP_ROW_CENTRE - 100), (360, 70)),
                            ui.image(ui.ACCENT, "button.png", catches=False)], [
            ui.label("NEW BEST!", 36, ui.INK),
        ], active=False),
    ]


BACK_TO_ROAD = "Back To Road"


def back_to_road_button(camera):
    """The way back onto the road, hidden until the camera's Back_To_Road offers it."""
    return ui.button(BACK_TO_ROAD, "BACK TO ROAD", [ui.call(camera, "Back_To_Road.PutCarOnRoad")], anchor="bottom_left",
                     pos=(190, 410), size=(300, 76), color=ui.ACCENT, font=28, active=False)


def back_to_road(canvas_path, road, road_surfaces):
    """The camera's Back_To_Road component for this HUD's button."""
    return {"type": "Back_To_Road", "vehicleCamera": "Main Camera", "road": road, "roadSurfaces": list(road_surfaces),
            "button": canvas_path + "/" + BACK_TO_ROAD}


def _on_card(y):
    """A height on the race-info card, from the card's centre, as a position on the panel."""
    return (0, INFO_CARD_Y + y)


PROGRESS = "Progress"
SPLIT = "Split"
PROGRESS_WIDTH = 560


def progress_strip():
    """The course strip under the top row: the finish at its right end, the ghost's and the car's
    marks moving along it, and right of it the split time, which Course_Progress shows at each
    mark."""
    y = TOP_ROW_CENTRE - 95
    mark = lambda name, x, size, color, sprite: ui.obj(name, [ui.rect("center", (x, 0), size),  # noqa: E731
                                                            ui.image(color, sprite, catches=False)])
    half = PROGRESS_WIDTH // 2
    return [ui.obj(PROGRESS, [ui.rect("top", (0, y), (PROGRESS_WIDTH, 12)),
                              ui.image([0.04, 0.05, 0.08, 0.78], "panel.png", catches=False)], children=[
                mark("Finish Mark", half, (8, 30), ui.WHITE, None),
                mark("Ghost Mark", -half, (20, 20), [0.6, 0.85, 1, 0.85], "circle.png"),
                mark("Car Mark", -half, (24, 24), ui.ACCENT, "circle.png")]),
            # beside the strip's finish end, where it hides neither the road ahead nor a control
            ui.obj(SPLIT, [ui.rect("top", (half + 130, y), (200, 54)),
                           ui.image([0.04, 0.05, 0.08, 0.78], "panel.png", catches=False), ui.text("", 40)],
                   active=False)]


def progress_object(name, canvas_path, finish, road="Road"):
    """The Course_Progress that moves the strip's marks and shows the splits."""
    strip = canvas_path + "/" + PROGRESS
    return ui.obj(name, [{"type": "Course_Progress", "road": road, "finish": finish, "strip": strip,
                          "carMarker": strip + "/Car Mark", "ghostMarker": strip + "/Ghost Mark",
                          "finishMarker": strip + "/Finish Mark", "splitText": canvas_path + "/" + SPLIT}])


def race_info(camera, title="Race", course=None, countdown=None):
    """The race-info panel; the camera shows it a second into the race, OK puts it away (and
    begins the Race_Countdown on the object `countdown`, when given). From the card's top: the
    title, the device in use, the controls hint (three lines), the course's own note when `course`
    is given (three lines of 22), and OK."""
    kids = [
        ui.obj("Card", [ui.rect(pos=_on_card(0), size=INFO_CARD_SIZE),
                        ui.image([0.09, 0.11, 0.16, 0.97], "panel.png", catches=False)]),
        ui.text_box("Title", title, 56, pos=_on_card(185), box=(800, 70), color=ui.ACCENT),
        ui.text_box("Device", "", 26, pos=_on_card(132), box=(800, 34), color=ui.MUTED),
        ui.text_box("Body", "", 28, pos=_on_card(60), box=(820, 104)),
    ]
    if course is not None:
        kids.append(ui.text_box("Course", course, 22, pos=_on_card(-45), box=(860, 84), color=ui.MUTED))
    # the level's medal times, which the race timer writes
    kids.append(ui.text_box("Medals", "", 24, pos=_on_card(-110), box=(860, 34), color=ui.ACCENT))
    on_ok = [ui.call(camera, "VehicleCamera.Hide_Race_Info_Panel_okbtn")]
    if countdown:
        on_ok.append(ui.call(countdown, "Race_Countdown.Begin"))
    kids.append(ui.button("Ok", "OK", on_ok, pos=_on_card(-170), size=(260, 76), color=ui.BLUE, font=36))
    return ui.shade(RACE_INFO, kids)


def countdown_text():
    """The start's count on a dark card in the middle of the screen, between the top row and the
    instruments; hidden until the count begins."""
    return ui.obj(COUNTDOWN, [ui.rect(pos=(0, 20), size=(300, 190)),
                              ui.image([0.04, 0.05, 0.08, 0.72], "panel.png", catches=False),
                              ui.text("3", 110, ui.ACCENT)], active=False)


def countdown_object(name, canvas_path, camera, timer_object, also_on_go=()):
    """The Race_Countdown of the start: GO releases the camera's held car and starts the race
    clock on `timer_object`, then calls the bindings `also_on_go` (the rivals' release)."""
    return ui.obj(name, [{"type": "Race_Countdown", "countdownText": canvas_path + "/" + COUNTDOWN,
                          "onGo": [ui.call(camera, "VehicleCamera.Release_Car"),
                                   ui.call(timer_object, "Race_Timer.Start_Timer")] + list(also_on_go)}])


PLACE_PANEL = "Place Panel"


def place_panel():
    """The player's place among the cars ("2/4") under the timer panel; its Race_Standings shows
    it only when the race has rivals."""
    return ui.obj(PLACE_PANEL, [ui.rect("top_left", (110, TOP_ROW_CENTRE - TOP_ROW_HEIGHT // 2 - 44), (180, 76)),
                                ui.image([0.04, 0.05, 0.08, 0.78], "panel.png", catches=False)], [
        ui.text_box("Caption", "PLACE", 18, pos=(-55, 0), box=(64, 30), color=ui.MUTED),
        ui.text_box("Place", "", 44, pos=(34, 0), box=(100, 64)),
    ], active=False)


def canvas_children(canvas_path, camera, title="Race", pause_menu=None, course=None, countdown=None):
    """Every HUD object under the canvas, in drawing order (the race-info panel last, on top).
    With `pause_menu` (the object carrying Pause_Menu) the pause button comes too, on the top
    row; `course` is the race-info panel's note on the course; with `countdown` (the object
    carrying Race_Countdown) the panel's OK begins the count, shown in the middle."""
    pause = [pause_ui.pause_button(canvas_path, pause_menu, pos=(0, TOP_ROW_CENTRE))] if pause_menu else []
    count = [countdown_text()] if countdown else []
    return ([steering_wheel(canvas_path), steer_buttons(canvas_path)] + pedals(camera) + cluster() + top_bar(camera)
            + pause + count + [race_info(camera, title, course, countdown)])


def car_ui(canvas_path):
    """The VehicleCamera's CarUI record for these objects."""
    return {"tachometerNeedle": canvas_path + "/Tachometer/Needle", "barShiftGUI": canvas_path + "/ShiftBar/Fill",
            "speedText": canvas_path + "/Speed", "GearText": canvas_path + "/Gear"}


# The top row's pieces made here, by their names under the canvas.
TOP_ROW_PIECES = ["Timer Panel", "Reset", "View", "New Best"]


def hud_object(name, canvas_path, camera, top_row=()):
    """The root object that keeps the HUD in step: instruments, controls setting, controls hint,
    and the top row's room under the banner on a screen where the row's own place leaves too
    little (a portrait phone). `top_row` names the scene's other pieces on that row (the pause
    button, scene moves) under the canvas."""
    return ui.obj(name, [
        ads_ui.banner_room([canvas_path + "/" + p for p in TOP_ROW_PIECES + list(top_row)]),
        {"type": "Hud_Instruments", "vehicleCamera": camera, "revFill": canvas_path + "/Rev Bar/Fill",
         "shiftLight": canvas_path + "/Shift Light"},
        {"type": "Control_Setup", "wheelControls": canvas_path + "/SteeringWheel",
         "buttonControls": canvas_path + "/Steer Buttons",
         "pedalControls": [canvas_path + "/" + p for p in PEDALS],
         "steeringWheel": canvas_path + "/SteeringWheel", "steeringButtons": canvas_path + "/Steer Buttons",
         "tiltSteering": name},
        {"type": "Tilt_Steering", "enabled": False},
        {"type": "Controls_Hint", "hintText": canvas_path + "/" + RACE_INFO + "/Body",
         "deviceText": canvas_path + "/" + RACE_INFO + "/Device"},
    ])


def finish_time_objects():
    """The race's time and the NEW BEST badge for a finish panel, which stays on screen after the
    race canvas is hidden: put these among the panel's children and pass the panel's path to
    race_timer. Sized for a panel at least 560 wide; they sit at its top."""
    return [
        ui.text_box("Race Time", "", 40, anchor="top", pos=(-90, -40), box=(260, 56)),
        ui.obj("New Best", [ui.rect("top", (150, -40), (230, 56)), ui.image(ui.ACCENT, "button.png", catches=False)], [
            ui.label("NEW BEST!", 28, ui.INK),
        ], active=False),
    ]


def race_timer(canvas_path, finish_panel_path=None, wait_for_start=False):
    """The Race_Timer component for the finish object: it stops at the car's touch. With
    `finish_panel_path` the time and the badge are the ones of finish_time_objects in that panel;
    otherwise the badge is the HUD's own (under the pause button). With `wait_for_start` the clock
    waits for Start_Timer (a countdown's GO)."""
    c = {"type": "Race_Timer", "timerText": canvas_path + "/Timer Panel/Timer",
         "bestTimeText": canvas_path + "/Timer Panel/Best Time", "newBestBadge": canvas_path + "/New Best"}
    if wait_for_start:
        c["waitForStart"] = True
    c["medalTimesText"] = canvas_path + "/" + RACE_INFO + "/Medals"
    if finish_panel_path:
        c["finishTimeText"] = finish_panel_path + "/Race Time"
        c["newBestBadge"] = finish_panel_path + "/New Best"
    return c
