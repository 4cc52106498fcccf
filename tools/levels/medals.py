"""The medal times of each level, from the autopilot's race time with the slowest car (car 0):
gold a little slower than it, so a clean, fast drive earns it; silver for a good drive; bronze
for a new player who keeps the car on the road.

AUTOPILOT_SECONDS is what `tarmac run N --autopilot` gives with car 0 (the race clock, from GO
to the finish); measure it again with tools/checks/cars_on_levels.py when the cars, the
autopilot or the courses change."""
import math

# build index: the autopilot's race time with car 0, seconds
AUTOPILOT_SECONDS = {
    2: 39.800, 3: 50.049, 4: 59.966, 5: 67.100, 6: 72.834,
    7: 81.453, 8: 95.239, 9: 95.239, 10: 107.075, 11: 123.662,
}
GOLD, SILVER, BRONZE = 1.05, 1.25, 1.6


def _whole_seconds_ms(seconds):
    return int(math.ceil(seconds)) * 1000


def medal_times(build_index):
    """Gold, silver and bronze of the level, in whole milliseconds (whole seconds), or None."""
    t = AUTOPILOT_SECONDS.get(build_index)
    if t is None:
        return None
    return tuple(_whole_seconds_ms(t * f) for f in (GOLD, SILVER, BRONZE))


def race_timer_fields(build_index):
    """The Race_Timer fields that give the level its medals."""
    times = medal_times(build_index)
    if times is None:
        return {}
    gold, silver, bronze = times
    return {"goldMilliseconds": gold, "silverMilliseconds": silver, "bronzeMilliseconds": bronze}
