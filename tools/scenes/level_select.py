#!/usr/bin/env python3
"""Writes content/scenes/level_select.json (build index 1): ten level buttons in two rows, each
with the level's number and its best time; a lock over every level that is not open yet.

A lock is the button's sibling drawn after it and covering it exactly, with an opaque picture
that catches presses: a press on a locked level lands on the lock, which has no button, so it
picks nothing, and the number under it does not show. (As a child of the button the lock would
pass the press up to the button.) level_selection hides the locks of the open levels.

    python3 tools/scenes/level_select.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import settings_ui  # noqa: E402
import ui_parts as ui  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "scenes", "level_select.json")
FIRST_LEVEL = 2   # build index of the first race level
LEVELS = 10
CARD = (200, 170)
COLUMNS = [-440, -220, 0, 220, 440]
ROWS = [70, -130]
SELECTOR = "Selector"
LOADER = "Loader"
BACKDROP = [0.06, 0.08, 0.13, 1]


def position(i):
    return COLUMNS[i % 5], ROWS[i // 5]


def level_button(i):
    build_index = FIRST_LEVEL + i
    x, y = position(i)
    return ui.obj("Level %d" % build_index, [
        ui.rect(pos=(x, y), size=CARD), ui.image([0.13, 0.42, 0.86, 1], "panel.png"),
        {"type": "Button", "onClick": [ui.call(SELECTOR, "level_selection.Select_Level", [build_index])]},
    ], [
        ui.text_box("Label", str(i + 1), 72, pos=(0, 18), box=(180, 100)),
        ui.text_box("Best", "NOT RACED", 20, pos=(0, -56), box=(190, 30), color=[0.85, 0.9, 1, 1]),
    ])


def lock(i):
    """The lock over level button i. Its tile is the button's size, so a locked level looks as
    large as an open one; around it a rim of the backdrop's colour, a few units wide, hides the
    soft rounded edge of the button under it."""
    x, y = position(i)
    rim = 3
    return ui.obj("Lock %d" % (FIRST_LEVEL + i), [ui.rect(pos=(x, y), size=(CARD[0] + 2 * rim, CARD[1] + 2 * rim)),
                                                   ui.image(BACKDROP)], [
        ui.obj("Tile", [ui.fill_rect(inset=rim), ui.image([0.17, 0.18, 0.22, 1], "panel.png", catches=False)]),
        ui.obj("Icon", [ui.rect(pos=(0, 12), size=(84, 84)), ui.image([0.62, 0.64, 0.7, 1], "lock.png", catches=False)]),
        ui.text_box("Label", "LOCKED", 20, pos=(0, -56), box=(190, 30), color=[0.62, 0.64, 0.7, 1]),
    ])


def main():
    levels = [level_button(i) for i in range(LEVELS)] + [lock(i) for i in range(LEVELS)]
    canvas = ui.canvas("Canvas", [
        ui.obj("Backdrop", [ui.fill_rect(), ui.image(BACKDROP, catches=False)]),
        ui.obj("Stripe", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                           "anchoredPosition": [0, 0], "sizeDelta": [0, 130]},
                          ui.image([0.98, 0.55, 0.08, 1], catches=False)]),
        ui.text_box("Title", "CHOOSE A LEVEL", 56, anchor="top", pos=(0, -65), box=(900, 90), color=ui.INK),
        ui.obj("Levels", [ui.fill_rect()], levels),
        ui.button("Home", "Home", [ui.call(LOADER, "Load_Levels.Home")], anchor="bottom_left", pos=(150, 70),
                  size=(220, 80), color=ui.STEEL, font=30),
        settings_ui.open_button("Canvas", "Settings Menu", anchor="bottom_right", pos=(-150, 70), size=(220, 80)),
        settings_ui.panel("Canvas", "Settings Menu", ads_binding=settings_ui.ADS_SWITCH),
        ui.loading_panel("Canvas"),
    ])
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -6], "rotation": [10, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.06, 0.08, 0.13, 1]}]},
        canvas,
        ui.obj(SELECTOR, [
            {"type": "level_selection", "loadingScreen": "Canvas/LoadingPanel", "loadingBar": "Canvas/LoadingPanel/Bar",
             "Lock_imgs": ["Canvas/Levels/Lock %d" % (FIRST_LEVEL + i) for i in range(LEVELS)]},
            {"type": "Level_Best_Times", "firstBuildIndex": FIRST_LEVEL,
             "Best_texts": ["Canvas/Levels/Level %d/Best" % (FIRST_LEVEL + i) for i in range(LEVELS)]},
        ]),
        ui.obj(LOADER, [{"type": "Load_Levels", "loadingScreen": "Canvas/LoadingPanel",
                         "loadingBar": "Canvas/LoadingPanel/Bar"}]),
        settings_ui.menu_object("Settings Menu", "Canvas"),
        settings_ui.ads_link_object(),
    ]
    ui.write_scene(OUT, objects)
    print("wrote content/scenes/level_select.json")


if __name__ == "__main__":
    main()
