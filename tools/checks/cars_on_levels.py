"""Drives every car template on every race level with the autopilot through `tarmac run` and
prints a table of the finish times (from the level's "Best_Time" key), with the longest time off
the road's collider. A car that did not finish in time, or touched a game-over volume, shows
what happened instead; the exit status is 1 when any run did not finish.

Usage: python3 tools/checks/cars_on_levels.py build/tarmac [--jobs N]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

CARS = range(10)
LEVELS = range(2, 12)
DT = 0.05           # a longer frame than a played one; the physics keeps its own fixed step
LIMIT_S = 180       # game seconds a run may take


def tarmac_run(tarmac, args):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    return subprocess.run([tarmac] + args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def component(frame, path, kind):
    for o in frame["objects"]:
        if o["path"] == path:
            for c in o["components"]:
                if c["type"] == kind:
                    return o, c["fields"]
            return o, None
    return None, None


def race(tarmac, car, level):
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        script = os.path.join(work, "car.json")
        with open(script, "w") as f:
            json.dump([{"frame": 0, "setPref": {"Current_Car": car, "PrchasedVehicle%d" % car: 1}}], f)
        r = tarmac_run(tarmac, ["run", "1", "--frames", "1", "--input", script, "--data-dir", data])
        if r.returncode != 0:
            return "store: " + r.stderr.strip()
        dump = os.path.join(work, "dump.jsonl")
        r = tarmac_run(tarmac, ["run", str(level), "--autopilot", "--dt", str(DT), "--frames", str(int(LIMIT_S / DT)),
                                "--data-dir", data, "--dump", dump, "--dump-frames", "last"])
        if r.returncode != 0:
            return "run: " + r.stderr.strip()
        with open(dump) as f:
            last = json.loads(f.readline())
    over, _ = component(last, "Canvas/GameOverPanel", "RectTransform")
    if over is not None and over["active"]:
        return "game over"
    best = last["prefs"].get("Best_Time%d" % level)
    if best is None:
        return "no finish"
    _, pilot = component(last, "Main Camera", "Autopilot")
    off = pilot["longestOffRoad"] if pilot else float("nan")
    return (best / 1000.0, off)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tarmac")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    pairs = [(car, level) for car in CARS for level in LEVELS]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = dict(zip(pairs, pool.map(lambda p: race(args.tarmac, *p), pairs)))
    print("| car | " + " | ".join("level %d" % (level - 1) for level in LEVELS) + " |")
    print("| --- |" + " --- |" * len(LEVELS))
    failed = 0
    for car in CARS:
        cells = []
        for level in LEVELS:
            r = results[(car, level)]
            if isinstance(r, tuple):
                cells.append("%.1f s" % r[0] + (" (%.1f s off)" % r[1] if r[1] > 1.0 else ""))
            else:
                cells.append(r)
                failed += 1
        print("| %d | " % car + " | ".join(cells) + " |")
    print("%d of %d runs reached the finish" % (len(pairs) - failed, len(pairs)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
