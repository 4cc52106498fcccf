"""Scene parts of the curved-world look and the background traffic.

curve_controller_object: the object whose CurveController bends the world (the world shader
reads the three globals it writes); cull_fixer_component goes on the main camera.
traffic_objects: cars built of boxes that Move_Car drives straight ahead along a lane.
"""


def curve_controller_object(end_x=0.0008, end_y=0.0006, speed=0.4, period=8.0, distance=8.0, can_update=True):
    return {
        "name": "Curve Controller",
        "components": [{
            "type": "CurveController",
            "EndX": end_x,
            "EndY": end_y,
            "SpeedToChange": speed,
            "TimeToChange": period,
            "Distance": distance,
            "canUpdate": can_update,
        }],
    }


def cull_fixer_component():
    return {"type": "cullFixer"}


def _box(name, position, scale, color):
    return {
        "name": name,
        "position": position,
        "scale": scale,
        "components": [{"type": "MeshFilter", "mesh": "@cube"}, {"type": "MeshRenderer", "color": color, "lit": True}],
    }


def traffic_car(name, position, heading, body_color):
    """One box car of about 1.8 x 1.4 x 4.2 units, facing `heading` degrees about up."""
    dark = [0.08, 0.08, 0.09, 1]
    glass = [0.45, 0.6, 0.75, 1]
    wheels = [_box("Wheel %d" % i, [x, 0.35, z], [0.3, 0.7, 0.7], dark)
              for i, (x, z) in enumerate([(-0.85, 1.3), (0.85, 1.3), (-0.85, -1.3), (0.85, -1.3)])]
    return {
        "name": name,
        "position": position,
        "rotation": [0, heading, 0],
        "components": [{"type": "Move_Car"}],
        "children": [
            _box("Body", [0, 0.65, 0], [1.8, 0.6, 4.2], body_color),
            _box("Cabin", [0, 1.2, -0.3], [1.5, 0.55, 2.2], body_color),
            _box("Windscreen", [0, 1.2, 0.82], [1.4, 0.45, 0.05], glass),
        ] + wheels,
    }


COLOURS = [[0.85, 0.15, 0.12, 1], [0.95, 0.75, 0.15, 1], [0.15, 0.35, 0.8, 1], [0.9, 0.9, 0.88, 1],
           [0.2, 0.6, 0.3, 1]]


def traffic_objects(lane_x, start_z, count=4, spacing=18.0, heading=0.0):
    """A "Traffic" root holding `count` cars in one lane at x = lane_x, spaced along z."""
    cars = [traffic_car("Traffic Car %d" % i, [lane_x, 0, start_z + i * spacing], heading, COLOURS[i % len(COLOURS)])
            for i in range(count)]
    return {"name": "Traffic", "children": cars}
