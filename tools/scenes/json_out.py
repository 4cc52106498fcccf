"""Writes a generator's JSON output, or with --check on the command line compares it with the
file already committed and reports the first file that differs."""
import json
import os
import sys

CHECK = "--check" in sys.argv[1:]
_stale = []


def text_of(data):
    return json.dumps(data, indent=1) + "\n"


def emit(path, data):
    """Writes `data` to `path` (or, when checking, notes whether the file holds exactly it)."""
    text = text_of(data)
    if CHECK:
        try:
            with open(path) as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            _stale.append(path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def finish():
    """Exit status of a generator: 1 with a line per stale file when checking, else 0."""
    for path in _stale:
        sys.stderr.write("%s is not what %s makes; run it again\n" % (os.path.relpath(path), os.path.basename(sys.argv[0])))
    return 1 if _stale else 0
