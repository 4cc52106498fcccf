"""Small builders for scene-object dicts: UI elements, buttons, plain shapes, the loading panel.

Every function returns plain dicts in the scene file format, so generators compose them freely.
"""

import ui_parts

WHITE = [1, 1, 1, 1]
GOLD = [1.0, 0.78, 0.15, 1]


def rect(anchor_min=(0.5, 0.5), anchor_max=None, position=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    anchor_max = anchor_min if anchor_max is None else anchor_max
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(position), "sizeDelta": list(size)}


def fill_parent():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def element(name, rect_part, *components, children=None, active=True):
    o = {"name": name, "components": [rect_part, *components]}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def image(color, raycast=True):
    c = {"type": "Image", "color": list(color)}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text_part(text, font_size, color=WHITE, alignment="MiddleCenter"):
    return {"type": "Text", "text": text, "fontSize": font_size, "color": list(color), "alignment": alignment}


def label(name, text, font_size, rect_part=None, color=WHITE, alignment="MiddleCenter"):
    return element(name, rect_part or fill_parent(), text_part(text, font_size, color, alignment))


def binding(target, call, *args):
    b = {"target": target, "call": call}
    if args:
        b["args"] = list(args)
    return b


def button(name, caption, rect_part, bindings, color=(0.15, 0.45, 0.85, 1), font_size=28, children=None):
    return element(name, rect_part, image(color), {"type": "Button", "onClick": bindings},
                   children=[label("Label", caption, font_size)] + (children or []))


def canvas(name, children, sorting_order=0):
    """A root canvas whose buttons click with the game's click sound."""
    return {"name": name,
            "components": [{"type": "Canvas", "sortingOrder": sorting_order, "clickSound": name}, fill_parent(),
                           ui_parts.click_sound()],
            "children": children}


def loading_panel(path):
    """A full-screen panel with a caption and a progress bar, hidden until a load begins.

    `path` is where the panel will sit from the scene root; the bar's fill is named below it.
    """
    return element("LoadingPanel", fill_parent(), image((0.05, 0.05, 0.08, 0.94)), active=False, children=[
        label("Caption", "Loading...", 34, rect((0.5, 0.5), None, (0, 60), (600, 60))),
        element("Bar", rect((0.5, 0.5), None, (0, 0), (600, 28)), image((0.25, 0.25, 0.3, 1)),
                {"type": "Slider", "value": 0, "fillRect": path + "/Bar/Fill"},
                children=[element("Fill", rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)), image((0.95, 0.75, 0.1, 1)))]),
    ])


def shape(name, mesh, position, scale, color, rotation=None, lit=True, children=None, active=True):
    o = {"name": name, "position": list(position), "scale": list(scale),
         "components": [{"type": "MeshFilter", "mesh": mesh},
                        {"type": "MeshRenderer", "color": list(color), "lit": lit}]}
    if rotation is not None:
        o["rotation"] = list(rotation)
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def group(name, children, position=None, rotation=None, active=True, components=None):
    o = {"name": name}
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    o["children"] = children
    return o
