"""The race levels' interface in one place, built from the shared HUD pieces (race_hud, pause_ui,
settings_ui, ui_parts): the chase camera's components, the canvas with the driving controls, the
instruments, the race-info panel naming the level, the pause and settings panels, the game-over
panel and the loading panel, and the root objects that keep them in step.

    camera["components"] += race_ui.camera_components(car_list)
    camera["components"].append(race_ui.back_to_road("Road", ["Road", "Road/Kerbs"]))
    objects += race_ui.race_objects(title, body)  # the start's countdown included
    objects.append(race_ui.rivals_object(finish_ui.STANDINGS_TEXT))  # the rivals and the places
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
RIVALS = "Rivals"
ROAD = "Road"


# The chase view from above and behind, looking down a little: the car sits in the lower third
# of the screen, clear of the road ahead, with the road visible up to the horizon.
CHASE_VIEW = {"height": 2.1, "Angle": 9, "distance": 6.5}


def camera_components(car_list, line_of_sight_mask):
    return [{"type": "VehicleCamera", "Race_info_Panel": race_hud.RACE_INFO_PATH, "StartPoint": "StartPoint",
             "Car_prefab": car_list, **CHASE_VIEW, "lineOfSightMask": line_of_sight_mask,
             "CarUI": race_hud.car_ui(CANVAS), "holdCarUntilGo": True},
            {"type": "KeyboardDriving", "wheel": CANVAS + "/SteeringWheel"}]


def back_to_road(road, road_surfaces):
    """The camera's way back onto `road` for a car that left it, with the HUD's button; a car
    over one of `road_surfaces` (object paths) is on the road."""
    return race_hud.back_to_road(CANVAS, road, road_surfaces)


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
    children[-1:-1] = scene_moves() + [race_hud.back_to_road_button(CAMERA), race_hud.place_panel()]  # under the race-info panel
    children[-1:-1] = race_hud.progress_strip()
    children += [pause_ui.panel(CANVAS, "Pause Menu", settings_menu="Settings Menu"),
                 settings_ui.panel(CANVAS, "Settings Menu", ads_binding=settings_ui.ADS_SWITCH), game_over_panel(), ui.loading_panel(CANVAS)]
    return [ui.canvas(CANVAS, children),
            race_hud.hud_object("HUD", CANVAS, CAMERA, top_row=[pause_ui.BUTTON, "Home", "Restart", race_hud.PLACE_PANEL]),
            race_hud.countdown_object(COUNTDOWN, CANVAS, CAMERA, FINISH,
                                      also_on_go=[ui.call(RIVALS, "Rival_Grid.Release_Rivals")]),
            race_hud.progress_object("Course Progress", CANVAS, FINISH),
            pause_ui.menu_object("Pause Menu", CANVAS, loading_panel=CANVAS + "/LoadingPanel"),
            settings_ui.menu_object("Settings Menu", CANVAS),
            settings_ui.ads_link_object(),
            ui.obj("Scenery Density", [{"type": "Scenery_Density", "scenery": "Scenery"}]),
            ui.obj(LOADER, [{"type": "Load_Levels", "loadingScreen": CANVAS + "/LoadingPanel",
                             "loadingBar": CANVAS + "/LoadingPanel/Bar"}])]


def rivals_object(standings_text=None):
    """The rival cars on the grid at the start point (Rival_Grid; the countdown's GO releases
    them) and the race's places (Race_Standings): the HUD's place and, with `standings_text`
    (a text's path), the finishing order on the finish panel."""
    standings = {"type": "Race_Standings", "vehicleCamera": CAMERA, "rivalGrid": RIVALS, "road": ROAD,
                 "raceTimer": FINISH, "placeText": CANVAS + "/" + race_hud.PLACE_PANEL + "/Place",
                 "placePanel": CANVAS + "/" + race_hud.PLACE_PANEL}
    if standings_text:
        standings["standingsText"] = standings_text
        standings["standingsPanel"] = standings_text.rsplit("/", 1)[0]
    return ui.obj(RIVALS, [{"type": "Rival_Grid", "vehicleCamera": CAMERA, "road": ROAD, "backToRoad": CAMERA,
                            "finishLine": FINISH}, standings])


def finish_timer(finish_fields=None):
    """The race timer on the finish object: it starts at the countdown's GO and stops at the
    car's touch. `finish_fields` (finishTimeText, finishBestText, newBestBadge) put the result on
    the finish's own panel, which stays up when the race canvas goes."""
    timer = race_hud.race_timer(CANVAS, wait_for_start=True)
    timer.update(finish_fields or {})
    return timer
