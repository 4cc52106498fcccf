#!/usr/bin/env python3
"""Writes the car templates content/cars/car_00.json ... car_09.json from car_specs.py.

Run from anywhere: python3 tools/cars/make_cars.py. The output is committed; run it again after
changing a car and commit what changed.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from car_specs import CARS  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CARS_DIR = os.path.join(ROOT, "content", "cars")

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


def body_parts(car):
    b, p = car.body, car.paint
    lower = b.ride_height
    belt = lower + (b.height - lower) * 0.5
    return [
        part("Body", "@cube", p.body, (0, (lower + belt) / 2, 0), (b.width, belt - lower, b.length)),
        part("Cabin", "@cube", (0.12, 0.14, 0.18), (0, (belt + b.height) / 2, -b.length * 0.06),
             (b.width * 0.84, b.height - belt, b.length * 0.48)),
    ]


def wheel(car, name, x, z):
    b, t = car.body, car.tuning
    rest_y = b.wheel_radius - static_compression(t)
    d = b.wheel_radius * 2
    return {
        "name": name,
        "position": rounded((x, rest_y, z)),
        "children": [part("Tyre", "@cube", (0.07, 0.07, 0.08), scale=(b.tyre_width, d, d))],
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
        ],
        "children": body_parts(car) + [wheels(car), camera_views(car)],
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


def main():
    os.makedirs(CARS_DIR, exist_ok=True)
    for car in CARS:
        path = os.path.join(CARS_DIR, "car_%02d.json" % car.index)
        with open(path, "w", encoding="utf-8") as f:
            f.write(to_json(template(car)) + "\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
