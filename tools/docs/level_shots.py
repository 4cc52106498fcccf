"""Drives every race level with the autopilot through `tarmac run`, measures the road's length
and the time to the finish, writes a screenshot of each level from the chase camera and
rewrites the levels table of README.md between its two marker lines."""
import json
import os
import subprocess
import sys
import tempfile

from png_shrink import read_png, write_small

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
from courses import COURSES  # noqa: E402
SHOTS = os.path.join(ROOT, "docs", "levels")
BEGIN, END = "<!-- levels table: begin (scripts/shots) -->", "<!-- levels table: end -->"
DT = 1 / 60


def run(tarmac, level, frames, data, extra):
    cmd = [tarmac, "run", str(level), "--autopilot", "--frames", str(frames), "--dt", repr(DT), "--data-dir", data] + extra
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def dumps(path):
    with open(path) as f:
        for line in f:
            yield json.loads(line)


def finished(frame):
    for o in frame["objects"]:
        if o["path"] == "Effects/Confetti Left":
            return o["active"]
    raise SystemExit("the level has no win effects at Effects/Confetti Left")


def race_clock(frame):
    """The race clock on the finish: the time driven, from GO, without the card and the count."""
    for o in frame["objects"]:
        if o["path"] == "Finish":
            for c in o["components"]:
                if c["type"] == "Race_Timer":
                    return c["fields"]["elapsed"]
    raise SystemExit("the level has no Race_Timer on its Finish")


def road_length(frame):
    for o in frame["objects"]:
        if o["path"] == "Road":
            for c in o["components"]:
                if c["type"] == "SplineFormer":
                    return c["fields"]["_splineLength"]
    raise SystemExit("the level has no Road")


def finish_time(tarmac, level, data, work):
    """Seconds of the race clock at the finish: the frame found first to two seconds, then to a
    tenth within them."""
    dump = os.path.join(work, "dump.jsonl")
    limit = int(160 / DT)
    run(tarmac, level, limit, data, ["--dump", dump, "--dump-frames", ",".join(str(f) for f in range(0, limit, 120))])
    length, found = None, None
    for frame in dumps(dump):
        length = length or road_length(frame)
        if finished(frame):
            found = frame["frame"]
            break
    if found is None:
        return length, None
    run(tarmac, level, found + 1, data, ["--dump", dump, "--dump-frames", ",".join(str(f) for f in range(found - 120, found + 1, 6))])
    for frame in dumps(dump):
        if finished(frame):
            return length, race_clock(frame)
    return length, None


def main():
    tarmac = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tarmac")
    build = json.load(open(os.path.join(ROOT, "content", "build.json")))
    os.makedirs(SHOTS, exist_ok=True)
    rows = []
    with tempfile.TemporaryDirectory() as work:
        for index in range(2, 12):
            data = os.path.join(work, f"data{index}")
            length, time = finish_time(tarmac, index, data, work)
            scene = json.load(open(os.path.join(ROOT, "content", build["scenes"][index])))
            title = next(t["text"] for o in scene["objects"] if o["name"] == "Canvas"
                         for c in o["children"] if c["name"] == "RaceInfo"
                         for ch in c["children"] if ch["name"] == "Title"
                         for t in ch["components"] if t["type"] == "Text")
            shot = f"level_{index:02d}.png"
            # From the chase camera a few seconds into the race, with the rivals still in view ahead
            # or beside: the race starts after the card's OK, which the autopilot presses a second
            # in, and the three-second count.
            moment = 4 + 12
            run(tarmac, index, int(moment / DT), data,
                ["--screenshot", os.path.join(SHOTS, shot), "--size", "640x360"])
            shot_path = os.path.join(SHOTS, shot)
            write_small(shot_path, *read_png(shot_path))
            timing = f"{time:.1f} s" if time is not None else "not reached"
            look = COURSES[index - 2]["theme"]
            rows.append(f"| {index} | {title} | {look} | {length / 1000:.2f} km | {timing} | ![{title}](docs/levels/{shot}) |")
            print(rows[-1], flush=True)
    table = ["| build index | level | look | road | autopilot to the finish | from the chase camera |",
             "| --- | --- | --- | --- | --- | --- |"] + rows
    readme = os.path.join(ROOT, "README.md")
    text = open(readme).read()
    if BEGIN not in text or END not in text:
        raise SystemExit(f"README.md has no levels table markers ({BEGIN})")
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(readme, "w") as f:
        f.write(head + BEGIN + "\n" + "\n".join(table) + "\n" + END + tail)


if __name__ == "__main__":
    main()
