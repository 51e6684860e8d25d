"""Each second on Wayland's glass: weston headless with desktop-shell (its
kiosk-shell on headless gives no feedback) as the compositor, a scripted
time server at the built-in address, the clock with --verbose. The clock's
own lines are checked against the compositor's presentation events as
libwayland logs them (WAYLAND_DEBUG), timed on the test's own clocks, so
that the bounds hold for the seconds as the test sees them, not only as the
clock says.

Usage: wayland_presentation_test.py CLOCK, inside tests/in-netns --address
162.159.200.1."""
import array
import datetime
import os
import re
import selectors
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from clock_env import TIME_SERVER, ScriptedSntpServer
from xwindow import wait_for

CLOCK = None

# A frame's line: "sntp-clock: 12:34:56 commit -24.196 ms presented +1.138 ms
# refresh 16.667 ms flags 0x0 lead 25.064 ms".
FRAME = re.compile(r"^sntp-clock: (\d\d:\d\d:\d\d) commit ([+-][\d.]+) ms presented "
                   r"(?:([+-][\d.]+) ms refresh ([\d.]+) ms flags 0x([0-9a-f]+)|(\S+)) "
                   r"lead (-?[\d.]+) ms$")
# libwayland's log of the requests and events: "[2510019.030]  ->
# wp_presentation@13.feedback(wl_surface@3, new id wp_presentation_feedback@22)".
PRESENTED = re.compile(r"wp_presentation_feedback@(\d+)\.presented\((\d+), (\d+), (\d+), "
                       r"(\d+), \d+, \d+, (\d+)\)")
CLOCK_ID = re.compile(r"wp_presentation@\d+\.clock_id\((\d+)\)")
# Frames shown at first, at the boundary, while the lead is learned.
LEARNING = 5


def read(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


class Weston:
    """weston headless with desktop-shell, on a socket of its own."""

    def __init__(self, folder, idle_time=0):
        self.runtime = os.path.join(folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = "clock-presentation"
        self.log = os.path.join(folder, "weston.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--shell=desktop-shell.so",
                 "--use-pixman", "--width=640", "--height=480", f"--socket={self.socket}",
                 f"--idle-time={idle_time}"],
                env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime), stdout=log, stderr=log)
        path = os.path.join(self.runtime, self.socket)
        if not wait_for(lambda: os.path.exists(path), 10):
            raise AssertionError(f"weston made no socket: {read(self.log)}")

    def client_env(self, display=None):
        return dict(os.environ, XDG_RUNTIME_DIR=self.runtime,
                    WAYLAND_DISPLAY=display or self.socket)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class HidingProxy:
    """A Wayland socket in front of the compositor's that passes everything
    but the wp_presentation global: a compositor without the protocol."""

    def __init__(self, runtime, target, name="clock-no-presentation"):
        self.path = os.path.join(runtime, name)
        self.name = name
        self.target = os.path.join(runtime, target)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(4)
        self.stopping = False
        self.hidden = 0
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        client, _ = self.listener.accept()
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(self.target)
        registries = set()
        # Bytes of a message not yet whole, each way, and the descriptors
        # that came with the server's.
        pending = {client: b"", server: b""}
        held = []
        selector = selectors.DefaultSelector()
        selector.register(client, selectors.EVENT_READ)
        selector.register(server, selectors.EVENT_READ)
        with client, server:
            while not self.stopping:
                for key, _ in selector.select(0.2):
                    source = key.fileobj
                    data, fds = self._receive(source)
                    if not data:
                        return
                    pending[source] += data
                    messages = []
                    while len(pending[source]) >= 8:
                        size = int.from_bytes(pending[source][4:8], "little") >> 16
                        if size < 8 or len(pending[source]) < size:
                            break
                        messages.append(pending[source][:size])
                        pending[source] = pending[source][size:]
                    if source is client:
                        # wl_display.get_registry: object 1, opcode 1, its new id.
                        for message in messages:
                            if message[0:4] == (1).to_bytes(4, "little") and (
                                    int.from_bytes(message[4:8], "little") & 0xFFFF) == 1:
                                registries.add(int.from_bytes(message[8:12], "little"))
                        server.sendmsg([data], self._rights(fds))
                        self._close(fds)
                        continue
                    held += fds
                    out = b""
                    for message in messages:
                        target = int.from_bytes(message[0:4], "little")
                        opcode = int.from_bytes(message[4:8], "little") & 0xFFFF
                        if (target in registries and opcode == 0
                                and b"wp_presentation\0" in message):
                            self.hidden += 1
                            continue
                        out += message
                    if out:
                        client.sendmsg([out], self._rights(held))
                        self._close(held)
                        held = []

    @staticmethod
    def _receive(source):
        fds = array.array("i")
        data, ancillary, _, _ = source.recvmsg(65536, socket.CMSG_LEN(28 * fds.itemsize))
        for level, kind, payload in ancillary:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
        return data, list(fds)

    @staticmethod
    def _rights(fds):
        return [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))] if fds else []

    @staticmethod
    def _close(fds):
        for descriptor in fds:
            os.close(descriptor)

    def close(self):
        self.stopping = True
        self.listener.close()


class Frame:
    """A second's frame, as the clock said and as the compositor told."""

    def __init__(self, match):
        self.text = match.group(1)
        self.committed = float(match.group(2)) / 1000
        self.said = float(match.group(3)) / 1000 if match.group(3) else None
        self.refresh = float(match.group(4)) / 1000 if match.group(4) else None
        self.flags = int(match.group(5), 16) if match.group(5) else None
        self.fate = match.group(6) or "presented"
        self.lead = float(match.group(7)) / 1000
        self.seen = None  # presented after the corrected boundary, as the test sees it


def second_boundary(text, near):
    """The UTC instant where the second text (UTC's time of day) begins,
    the one nearest near."""
    day = datetime.datetime.fromtimestamp(near, datetime.timezone.utc).date()
    hours, minutes, seconds = (int(part) for part in text.split(":"))
    candidates = [datetime.datetime.combine(day + datetime.timedelta(days=shift),
                                            datetime.time(hours, minutes, seconds),
                                            datetime.timezone.utc).timestamp()
                  for shift in (-1, 0, 1)]
    return min(candidates, key=lambda boundary: abs(boundary - near))


class PresentationTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="clock-presentation-")
        self.keep = False

    def tearDown(self):
        if not self.keep:
            subprocess.run(["rm", "-rf", self.folder], check=False)

    def run_clock(self, ahead, seconds, idle_time=0, busy=False, hidden_protocol=False):
        """The clock on a new weston for seconds, its server ahead seconds
        ahead: its frames, with when the compositor presented them after
        the corrected boundary, and its log."""
        folder = tempfile.mkdtemp(dir=self.folder)
        weston = Weston(folder, idle_time)
        server = ScriptedSntpServer(ahead, addresses=(TIME_SERVER,), port=123)
        proxy = HidingProxy(weston.runtime, weston.socket) if hidden_protocol else None
        animating = None
        log = os.path.join(folder, "clock.log")
        try:
            if busy:
                # Animating before the clock starts: a compositor that turns
                # busy later presents sooner than the lead learned idle
                # allows for, once, until that frame's latency lowers it.
                animating = subprocess.Popen(["weston-simple-shm"], env=weston.client_env(),
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(2.0)
            # The compositor's clocks against UTC, before and after.
            before = self.clock_offsets()
            with open(log, "w") as errors:
                clock = subprocess.Popen(
                    [CLOCK, "--verbose"], cwd=folder, stdout=subprocess.DEVNULL,
                    stderr=errors,
                    env=dict(weston.client_env(proxy.name if proxy else None), TZ="UTC",
                             QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client",
                             XDG_CONFIG_HOME=os.path.join(folder, ".config")))
                try:
                    time.sleep(seconds)
                finally:
                    clock.send_signal(signal.SIGTERM)
                    code = clock.wait(timeout=15)
            after = self.clock_offsets()
            self.assertEqual(code, 0, read(log)[-2000:])
            if proxy:
                self.assertGreater(proxy.hidden, 0)
        finally:
            if animating:
                animating.terminate()
                animating.wait(timeout=10)
            if proxy:
                proxy.close()
            server.stop()
            weston.close()
        text = read(log)
        frames = [Frame(match) for match in
                  (FRAME.match(line) for line in text.splitlines()) if match]
        clock_id = CLOCK_ID.search(text)
        presented = [match for match in PRESENTED.finditer(text)]
        told = [frame for frame in frames if frame.said is not None]
        self.assertEqual(len(told), len(presented), "a frame for each presented event")
        for frame, event in zip(told, presented):
            if clock_id is None:
                self.fail("presented events without the compositor's clock")
            utc_minus_compositor = self.interpolate(before, after, int(clock_id.group(1)))
            stamp = ((int(event.group(2)) << 32 | int(event.group(3)))
                     + int(event.group(4)) / 1e9)
            shown = stamp + utc_minus_compositor + ahead
            frame.seen = shown - second_boundary(frame.text, shown)
            # The clock's own account agrees with the test's.
            self.assertAlmostEqual(frame.said, frame.seen, delta=0.003,
                                   msg=f"{frame.text}: said {frame.said}, seen {frame.seen}")
            self.assertAlmostEqual(int(event.group(5)) / 1e9, frame.refresh, delta=1e-6)
            self.assertEqual(int(event.group(6)), frame.flags)
        return frames, text

    @staticmethod
    def clock_offsets():
        """UTC minus each clock a compositor may stamp with, read together."""
        offsets = {}
        for clock in (time.CLOCK_MONOTONIC, time.CLOCK_MONOTONIC_RAW):
            first = time.time()
            reading = time.clock_gettime(clock)
            offsets[clock] = (first + time.time()) / 2 - reading
        return offsets

    @staticmethod
    def interpolate(before, after, clock):
        return (before[clock] + after[clock]) / 2

    def test_each_second_is_presented_on_the_first_refresh_after_its_boundary(self):
        for case in ("idle", "busy", "ahead"):
            with self.subTest(case=case):
                ahead = 2.5 if case == "ahead" else 0.0
                frames, log = self.run_clock(ahead, 45 if case != "busy" else 35,
                                             busy=case == "busy")
                counted = [frame for frame in frames if frame.fate == "presented"][LEARNING:]
                shown = [f"{frame.text} commit {frame.committed * 1000:+.3f} ms seen "
                         f"{frame.seen * 1000:+.3f} ms lead {frame.lead * 1000:.3f} ms"
                         for frame in counted]
                self.assertGreater(len(counted), 25, log[-3000:])
                led = [frame for frame in counted if frame.lead > 0]
                if case == "busy":
                    # A busy compositor's misses may take the lead away for
                    # a while; it is taken again.
                    self.assertGreater(len(led), len(counted) // 2, shown)
                    # None more than 2 ms early, but for one: weston turning
                    # busier than while the lead was learned presents sooner
                    # once, and that frame's latency lowers the lead at once.
                    early = [index for index, frame in enumerate(counted)
                             if frame.seen < -0.002]
                    self.assertLessEqual(len(early), 1, shown)
                    for index in early:
                        latency = counted[index].seen - counted[index].committed
                        self.assertTrue(all(frame.lead < latency
                                            for frame in counted[index + 1:index + 4]), shown)
                    continue
                self.assertGreater(len(led), len(counted) - 3, shown)
                early = [line for frame, line in zip(counted, shown) if frame.seen < 0]
                self.assertEqual(early, [], shown)
                on_time = [frame for frame in counted if 0 <= frame.seen < frame.refresh]
                self.assertGreaterEqual(len(on_time), 0.95 * len(counted), shown)
                # weston's headless output is timed by its own timer, and the
                # record the About box gives says so.
                self.assertTrue(all(frame.flags == 0 for frame in counted))
                self.assertIn("(時刻はコンポジターのタイマーによる)", log)

    def test_a_hidden_window_takes_no_lead(self):
        # weston locks its screen after 15 s idle: nothing of the clock is
        # shown from then on. (A window not yet exposed at its first
        # seconds commits nothing either, and tells those seconds hidden.)
        frames, log = self.run_clock(0.0, 30, idle_time=15)
        locked = len(frames)
        while locked > 0 and frames[locked - 1].fate in ("hidden", "lost"):
            locked -= 1
        hidden = [frame for frame in frames[locked:] if frame.fate == "hidden"]
        self.assertGreater(len(hidden), 5, log[-3000:])
        # Led until the lock; no lead from the first second not shown on.
        self.assertGreater(frames[locked - 1].lead, 0, log[-3000:])
        self.assertEqual([frame.lead for frame in hidden], [0.0] * len(hidden))

    def test_without_the_protocol_the_seconds_are_committed_at_their_boundary(self):
        frames, log = self.run_clock(0.0, 14, hidden_protocol=True)
        self.assertNotIn("wp_presentation@", log)
        at_boundary = frames[1:]
        self.assertGreater(len(at_boundary), 5, log[-3000:])
        for frame in at_boundary:
            self.assertEqual((frame.fate, frame.lead), ("-", 0.0))
            self.assertTrue(0 <= frame.committed < 0.1, frame.committed)
        self.assertIn("表示のフィードバックはありません", log)


if __name__ == "__main__":
    CLOCK = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
