"""Watching a window repaint through the X DAMAGE extension: each drawing
into the window is reported, stamped with the system's clock as the report
arrives. A clock's flip to a new second is the first repaint after the
second begins, on the clock's own time scale (the system clock plus the
offset it shows)."""
import math
import select
import sys
import time

try:
    from Xlib import display as xdisplay
except ImportError:  # Debian's python3-xlib, seen from another Python
    sys.path.append("/usr/lib/python3/dist-packages")
    from Xlib import display as xdisplay
from Xlib.ext import damage


def record_repaints(windows, seconds, watch_offsets=()):
    """{name: window id} -> {name: [Unix time in ns of each repaint]}, over
    the next seconds. Near the start of each second of the time scales in
    watch_offsets (seconds ahead of the system clock) the X connection is
    polled without sleeping, so that a report is stamped when it arrives,
    not when this process wakes; elsewhere it sleeps."""
    connection = xdisplay.Display()
    if not connection.has_extension("DAMAGE"):
        raise AssertionError("the X server has no DAMAGE extension")
    connection.damage_query_version()
    names = {}
    for name, window in windows.items():
        drawable = connection.create_resource_object("window", int(window, 0))
        names[drawable.damage_create(damage.DamageReportRawRectangles)] = name
    connection.sync()
    stamps = {name: [] for name in windows}
    notify = connection.extension_event.DamageNotify
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([connection.fileno()], [], [],
                                    _until_watched(watch_offsets, end - time.monotonic()))
        # Stamped on arrival: what one read brings arrived together.
        arrived = time.time_ns()
        if not ready and not connection.pending_events():
            continue
        for _ in range(connection.pending_events()):
            event = connection.next_event()
            if event.type == notify and event.damage in names:
                stamps[names[event.damage]].append(arrived)
    connection.close()
    return stamps


# The polled span around the start of each watched second, in seconds.
WATCH_BEFORE = 0.003
WATCH_AFTER = 0.012


def _until_watched(offsets, left):
    """How long select may sleep: 0 inside a polled span, else until the
    next one begins, at most left."""
    now = time.time()
    wait = max(0.0, left)
    for offset in offsets:
        into = (now + offset) % 1.0  # seconds into the watched second
        if into >= 1.0 - WATCH_BEFORE or into < WATCH_AFTER:
            return 0.0
        wait = min(wait, 1.0 - WATCH_BEFORE - into)
    return wait


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, math.ceil(p / 100 * len(ordered)) - 1)]


class Flips:
    """The flips in repaint stamps (ns) of a clock showing the system clock
    plus offset seconds: each second's first repaint and its lag after the
    second began. The first and last partial seconds are left out."""

    def __init__(self, stamps, offset):
        seconds = {}
        # Every repaint, by second: whether a missing second's drawing came
        # with the next one's (stamped together) or never came.
        self.repaints = {}
        for stamp in stamps:
            shown = stamp / 1e9 + offset
            second = math.floor(shown)
            seconds.setdefault(second, shown - second)
            self.repaints.setdefault(second, []).append(shown - second)
        covered = sorted(seconds)[1:-1]
        self.lags = [seconds[s] for s in covered]
        self.missing = [s for s in range(covered[0], covered[-1] + 1)
                        if s not in seconds] if covered else []
        flips = [s + seconds[s] for s in covered]
        self.longest_gap = max((b - a for a, b in zip(flips, flips[1:])), default=math.inf)

    def summary(self):
        lags_ms = [lag * 1000 for lag in self.lags]
        return (f"{len(self.lags)} flips, lag p50 {percentile(lags_ms, 50):.3f} ms, "
                f"p95 {percentile(lags_ms, 95):.3f} ms, max {max(lags_ms):.3f} ms, "
                f"longest gap {self.longest_gap * 1000:.1f} ms, "
                f"{len(self.missing)} seconds without a flip")


def flips_while_the_server_is_silent(chrony, window, offset, seconds=12):
    """The flips of the clock in window, its server offset seconds ahead,
    over seconds during which the server (a ChronyChain) stays silent."""
    chrony.pause_server()
    try:
        stamps = record_repaints({"clock": window}, seconds, watch_offsets=(offset,))
    finally:
        chrony.resume_server()
    return Flips(stamps["clock"], offset)


def steady_face_faults(flips, at_least):
    """What keeps flips from being a face that flipped every second on its
    server's time: nothing, or what went wrong, with the figures."""
    faults = []
    if len(flips.lags) < at_least:
        faults.append(f"fewer than {at_least} flips")
    if flips.missing:
        around = {s: [round(lag * 1000, 3) for lag in flips.repaints.get(s, [])][:6]
                  for missing in flips.missing for s in (missing - 1, missing + 1)}
        faults.append(f"seconds without a flip: {flips.missing}; the repaints of the seconds"
                      f" around, ms into each: {around}")
    if flips.longest_gap >= 1.5:
        faults.append("a gap of 1.5 s or more")
    # A face that lost the offset flips half a second or more late.
    if flips.lags and max(flips.lags) >= 0.25:
        faults.append("a flip 0.25 s or more after its second began")
    return [f"{fault} ({flips.summary()})" for fault in faults]

