#!/usr/bin/env python3
"""Writes content/samples/path_probe.json: the path probe and two followers on a winding road.

The probe (a white ball) follows the mouse over the ground and shows where it meets the road's
path: red and cyan rays, a red line to the path, spheres on the path and a box with the record.
A green ball keeps 6 ahead of it along the path, an orange one 6 behind. The road is open, so
past its ends they wait at the last waypoint. Run: python3 tools/scenes/path_probe.py
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "samples", "path_probe.json")
NODES = [(-34 + 8.5 * i, 0, round(9 * math.sin(i * 1.1), 2)) for i in range(9)]


def ball(name, pos, color, scale, components=()):
    return {"name": name, "position": list(pos), "scale": [scale] * 3,
            "components": [{"type": "MeshFilter", "mesh": "@sphere"},
                           {"type": "MeshRenderer", "color": list(color), "lit": True}] + list(components)}


def main():
    road_nodes = [{"name": "Node %d" % i, "position": list(p),
                   "components": [{"type": "SplineNode", "SplineFormer": "Winding Road"}]} for i, p in enumerate(NODES)]
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 34, -34], "rotation": [48, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 300,
                         "backgroundColor": [0.5, 0.7, 0.92, 1]}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
        {"name": "Ground", "position": [0, -0.35, 0], "scale": [9, 1, 6],
         "components": [{"type": "MeshFilter", "mesh": "@plane"},
                        {"type": "MeshRenderer", "color": [0.33, 0.55, 0.27, 1], "lit": True}]},
        {"name": "Winding Road", "components": [
            {"type": "SplineFormer", "SegmentsNumber": 40, "Nodes": ["Winding Road/Node %d" % i for i in range(len(NODES))],
             "LoftingGroups": [{"MeshFilter": "Winding Road", "SegmentMesh": "@../meshes/road_segment.obj",
                                "ProcessOriginTangents": False, "SmoothNormals": True, "WeldingDistance": 0.02}],
             "WaypointsModule": {"Enabled": True, "WaypointsNumber": 40, "DrawPath": True}},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "color": [1, 1, 1, 1], "texture": "@../meshes/road_segment.png", "lit": True}],
         "children": road_nodes},
        ball("Probe", (2, 0, 5), (0.95, 0.95, 0.95, 1), 0.6, [
            {"type": "LineRenderer"},
            {"type": "PathIntersectionDataChecker", "_splineFormer": "Winding Road",
             "_lineMaterial": {"color": [1, 1, 1, 1], "lit": False}}]),
        ball("Ahead", (0, 0, 0), (0.2, 0.85, 0.3, 1), 1.0, [
            {"type": "Follower", "_splineFormer": "Winding Road", "_target": "Probe", "_shift": 6}]),
        ball("Behind", (0, 0, 0), (0.95, 0.55, 0.1, 1), 1.0, [
            {"type": "Follower", "_splineFormer": "Winding Road", "_target": "Probe", "_shift": -6}]),
    ]
    with open(OUT, "w") as out:
        json.dump({"objects": objects}, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
