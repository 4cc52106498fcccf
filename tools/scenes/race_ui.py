"""The race levels' interface in one place, built from the shared HUD pieces (race_hud, pause_ui,
settings_ui, ui_parts): the chase camera's components, the canvas with the driving controls, the
instruments, the race-info panel naming the level, the pause and settings panels, the game-over
panel and the loading panel, and the root objects that keep them in step.

    camera["components"] += race_ui.camera_components(car_list)
    objects += race_ui.race_objects(title, body)  # the start's countdown included
    finish["components"].append(race_ui.finish_timer())  # on the root named FINISH
"""
import pause_ui
import race_hud
import settings_ui
import ui_parts as ui

CANVAS = "Canvas"
CAMERA = "Main Camera"
GAME_OVER_PANEL = CANVAS + "/GameOverPanel"
LOADER = "Loader"
COUNTDOWN = "Start Countdown"
FINISH = "Finish"


# The chase view from above and behind, looking down a little: the car sits in the lower third
# of the screen, clear of the road ahead, with the road visible up to the horizon.
CHASE_VIEW = {"height": 2.1, "Angle": 9, "distance": 6.5}


def camera_components(car_list, line_of_sight_mask):
    return [{"type": "VehicleCamera", "Race_info_Panel": race_hud.RACE_INFO_PATH, "StartPoint": "StartPoint",
             "Car_prefab": car_list, **CHASE_VIEW, "lineOfSightMask": line_of_sight_mask,
             "CarUI": race_hud.car_ui(CANVAS), "holdCarUntilGo": True},
            {"type": "KeyboardDriving", "wheel": CANVAS + "/SteeringWheel"}]


def game_over_panel():
    """Shown by the game-over volumes; its buttons restart the race or go home."""
    return ui.shade("GameOverPanel", [
        ui.text_box("Caption", "Game Over", 72, pos=(0, 95), box=(800, 100)),
        ui.text_box("Hint", "You left the course.", 30, pos=(0, 10), box=(800, 60), color=ui.MUTED),
        ui.button("Retry", "RETRY", [ui.call(LOADER, "Load_Levels.Restart")], pos=(-160, -90), color=ui.GREEN),
        ui.button("Home", "HOME", [ui.call(LOADER, "Load_Levels.Home")], pos=(160, -90), color=ui.STEEL),
    ], active=False, color=[0.3, 0.03, 0.03, 0.82])


def scene_moves():
    """Home and Restart on the top row, between the pause button and RESET, for a quick way out."""
    return [ui.button("Home", "HOME", [ui.call(LOADER, "Load_Levels.Home")], anchor="top_right",
                      pos=(-525, race_hud.TOP_ROW_CENTRE), size=(110, 56), color=ui.STEEL, font=20),
            ui.button("Restart", "RESTART", [ui.call(LOADER, "Load_Levels.Restart")], anchor="top_right",
                      pos=(-395, race_hud.TOP_ROW_CENTRE), size=(120, 56), color=ui.STEEL, font=20)]


def race_objects(title, body):
    """The canvas and the behaviours' objects of a race scene."""
    # the race-info panel tells what this course asks of the player
    children = race_hud.canvas_children(CANVAS, CAMERA, title=title, pause_menu="Pause Menu", course=body,
                                        countdown=COUNTDOWN)
    children[-1:-1] = scene_moves()  # under the race-info panel, which stays last, on top
    children[-1:-1] = race_hud.progress_strip()
    children += [pause_ui.panel(CANVAS, "Pause Menu", settings_menu="Settings Menu"),
                 settings_ui.panel(CANVAS, "Settings Menu", ads_binding=settings_ui.ADS_SWITCH), game_over_panel(), ui.loading_panel(CANVAS)]
    return [ui.canvas(CANVAS, children),
            race_hud.hud_object("HUD", CANVAS, CAMERA, top_row=[pause_ui.BUTTON, "Home", "Restart"]),
            race_hud.countdown_object(COUNTDOWN, CANVAS, CAMERA, FINISH),
            race_hud.progress_object("Course Progress", CANVAS, FINISH),
            pause_ui.menu_object("Pause Menu", CANVAS, loading_panel=CANVAS + "/LoadingPanel"),
            settings_ui.menu_object("Settings Menu", CANVAS),
            settings_ui.ads_link_object(),
            ui.obj("Scenery Density", [{"type": "Scenery_Density", "scenery": "Scenery"}]),
            ui.obj(LOADER, [{"type": "Load_Levels", "loadingScreen": CANVAS + "/LoadingPanel",
                             "loadingBar": CANVAS + "/LoadingPanel/Bar"}])]


def finish_timer(finish_fields=None):
    """The race timer on the finish object: it starts at the countdown's GO and stops at the
    car's touch. `finish_fields` (finishTimeText, finishBestText, newBestBadge) put the result on
    the finish's own panel, which stays up when the race canvas goes."""
    timer = race_hud.race_timer(CANVAS, wait_for_start=True)
    timer.update(finish_fields or {})
    return timer
