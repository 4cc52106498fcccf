"""Small builders for the scene format's UI objects: rectangles, images, texts and buttons."""


def rect(anchor_min=(0.5, 0.5), anchor_max=None, position=(0, 0), size=(0, 0), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
         "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def fill_rect():
    return rect((0, 0), (1, 1))


def image(colour, raycast=True):
    c = {"type": "Image", "color": list(colour)}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, colour=(1, 1, 1, 1), alignment="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(colour), "alignment": alignment}


def label(value, size):
    return {"name": "Label", "components": [fill_rect(), text(value, size)]}


def button(name, rect_component, colour, target, call, caption, caption_size=26, args=None):
    binding = {"target": target, "call": call}
    if args is not None:
        binding["args"] = args
    return {"name": name, "components": [rect_component, image(colour), {"type": "Button", "onClick": [binding]}],
            "children": [label(caption, caption_size)]}


def pedal(name, rect_component, colour, target, call, pressed, released, caption, caption_size=24):
    """A held control: pressing calls the handler with `pressed`, letting go with `released`."""
    return {"name": name,
            "components": [rect_component, image(colour),
                           {"type": "EventTrigger",
                            "pointerDown": [{"target": target, "call": call, "args": [pressed]}],
                            "endDrag": [{"target": target, "call": call, "args": [released]}]}],
            "children": [label(caption, caption_size)]}
