#!/usr/bin/env python3
"""Writes content/ads/house_ads.json: the posters and banner lines the offline ad network shows
(src/platform/ads/house_ads.h reads it), in the order they take turns.

Every claim is made here from the game's own sources, so it stays true when they change: the
courses of tools/levels/courses.py (their names, order, lengths and bridges), the cars of
tools/cars/car_specs.py with the garage's names and prices (home.py), the kart race's build
index and karts (home.py, kart_race.py) and the coins a finished race pays (finish_ui.py). Each
entry's "about" says what it claims, for tests/content/house_ads_test.cpp to hold against the
generated scenes.

    python3 tools/scenes/house_ads.py [--check]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "levels"))
sys.path.insert(0, os.path.join(HERE, "..", "cars"))
import json_out  # noqa: E402
from car_specs import CARS, garage_name  # noqa: E402
from course_geometry import expanded, piece_length  # noqa: E402
from courses import COURSES  # noqa: E402
from finish_ui import COINS_PER_RACE  # noqa: E402
from home import KART_RACE, price  # noqa: E402
from kart_race import KARTS  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "content", "ads", "house_ads.json")
FIRST_LEVEL = 2    # build index of level 1
COIN_VALUE = 50    # what each coin item of the finish credits (CollectingAnimation::kCoinsPerItem)
# The ground's colour on a poster of a course, by the course's look (tools/levels/themes.py).
THEME_GROUND = {"meadow": [0.36, 0.62, 0.28, 1], "autumn": [0.7, 0.45, 0.2, 1], "desert": [0.84, 0.7, 0.48, 1],
                "snow": [0.9, 0.93, 0.97, 1], "dusk": [0.22, 0.3, 0.28, 1]}


def km(course):
    return sum(piece_length(p) for p in expanded(course)["pieces"]) / 1000


def level_number(i):
    return i + 1


def course_poster(i, line, footer, **about):
    course = COURSES[i]
    return {"headline": course["name"].upper(), "line": line, "footer": footer, "art": "road",
            "color": THEME_GROUND[course["theme"]],
            "about": dict({"level": FIRST_LEVEL + i, "km": round(km(course), 1)}, **about)}


def car_poster(k, line, footer):
    paint = list(CARS[k].paint.body) + [1]
    return {"headline": garage_name(CARS[k]), "line": line, "footer": footer, "art": "car", "color": paint,
            "about": {"car": k, "price": price(k)}}


def posters():
    first, last = COURSES[0]["name"], COURSES[-1]["name"]
    longest = max(range(len(COURSES)), key=lambda i: km(COURSES[i]))
    most_bridges = max(range(len(COURSES)), key=lambda i: len(COURSES[i]["bridges"]))
    fastest, free = len(CARS) - 1, 0
    reward = COINS_PER_RACE * COIN_VALUE
    bridges = len(COURSES[most_bridges]["bridges"])
    return [
        {"headline": "%d COURSES" % len(COURSES), "line": "From %s to %s" % (first, last),
         "footer": "Level 1 is open from the start", "art": "road", "color": THEME_GROUND[COURSES[0]["theme"]],
         "about": {"levels": [FIRST_LEVEL, FIRST_LEVEL + len(COURSES) - 1]}},
        car_poster(fastest, "The fastest car in the garage: %d coins" % price(fastest), "Buy it in the garage"),
        {"headline": "KART RACE", "line": "%d karts on a closed track with barriers" % len(KARTS),
         "footer": "Press KART RACE on the home screen", "art": "kart", "color": list(KARTS[1][1]),
         "about": {"buildIndex": KART_RACE, "karts": len(KARTS)}},
        course_poster(longest, "Level %d: %.1f km, the longest road of all" % (level_number(longest), km(COURSES[longest])),
                      "On the level select screen", longest=True),
        {"headline": "%d COINS A RACE" % reward,
         "line": "Finish a level and collect %d coins of %d" % (COINS_PER_RACE, COIN_VALUE),
         "footer": "Watch the finish screen's video for %d more" % reward, "art": "coins",
         "color": [0.98, 0.78, 0.12, 1], "image": "../textures/coin.png", "about": {"coinsPerRace": reward}},
        course_poster(most_bridges, "Level %d: %.1f km with %d bridges over the water"
                      % (level_number(most_bridges), km(COURSES[most_bridges]), bridges),
                      "On the level select screen"),
        car_poster(free, "Your first car: free in the garage", "%d more to buy with your coins" % (len(CARS) - 1)),
    ]


def banners():
    fastest = len(CARS) - 1
    reward = COINS_PER_RACE * COIN_VALUE
    return [
        {"text": "%d courses, from %s to %s" % (len(COURSES), COURSES[0]["name"], COURSES[-1]["name"]),
         "about": {"levels": [FIRST_LEVEL, FIRST_LEVEL + len(COURSES) - 1]}},
        {"text": "Finish a race and collect %d coins" % reward, "about": {"coinsPerRace": reward}},
        {"text": "Kart race: press KART RACE on the home screen", "about": {"buildIndex": KART_RACE}},
        {"text": "%s: %d coins in the garage" % (CARS[fastest].title, price(fastest)),
         "about": {"car": fastest, "price": price(fastest)}},
    ]


if __name__ == "__main__":
    json_out.emit(OUT, {"posters": posters(), "banners": banners()})
    sys.exit(json_out.finish())
