"""The Windows clock end to end: the 32-bit clock.exe under wine, in a real
X window under openbox, synchronised with a real NTP server at its built-in
address running 2.5 s ahead, its sound captured through ALSA's file plugin.

Usage: wine_e2e_test.py BIN_DIR CHRONYD, where BIN_DIR holds clock.exe,
clock_quick_resync.exe (the clock asking its server every 4 s),
clock_shifted_utc.exe (the clock with a UTC clock the test sets) and the test
tools face_render.exe, face_window.exe and window_style.exe;
inside tests/in-netns --address 162.159.200.1 and with-x-session, with
WINEPREFIX naming the prefix that scripts/wine-prefix.sh made."""
import math
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from clock_env import (TIME_SERVER, ChronyChain, Clock, ScriptedSntpServer, ShiftingRelay,
                       capture, read, sntp_offset, standard_offset_seconds,
                       step_between_an_answer_and_the_next_tick, step_while_a_reply_is_in_flight,
                       sync_lines, texts_between, tip_dates, write_wave)
from flips import flips_while_the_server_is_silent, steady_face_faults
from xwindow import (CAPTION, ENGLISH_CAPTION, choose_from_menu, drag, frame_extents,
                     frame_origin, geometry, pixels_apart, press_on, run, title, visible_windows,
                     wait_for, window_titled)

BIN = CHRONYD = None
SERVER_AHEAD = 2.5
# The server --server names: far enough from both clocks to tell them apart.
SERVED_AHEAD = -7.25
ZONE = "Australia/Sydney"
WS_CAPTION = 0x00C00000
# Wine takes its Windows' UI language from LC_ALL: the Windows programs run
# on a Japanese Windows, but for the one test of English on an American one.
# (The registry tool, and those that read the X server's windows, keep the
# tests' own locale.)
JAPANESE_WINDOWS = {"LC_ALL": "ja_JP.UTF-8"}
WINE = ["env", f"LC_ALL={JAPANESE_WINDOWS['LC_ALL']}", "wine"]
ENGLISH_WINDOWS = {"LC_ALL": "en_US.UTF-8"}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def differing(a, b, fuzz):
    """Pixels of two pictures of one size that differ by more than fuzz
    percent; None if the sizes differ."""
    return pixels_apart(a, b, f"{fuzz}%")


def face_distance(window_capture, reference):
    """The pixels by which a capture of the face and a bitmap rendering
    differ, where they may show one text; None where they cannot: wine
    antialiases a few edge pixels differently in a window and in a bitmap,
    while another digit changes a hundred and more, or at a small size, as
    a 0 and a 6 differ, fewer, but never fewer than the same text."""
    count = differing(window_capture, reference, 10)
    width, height = (int(v) for v in run("identify", "-format", "%w %h",
                                         window_capture).split())
    return count if count is not None and count <= width * height // 100 else None


class Program(Clock):
    """A Windows program of BIN under wine, found by its title: wine gives
    the process hidden windows of its own."""

    def __init__(self, exe, *arguments, folder=None, env=None, stderr=None, caption=CAPTION):
        super().__init__(os.path.join(BIN, exe), ZONE, folder, arguments,
                         dict(JAPANESE_WINDOWS, **(env or {})), stderr)
        self.caption = caption

    def window(self, timeout=20.0):
        def main_window():
            for window in visible_windows(self.process.pid):
                if title(window) == self.caption:
                    return window
            return None
        window = wait_for(main_window, timeout)
        if window is None:
            raise AssertionError(f"no window titled {self.caption}")
        wait_for(lambda: frame_extents(window)[2] > 0, 5)
        return window

    def tooltip(self, main, timeout=5.0):
        return wait_for(lambda: next((w for w in visible_windows(self.process.pid)
                                      if w != main and title(w) != self.caption), None),
                        timeout)


class WineClockTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.chrony = ChronyChain(CHRONYD, SERVER_AHEAD)
        cls.zone_offset = standard_offset_seconds(ZONE)
        cls.shots = tempfile.mkdtemp(prefix="clock-wine-shots-")

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], check=False, timeout=30)
        cls.chrony.stop()

    def setUp(self):
        self.programs = []
        # The window's place is kept in the prefix's registry: each test
        # starts without one.
        subprocess.run(["wine", "reg", "delete", r"HKCU\Software\sntp-clock", "/f"],
                       capture_output=True, timeout=60)

    def tearDown(self):
        for program in self.programs:
            program.close()

    def start(self, exe="clock.exe", *arguments, **options):
        program = Program(exe, *arguments, **options)
        self.programs.append(program)
        return program, program.window()

    def style(self):
        return int(run("wine", os.path.join(BIN, "window_style.exe")).strip(), 16)

    def assert_face_shows_the_corrected_time(self, window, name, ahead=SERVER_AHEAD):
        # Of a window whose size holds through the capture: on a busy
        # machine the window manager may still be reframing one whose style
        # just changed.
        for _ in range(10):
            size = geometry(window)[2:4]
            before = time.time()
            picture = capture(window, os.path.join(self.shots, f"{name}.png"))
            after = time.time()
            _, _, width, height, _ = geometry(window)
            if (width, height) == size:
                break
            time.sleep(0.3)
        expected = texts_between(before + ahead - 1.0, after + ahead,
                                 self.zone_offset, "%H:%M:%S")
        uncorrected = texts_between(before - 1.0, after, self.zone_offset, "%H:%M:%S")
        references = os.path.join(self.shots, f"{name}-reference.bmp")
        texts = expected + uncorrected
        run(*WINE, os.path.join(BIN, "face_render.exe"), str(width), str(height),
            windows_path(references), *texts, timeout=30)
        distances = {text: face_distance(picture, references if i == 0
                                         else references[:-4] + f"-{i}.bmp")
                     for i, text in enumerate(texts)}
        near = {text: count for text, count in distances.items() if count is not None}
        # The nearest rendering is the text shown.
        matches = [text for text, count in near.items() if count == min(near.values())]
        if len(matches) != 1 or matches[0] not in expected:
            # The face's own text tells a clock that showed a wrong time
            # from pixels that were not brought up to date.
            text = self.face_text()
            now = time.time() + ahead
            self.fail(f"{picture} matches {matches} of {texts} (the corrected: {expected}); "
                      f"the face's text is now {text}, the corrected time "
                      f"{texts_between(now, now, self.zone_offset, '%H:%M:%S')}")
        return width, height  # of the face shown

    def test_title_and_face_show_the_corrected_standard_time(self):
        _, window = self.start()
        time.sleep(0.5)
        self.assert_face_shows_the_corrected_time(window, "face")

    def test_steps_of_the_system_clock_stay_off_the_face(self):
        # The clock whose UTC clock moves by the seconds its file holds: set
        # ahead and back by writing the file; the steady clocks are left true.
        shift = os.path.join(self.shots, "utc-shift")
        with open(shift, "w") as out:
            out.write("+0\n")
        _, window = self.start("clock_shifted_utc.exe",
                               env={"CLOCK_UTC_SHIFT_FILE": windows_path(shift)})
        time.sleep(0.5)
        self.assert_face_shows_the_corrected_time(window, "before-step")
        for step in ("+10", "-25"):
            with open(shift, "w") as out:
                out.write(f"{step}\n")
            # Within a second, and still once the sync the step started answered.
            time.sleep(1.0)
            self.assert_face_shows_the_corrected_time(window, f"step{step}")
            time.sleep(3.0)
            self.assert_face_shows_the_corrected_time(window, f"step{step}-later")

    def run_shifted(self, scenario, shift_name):
        """scenario (a step_* of clock_env) with clock_shifted_utc.exe, whose
        UTC the file shift_name sets, asking the scenario's server."""
        shift = os.path.join(self.shots, shift_name)
        started = []

        def start(port):
            started.append(self.start("clock_shifted_utc.exe", "--server", f"127.0.0.1:{port}",
                                      env={"CLOCK_UTC_SHIFT_FILE": windows_path(shift)})[1])

        scenario(SERVED_AHEAD, shift, start,
                 lambda name: self.assert_face_shows_the_corrected_time(started[0], name,
                                                                        SERVED_AHEAD))

    def test_a_step_between_an_answer_and_the_next_tick_is_counted_once(self):
        self.run_shifted(step_between_an_answer_and_the_next_tick, "utc-shift-between")

    def test_a_step_while_a_reply_is_in_flight_drops_that_exchange(self):
        self.run_shifted(step_while_a_reply_is_in_flight, "utc-shift-in-flight")

    def test_face_flips_every_second_while_a_resync_waits_for_a_silent_server(self):
        _, window = self.start("clock_quick_resync.exe")
        # Two queries of 4 s period, each waiting out its 5 s limit; the
        # failed queries keep the offset.
        flips = flips_while_the_server_is_silent(self.chrony, window, SERVER_AHEAD)
        self.assertEqual(steady_face_faults(flips, at_least=9), [])

    def assert_hover_shows_the_date_and_the_last_answer(self, english=False):
        served = round(sntp_offset(TIME_SERVER, 123) * 1000)
        started = time.time()
        env, caption = (ENGLISH_WINDOWS, ENGLISH_CAPTION) if english else (None, CAPTION)
        clock, window = self.start(env=env, caption=caption)
        x, y, width, height, _ = geometry(window)
        run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
        tip = clock.tooltip(window)
        self.assertIsNotNone(tip, "no tooltip")
        picture = capture(tip, os.path.join(self.shots, "tip.png"))
        # What it says, as a screen reader reads it.
        said = subprocess.run([*WINE, os.path.join(BIN, "window_style.exe"), "tip-text"],
                              capture_output=True, timeout=60).stdout.decode()
        captured = time.time()
        now = captured + SERVER_AHEAD
        dates = tip_dates(now - 2, now + 1, ZONE, self.zone_offset, english)
        # The start-up answer: its second on the face's clock, up to the
        # capture, and its offset to the millisecond: that one answer's
        # error is half its round trip's asymmetry, tens of milliseconds on
        # a machine under load.
        lines = sync_lines(started, captured, SERVER_AHEAD, self.zone_offset,
                           range(served - 50, served + 51), english)
        tips = {f"{date}\n{line}": (date, line) for date in dates for line in lines}
        self.assertIn(said.replace("\r\n", "\n"), tips, f"{picture} says {said!r}")
        date, line = tips[said.replace("\r\n", "\n")]
        clock.close()
        # The tool's window keeps the Japanese title; its tip is drawn
        # under the same language as the clock's.
        reference, reference_window = self.start("face_window.exe", "00:00:00", date, line, env=env)
        x, y, width, height, _ = geometry(reference_window)
        run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
        reference_tip = reference.tooltip(reference_window)
        self.assertIsNotNone(reference_tip, "no reference tooltip")
        # Both tips are drawn the same way: they match to the pixel.
        self.assertEqual(differing(picture, capture(reference_tip, os.path.join(
            self.shots, "tip-reference.png")), 0), 0, f"{picture} is not drawn as {line!r}")
        reference.close()
        return clock

    def test_the_tip_tells_the_next_alarm_those_that_will_not_ring_and_a_missing_device(self):
        """As a screen reader reads the tip: the next alarm with its label,
        how many alarm lines will not ring; and, with no sound driver, that
        alarms are silent."""
        folder, _, _, _ = self.alarm_in_four_seconds(0.1)
        with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
            schedule.write("A, 03:00:00, chime.wav, , Work\r\nA, 04:00:00, missing.wav\r\n")
        not_ringing = "\n鳴らないアラームが 1 件あります: アラーム... を見てください"
        for name, env, lines in (
                ("a device", {"ALSA_CONFIG_PATH": os.path.join(folder, "asound.conf")},
                 "\n次のアラーム 03:00:00 (Work)" + not_ringing),
                ("no device", {"WINEDLLOVERRIDES": os.environ.get("WINEDLLOVERRIDES", "")
                               + ";winealsa.drv,winepulse.drv,wineoss.drv=d"},
                 "\nアラームは鳴りません: 音声出力の装置がありません" + not_ringing)):
            with self.subTest(name):
                clock, window = self.start(folder=folder, env=env)
                x, y, width, height, _ = geometry(window)
                run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
                self.assertIsNotNone(clock.tooltip(window), "no tooltip")
                said = subprocess.run([*WINE, os.path.join(BIN, "window_style.exe"), "tip-text"],
                                      capture_output=True, timeout=60).stdout.decode()
                self.assertTrue(said.replace("\r\n", "\n").endswith(lines), said)
                clock.close()
                run("xdotool", "mousemove", "0", "0")

    def test_hover_shows_the_date_and_the_last_answer(self):
        self.assert_hover_shows_the_date_and_the_last_answer()

    def test_an_english_windows_has_the_texts_in_english(self):
        """The title and the tip, with the locale's long date; the usage in
        the console; the menu, whose Quit a Q chooses: the Japanese menu
        has no item on Q."""
        self.assert_hover_shows_the_date_and_the_last_answer(english=True)
        usage = subprocess.run(["wine", os.path.join(BIN, "clock.exe"), "--bogus"],
                               capture_output=True, text=True, timeout=60,
                               env=dict(os.environ, **ENGLISH_WINDOWS))
        self.assertIn("clock.exe: unknown option: --bogus", usage.stderr)
        # This build has no NTS, and offers none.
        self.assertIn("Usage: clock.exe [--server HOST[:PORT]]...\n", usage.stderr)
        self.assertNotIn("nts", usage.stderr.lower())
        clock, window = self.start(env=ENGLISH_WINDOWS, caption=ENGLISH_CAPTION)
        self.menu(window, "q")
        self.assertEqual(clock.process.wait(timeout=10), 0)

    def test_command_line_prints_to_the_console_it_was_given(self):
        def clock(*arguments):
            return subprocess.run([*WINE, os.path.join(BIN, "clock.exe"), *arguments],
                                  capture_output=True, text=True, timeout=60)
        version = clock("--version")
        self.assertEqual(version.returncode, 0)
        self.assertRegex(version.stdout, r"^clock\.exe \d+\.\d+\.\d+\r?\n$")
        usage = clock("--bogus")
        self.assertEqual(usage.returncode, 2)
        self.assertIn("知らないオプションです: --bogus", usage.stderr)
        self.assertIn("使い方: clock.exe [--server HOST[:PORT]]...\n", usage.stderr)
        # No TLS 1.3 library is built for Windows: NTS is refused, not
        # quietly replaced by plain SNTP.
        nts = clock("--server", "nts:time.example")
        self.assertEqual(nts.returncode, 2)
        self.assertIn("clock.exe: この版は NTS を使えません: nts:time.example", nts.stderr)

    def test_help_without_a_console_is_a_box_titled_as_the_clock(self):
        # Started as from Explorer: no standard handles, no console.
        starter = subprocess.Popen([*WINE, "start", "/unix", os.path.join(BIN, "clock.exe"),
                                    "--help"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(starter.wait, 30)

        window = window_titled(CAPTION)
        capture(window, os.path.join(self.shots, "help-box.png"))
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: not visible_windows(name=CAPTION), timeout=10),
                        "the box stayed")

    def test_skipped_alarm_lines_are_told_and_the_face_names_its_time(self):
        folder = tempfile.mkdtemp(prefix="clock-wine-skipped-")
        with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
            schedule.write("# none of these sounds\r\nA, 07:30:00, missing.wav\r\n")
        errors = os.path.join(folder, "stderr.log")
        _, window = self.start(folder=folder, stderr=errors)
        told = [line for line in read(errors).decode(errors="replace").splitlines()
                if "Qarn.txt" in line]
        self.assertEqual(told, ["clock.exe: Qarn.txt:2: missing.wav: no such file; alarm skipped"])
        # The face's window text is what it shows, for screen readers.
        before = time.time()
        text = self.face_text()
        after = time.time()
        self.assertIn(text, texts_between(before + SERVER_AHEAD - 1.0, after + SERVER_AHEAD,
                                          self.zone_offset, "%H:%M:%S"))

    def face_text(self):
        return run("wine", os.path.join(BIN, "window_style.exe"), "face-text").strip()

    def box_texts(self):
        """The labels of the dialogs and boxes shown, one a line."""
        return subprocess.run([*WINE, os.path.join(BIN, "window_style.exe"), "box-text"],
                              capture_output=True, timeout=60).stdout.decode().splitlines()

    def test_server_option_over_ipv4_and_ipv6(self):
        # The built-in server silent: asking it would hold the window 5 s.
        served = ScriptedSntpServer(SERVED_AHEAD)
        self.chrony.pause_server()
        try:
            for option, address in ((f"127.0.0.1:{served.port}", "127.0.0.1"),
                                    (f"[::1]:{served.port}", "::1")):
                with self.subTest(server=option):
                    before = served.requests[address]
                    started = time.monotonic()
                    program, _ = self.start("clock.exe", "--server", option)
                    self.assertLess(time.monotonic() - started, 4.0)
                    self.assertEqual(served.requests[address] - before, 1)
                    before_text = time.time()
                    text = self.face_text()
                    after_text = time.time()
                    self.assertIn(text, texts_between(before_text + SERVED_AHEAD - 1.0,
                                                      after_text + SERVED_AHEAD,
                                                      self.zone_offset, "%H:%M:%S"))
                    program.close()
        finally:
            self.chrony.resume_server()
            served.stop()

    def test_the_face_follows_the_servers_that_agree(self):
        # Three servers, the first to be asked a second ahead of the others.
        served = [ScriptedSntpServer(SERVED_AHEAD + 1.0, ("127.0.0.1",)),
                  ScriptedSntpServer(SERVED_AHEAD, ("127.0.0.1",)),
                  ScriptedSntpServer(SERVED_AHEAD, ("127.0.0.1",))]
        try:
            arguments = [argument for server in served
                         for argument in ("--server", f"127.0.0.1:{server.port}")]
            self.start("clock.exe", *arguments)
            before = time.time()
            text = self.face_text()
            after = time.time()
            self.assertIn(text, texts_between(before + SERVED_AHEAD - 1.0, after + SERVED_AHEAD,
                                              self.zone_offset, "%H:%M:%S"))
            self.assertTrue(all(server.answered > 0 for server in served),
                            [server.answered for server in served])
        finally:
            for server in served:
                server.stop()

    def test_a_server_that_turns_false_while_shown_never_reaches_the_face(self):
        """Three relays in front of one scripted server, the clock asking
        every 4 s within its bound of 8 requests a minute; the first relay
        the fastest, so that the face shows it, the others 1.4 s slower.
        Twice it turns 5 s false and true again: the face's text is the true
        corrected time at every look."""
        served = ScriptedSntpServer(SERVED_AHEAD, ("127.0.0.1",))
        addresses = ("127.0.0.4", "127.0.0.5", "127.0.0.6")
        relays = [ShiftingRelay(address, "127.0.0.1", served.port) for address in addresses]
        try:
            for relay in relays[1:]:
                relay.delay = 1.4
            arguments = [argument for address in addresses for argument in ("--server", address)]
            started = time.time()
            self.start("clock_quick_resync.exe", *arguments)
            time.sleep(max(0.0, started + 55.0 - time.time()))
            wrong = []
            for turn in range(2):
                for shift in (5.0, 0.0):
                    relays[0].shift = shift
                    until = time.time() + 12.0
                    while time.time() < until:
                        before = time.time()
                        text = self.face_text()
                        after = time.time()
                        if text not in texts_between(before + SERVED_AHEAD - 1.0,
                                                     after + SERVED_AHEAD, self.zone_offset,
                                                     "%H:%M:%S"):
                            wrong.append((turn, shift, round(before, 1), text))
                        time.sleep(0.3)
            self.assertEqual(wrong, [])
        finally:
            for relay in relays:
                relay.stop()
            served.stop()

    def test_enter_is_ignored_and_escape_ends_the_program(self):
        clock, window = self.start()
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "key", "Return")
        time.sleep(0.5)
        self.assertIsNone(clock.process.poll(), "Enter ended the program")
        subprocess.run(["xdotool", "key", "Escape"], capture_output=True, timeout=10)
        self.assertEqual(clock.process.wait(timeout=10), 0)

    def test_double_click_toggles_the_caption_style_and_the_face_fills_its_new_size(self):
        _, window = self.start()
        self.assertEqual(self.style() & WS_CAPTION, WS_CAPTION)
        for expected in (0, WS_CAPTION):
            x, y, width, height, _ = geometry(window)
            run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
                "click", "--repeat", "2", "--delay", "60", "1")
            self.assertTrue(wait_for(lambda: self.style() & WS_CAPTION == expected, 5),
                            f"style {self.style():08x}")
            # The face, repainted at its new size, still shows the time whole.
            time.sleep(0.5)
            self.assertNotEqual(
                self.assert_face_shows_the_corrected_time(window, f"face-style-{expected:x}"),
                (width, height), "the face kept its size")

    def test_drag_moves_the_window(self):
        _, window = self.start()
        before = geometry(window)
        drag(before[0] + before[2] // 2, before[1] + before[3] // 2, 60, 40)
        after = wait_for(lambda: (lambda g: g if g[:2] != before[:2] else None)(geometry(window)), 3)
        self.assertIsNotNone(after, "the window did not move")
        self.assertAlmostEqual(after[0] - before[0], 60, delta=2)
        self.assertAlmostEqual(after[1] - before[1], 40, delta=2)

    def alarm_in_four_seconds(self, seconds_of_sound):
        """A folder whose schedule sounds a chime in the second the clock will
        show four seconds from now; returns the folder, the chime's samples,
        that second and the file the sound will go to."""
        folder = tempfile.mkdtemp(prefix="clock-wine-alarm-")
        rate = 44100
        samples = b"".join(struct.pack("<hh", (i * 37) % 20001 - 10000, 4000)
                           for i in range(int(rate * seconds_of_sound)))
        write_wave(os.path.join(folder, "chime.wav"), samples, 2, rate)
        # On the server's time, 2.5 s ahead of the system clock.
        shown = math.ceil(time.time() + SERVER_AHEAD) + 4
        key = time.strftime("%H:%M:%S", time.gmtime(shown + self.zone_offset))
        with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
            schedule.write(f"A, {key}, chime.wav\r\n")
        output = os.path.join(folder, "out.wav")
        with open(os.path.join(folder, "asound.conf"), "w") as config:
            config.write('pcm.nothing { type null }\n'
                         f'pcm.!default {{ type file slave.pcm "nothing" file "{output}" '
                         'format "wav" }\n')
        return folder, samples, shown, output

    def start_with_sound(self, folder):
        return self.start(folder=folder, env={"ALSA_CONFIG_PATH": os.path.join(
            folder, "asound.conf")})

    def start_while_a_long_alarm_plays(self):
        """The clock, once its 3 s alarm has begun to sound; and the sound."""
        folder, samples, shown, output = self.alarm_in_four_seconds(3.0)
        clock, window = self.start_with_sound(folder)
        while samples[:4096] not in read(output) and time.time() < shown - SERVER_AHEAD + 2:
            time.sleep(0.02)
        self.assertTrue(samples[:4096] in read(output), "the alarm did not sound")
        return clock, window, samples, output

    def test_closed_while_its_alarm_plays_it_ends_cleanly(self):
        clock, window, _, _ = self.start_while_a_long_alarm_plays()
        # The window manager's close: WM_CLOSE, with the sound still playing.
        run("xdotool", "windowactivate", "--sync", window)
        subprocess.run(["xdotool", "key", "alt+F4"], capture_output=True, timeout=10)
        self.assertEqual(clock.process.wait(timeout=10), 0)

    def test_space_or_a_click_stops_the_sound_and_a_drag_does_not(self):
        for gesture, stops in (("space", True), ("drag", False), ("click", True)):
            with self.subTest(gesture=gesture):
                clock, window, samples, output = self.start_while_a_long_alarm_plays()
                press_on(window, gesture)
                time.sleep(3.5)
                self.assertIsNone(clock.process.poll(), f"the {gesture} closed the window")
                clock.close()
                # Stopped, its last second never played; played on, it did.
                self.assertEqual(samples[-len(samples) // 3:] not in read(output), stops,
                                 "the sound's last second")

    def menu(self, window, key, opened_by="right-click"):
        # The window settles first; wine's popup takes longer to come up.
        time.sleep(0.5)
        choose_from_menu(window, key, opened_by, popup_wait=1.0)

    def test_the_context_menu_sets_what_is_kept(self):
        """Right-click, the Menu key and Shift+F10 open the menu; on top and
        the caption are kept across a restart. (Wine tells the window
        manager of a window made topmost only when it maps it: the kept
        state shows at the restart.)"""
        clock, window = self.start()
        self.menu(window, "t")
        self.menu(window, "b", opened_by="Menu")
        self.assertTrue(wait_for(lambda: self.style() & WS_CAPTION == 0, 5),
                        f"style {self.style():08x}")
        self.menu(window, "x", opened_by="shift+F10")
        self.assertEqual(clock.process.wait(timeout=10), 0)
        clock, window = self.start()
        self.assertEqual(self.style() & WS_CAPTION, 0)
        self.assertIn("_NET_WM_STATE_ABOVE", run("xprop", "-id", window, "_NET_WM_STATE"))

    def test_the_about_box_says_what_is_known_of_the_seconds(self):
        """Windows tells no program when its pixels reached the screen: the
        About box says so, and gives when the last seconds were painted."""
        _, window = self.start()
        time.sleep(3.0)  # seconds to tell of
        self.menu(window, "a")
        told = "表示のフィードバックはありません: 秒が画面に出た時刻は分かりません"
        self.assertTrue(wait_for(lambda: told in self.box_texts(), 10), self.box_texts())
        sent = [line for line in self.box_texts() if line.startswith("ウィンドウシステムへの送出")]
        self.assertEqual(len(sent), 1, self.box_texts())
        self.assertRegex(sent[0], r"^ウィンドウシステムへの送出 \(直近 \d+ 秒\): 秒の境目から "
                                  r"中央値 [+-]\d+\.\d\d ms、95% [+-]\d+\.\d\d ms、最大 [+-]\d+\.\d\d ms$")
        run("xdotool", "key", "Return")  # the box's OK

    def test_the_servers_chosen_in_the_window_are_asked(self):
        served = ScriptedSntpServer(SERVED_AHEAD, addresses=("127.0.0.1",))
        try:
            clock, window = self.start()
            self.menu(window, "n")
            time.sleep(0.5)
            # Each refused in the dialog, with a box that says why; a name
            # longer than the box is read whole.
            for typed, told in (("host:0", 'サーバー 1: "host:0" は HOST[:PORT] ではありません'),
                                ("a" * 254, "サーバー 1: 名前は 253 文字までです")):
                with self.subTest(typed=typed[:8]):
                    run("xdotool", "key", "ctrl+a", "BackSpace")
                    run("xdotool", "type", typed)
                    run("xdotool", "key", "Return")
                    self.assertTrue(wait_for(lambda: told in self.box_texts(), 10),
                                    self.box_texts())
                    run("xdotool", "key", "Return")  # the warning's OK
                    time.sleep(0.5)
                    self.assertEqual(clock.window(), window, "closed on a refused server")
            run("xdotool", "key", "ctrl+a", "BackSpace")
            run("xdotool", "type", f"127.0.0.1:{served.port}")
            run("xdotool", "key", "Return")
            self.assertTrue(wait_for(lambda: served.requests["127.0.0.1"] > 0, 20),
                            "the server chosen was not asked")
            reopened = clock.window()
            self.assert_face_shows_the_corrected_time(reopened, "chosen", ahead=SERVED_AHEAD)
        finally:
            served.stop()

    def test_the_window_opens_where_it_was_closed_and_on_top_if_asked(self):
        clock, window = self.start()
        run("xdotool", "windowmove", "--sync", window, "140", "90")
        time.sleep(0.5)
        origin, size = frame_origin(window), geometry(window)[2:4]
        run("xdotool", "windowactivate", "--sync", window)
        subprocess.run(["xdotool", "key", "Escape"], capture_output=True, timeout=10)
        self.assertEqual(clock.process.wait(timeout=10), 0)
        clock, window = self.start("clock.exe", "--on-top")
        self.assertEqual(frame_origin(window), origin)
        self.assertEqual(geometry(window)[2:4], size)
        self.assertIn("_NET_WM_STATE_ABOVE", run("xprop", "-id", window, "_NET_WM_STATE"))

    def test_a_kept_value_of_another_type_or_too_long_is_told(self):
        key = r"HKCU\Software\sntp-clock"
        for value, kind, data, told in (
                ("window/x", "REG_DWORD", "5", "not a text value"),
                ("window/y", "REG_SZ", "1" * 1100, "longer than 1023 characters")):
            with self.subTest(value=value):
                subprocess.run(["wine", "reg", "delete", key, "/f"], capture_output=True,
                               timeout=60)
                run("wine", "reg", "add", key, "/v", value, "/t", kind, "/d", data, "/f",
                    timeout=60)
                errors = os.path.join(self.shots, f"registry-{kind}.log")
                clock, window = self.start(stderr=errors)
                self.assertIn(f"clock.exe: settings: HKEY_CURRENT_USER\\Software\\sntp-clock\\"
                              f"{value}: {told}; the defaults are used",
                              read(errors).decode(errors="replace").splitlines())
                clock.close()

    def test_an_alarm_added_in_its_dialog_rings_and_every_other_byte_stays(self):
        folder, samples, _, output = self.alarm_in_four_seconds(0.5)
        # Written by hand, in the system's code page: a comment, an alarm
        # off, another kind, CR LF and LF, a line without an end.
        written = ("# 目覚まし\r\n#A, 03:00:00, off.wav\n"
                   "B, 04:00:00, other.wav\r\nA,05:00:00,gone.wav").encode("cp932")
        with open(os.path.join(folder, "Qarn.txt"), "wb") as schedule:
            schedule.write(written)
        clock, window = self.start_with_sound(folder)
        # Forty seconds ahead on the clock's time: time enough to type it.
        shown = math.ceil(time.time() + SERVER_AHEAD) + 40
        hour, minute, second = time.strftime("%H %M %S",
                                              time.gmtime(shown + self.zone_offset)).split()
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "key", "shift+F10")
        time.sleep(0.8)
        run("xdotool", "key", "l")  # Alarms...
        time.sleep(2.0)
        run("xdotool", "key", "alt+a")  # Add...
        time.sleep(1.5)
        # Wine's time picker: Right selects each field in turn.
        for field in (hour, minute, second):
            run("xdotool", "key", "Right")
            run("xdotool", "type", field)
        for _ in range(11):  # past the days and their presets to the label
            run("xdotool", "key", "Tab")
        run("xdotool", "type", "Added")
        run("xdotool", "key", "Tab")
        # A path the system's code page (932) cannot hold is refused, with
        # a box, and the dialog stays.
        run("xdotool", "type", "caf\u00e9.wav")
        run("xdotool", "key", "Return")
        told = "caf\u00e9.wav はシステムの文字コードで書けません"
        self.assertTrue(wait_for(lambda: told in self.box_texts(), 10), self.box_texts())
        run("xdotool", "key", "Return")  # the box's OK
        time.sleep(0.5)
        run("xdotool", "key", "ctrl+a", "BackSpace")
        run("xdotool", "type", "chime.wav")
        run("xdotool", "key", "Return")
        time.sleep(1.0)
        run("xdotool", "key", "Escape")  # the list closes
        with open(os.path.join(folder, "Qarn.txt"), "rb") as schedule:
            self.assertEqual(schedule.read(), written + (
                f"\r\nA, {hour}:{minute}:{second}, chime.wav, , Added\r\n").encode())
        heard = None
        while time.time() < shown - SERVER_AHEAD + 2 and heard is None:
            if samples[:4096] in read(output):
                heard = time.time() + SERVER_AHEAD
            time.sleep(0.02)
        clock.close()
        self.assertIsNotNone(heard, "the alarm added did not sound")
        self.assertGreaterEqual(heard, shown)
        self.assertLess(heard, shown + 1.5)

    def test_z_snoozes_the_alarm_ringing_and_it_rings_again(self):
        key = r"HKCU\Software\sntp-clock"
        run("wine", "reg", "add", key, "/v", "alarms/snoozeMinutes", "/t", "REG_SZ", "/d", "1",
            "/f", timeout=60)
        try:
            clock, window, samples, output = self.start_while_a_long_alarm_plays()
            start = samples[:4096]
            run("xdotool", "windowactivate", "--sync", window)
            run("xdotool", "key", "z")
            snoozed = time.time() + SERVER_AHEAD  # on the clock's time
            self.assertTrue(wait_for(lambda: read(output).count(start) == 2, timeout=70),
                            "the snooze never rang")
            # A minute on the face's clock from the second snoozed.
            self.assertGreaterEqual(time.time() + SERVER_AHEAD, math.floor(snoozed) + 60)
            self.assertLess(time.time() + SERVER_AHEAD, snoozed + 62)
            clock.close()
        finally:
            subprocess.run(["wine", "reg", "delete", key, "/v", "alarms/snoozeMinutes", "/f"],
                           capture_output=True, timeout=60)

    def test_an_alarm_rings_on_its_days_of_the_faces_clock_only(self):
        """No server answering, the face shows the system's clock, moved to
        a Wednesday by whole days: of two alarms a second apart, the Tuesday
        one is silent and the Wednesday one rings."""
        folder, wednesday, _, output = self.alarm_in_four_seconds(0.3)
        tuesday = b"".join(struct.pack("<hh", (i * 53) % 20001 - 10000, -4000)
                           for i in range(int(44100 * 0.3)))
        write_wave(os.path.join(folder, "tuesday.wav"), tuesday, 2, 44100)
        os.rename(os.path.join(folder, "chime.wav"), os.path.join(folder, "wednesday.wav"))
        # After the start-up's wait for the silent server; both in one day.
        alarm = math.ceil(time.time()) + 20
        if (alarm + 1 + self.zone_offset) % 86400 == 0:
            alarm += 2
        # To Wednesday on the face, Monday being 0.
        days = (2 - time.gmtime(alarm + self.zone_offset).tm_wday) % 7
        shift = os.path.join(folder, "shift")
        with open(shift, "w") as text:
            text.write(str(days * 86400))
        keys = [time.strftime("%H:%M:%S", time.gmtime(alarm + offset + self.zone_offset))
                for offset in (0, 1)]
        with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
            schedule.write(f"A, {keys[0]}, tuesday.wav, Tue\r\nA, {keys[1]}, wednesday.wav, Wed\r\n")
        clock, _ = self.start("clock_shifted_utc.exe", "--server", "127.0.0.1:9", folder=folder,
                              env={"CLOCK_UTC_SHIFT_FILE": windows_path(shift),
                                   "ALSA_CONFIG_PATH": os.path.join(folder, "asound.conf")})
        self.assertLess(time.time(), alarm - 1, "the window opened too late to see the alarms")
        while time.time() < alarm + 3:
            time.sleep(0.1)
        data = read(output)
        clock.close()
        self.assertIn(wednesday[:4096], data, "the Wednesday alarm never sounded")
        self.assertNotIn(tuesday[:4096], data, "the Tuesday alarm sounded")

    def test_alarm_plays_in_its_second(self):
        folder, samples, shown, output = self.alarm_in_four_seconds(0.5)
        clock, _ = self.start_with_sound(folder)
        heard = None
        while time.time() < shown - SERVER_AHEAD + 2 and heard is None:
            if samples[:4096] in read(output):
                heard = time.time() + SERVER_AHEAD  # on the clock's time
            time.sleep(0.02)
        time.sleep(1.0)  # the half-second sound plays out
        clock.close()
        self.assertIsNotNone(heard, "the alarm did not sound")
        # Within its second, or as late as the output takes to write a buffer.
        self.assertGreaterEqual(heard, shown)
        self.assertLess(heard, shown + 1.5)
        self.assertEqual(read(output).count(samples), 1)


if __name__ == "__main__":
    BIN, CHRONYD = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
