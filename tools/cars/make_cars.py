#!/usr/bin/env python3
"""Writes the car templates content/cars/car_00.json ... car_09.json from car_specs.py, and
their meshes into content/meshes/cars/ (each body by material, and the shared wheel).

Run from anywhere: python3 tools/cars/make_cars.py. The output is committed; run it again after
changing a car and commit what changed.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from car_meshes import build_body, build_rim, build_tyre  # noqa: E402
from car_specs import CARS, garage_name  # noqa: E402
from geometry import write_obj  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
MESH_REF = "@../meshes/cars/"

GLASS = (0.2, 0.26, 0.34)
DARK = (0.05, 0.05, 0.06)
TYRE = (0.08, 0.08, 0.09)
HEADLIGHT = (1.0, 0.97, 0.86)
TAILLIGHT = (0.55, 0.03, 0.03)  # dim; BrakeLights brightens them
BRAKE_LIGHT = (1.0, 0.12, 0.08)
RIM_SPOKES = [5, 6, 10]
SOUND_REF = "@../sounds/"
# The engine clip sounds at this rpm; a higher figure makes a deeper engine at the same revs.
ENGINE_VOICE_RPM = {"hatchback": 2700, "sedan": 2900, "pickup": 3500, "coupe": 2900, "muscle": 3800,
                    "rally": 2800, "gt": 3100, "roadster": 2700, "wedge": 2800, "prototype": 2500}

GRAVITY = 9.81
WHEEL_NAMES = ["FrontLeft", "FrontRight", "RearLeft", "RearRight"]


def rounded(value, digits=3):
    if isinstance(value, (list, tuple)):
        return [rounded(v, digits) for v in value]
    r = round(float(value), digits)
    return int(r) if r == int(r) else r


def rgba(rgb, alpha=1.0):
    return rounded(list(rgb) + [alpha])


def static_compression(t):
    # Each wheel carries a quarter of the car on a spring of `stiffness` N/m per kg.
    return GRAVITY / (4 * t.suspension_stiffness)


def part(name, mesh, color, position=(0, 0, 0), scale=None, rotation=None, lit=True):
    obj = {"name": name, "position": rounded(position)}
    if rotation is not None:
        obj["rotation"] = rounded(rotation)
    if scale is not None:
        obj["scale"] = rounded(scale)
    renderer = {"type": "MeshRenderer", "color": rgba(color)}
    if not lit:
        renderer["lit"] = False
    obj["components"] = [{"type": "MeshFilter", "mesh": mesh}, renderer]
    return obj


def mesh_name(car, material):
    return "car_%02d_%s.obj" % (car.index, material)


def body_parts(car):
    """One child per material under "Body"; the lights are unlit so they glow."""
    p = car.paint
    parts = [
        ("Paint", "paint", p.body, True),
        ("Trim", "trim", p.trim, True),
        ("Glass", "glass", GLASS, True),
        ("Details", "dark", DARK, True),
        ("Headlights", "head", HEADLIGHT, False),
        ("TailLights", "tail", TAILLIGHT, False),
    ]
    return [{
        "name": "Body",
        "children": [part(name, MESH_REF + mesh_name(car, material), color, lit=lit)
                     for name, material, color, lit in parts],
    }]


def headlamp_beam(car):
    """Where the headlights light the road ahead: a lamp that shines only where the level has
    its lamps switched on (at dusk)."""
    return {
        "name": "Headlamp Beam",
        "position": rounded((0, 1.5, car.body.length / 2 + 7)),
        "components": [{"type": "PointLight", "color": rgba(HEADLIGHT), "intensity": 2.0, "range": 16}],
    }


def rim_name(car):
    return "wheel_rim_%d.obj" % RIM_SPOKES[car.index % len(RIM_SPOKES)]


def wheel(car, name, x, z):
    b, t = car.body, car.tuning
    rest_y = b.wheel_radius - static_compression(t)
    d = b.wheel_radius * 2
    # The wheel mesh faces +x; the left side's is turned round to face out.
    turn = [0, 180, 0] if x < 0 else None
    size = (b.tyre_width, d, d)
    return {
        "name": name,
        "position": rounded((x, rest_y, z)),
        "children": [
            part("Tyre", MESH_REF + "wheel_tyre.obj", TYRE, scale=size, rotation=turn),
            part("Rim", MESH_REF + rim_name(car), car.paint.rim, scale=size, rotation=turn),
        ],
    }


def wheels(car):
    b = car.body
    x, z = b.track / 2, b.wheelbase / 2
    places = [(-x, z), (x, z), (-x, -z), (x, -z)]
    return {"name": "Wheels", "children": [wheel(car, n, px, pz) for n, (px, pz) in zip(WHEEL_NAMES, places)]}


def camera_views(car):
    b = car.body
    return {
        "name": "CameraViews",
        "children": [
            {"name": "Chase", "position": rounded((0, b.height + 0.9, -b.length * 1.5)), "rotation": [12, 0, 0]},
            {"name": "Bumper", "position": rounded((0, b.ride_height + 0.5, b.length / 2 + 0.05))},
            {"name": "Top", "position": [0, 12, -4], "rotation": [65, 0, 0]},
        ],
    }


def vehicle_controller(car):
    b, t = car.body, car.tuning
    shift_up = t.rev_limit_rpm - 400
    return {
        "type": "VehicleController",
        "displayName": garage_name(car),
        "automaticGearbox": True,
        "cameraViewpoints": ["CameraViews/Chase", "CameraViews/Bumper", "CameraViews/Top"],
        "wheelFrontLeft": "Wheels/FrontLeft",
        "wheelFrontRight": "Wheels/FrontRight",
        "wheelRearLeft": "Wheels/RearLeft",
        "wheelRearRight": "Wheels/RearRight",
        "wheelRadius": rounded(b.wheel_radius),
        "suspensionRestLength": 0.3,
        "suspensionTravel": 0.2,
        "suspensionStiffness": rounded(t.suspension_stiffness),
        "suspensionCompressionDamping": 3.5,
        "suspensionReboundDamping": 4.5,
        "tyreGrip": rounded(t.tyre_grip),
        "rollInfluence": rounded(t.roll_influence),
        "antiRollStiffness": rounded(t.anti_roll),
        "torqueCurve": [rounded(point) for point in t.torque_curve],
        "idleRpm": rounded(t.idle_rpm),
        "revLimitRpm": rounded(t.rev_limit_rpm),
        "clutchRpm": rounded(min(2200, t.idle_rpm + 1400)),
        "engineBrakeTorque": rounded(t.torque_curve[2][1] * 0.15),
        "drivetrainEfficiency": 0.85,
        "driveWheels": t.drive_wheels,
        "gearRatios": rounded(t.gear_ratios),
        "reverseGearRatio": 3.2,
        "finalDriveRatio": rounded(t.final_drive),
        "shiftUpRpm": rounded(shift_up),
        "shiftDownRpm": rounded(shift_up * 0.5),
        "shiftTime": rounded(t.shift_time),
        "brakeForce": rounded(t.brake_force),
        "brakeBias": 0.6,
        "handbrakeForce": rounded(t.mass * 7.5),
        "handbrakeGrip": 0.5,
        "rollingResistance": rounded(t.mass * 0.15),
        "aerodynamicDrag": rounded(t.drag),
        "downforce": rounded(t.downforce),
        "maxSteerAngle": rounded(t.max_steer),
        "maxCorneringAcceleration": rounded(t.cornering),
        "steerSpeed": 160,
        "boostTorqueFactor": rounded(t.boost),
        "boostDrainPerSecond": 25,
        "boostRefillPerSecond": 8,
    }


def sound_sources():
    """The car's voices: the engine loop, the skid loop and one for crashes and gear clunks."""
    def source(name, clip, loop, play, volume):
        c = {"type": "AudioSource", "volume": volume, "pitch": 1, "loop": loop, "playOnAwake": play, "bus": "Effects"}
        if clip:
            c["clip"] = SOUND_REF + clip
        return {"name": name, "components": [c]}
    return {"name": "Sounds", "children": [
        source("Engine", "engine_loop.wav", True, True, 0.4),
        source("Skid", "tyre_skid.wav", True, False, 0),
        source("Effects", None, False, False, 1),
    ]}


def sound_behaviours(car):
    return [
        {"type": "EngineSound", "engineSource": "Sounds/Engine", "effectsSource": "Sounds/Effects",
         "gearChangeClip": SOUND_REF + "gear_change.wav", "clipRpm": ENGINE_VOICE_RPM[car.body.kind],
         "minPitch": 0.3, "maxPitch": 3.6, "idleVolume": 0.3, "fullVolume": 0.9, "responseTime": 0.05,
         "gearChangeVolume": 0.6},
        {"type": "TyreSkidSound", "skidSource": "Sounds/Skid", "skidThreshold": 0.25, "minSpeed": 8, "fullSpeed": 40,
         "hardBrake": 0.6, "maxVolume": 0.8, "fadeTime": 0.12},
        {"type": "BrakeLights", "lights": "Body/TailLights", "offColor": rgba(TAILLIGHT), "onColor": rgba(BRAKE_LIGHT),
         "brakeThreshold": 0.05},
        {"type": "ImpactSound", "source": "Sounds/Effects", "impactClip": SOUND_REF + "impact.wav",
         "minImpactSpeed": 1.5, "fullImpactSpeed": 12, "minInterval": 0.2, "maxVolume": 1},
    ]


def template(car):
    b, t = car.body, car.tuning
    collider_bottom = b.ride_height + 0.05
    return {
        "name": "Car %d" % car.index,
        "tag": "Vehicle",
        "layer": 0,
        "components": [
            {
                "type": "Rigidbody",
                "mass": rounded(t.mass),
                "drag": 0,
                "angularDrag": 0.05,
                "isKinematic": False,
                "useGravity": True,
                "centerOfMass": rounded((0, t.centre_of_mass_height, 0)),
            },
            {
                "type": "BoxCollider",
                "isTrigger": False,
                "center": rounded((0, (collider_bottom + b.height) / 2, 0)),
                "size": rounded((b.width, b.height - collider_bottom, b.length)),
            },
            vehicle_controller(car),
        ] + sound_behaviours(car),
        "children": body_parts(car) + [headlamp_beam(car), wheels(car), camera_views(car), sound_sources()],
    }


def to_json(value, indent=0):
    """JSON with short lists of numbers (vectors, colours, curves) kept on one line."""
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, dict):
        items = ['%s%s: %s' % (inner, json.dumps(k), to_json(v, indent + 2)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        flat = json.dumps(value)
        if all(not isinstance(v, dict) for v in value) and len(flat) <= 90:
            return flat
        items = [inner + to_json(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def write_meshes(content):
    mesh_dir = os.path.join(content, "meshes", "cars")
    os.makedirs(mesh_dir, exist_ok=True)
    written = []
    path = os.path.join(mesh_dir, "wheel_tyre.obj")
    write_obj(build_tyre(), path, "A tyre 1 wide and 1 across, turning about x; made by tools/cars")
    written.append(path)
    for spokes in RIM_SPOKES:
        path = os.path.join(mesh_dir, "wheel_rim_%d.obj" % spokes)
        write_obj(build_rim(spokes), path, "A %d-spoke rim for the 1-wide tyre, face towards +x; made by tools/cars" % spokes)
        written.append(path)
    for car in CARS:
        parts = build_body(car.body)
        for material in ("paint", "trim", "glass", "dark", "head", "tail"):
            path = os.path.join(mesh_dir, mesh_name(car, material))
            write_obj(getattr(parts, material), path,
                      "%s, %s of the %s body; made by tools/cars" % (car.title, material, car.body.kind))
            written.append(path)
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=CONTENT, help="the content folder to write into (default: the repository's)")
    content = parser.parse_args().content
    for path in write_meshes(content):
        print("wrote", os.path.relpath(path, content))
    cars_dir = os.path.join(content, "cars")
    os.makedirs(cars_dir, exist_ok=True)
    for car in CARS:
        path = os.path.join(cars_dir, "car_%02d.json" % car.index)
        with open(path, "w", encoding="utf-8") as f:
            f.write(to_json(template(car)) + "\n")
        print("wrote", os.path.relpath(path, content))


if __name__ == "__main__":
    main()
