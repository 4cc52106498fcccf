"""Writes the ten race levels, content/scenes/level_02.json to level_11.json, from the courses
in courses.py: the road as a spline with its lofting groups (asphalt, kerbs, embankment, guard
rails where a fall would be unfair), the start point, the finish, water and the game-over
volumes around the course, scenery placed beside the road, hills, the sky, the light, the chase
camera with the player's car list and the race interface. Each course's theme (themes.py)
gives its ground, road surface, kerbs, sky, sun, fog, scenery and, at dusk, street lamps."""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))

from course_geometry import course_nodes, crossings, expanded  # noqa: E402
from courses import COURSES  # noqa: E402
import bend_signs  # noqa: E402
import medals  # noqa: E402
import race_ui  # noqa: E402
from road_curve import Centreline  # noqa: E402
from scenery_placer import Placer, embankment_reach  # noqa: E402
from themes import LAMP_COLOUR, LAMP_SPACING, THEMES  # noqa: E402

try:  # the finish sequence's objects, when that generator is present
    from finish_ui import STANDINGS_TEXT, finish_objects, race_timer_fields  # noqa: E402
except ImportError:
    finish_objects = race_timer_fields = STANDINGS_TEXT = None
try:  # the ad controller every race scene brings, and the curved-world look of some levels
    import ads_ui  # noqa: E402
    import curved_world  # noqa: E402
except ImportError:
    ads_ui = curved_world = None
CURVED_LEVELS = {3, 7}  # build indices drawn with the curved-world look

ROOT = os.path.join(HERE, "..", "..")
SCENES = os.path.join(ROOT, "content", "scenes")
CARS = os.path.join(ROOT, "content", "cars")
MESH = "@../meshes/"
TEX = "@../textures/"
SEGMENT_LENGTH = 4.0
ROAD_WIDTH = 8.0
SCENERY_LAYER = 9          # blocks the chase camera's line of sight
START_DISTANCE = 14.0
FINISH_BEFORE_END = 70.0
RAIL_HEIGHT = 1.5          # stretches higher than this above the ground get guard rails
GAME_OVER_TAG = "Game Over"


def r3(v):
    return [round(c, 3) for c in v]


def mesh_object(name, mesh, texture, position, rotation=(0, 0, 0), scale=(1, 1, 1), colour=(1, 1, 1, 1), lit=True,
                layer=None, collider=None):
    obj = {"name": name, "position": r3(position), "rotation": r3(rotation), "scale": r3(scale),
           "components": [{"type": "MeshFilter", "mesh": mesh},
                          {"type": "MeshRenderer", "color": list(colour), "texture": texture, "lit": lit}]}
    if texture is None:
        del obj["components"][1]["texture"]
    if layer is not None:
        obj["layer"] = layer
    if collider:
        obj["components"].append(collider)
    return obj


def intervals(line, predicate, step=4.0, pad=16.0, merge=24.0):
    """Distance ranges along the road where predicate(s) holds, padded and merged."""
    out = []
    s = 0.0
    while s <= line.length:
        if predicate(s):
            lo, hi = max(0.0, s - pad), min(line.length, s + pad)
            if out and lo <= out[-1][1] + merge:
                out[-1][1] = hi
            else:
                out.append([lo, hi])
        s += step
    return out


def lofting_group(target, segment, start=0.0, end=1.0, collider=True, weld=0.05):
    g = {"MeshFilter": target, "SegmentMesh": MESH + segment, "SmoothNormals": True, "WeldingDistance": weld,
         "StartPosition": round(start, 5), "EndPosition": round(end, 5)}
    if collider:
        g["MeshCollider"] = target
    return g


def road_child(name, texture, colour=(1, 1, 1, 1), collider=True):
    comps = [{"type": "MeshFilter"}, {"type": "MeshRenderer", "color": list(colour), "texture": TEX + texture, "lit": True}]
    if collider:
        comps.append({"type": "MeshCollider"})
    return {"name": name, "components": comps}


def build_road(nodes, line, rails, bridges, look):
    length = line.length
    groups = [lofting_group("Road", "road_asphalt.obj"), lofting_group("Road/Kerbs", "road_kerbs.obj")]
    children = [road_child("Kerbs", look["kerb"])]
    # The embankment everywhere but over the water, where the deck is the road's underside. The
    # embankment is solid: its shoulder leads a car that left the road back up onto it.
    cuts = sorted(bridges)
    s0 = 0.0
    pieces = []
    for a, b in cuts + [(length, length)]:
        if a > s0:
            pieces.append((s0, a))
        s0 = b
    for i, (a, b) in enumerate(pieces):
        name = f"Embankment {i + 1}"
        # The inside of a tight bend on a high stretch squeezes the embankment's foot: a weld as wide
        # as the road's would join two corners of one triangle there.
        groups.append(lofting_group(f"Road/{name}", "road_embankment.obj", a / length, b / length, weld=0.01))
        children.append(road_child(name, look["ground"]))
    for i, (a, b) in enumerate(cuts):
        name = f"Deck {i + 1}"
        groups.append(lofting_group(f"Road/{name}", "road_deck.obj", a / length, b / length))
        children.append(road_child(name, "scenery.png", colour=(0.8, 0.8, 0.82, 1)))
    for i, (a, b) in enumerate(rails):
        name = f"Guard Rail {i + 1}"
        groups.append(lofting_group(f"Road/{name}", "road_guard_rails.obj", a / length, b / length))
        children.append(road_child(name, "guard_rail.png"))
    for i, p in enumerate(nodes):
        children.append({"name": f"Node {i}", "position": r3(p), "components": [{"type": "SplineNode", "SplineFormer": "Road"}]})
    former = {"type": "SplineFormer", "Loop": False, "SegmentsNumber": int(round(length / SEGMENT_LENGTH)),
              "QuadraticSmooth": False, "Nodes": [f"Road/Node {i}" for i in range(len(nodes))], "LoftingGroups": groups,
              "WaypointsModule": {"Enabled": True, "WaypointsNumber": 100, "Loop": False}}
    return {"name": "Road", "components": [former, {"type": "MeshFilter"}, {"type": "MeshCollider"},
                                           {"type": "MeshRenderer", "color": [1, 1, 1, 1], "texture": TEX + look["road"],
                                            "lit": True}],
            "children": children}


def game_over_volume(name, position, size, yaw=0.0):
    """An unseen solid volume: the car's body touching it ends the race."""
    return {"name": name, "tag": GAME_OVER_TAG, "position": r3(position), "rotation": [0, round(yaw, 2), 0],
            "components": [{"type": "BoxCollider", "size": r3(size)},
                           {"type": "Game_over_script", "gameover_panel": "Canvas/GameOverPanel", "finish_cube": "Finish"}]}


def fallback_finish(position, yaw, road_width, level_name):
    return [{"name": "Finish", "position": r3(position), "rotation": [0, round(yaw, 2), 0],
             "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 2, 0], "size": [road_width + 4, 4, 2]}]}]


def finish_gate(position, yaw):
    """The gantry over the finish line and the chequered line on the road."""
    yaw_r = math.radians(yaw)
    right = (math.cos(yaw_r), -math.sin(yaw_r))
    parts = []
    for side, name in ((-1, "Left Post"), (1, "Right Post")):
        off = side * (ROAD_WIDTH / 2 + 2.2)
        parts.append({"name": name, "layer": SCENERY_LAYER,
                      "position": r3((position[0] + right[0] * off, position[1] + 2.6, position[2] + right[1] * off)),
                      "rotation": [0, round(yaw, 2), 0], "scale": [0.5, 5.4, 0.5],
                      "components": [{"type": "MeshFilter", "mesh": "@cube"},
                                     {"type": "MeshRenderer", "color": [0.85, 0.85, 0.88, 1]},
                                     {"type": "BoxCollider"}]})
    parts.append({"name": "Banner", "position": r3((position[0], position[1] + 4.9, position[2])),
                  "rotation": [0, round(yaw, 2), 0], "scale": [ROAD_WIDTH + 5, 1.3, 0.3],
                  "components": [{"type": "MeshFilter", "mesh": "@cube"},
                                 {"type": "MeshRenderer", "color": [1, 1, 1, 1], "texture": TEX + "chequer.png"}]})
    parts.append({"name": "Line", "position": r3((position[0], position[1] + 0.03, position[2])),
                  "rotation": [0, round(yaw, 2), 0], "scale": [ROAD_WIDTH / 10, 1, 0.15],
                  "components": [{"type": "MeshFilter", "mesh": "@plane"},
                                 {"type": "MeshRenderer", "color": [1, 1, 1, 1], "texture": TEX + "chequer.png"}]})
    return {"name": "Finish Gate", "children": parts}


def win_effects(position, yaw):
    """The win trigger on the finish line and its confetti bursts, hidden until it fires."""
    yaw_r = math.radians(yaw)
    right = (math.cos(yaw_r), -math.sin(yaw_r))
    effects = []
    colours = [(0.95, 0.2, 0.2, 1), (1, 0.8, 0.1, 1), (0.2, 0.6, 1, 1), (0.3, 0.9, 0.4, 1)]
    for side, name in ((-1, "Confetti Left"), (1, "Confetti Right")):
        off = side * (ROAD_WIDTH / 2 + 2.2)
        base = (position[0] + right[0] * off, position[1] + 5.8, position[2] + right[1] * off)
        pieces = []
        for k in range(8):
            a = k * 2.4
            pieces.append({"name": f"Piece {k + 1}",
                           "position": r3((math.sin(a) * 1.2, 0.4 * (k % 3), math.cos(a) * 1.2)),
                           "rotation": [k * 37 % 360, k * 53 % 360, 0], "scale": [0.35, 0.05, 0.25],
                           "components": [{"type": "MeshFilter", "mesh": "@cube"},
                                          {"type": "MeshRenderer", "color": list(colours[k % 4]), "lit": False}]})
        effects.append({"name": name, "active": False, "position": r3(base), "children": pieces})
    trigger = {"name": "Win Trigger", "position": r3((position[0], position[1] + 2, position[2])),
               "rotation": [0, round(yaw, 2), 0],
               "components": [{"type": "BoxCollider", "isTrigger": True, "size": [ROAD_WIDTH + 4, 4, 2]},
                              {"type": "WinCrackerScript", "WinCrackerParticle": ["Effects/Confetti Left", "Effects/Confetti Right"]}]}
    return [trigger, {"name": "Effects", "children": effects}]


def car_list():
    cars = sorted(f for f in os.listdir(CARS) if f.startswith("car_") and f.endswith(".json"))
    return ["@../cars/" + f for f in cars]


def water_and_volumes(course, line, placer_keep_out, water_colour):
    """Ponds beside the road and rivers under its bridges, each with a game-over volume, and
    volumes on the ground beyond the guard rails of raised stretches."""
    objects, volumes = [], []
    for k, (s, side, size) in enumerate(course["lakes"]):
        pos, (hx, hz), _ = line.at(s)
        radius = size / 2
        for _ in range(12):  # pushed out until it clears every part of the road
            offset = 4.7 + 9 + radius
            x, z = pos[0] + hz * side * offset, pos[2] - hx * side * offset
            d, _, _ = nearest(line, x, z)
            if d > radius + 12:
                break
            radius *= 0.85
        objects.append(mesh_object(f"Pond {k + 1}", MESH + "pond.obj", TEX + "water.png", (x, 0.06, z),
                                   scale=(radius, 1, radius), colour=water_colour))
        side_len = radius * 1.35
        volumes.append(((x, 0.2, z), (side_len, 1.2, side_len), 0.0))
        placer_keep_out.append((x, z, radius + 2))
    for k, (a, b) in enumerate(course["bridges"]):
        mid = (a + b) / 2
        pos, (hx, hz), _ = line.at(mid)
        yaw = math.degrees(math.atan2(hx, hz))
        width = (b - a) - 24
        # The river runs across the road; it stops short of other parts of the road.
        reach = {}
        for side in (-1, 1):
            r = 0.0
            while r < 220:
                x, z = pos[0] + hz * side * (r + 10), pos[2] - hx * side * (r + 10)
                d, h, along = nearest(line, x, z)
                if d < width / 2 + 14 and abs(along - mid) > (b - a) / 2:
                    break
                r += 5
            reach[side] = r
        length = reach[-1] + reach[1]
        centre_off = (reach[1] - reach[-1]) / 2
        cx, cz = pos[0] + hz * centre_off, pos[2] - hx * centre_off
        objects.append(mesh_object(f"River {k + 1}", "@plane", TEX + "water.png", (cx, 0.06, cz), (0, yaw, 0),
                                   (length / 10, 1, width / 10), colour=water_colour))
        volumes.append(((cx, 0.2, cz), (length, 1.2, width), yaw))
        for t in range(int(length // 10) + 1):
            off = -length / 2 + t * 10
            placer_keep_out.append((cx + hz * off, cz - hx * off, width / 2 + 2))
    return objects, volumes


def nearest(line, x, z):
    best, height, along = float("inf"), 0.0, 0.0
    for p, d in line.samples[::3]:
        dd = (p[0] - x) ** 2 + (p[2] - z) ** 2
        if dd < best:
            best, height, along = dd, p[1], d
    return math.sqrt(best), height, along


def raised_ground_volumes(line, rails, bridges, placer):
    """Volumes on the ground along raised stretches, out beyond the embankment: a car that goes
    over the rail lands in one."""
    out = []
    for a, b in rails:
        s = a + 10
        while s < b - 10:
            pos, (hx, hz), _ = line.at(s)
            if pos[1] > 4.0 and not any(x0 - 5 < s < x1 + 5 for x0, x1 in bridges):
                inner = embankment_reach(pos[1]) + 3
                width = 14.0
                for side in (-1, 1):
                    off = inner + width / 2
                    x, z = pos[0] + hz * side * off, pos[2] - hx * side * off
                    d, _ = placer.road_clearance(x, z)
                    if d > inner - 1 and placer.clear_of_water(x, z, width / 2):
                        yaw = math.degrees(math.atan2(hx, hz))
                        out.append(((x, 0.2, z), (width, 1.2, 12.0), yaw))
                        placer.keep_out.append((x, z, width / 2 + 1))
            s += 10
    return out


def bend_sign_objects(line, placer, bridges):
    """The chevron boards of the sharp bends, off the asphalt of every part of the road and out of
    the water, except beside a bridge, where they stand in the river on their posts; the scenery
    placed after them keeps clear of them."""
    def clear(x, z, s):
        on_bridge = any(a - 10 <= s <= b + 10 for a, b in bridges)
        return placer.road_clearance(x, z)[0] > bend_signs.OFFSET - 0.5 and (on_bridge or placer.clear_of_water(x, z, 1.0))

    signs = []
    for k, (x, y, z, yaw, points, post) in enumerate(bend_signs.boards(line, clear)):
        placer.placed.add(x, z, 1.0)
        board = MESH + ("chevron_right.obj" if points > 0 else "chevron_left.obj")
        signs.append({"name": f"Chevron {k + 1}", "position": r3((x, y, z)), "rotation": [0, round(yaw, 2), 0],
                      "children": [mesh_object("Post", MESH + "chevron_post.obj", TEX + "chevron.png", (0, 0, 0),
                                               scale=(1, post, 1)),
                                   mesh_object("Board", board, TEX + "chevron.png", (0, post, 0))]})
    return {"name": "Bend Signs", "children": signs}


def lift_dips(nodes, floor=0.05):
    """The nodes with the road's curve kept above the ground: between a steep descent and a climb
    the curve can sag below its nodes, and a road under the ground's surface has a step at each
    edge. The node nearest the lowest point is raised until the curve clears `floor`."""
    nodes = list(nodes)
    for _ in range(40):
        line = Centreline(nodes, 1.0)
        low, _ = min(line.samples, key=lambda sample: sample[0][1])
        if low[1] >= floor:
            return nodes, line
        j = min(range(len(nodes)), key=lambda i: (nodes[i][0] - low[0]) ** 2 + (nodes[i][2] - low[2]) ** 2)
        x, y, z = nodes[j]
        nodes[j] = (x, round(y + floor - low[1] + 0.02, 3), z)
    raise SystemExit(f"the road's curve stays below {floor} near {low}")


def street_lamps(placer, on_rails, atlas):
    """Lamp posts beside the road, each with its glowing head and the lamp that lights the road
    under it; the scenery placed after them keeps clear of them."""
    lamps = []
    for k, (x, y, z, yaw) in enumerate(placer.lamp_posts(on_rails, LAMP_SPACING)):
        placer.placed.add(x, z, 1.0)
        post = mesh_object(f"Street Lamp {k + 1}", MESH + "lamp_post.obj", TEX + atlas, (x, y, z), (0, yaw, 0),
                           colour=(0.55, 0.56, 0.6, 1), layer=SCENERY_LAYER,
                           collider={"type": "BoxCollider", "center": [0, 3, 0], "size": [0.3, 6, 0.3]})
        post["children"] = [mesh_object("Head", MESH + "lamp_head.obj", None, (0, 0, 0), colour=LAMP_COLOUR, lit=False),
                            # Just under the head, at the end of the arm over the road.
                            {"name": "Lamp", "position": [-1.55, 5.4, 0],
                             "components": [{"type": "PointLight", "color": list(LAMP_COLOUR), "intensity": 2.2,
                                             "range": 20}]}]
        lamps.append(post)
    return {"name": "Street Lamps", "children": lamps}


def level(index, course):
    look = THEMES[course["theme"]]
    course = expanded(course)
    nodes, line = lift_dips(course_nodes(course))
    near = crossings(line)
    if near:
        raise SystemExit(f"{course['name']}: the road comes back on itself at distances {near[:4]}")
    length = line.length
    number = index - 1
    title = f"Level {number}: {course['name']}"

    def raised(s):
        return line.at(s)[0][1] > RAIL_HEIGHT

    rails = intervals(line, raised)
    bridges = [tuple(b) for b in course["bridges"]]
    keep_out = []
    placer_objects, volumes = water_and_volumes(course, line, keep_out, look["water_colour"])
    placer = Placer(line, course["seed"], keep_out)
    volumes += raised_ground_volumes(line, rails, bridges, placer)

    start_pos, _, _ = line.at(START_DISTANCE)
    start_yaw = line.yaw_degrees(START_DISTANCE)
    finish_s = length - FINISH_BEFORE_END
    finish_pos, _, _ = line.at(finish_s)
    finish_yaw = line.yaw_degrees(finish_s)

    objects = []
    xs = [p[0] for p, _ in line.samples]
    zs = [p[2] for p, _ in line.samples]
    centre = ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2)
    spread = max(max(xs) - min(xs), max(zs) - min(zs)) / 2 + 150

    sun = {"type": "Light", "intensity": look["sun_intensity"], "color": list(look["sun_colour"])}
    if look["ambient_scale"] != 1:
        sun["ambientScale"] = look["ambient_scale"]
    if look["lamps"]:
        sun["lampsLit"] = True
    objects.append({"name": "Sun", "rotation": [look["sun_pitch"], -35 + 20 * (index % 3), 0], "components": [sun]})
    objects.append({"name": "Atmosphere", "components": [{"type": "Fog", "color": list(look["fog_colour"]),
                                                          "startDistance": look["fog_start"],
                                                          "endDistance": look["fog_end"]}]})
    objects.append(mesh_object("Sky", MESH + "sky_dome.obj", TEX + look["sky"], (centre[0], -40, centre[1]),
                               scale=(1400, 700, 1400), lit=False))
    # Where the curved world bends the level, its ground is the fine grid that follows the bend.
    ground_mesh = "ground_curved.obj" if curved_world and index in CURVED_LEVELS else "ground.obj"
    ground = mesh_object("Ground", MESH + ground_mesh, TEX + look["ground"], (centre[0], 0, centre[1]),
                         scale=(max(1.0, spread * 2.4 / 1200), 1, max(1.0, spread * 2.4 / 1200)))
    ground["children"] = [{"name": "Collider", "position": [0, -0.5, 0],
                           "components": [{"type": "BoxCollider", "size": [1200, 1, 1200]}]}]
    objects.append(ground)
    objects.append(build_road(nodes, line, rails, bridges, look))
    objects.append({"name": "StartPoint", "position": r3((start_pos[0], start_pos[1] + 0.4, start_pos[2])),
                    "rotation": [0, round(start_yaw, 2), 0]})
    cam_back = 8
    objects.append({"name": "Main Camera", "tag": "MainCamera",
                    "position": r3((start_pos[0] - math.sin(math.radians(start_yaw)) * cam_back, start_pos[1] + 3,
                                    start_pos[2] - math.cos(math.radians(start_yaw)) * cam_back)),
                    "rotation": [15, round(start_yaw, 2), 0],
                    "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.5, "farClipPlane": 2600,
                                    "backgroundColor": list(look["background"])},
                                   *race_ui.camera_components(car_list(), 1 << SCENERY_LAYER),
                                   race_ui.back_to_road("Road", ["Road", "Road/Kerbs"]),
                                   {"type": "Autopilot", "road": "Road"}]})

    if finish_objects:
        finish = finish_objects(list(finish_pos), finish_yaw, ROAD_WIDTH, title)
    else:
        finish = fallback_finish(list(finish_pos), finish_yaw, ROAD_WIDTH, title) + [finish_gate(finish_pos, finish_yaw)]
    for root in finish:
        if root["name"] == "Finish":  # the race's result goes on the finish panel, when there is one
            timer = race_ui.finish_timer(race_timer_fields() if race_timer_fields else None)
            timer.update(medals.race_timer_fields(index))
            root["components"].append(timer)
    objects.extend(finish)
    objects.extend(win_effects(finish_pos, finish_yaw))

    objects.extend(placer_objects)
    for k, (pos, size, yaw) in enumerate(volumes):
        objects.append(game_over_volume(GAME_OVER_TAG if k == 0 else f"{GAME_OVER_TAG} {k + 1}", pos, size, yaw))
    if not volumes:
        raise SystemExit(f"{title}: a level needs at least one game-over volume")

    # Bridge pillars under the decks.
    pillars = []
    for a, b in bridges:
        s = a + 6
        while s < b - 4:
            pos, (hx, hz), _ = line.at(s)
            for side in (-1, 1):
                x, z = pos[0] + hz * side * 3.2, pos[2] - hx * side * 3.2
                pillars.append(mesh_object(f"Pillar {len(pillars) + 1}", MESH + "pillar.obj", TEX + look["atlas"],
                                           (x, -0.5, z), (0, math.degrees(math.atan2(hx, hz)), 0),
                                           (1, pos[1] - 0.2, 1), colour=(0.8, 0.8, 0.82, 1), layer=SCENERY_LAYER))
            s += 14
    if pillars:
        objects.append({"name": "Bridges", "children": pillars})

    objects.append(bend_sign_objects(line, placer, bridges))

    on_rails = lambda s: any(a <= s <= b for a, b in rails)  # noqa: E731
    if look["lamps"]:
        objects.append(street_lamps(placer, on_rails, look["atlas"]))
    scenery = []
    for k, (mesh, x, z, yaw, scale, radius) in enumerate(placer.scenery(look["scenery"], look["density"],
                                                                        START_DISTANCE + 30, finish_s)):
        collider = {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [0.7, 3, 0.7]}
        if mesh == "building":
            collider = {"type": "BoxCollider", "center": [0, 3, 0], "size": [6, 6, 4]}
        elif mesh == "rock":
            collider = {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.6, 1, 1.6]}
        elif mesh == "rock_spire":
            collider = {"type": "BoxCollider", "center": [0, 3.5, 0], "size": [2.4, 7, 2.4]}
        scenery.append(mesh_object(f"{mesh.replace('_', ' ').title()} {k + 1}", MESH + mesh + ".obj", TEX + look["atlas"],
                                   (x, -0.05, z), (0, yaw, 0), (scale, scale, scale), layer=SCENERY_LAYER,
                                   collider=collider))
    for k, (x, y, z) in enumerate(placer.marker_posts(on_rails)):
        scenery.append(mesh_object(f"Post {k + 1}", MESH + "marker_post.obj", TEX + "kerb.png", (x, min(y, 0.0), z)))
    objects.append({"name": "Scenery", "children": scenery})
    hills = []
    for k, (x, z, radius, height) in enumerate(placer.hills(10, centre, spread)):
        hills.append(mesh_object(f"Hill {k + 1}", MESH + "hill.obj", TEX + look["ground"], (x, 0, z),
                                 scale=(radius, height, radius), colour=look["hill_colour"]))
    objects.append({"name": "Hills", "children": hills})

    # The controls are the controls hint's to name, for the device in use; the note is the course's.
    body = (f"Road length {length / 1000:.2f} km. Follow the road to the finish gantry. "
            "Water or a drop over a guard rail ends the race; BACK TO ROAD puts you back on it.")
    objects.extend(race_ui.race_objects(title, body))
    objects.append(race_ui.rivals_object(STANDINGS_TEXT))
    if ads_ui:
        objects.extend(ads_ui.ads_controller_objects())
    if curved_world and index in CURVED_LEVELS:
        objects.append(curved_world.curve_controller_object())
        camera = next(o for o in objects if o["name"] == "Main Camera")
        camera["components"].append(curved_world.cull_fixer_component())
    return {"objects": objects}, length


def scene_text(scene):
    """One top-level object per line: small diffs, still valid JSON."""
    lines = [json.dumps(o, separators=(",", ":")) for o in scene["objects"]]
    return '{"objects":[\n' + ",\n".join(lines) + "\n]}\n"


def write_scene(path, scene):
    with open(path, "w") as f:
        f.write(scene_text(scene))


def is_committed(path, scene):
    try:
        with open(path) as f:
            return f.read() == scene_text(scene)
    except OSError:
        return False


def main():
    # With --check nothing is written: each level that differs from what is committed is named,
    # and the exit status is 1.
    check = "--check" in sys.argv[1:]
    stale = []
    for k, course in enumerate(COURSES):
        index = k + 2
        scene, length = level(index, course)
        path = os.path.join(SCENES, f"level_{index:02d}.json")
        if check:
            if not is_committed(path, scene):
                stale.append(path)
            continue
        write_scene(path, scene)
        print(f"level_{index:02d}.json  {course['name']:<18} road {length:7.1f} m  {len(scene['objects'])} objects")
    for path in stale:
        sys.stderr.write("%s is not what make_levels.py makes; run it again\n" % os.path.relpath(path))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
