"""Writes content/templates/coin_item.json: one coin of the collecting effect (a UI image)."""
import json
import os

from panel_parts import rect

OUT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content", "templates", "coin_item.json"))


def coin_item():
    return {"name": "Coin Item", "components": [
        rect((0.5, 0.5), None, (0, 0), (54, 54)),
        {"type": "Image", "color": [1, 1, 1, 1], "sprite": "@../textures/coin.png", "raycastTarget": False,
         "enabled": False},
        {"type": "CollectingAnimation", "_image": "", "_moveUpFactor": 8, "_moveHorizontalFactor": 3}]}


if __name__ == "__main__":
    with open(OUT, "w") as f:
        json.dump(coin_item(), f, indent=1)
        f.write("\n")
    print(os.path.relpath(OUT))
