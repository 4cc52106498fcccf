"""Building blocks for the scenes' screen-space UI: each function returns one object dict in the
scene format (name, components, children), so screens are put together from small pieces.

Sizes and positions are canvas units at the reference resolution of 1280x720; anchors are
fractions of the parent. Sprites are the pictures of tools/sprites/ui_sprites.py, named from the
scene folder.
"""

SPRITES = "@../ui/"

WHITE = [1, 1, 1, 1]
INK = [0.07, 0.08, 0.11, 1]
SHADE = [0.02, 0.03, 0.06, 0.78]
ACCENT = [0.98, 0.55, 0.08, 1]     # the game's orange
BLUE = [0.16, 0.45, 0.9, 1]
GREEN = [0.18, 0.68, 0.32, 1]
RED = [0.86, 0.2, 0.16, 1]
STEEL = [0.2, 0.22, 0.27, 0.92]
MUTED = [0.78, 0.8, 0.86, 1]

CORNERS = {
    "center": ([0.5, 0.5], [0.5, 0.5]),
    "bottom_left": ([0, 0], [0, 0]),
    "bottom_right": ([1, 0], [1, 0]),
    "top_left": ([0, 1], [0, 1]),
    "top_right": ([1, 1], [1, 1]),
    "top": ([0.5, 1], [0.5, 1]),
    "bottom": ([0.5, 0], [0.5, 0]),
    "left": ([0, 0.5], [0, 0.5]),
    "right": ([1, 0.5], [1, 0.5]),
}


def rect(anchor="center", pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    lo, hi = CORNERS[anchor]
    return {"type": "RectTransform", "anchorMin": lo, "anchorMax": hi, "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill_rect(inset=0):
    """Spans the parent, less `inset` on every side."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [-2 * inset, -2 * inset]}


def image(color, sprite=None, catches=True):
    c = {"type": "Image", "color": list(color)}
    if sprite:
        c["sprite"] = SPRITES + sprite
    if not catches:
        c["raycastTarget"] = False
    return c


def text(value, size, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignment": align}


def call(target, handler, args=None):
    b = {"target": target, "call": handler}
    if args is not None:
        b["args"] = list(args)
    return b


def obj(name, components, children=None, active=True, rotation=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if rotation is not None:
        o["rotation"] = list(rotation)
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(value, size, color=WHITE, name="Label", align="MiddleCenter", inset=0):
    return obj(name, [fill_rect(inset), text(value, size, color, align)])


def text_box(name, value, size, anchor="center", pos=(0, 0), box=(200, 60), color=WHITE, align="MiddleCenter"):
    return obj(name, [rect(anchor, pos, box), text(value, size, color, align)])


def button(name, caption, on_click, anchor="center", pos=(0, 0), size=(260, 84), color=BLUE, font=32,
           sprite="button.png", active=True, children=None):
    """A pill button with a caption; `on_click` is a list of bindings (see call)."""
    kids = [label(caption, font)] if caption else []
    kids += children or []
    return obj(name, [rect(anchor, pos, size), image(color, sprite), {"type": "Button", "onClick": on_click}],
               kids, active=active)


def hold_button(name, caption, down, up, anchor, pos, size, color, font=28, sprite="circle.png", children=None):
    """A control held with a finger: `down` bindings on press, `up` when the finger lifts."""
    kids = [label(caption, font)] if caption else []
    kids += children or []
    return obj(name, [rect(anchor, pos, size), image(color, sprite),
                      {"type": "EventTrigger", "pointerDown": down, "endDrag": up}], kids)


def panel(name, size, children, anchor="center", pos=(0, 0), color=(0.09, 0.11, 0.16, 0.96), active=True):
    return obj(name, [rect(anchor, pos, size), image(color, "panel.png")], children, active=active)


def shade(name, children, active=True, color=SHADE):
    """A full-screen dimmer that also keeps presses from reaching what is under it."""
    return obj(name, [fill_rect(), image(color)], children, active=active)


CLICK_SOUND = "@../sounds/button_click.wav"


def click_sound():
    """The source a root canvas plays when one of its buttons clicks (the canvas's clickSound)."""
    return {"type": "AudioSource", "clip": CLICK_SOUND, "playOnAwake": False, "volume": 0.8}


def canvas(name, children, order=0):
    """A root canvas that keeps the whole 1280x720 layout on any screen shape, with the click sound."""
    return obj(name, [{"type": "Canvas", "referenceResolution": [1280, 720], "screenMatchMode": "Expand",
                       "sortingOrder": order, "clickSound": name}, fill_rect(), click_sound()], children)


def loading_panel(parent_path, name="LoadingPanel", caption="Loading..."):
    """The loading panel with its progress bar: <parent>/<name>/Bar has the Slider."""
    fill = parent_path + "/" + name + "/Bar/Fill"
    return shade(name, [
        text_box("Caption", caption, 40, pos=(0, 60), box=(600, 60)),
        obj("Bar", [rect(size=(600, 28)), image([0.15, 0.17, 0.22, 1]),
                    {"type": "Slider", "value": 0, "fillRect": fill}], [
            obj("Fill", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                          "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}, image(ACCENT, catches=False)]),
        ]),
    ], active=False, color=[0.02, 0.03, 0.06, 0.94])


def write_scene(path, objects):
    """Writes a scene file the way every generator does: two-space indents, a final newline."""
    import json
    with open(path, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
