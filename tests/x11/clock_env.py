"""The world the clock's end-to-end tests run it in: the built-in time-server
address on loopback, served by a chronyd that runs a known offset ahead of
the system clock (fed by a second chronyd serving the local clock), and
helpers to start the clock and compare its window with reference renderings.
Must run inside a network namespace of its own (tests/in-netns) on an X
session (with-x-session)."""
import contextlib
import functools
import os
import re
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
import wave

from xwindow import pixels_apart, run, wait_for, window_of

TIME_SERVER = "162.159.200.1"
NTP_EPOCH_OFFSET = 2208988800  # seconds from 1900 to 1970


def ntp_seconds(data):
    seconds, fraction = struct.unpack(">II", data)
    return seconds + fraction / 2**32


def sntp_exchange(address, port, timeout=0.3):
    """One SNTP exchange stamped at full resolution: (the NTP time the
    request left, the reply of 48 bytes or more, the NTP time it arrived),
    or None without a reply."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.settimeout(timeout)
        sent = time.time_ns() / 1e9 + NTP_EPOCH_OFFSET
        whole = int(sent)
        request = b"\x1b" + bytes(39) + struct.pack(">II", whole, int((sent - whole) * 2**32))
        try:
            probe.sendto(request, (address, port))
            reply = probe.recv(68)
        except OSError:
            return None
        arrived = time.time_ns() / 1e9 + NTP_EPOCH_OFFSET
    return (sent, reply, arrived) if len(reply) >= 48 else None


def sntp_leap(address, port, timeout=0.3):
    """The leap indicator of the server's reply, or None without one."""
    exchange = sntp_exchange(address, port, timeout)
    return exchange[1][0] >> 6 if exchange else None


def sntp_offset(address, port, samples=9, timeout=0.3):
    """The server's clock minus the system's, in seconds: the median of a
    few exchanges."""
    offsets = []
    for _ in range(samples):
        exchange = sntp_exchange(address, port, timeout)
        if exchange is None:
            continue
        sent, reply, arrived = exchange
        received, transmitted = ntp_seconds(reply[32:40]), ntp_seconds(reply[40:48])
        offsets.append(((received - sent) + (transmitted - arrived)) / 2)
    if not offsets:
        raise AssertionError(f"no answer from {address}:{port}")
    return sorted(offsets)[len(offsets) // 2]


class ScriptedSntpServer:
    """A server that answers every SNTP request at once, offset seconds
    ahead of the system clock, on each of addresses at one port (a free one
    when none is given); counts the requests each address received."""

    def __init__(self, offset, addresses=("127.0.0.1", "::1"), port=0, kiss=None, replies=()):
        """kiss: a kiss code (b"DENY") to answer with instead of the time.
        replies: for the first requests in turn, the seconds to hold the
        reply back (stamped when it is sent), or None for no reply; those
        after are answered at once."""
        self.offset = offset
        self.kiss = kiss
        self.replies = list(replies)
        self.answered = 0  # replies sent
        self.arrivals = []  # time.monotonic() of each request
        self.requests = {address: 0 for address in addresses}
        self.sockets = []
        for address in addresses:
            family = socket.AF_INET6 if ":" in address else socket.AF_INET
            server = socket.socket(family, socket.SOCK_DGRAM)
            server.bind((address, port))
            port = server.getsockname()[1]
            self.sockets.append((address, server))
        self.port = port
        self.stopping = False
        self.threads = [threading.Thread(target=self._serve, args=pair, daemon=True)
                        for pair in self.sockets]
        for thread in self.threads:
            thread.start()

    def _serve(self, address, server):
        server.settimeout(0.1)
        while not self.stopping:
            try:
                request, client = server.recvfrom(512)
            except socket.timeout:
                continue
            except OSError:
                return
            if len(request) < 48:
                continue
            self.requests[address] += 1
            self.arrivals.append(time.monotonic())
            hold = self.replies.pop(0) if self.replies else 0.0
            if hold is None:
                continue
            received = self._stamp()
            time.sleep(hold)
            if self.kiss:
                reply = (bytes([0xE4, 0, 6, 0xEC]) + bytes(8) + self.kiss + bytes(8)
                         + request[40:48] + bytes(16))
            else:
                reply = (bytes([0x24, 2, 6, 0xEC]) + bytes(8) + b"TEST" + received
                         + request[40:48] + received + self._stamp())
            server.sendto(reply, client)
            self.answered += 1

    def _stamp(self):
        now = time.time_ns() / 1e9 + NTP_EPOCH_OFFSET + self.offset
        whole = int(now)
        return struct.pack(">II", whole, int((now - whole) * 2**32))

    def stop(self):
        self.stopping = True
        for thread in self.threads:
            thread.join()
        for _, server in self.sockets:
            server.close()


class ShiftingRelay:
    """A relay on address:123 in front of an SNTP server that, while shift
    is set, moves the server's receive and transmit stamps by shift
    seconds: the server as a client sees it turns false, everything else
    unchanged. delay lengthens its round trip, half each way."""

    def __init__(self, address, upstream, upstream_port=123):
        self.shift = 0.0
        self.delay = 0.0
        self.upstream = (upstream, upstream_port)
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind((address, 123))
        self.socket.settimeout(0.2)
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    @staticmethod
    def moved(stamp, shift):
        whole, fraction = struct.unpack(">II", stamp)
        value = (whole << 32 | fraction) + round(shift * 2**32)
        return struct.pack(">II", (value >> 32) & 0xFFFFFFFF, value & 0xFFFFFFFF)

    def serve(self):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as forward:
            forward.settimeout(1.0)
            while not self.stopping.is_set():
                try:
                    request, client = self.socket.recvfrom(1024)
                    delay = self.delay
                    time.sleep(delay / 2)
                    forward.sendto(request, self.upstream)
                    reply = bytearray(forward.recv(1024))
                    time.sleep(delay / 2)
                except OSError:
                    continue
                if len(reply) >= 48 and self.shift:
                    reply[32:40] = self.moved(bytes(reply[32:40]), self.shift)
                    reply[40:48] = self.moved(bytes(reply[40:48]), self.shift)
                self.socket.sendto(bytes(reply), client)

    def stop(self):
        self.stopping.set()
        self.thread.join(timeout=5)
        self.socket.close()


def step_between_an_answer_and_the_next_tick(offset, shift, start, check):
    """The start-up burst's first two replies (a server offset seconds
    ahead) held back half a second; the UTC clock of the clock start(port)
    starts set an hour ahead by writing the file shift just before the
    third query, answered at once and taken before the next tick sees the
    step; then silence. check(name) asserts the face 1.5 s and 9.5 s
    after. Raises AssertionError when the burst does not go so."""
    served = ScriptedSntpServer(offset, addresses=("127.0.0.1",),
                                replies=[0.5, 0.5, 0.0] + [None] * 5)
    try:
        with open(shift, "w") as out:
            out.write("+0\n")
        start(served.port)
        if not wait_for(lambda: served.answered == 2, timeout=10):
            raise AssertionError("the first two queries were not answered")
        # The third query goes 2 s after the second: the step 50 ms before,
        # so that no tick is likely to see it before the answer is taken.
        time.sleep(max(0.0, served.arrivals[1] + 1.95 - time.monotonic()))
        if served.requests["127.0.0.1"] != 2:
            raise AssertionError(f"{served.requests} before the step")
        with open(shift, "w") as out:
            out.write("+3600\n")
        if not wait_for(lambda: served.answered == 3, timeout=5):
            raise AssertionError("the third query was not answered")
        time.sleep(1.5)
        check("step-before-tick")
        time.sleep(8.0)
        check("step-before-tick-later")
    finally:
        served.stop()


def step_while_a_reply_is_in_flight(offset, shift, start, check):
    """The start-up burst's first reply (a server offset seconds ahead)
    held back a second, and the UTC clock of the clock start(port) starts
    set an hour ahead by writing the file shift half a second into that
    wait; the second query unanswered, the third answered at once, then
    silence. The exchange across the step holds half of it: the face must
    show the server's time from its window's first second, the third's
    answer. check(name) asserts the face 1.5 s and 9.5 s after the window
    appeared. Raises AssertionError when the burst does not go so."""
    served = ScriptedSntpServer(offset, addresses=("127.0.0.1",),
                                replies=[1.0, None, 0.0] + [None] * 5)
    stepper = None
    try:
        with open(shift, "w") as out:
            out.write("+0\n")

        def step():
            if wait_for(lambda: served.arrivals, timeout=10):
                time.sleep(max(0.0, served.arrivals[0] + 0.5 - time.monotonic()))
                with open(shift, "w") as out:
                    out.write("+3600\n")

        stepper = threading.Thread(target=step, daemon=True)
        stepper.start()
        start(served.port)
        stepper.join(timeout=10)
        if served.answered != 2 or len(served.arrivals) < 3:
            raise AssertionError(f"{served.answered} answered of {len(served.arrivals)} requests "
                                 "when the window appeared")
        time.sleep(1.5)
        check("step-in-flight")
        time.sleep(8.0)
        check("step-in-flight-later")
    finally:
        served.stop()


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_chronyd(chronyd, folder, name, lines):
    """chronyd in the foreground with the configuration lines, its files and
    log in folder; -x: it never touches the system clock."""
    config = os.path.join(folder, f"{name}.conf")
    with open(config, "w") as out:
        out.write("\n".join(lines + [
            "cmdport 0", "bindcmdaddress /", f"pidfile {folder}/{name}.pid"]) + "\n")
    with open(os.path.join(folder, f"{name}.log"), "w") as log:
        return subprocess.Popen([chronyd, "-d", "-x", "-u", "root", "-f", config],
                                stdout=log, stderr=log)


def local_chronyd(chronyd, folder, port):
    """chronyd 'local' on 127.0.0.1:port, serving the system's own time."""
    return start_chronyd(chronyd, folder, "local", [
        f"port {port}", "local stratum 10", "allow 127.0.0.1", "bindaddress 127.0.0.1"])


class LocalChrony:
    """chronyd 'local' on 127.0.0.1 at a free port, serving the system's own
    time: a real server whose true offset is 0."""

    def __init__(self, chronyd):
        self.folder = tempfile.mkdtemp(prefix="clock-chrony-")
        self.port = free_udp_port()
        self.process = local_chronyd(chronyd, self.folder, self.port)
        if not wait_for(lambda: sntp_leap("127.0.0.1", self.port) in (0, 1, 2), timeout=20):
            self.stop()
            raise AssertionError("the local chronyd did not answer")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        subprocess.run(["rm", "-rf", self.folder], check=False)


class ChronyChain:
    """chronyd 'local' on 127.0.0.1:N, and chronyd on address:123 (the
    built-in server's unless given) taking its time from the first with an
    offset, serving the system's time plus offset. Neither touches the
    system clock (-x)."""

    def __init__(self, chronyd, offset, address=TIME_SERVER):
        self.folder = tempfile.mkdtemp(prefix="clock-chrony-")
        self.address = address
        local_port = free_udp_port()
        self.local = local_chronyd(chronyd, self.folder, local_port)
        self.server = start_chronyd(chronyd, self.folder, "server", [
            f"server 127.0.0.1 port {local_port} iburst minpoll -4 maxpoll -4 offset {offset}",
            "port 123", f"bindaddress {address}", f"allow {address}", "allow 127.0.0.0/8"])
        ready = wait_for(lambda: sntp_leap(address, 123) in (0, 1, 2), timeout=20)
        if not ready:
            self.stop()
            raise AssertionError("the time server did not synchronise")

    def pause_server(self):
        self.server.send_signal(signal.SIGSTOP)

    def resume_server(self):
        """Wakes the server and waits until it answers synchronised again:
        after a long stop it first answers that it is not."""
        self.server.send_signal(signal.SIGCONT)
        if not wait_for(lambda: sntp_leap(self.address, 123) in (0, 1, 2), timeout=20):
            raise AssertionError("the time server did not come back")

    def stop(self):
        for process in (self.server, self.local):
            process.send_signal(signal.SIGCONT)
            process.terminate()
            process.wait(timeout=10)
        subprocess.run(["rm", "-rf", self.folder], check=False)


class NtsServer:
    """chronyd on 127.0.0.1 serving NTS (its key exchange on 4460, NTP on
    123) with a certificate for nts.test made here, its time taken from
    upstream:123; and a second certificate for the same name, not trusted."""

    def __init__(self, chronyd, upstream=TIME_SERVER):
        self.folder = tempfile.mkdtemp(prefix="clock-nts-")
        self.certificate = os.path.join(self.folder, "server.pem")
        self.untrusted = os.path.join(self.folder, "other.pem")
        for name in ("server", "other"):
            subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-keyout",
                            os.path.join(self.folder, f"{name}-key.pem"), "-out",
                            os.path.join(self.folder, f"{name}.pem"), "-subj", "/CN=nts.test",
                            "-addext", "subjectAltName=DNS:nts.test"],
                           check=True, capture_output=True, timeout=30)
        self.upstream = sntp_offset(upstream, 123)
        self.process = start_chronyd(chronyd, self.folder, "nts", [
            f"server {upstream} iburst minpoll -4 maxpoll -4", "port 123",
            "bindaddress 127.0.0.1", "allow 127.0.0.0/8",
            f"ntsserverkey {self.folder}/server-key.pem",
            f"ntsservercert {self.folder}/server.pem", "ntsprocesses 0",
            f"ntsdumpdir {self.folder}"])
        def serving():
            try:
                return abs(sntp_offset("127.0.0.1", 123, samples=3) - self.upstream) < 0.01
            except AssertionError:  # not answering yet
                return False
        if not wait_for(serving, timeout=30):
            self.stop()
            raise AssertionError("the NTS server did not synchronise")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        subprocess.run(["rm", "-rf", self.folder], check=False)


@contextlib.contextmanager
def in_zone(zone):
    """The process's local time is the zone's for the block, then as it was."""
    saved = os.environ.get("TZ")
    os.environ["TZ"] = zone
    time.tzset()
    try:
        yield
    finally:
        if saved is None:
            del os.environ["TZ"]
        else:
            os.environ["TZ"] = saved
        time.tzset()


def standard_offset_seconds(zone):
    """The zone's standard-time offset east of UTC, from the system's zone files."""
    with in_zone(zone):
        return -time.timezone


# The environment of a desktop in American English, whatever the tests' own.
ENGLISH = {"LC_ALL": "", "LC_MESSAGES": "", "LANG": "en_US.UTF-8"}


def standard_time_note(zone, at, english=False):
    """The tooltip's line that the face shows standard time, where the zone's
    clocks keep daylight saving at `at` (Unix seconds); empty otherwise."""
    with in_zone(zone):
        summer = time.localtime(at).tm_isdst > 0
    if not summer:
        return ""
    east = standard_offset_seconds(zone) // 60
    offset = f"UTC{'+' if east >= 0 else '-'}{abs(east) // 60:02}:{abs(east) % 60:02}"
    if english:
        return f"Showing standard time ({offset}), without daylight saving"
    return f"標準時 ({offset}) で表示中、夏時間は含みません"


def tip_dates(start, end, zone, zone_offset, english=False):
    """The tooltip's first lines for instants in [start, end]: the date (in
    English, American English's long date), and under it the standard-time
    line where the zone keeps daylight saving."""
    note = standard_time_note(zone, end, english)
    return [date + (f"\n{note}" if note else "")
            for date in texts_between(start, end, zone_offset,
                                      "%A, %B %-d, %Y" if english else "%Y年%m月%d日")]


def texts_between(start, end, zone_offset, format):
    """The texts the clock can show for instants in [start, end] (Unix seconds)."""
    texts = []
    second = int(start // 1)
    while second <= end:
        text = time.strftime(format, time.gmtime(second + zone_offset))
        if text not in texts:
            texts.append(text)
        second += 1
    return texts


def sync_lines(started, appeared, ahead, zone_offset, offsets_ms, english=False):
    """The tooltip's second lines that the start-up answer may show: its
    second on the face's clock (the answer came between the start, at Unix
    time started, and the window, at appeared) and one of the offsets, in
    milliseconds."""
    answered = texts_between(started + ahead - 0.1, appeared + ahead, zone_offset, "%H:%M:%S")
    line = "Synced {}, {:+.3f} s" if english else "同期 {} {:+.3f} 秒"
    return [line.format(second, offset_ms / 1000) for second in answered
            for offset_ms in offsets_ms]


class Renderer:
    """Reference renderings of the face and of tooltips, cached."""

    def __init__(self, face_render):
        self.binary = face_render
        self.folder = tempfile.mkdtemp(prefix="clock-render-")
        self.cache = {}

    def face(self, width, height, text):
        return self._render(("face", str(width), str(height), text))

    def tip(self, text):
        return self._render(("tip", text))

    def _render(self, arguments):
        if arguments not in self.cache:
            out = os.path.join(self.folder, f"{len(self.cache)}.png")
            subprocess.run([self.binary, *arguments, out], check=True, timeout=30,
                           capture_output=True)
            self.cache[arguments] = out
        return self.cache[arguments]


def capture(window, out):
    run("import", "-window", window, out)
    return out


@functools.lru_cache(maxsize=None)
def screen_depth():
    """The X screen's depth in bits (with-x-session takes CLOCK_X_DEPTH)."""
    return int(re.search(r"Depth:\s+(\d+)", run("xwininfo", "-root")).group(1))


def differing_pixels(a, b):
    """How many pixels differ between two images of one size; None if the sizes differ.
    On a screen of fewer than 24 bits Qt paints in 16-bit colour, so pixels
    within 15% of each other count as the same; one digit wrong still makes
    a hundred pixels or more differ."""
    return pixels_apart(a, b, "15%" if screen_depth() < 24 else None)


def visible_tooltip():
    """The id of a mapped tooltip window, or None."""
    tree = run("xwininfo", "-root", "-children")
    for line in tree.splitlines():
        fields = line.split()
        if not fields or not fields[0].startswith("0x"):
            continue
        window = fields[0]
        # A window listed may be gone by the time it is asked about.
        kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"],
                              capture_output=True, text=True, timeout=5).stdout
        if "TOOLTIP" not in kind:
            continue
        state = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True,
                               timeout=5).stdout
        if "IsViewable" in state:
            return window
    return None


def write_wave(path, frames, channels, rate, width=2):
    """A PCM WAVE file of the sample bytes frames, width bytes a sample."""
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(width)
        out.setframerate(rate)
        out.writeframes(frames)


def read(path):
    """The bytes of path; none while it does not exist."""
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as file:
        return file.read()


class Clock:
    """The clock binary (or another program of its build), started in a
    folder of its own; a Windows program runs under wine."""

    def __init__(self, binary, zone, folder=None, arguments=(), env=None, stderr=None,
                 limits=()):
        """stderr: a file to write the program's stderr to; none keeps it.
        limits: prlimit's options, such as --as=BYTES, to run it under."""
        self.folder = folder or tempfile.mkdtemp(prefix="clock-run-")
        # The window's place is kept under the folder: runs in one folder
        # share it, and no other run sees it.
        environment = dict(os.environ, TZ=zone, QT_QPA_PLATFORM="xcb",
                           XDG_CONFIG_HOME=os.path.join(self.folder, ".config"), **(env or {}))
        launcher = ["wine"] if binary.endswith(".exe") else []
        if limits:
            # prlimit runs the program in its own process, under the same pid.
            launcher = ["prlimit", *limits, *launcher]
        self.started = time.monotonic()
        with open(stderr or os.devnull, "wb") as errors:
            self.process = subprocess.Popen([*launcher, os.path.abspath(binary), *arguments],
                                            cwd=self.folder, env=environment,
                                            stdout=subprocess.DEVNULL, stderr=errors)

    def window(self, timeout=15.0):
        return window_of(self.process.pid, timeout)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
