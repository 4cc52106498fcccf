"""The settings screen as scene objects: a settings panel (music and effects volume, controls,
steering sensitivity, graphics quality, the rival cars' switch, the ads switch, reset of all progress behind a
confirmation) driven by a Settings_Menu behaviour, and a button that opens it.

Put together like this (paths are where the objects end up in the scene):

    import settings_ui
    canvas_children.append(settings_ui.open_button("Canvas", "Settings Menu", anchor="top_right", pos=(-70, -60)))
    canvas_children.append(settings_ui.panel("Canvas", "Settings Menu"))
    scene_objects.append(settings_ui.menu_object("Settings Menu", "Canvas"))

The panel is inactive until opened. `ads_binding`, when given, is the list of bindings the ads
row's button calls (the ad controller's switch); without it the row only shows the stored state.
The ad controller lives among the objects kept across loads, so a scene reaches it through a link
object of its own:

    canvas_children.append(settings_ui.panel("Canvas", "Settings Menu", ads_binding=settings_ui.ADS_SWITCH))
    scene_objects.append(settings_ui.ads_link_object())
"""
import ads_ui
import ui_parts as ui

PANEL = "Settings"
ADS_LINK = "Ads Link"
ADS_SWITCH = [ui.call(ADS_LINK, "AdsControllerLink.DisableAds")]
ROW_Y = [186, 124, 62, 0, -62, -124, -186]


def _stepper(name, y, down, up, value_name, menu):
    """A row's value between a minus and a plus button."""
    return [
        ui.button(name + " Down", "-", [ui.call(menu, "Settings_Menu." + down)], pos=(110, y), size=(76, 58), color=ui.STEEL, font=38,
                  sprite="panel.png"),
        ui.text_box(value_name, "", 30, pos=(250, y), box=(190, 58)),
        ui.button(name + " Up", "+", [ui.call(menu, "Settings_Menu." + up)], pos=(390, y), size=(76, 58), color=ui.STEEL, font=38,
                  sprite="panel.png"),
    ]


def _row_label(name, caption, y):
    return ui.text_box(name, caption, 30, pos=(-250, y), box=(380, 58), color=ui.MUTED, align="MiddleLeft")


def panel(parent_path, menu_object, ads_binding=None, name=PANEL):
    """The settings panel, full screen over what is under it (inactive until opened)."""
    menu = menu_object
    rows = []
    specs = [
        ("Music", "Music volume", "Music_Down", "Music_Up"),
        ("Effects", "Effects volume", "Effects_Down", "Effects_Up"),
        ("Controls", "Controls", "Previous_Controls", "Next_Controls"),
        ("Sensitivity", "Steering sensitivity", "Sensitivity_Down", "Sensitivity_Up"),
        ("Quality", "Graphics quality", "Previous_Quality", "Next_Quality"),
    ]
    for (key, caption, down, up), y in zip(specs, ROW_Y):
        rows.append(_row_label(key + " Label", caption, y))
        rows += _stepper(key, y, down, up, key + " Value", menu)
    y = ROW_Y[5]
    rows.append(_row_label("Rivals Label", "Rival cars", y))
    rows.append(ui.text_box("Rivals Value", "", 30, pos=(110, y), box=(120, 58)))
    rows.append(ui.button("Rivals Switch", "Switch", [ui.call(menu, "Settings_Menu.Toggle_Rivals")], pos=(320, y),
                          size=(230, 58), color=ui.STEEL, font=26))
    y = ROW_Y[6]
    rows.append(_row_label("Ads Label", "Ads", y))
    rows.append(ui.text_box("Ads Value", "", 30, pos=(110, y), box=(120, 58)))
    if ads_binding:
        rows.append(ui.button("Ads Switch", "Remove ads", ads_binding, pos=(320, y), size=(230, 58), color=ui.STEEL,
                              font=26))
    # The card's top stays below the top banner of the 720-unit-high layouts (60 units on a
    # 1080-pixel screen) and its foot on the screen.
    card = ui.panel("Card", (1000, 620), pos=(0, -16), children=[
        ui.text_box("Title", "SETTINGS", 48, pos=(0, 265), box=(600, 70), color=ui.ACCENT),
        ui.button("Ghosts Switch", "Ghosts: On", [ui.call(menu, "Settings_Menu.Toggle_Ghosts")], pos=(395, 265), size=(180, 58),
                  color=ui.STEEL, font=24),
    ] + rows + [
        ui.button("Reset", "Reset progress", [ui.call(menu, "Settings_Menu.Ask_Reset")], pos=(-200, -262), size=(300, 72),
                  color=ui.RED, font=28),
        ui.button("Done", "Done", [ui.call(menu, "Settings_Menu.Close_Settings")], pos=(200, -262), size=(300, 72),
                  color=ui.BLUE, font=32),
    ])
    confirm = ui.shade("Confirm", [
        ui.panel("Card", (760, 360), [
            ui.text_box("Question", "Reset all progress?", 42, pos=(0, 100), box=(700, 70)),
            ui.text_box("Warning", "Coins, cars, open levels and best times are lost.\nSettings are kept.", 26,
                        pos=(0, 20), box=(700, 90), color=ui.MUTED),
            ui.button("Cancel", "Keep it", [ui.call(menu, "Settings_Menu.Cancel_Reset")], pos=(-170, -110), size=(280, 76),
                      color=ui.STEEL),
            ui.button("Confirm Reset", "Reset", [ui.call(menu, "Settings_Menu.Confirm_Reset")], pos=(170, -110), size=(280, 76),
                      color=ui.RED),
        ]),
    ], active=False)
    return ui.shade(name, [card, confirm], active=False)


def open_button(parent_path, menu_object, anchor="top_right", pos=(-70, -60), name="Settings Button", size=(200, 76)):
    return ui.button(name, "Settings", [ui.call(menu_object, "Settings_Menu.Open_Settings")], anchor=anchor, pos=pos,
                     size=size, color=ui.STEEL, font=28)


def menu_object(name, parent_path, panel_name=PANEL):
    """The root object carrying Settings_Menu, wired to the panel's texts."""
    p = parent_path + "/" + panel_name
    card = p + "/Card"
    return ui.obj(name, [{
        "type": "Settings_Menu",
        "settingsPanel": p,
        "confirmPanel": p + "/Confirm",
        "musicVolumeText": card + "/Music Value",
        "effectsVolumeText": card + "/Effects Value",
        "controlsText": card + "/Controls Value",
        "sensitivityText": card + "/Sensitivity Value",
        "qualityText": card + "/Quality Value",
        "rivalsText": card + "/Rivals Value",
        "adsText": card + "/Ads Value",
        # The steppers that stop at an end, shown not interactable there.
        **{"%s%s" % (field, end): card + "/%s %s" % (row, end)
           for field, row in (("music", "Music"), ("effects", "Effects"), ("sensitivity", "Sensitivity"),
                              ("quality", "Quality"))
           for end in ("Down", "Up")},
        "ghostsText": card + "/Ghosts Switch/Label",
    }])


def ads_link_object(name=ADS_LINK):
    """The object through which the ads row's button reaches the ad controller."""
    return ui.obj(name, [ads_ui.ads_link_component()])
