"""The pause screen as scene objects: a pause button for the HUD, the pause panel (resume,
restart, home, and settings when the scene has a settings menu) and the root object carrying
Pause_Menu. Escape and a gamepad's start button pause too, and so does the window losing focus.

    import pause_ui
    canvas_children.append(pause_ui.pause_button("Canvas", "Pause Menu"))
    canvas_children.append(pause_ui.panel("Canvas", "Pause Menu", settings_menu="Settings Menu"))
    scene_objects.append(pause_ui.menu_object("Pause Menu", "Canvas", loading_panel="Canvas/LoadingPanel"))

Restart and home go through the scene's loading panel when one is named.
"""
import ui_parts as ui

PANEL = "Pause"
BUTTON = "Pause Button"


def pause_button(parent_path, menu_object, anchor="top", pos=(0, -58), name=BUTTON):
    """A round pause button, at the top centre by default where no thumb rests."""
    return ui.obj(name, [ui.rect(anchor, pos, (92, 92)), ui.image(ui.STEEL, "circle.png"),
                         {"type": "Button", "onClick": [ui.call(menu_object, "Pause_Menu.Pause")]}], [
        ui.obj("Icon", [ui.fill_rect(14), ui.image(ui.WHITE, "pause.png", catches=False)]),
    ])


def panel(parent_path, menu_object, settings_menu=None, name=PANEL):
    """The pause panel, full screen (inactive until paused)."""
    buttons = [
        ("Resume", "Resume", "Pause_Menu.Resume", ui.GREEN, menu_object),
        ("Restart", "Restart", "Pause_Menu.Restart", ui.BLUE, menu_object),
        ("Home", "Home", "Pause_Menu.Home", ui.STEEL, menu_object),
    ]
    if settings_menu:
        buttons.append(("Settings", "Settings", "Settings_Menu.Open_Settings", ui.STEEL, settings_menu))
    top = 95 if len(buttons) == 3 else 125  # four buttons: Resume clear of the title
    step = 100
    kids = [ui.text_box("Title", "PAUSED", 56, pos=(0, 210), box=(600, 80), color=ui.ACCENT)]
    for i, (n, caption, handler, color, target) in enumerate(buttons):
        kids.append(ui.button(n, caption, [ui.call(target, handler)], pos=(0, top - i * step), size=(380, 84),
                              color=color, font=34))
    return ui.shade(name, [ui.panel("Card", (560, 580), kids)], active=False)


def menu_object(name, parent_path, loading_panel=None, panel_name=PANEL, button_name=BUTTON):
    c = {"type": "Pause_Menu", "pausePanel": parent_path + "/" + panel_name,
         "pauseButton": parent_path + "/" + button_name}
    if loading_panel:
        c["loadingScreen"] = loading_panel
        c["loadingBar"] = loading_panel + "/Bar"
    return ui.obj(name, [c])
