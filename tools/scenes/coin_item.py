"""Writes content/templates/coin_item.json: one coin of the collecting effect (a UI image)."""
import os
import sys

import json_out
from panel_parts import rect

OUT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content", "templates", "coin_item.json"))


def coin_item():
    return {"name": "Coin Item", "components": [
        rect((0.5, 0.5), None, (0, 0), (54, 54)),
        {"type": "Image", "color": [1, 1, 1, 1], "sprite": "@../textures/coin.png", "raycastTarget": False,
         "enabled": False},
        {"type": "CollectingAnimation", "_image": "", "_moveUpFactor": 8, "_moveHorizontalFactor": 3}]}


if __name__ == "__main__":
    json_out.emit(OUT, coin_item())
    sys.exit(json_out.finish())
