"""The clock itself, end to end: the real binary in a real window under
openbox, synchronised with a real NTP server at its built-in address that
runs 2.5 s ahead of the system clock.

Usage: clock_e2e_test.py CLOCK QUICK_RESYNC SHIFTED_UTC FACE_RENDER CHRONYD
[TEST ... | --except TEST ...],
inside tests/in-netns --address 162.159.200.1 --host time.test=::1 --host
time.test=127.0.0.1, pool.test on 162.159.200.1, 127.0.0.2 and 127.0.0.3,
and with-x-session; QUICK_RESYNC is the clock asking
its server every 4 s, SHIFTED_UTC the clock whose UTC clock runs the
seconds ahead that the file CLOCK_UTC_SHIFT_FILE names."""
import datetime
import glob
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import zoneinfo

from clock_env import (ENGLISH, TIME_SERVER, ChronyChain, Clock, NtsServer, Renderer,
                       ScriptedSntpServer, ShiftingRelay, capture,
                       differing_pixels, read, sntp_offset, standard_offset_seconds,
                       step_between_an_answer_and_the_next_tick, step_while_a_reply_is_in_flight,
                       standard_time_note, sync_lines, texts_between, tip_dates,
                       visible_tooltip, write_wave)
from flips import flips_while_the_server_is_silent, steady_face_faults
from xwindow import (CAPTION, choose_from_menu, click, ended_within, frame_extents,
                     frame_origin, geometry, run, title, visible_windows, wait_for)

CLOCK = QUICK_RESYNC = SHIFTED_UTC = FACE_RENDER = CHRONYD = None
SERVER_AHEAD = 2.5
# The server --server names: far enough from both clocks to tell them apart.
SERVED_AHEAD = -7.25
# In December Sydney keeps daylight time (+11): the clock shows standard time.
ZONE = "Australia/Sydney"


class ClockTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.chrony = ChronyChain(CHRONYD, SERVER_AHEAD)
        cls.renderer = Renderer(FACE_RENDER)
        cls.zone_offset = standard_offset_seconds(ZONE)
        cls.shots = tempfile.mkdtemp(prefix="clock-shots-")

    @classmethod
    def tearDownClass(cls):
        cls.chrony.stop()

    def setUp(self):
        self.clock = None

    def tearDown(self):
        if self.clock is not None:
            self.clock.close()

    def start(self, binary=None, arguments=(), folder=None, stderr=None, env=None):
        """Starts the clock; returns the seconds until its window appeared."""
        self.started_at = time.time()
        self.clock = Clock(binary or CLOCK, ZONE, folder, arguments=arguments, stderr=stderr,
                           env=env)
        self.window = self.clock.window(timeout=20)
        waited = time.monotonic() - self.clock.started
        wait_for(lambda: frame_extents(self.window)[2] > 0)
        time.sleep(0.3)  # the first ticks
        return waited

    def shot(self, name):
        return capture(self.window, os.path.join(self.shots, f"{name}.png"))

    def assert_face_shows_corrected_time(self, name, ahead=SERVER_AHEAD):
        """The window's pixels are exactly the face showing the corrected
        standard time of the moment of capture, within one second."""
        before = time.time()
        picture = self.shot(name)
        after = time.time()
        _, _, width, height, _ = geometry(self.window)
        expected = texts_between(before + ahead - 1.0, after + ahead,
                                 self.zone_offset, "%H:%M:%S")
        for text in expected:
            if differing_pixels(picture, self.renderer.face(width, height, text)) == 0:
                return text
        uncorrected = texts_between(before - 1.0, after, self.zone_offset, "%H:%M:%S")
        matches_uncorrected = [text for text in uncorrected
                               if differing_pixels(picture,
                                                   self.renderer.face(width, height, text)) == 0]
        self.fail(f"{picture} shows none of {expected}"
                  + (f"; it shows the uncorrected {matches_uncorrected}"
                     if matches_uncorrected else ""))

    def test_face_shows_the_corrected_standard_time(self):
        self.start()
        self.assertEqual(title(self.window), CAPTION)
        # The desktop entry's StartupWMClass, so that desktops match the two.
        self.assertEqual(run("xprop", "-id", self.window, "WM_CLASS").split("=")[1].strip(),
                         '"sntp-clock", "sntp-clock"')
        shown = []
        for i in range(3):
            shown.append(self.assert_face_shows_corrected_time(f"tick-{i}"))
            time.sleep(1.1)
        self.assertEqual(len(set(shown)), 3, f"the face did not tick: {shown}")
        # While the zone keeps daylight time, the wall clock is an hour
        # ahead of what the face shows.
        wall = datetime.datetime.now(zoneinfo.ZoneInfo(ZONE))
        if wall.dst():
            self.assertNotEqual(wall.utcoffset().total_seconds(), self.zone_offset)

    def hovered_tip(self):
        x, y, width, height, _ = geometry(self.window)
        run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
        tip = wait_for(visible_tooltip, timeout=5)
        self.assertIsNotNone(tip, "no tooltip")
        return capture(tip, os.path.join(self.shots, "tip.png"))

    def assert_tip_shows(self, picture, ahead, served_ms, english=False, alarm_lines=""):
        """The tip shows the date, then the last answer applied: its second
        on the face's clock (between the start and now, as the burst goes on
        behind the window) and an offset within 5 ms of served_ms, the
        measurement's own error through a loaded machine and a scripted
        server (the nearest first); then alarm_lines."""
        offsets_ms = sorted(range(served_ms - 5, served_ms + 6),
                            key=lambda offset: abs(offset - served_ms))
        now = time.time() + ahead
        dates = tip_dates(now - 2, now + 1, ZONE, self.zone_offset, english)
        tips = [f"{date}\n{line}{alarm_lines}" for date in dates
                for line in sync_lines(self.started_at, time.time(), ahead, self.zone_offset,
                                       offsets_ms, english)]
        for tip in tips:
            if differing_pixels(picture, self.renderer.tip(tip)) == 0:
                return
        self.fail(f"{picture} shows none of {tips}")

    def test_hover_shows_the_date_and_the_last_answer(self):
        served = round(sntp_offset(TIME_SERVER, 123) * 1000)
        self.start()
        self.assert_tip_shows(self.hovered_tip(), SERVER_AHEAD, served)

    def test_the_tip_tells_the_next_alarm_and_those_that_will_not_ring(self):
        """The next alarm with its label, and how many alarm lines will not
        ring; then, without a sound device, that alarms are silent, before
        any alarm is due."""
        served = round(sntp_offset(TIME_SERVER, 123) * 1000)
        not_ringing = "\n鳴らないアラームが 1 件あります: アラーム... を見てください"
        folder = tempfile.mkdtemp(prefix="clock-run-")
        write_wave(os.path.join(folder, "chime.wav"), b"\0\0" * 441, 1, 44100)
        with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
            schedule.write("A, 03:00:00, chime.wav, , Work\nA, 04:00:00, missing.wav\n")
        # SDL's disk driver as the device.
        self.start(folder=folder, env={"SDL_AUDIODRIVER": "disk",
                                       "SDL_DISKAUDIOFILE": os.path.join(folder, "out.raw")})
        time.sleep(1.5)  # the player's look for a device, and a tick
        self.assert_tip_shows(self.hovered_tip(), SERVER_AHEAD, served,
                              alarm_lines="\n次のアラーム 03:00:00 (Work)" + not_ringing)
        self.clock.close()
        self.start(folder=folder, env={"SDL_AUDIODRIVER": "none-such"})
        time.sleep(1.5)  # the player's look for a device, and a tick
        self.assert_tip_shows(self.hovered_tip(), SERVER_AHEAD, served,
                              alarm_lines="\nアラームは鳴りません: 音声出力の装置がありません" + not_ringing)

    def test_an_english_desktop_has_its_texts_in_english(self):
        """The title, the tip with the locale's long date, and the menu,
        whose Quit a Q chooses: the Japanese menu has no item on Q."""
        served = round(sntp_offset(TIME_SERVER, 123) * 1000)
        self.start(env=ENGLISH)
        self.assertEqual(title(self.window), "Clock")
        self.assert_tip_shows(self.hovered_tip(), SERVER_AHEAD, served, english=True)
        self.menu("q")
        self.assertEqual(self.clock.process.wait(timeout=5), 0)

    def test_an_nts_server_authenticates_the_time_shown(self):
        """With nts: the face shows the server's time and the tip says it is
        authenticated; with a certificate not trusted, no time, and why."""
        nts = NtsServer(CHRONYD)
        try:
            served = round(nts.upstream * 1000)
            self.start(arguments=("--server", "nts:nts.test", "--nts-trust", nts.certificate))
            self.assert_face_shows_corrected_time("nts")
            picture = self.hovered_tip()
            now = time.time() + SERVER_AHEAD
            tips = [f"{date}\n{line} (NTS で認証済み)"
                    for date in tip_dates(now - 2, now + 1, ZONE, self.zone_offset)
                    for line in sync_lines(self.started_at, time.time(), SERVER_AHEAD,
                                           self.zone_offset, range(served - 5, served + 6))]
            self.assertIn(0, [differing_pixels(picture, self.renderer.tip(tip)) for tip in tips],
                          f"{picture} shows none of {tips}")
            self.clock.close()

            started = time.time()
            self.start(arguments=("--server", "nts:nts.test", "--nts-trust", nts.untrusted))
            self.assert_face_shows_corrected_time("untrusted", ahead=0.0)
            picture = self.hovered_tip()
            now = time.time()
            tips = [f"{date}\n時刻サーバーからの応答はまだありません\n"
                    f"同期失敗 {failed} NTS の証明書を信頼できず (nts:nts.test)"
                    for date in tip_dates(now - 2, now + 1, ZONE, self.zone_offset)
                    for failed in texts_between(started, now, self.zone_offset, "%H:%M:%S")]
            self.assertIn(0, [differing_pixels(picture, self.renderer.tip(tip)) for tip in tips],
                          f"{picture} shows none of {tips}")
        finally:
            nts.stop()

    def test_hover_tells_that_no_server_answered(self):
        # Silent until the tip is seen: the rest of the burst would answer.
        self.chrony.pause_server()
        try:
            self.start()
            picture = self.hovered_tip()
        finally:
            self.chrony.resume_server()
        now = time.time()
        dates = tip_dates(now - 2, now + 1, ZONE, self.zone_offset)
        self.assertIn(0, [differing_pixels(picture, self.renderer.tip(
            f"{date}\n時刻サーバーからの応答はまだありません")) for date in dates])

    def test_server_option_names_the_server_asked(self):
        # The built-in server silent: asking it would hold the window 5 s.
        served = ScriptedSntpServer(SERVED_AHEAD)
        self.chrony.pause_server()
        try:
            # A name on two addresses is two sources, each asked a burst
            # of 8 requests. An address named twice, or by two names, or a
            # name and its address, is one source, asked one burst.
            port = served.port
            for options, expected in (
                    ((f"time.test:{port}",), {"127.0.0.1": 8, "::1": 8}),
                    ((f"127.0.0.1:{port}",), {"127.0.0.1": 8, "::1": 0}),
                    ((f"[::1]:{port}",), {"127.0.0.1": 0, "::1": 8}),
                    ((f"127.0.0.1:{port}", f"127.0.0.1:{port}", f"alias.test:{port}",
                      f"localhost:{port}"), {"127.0.0.1": 8, "::1": 8})):
                arguments = tuple(part for option in options for part in ("--server", option))
                with self.subTest(servers=options):
                    before = dict(served.requests)
                    asked = lambda: {address: served.requests[address] - before[address]
                                     for address in before}
                    try:
                        waited = self.start(arguments=arguments)
                        self.assertLess(waited, 3.0)
                        self.assert_face_shows_corrected_time("server", ahead=SERVED_AHEAD)
                        # The burst: 2 s apart.
                        self.assertTrue(wait_for(lambda: asked() == expected, timeout=20),
                                        asked())
                        time.sleep(2.5)
                        self.assertEqual(asked(), expected)
                        self.assert_tip_shows(self.hovered_tip(), SERVED_AHEAD,
                                              round(SERVED_AHEAD * 1000))
                    finally:
                        # Before the next case counts: a clock left running asks on.
                        self.clock.close()
                        self.clock = None
        finally:
            self.chrony.resume_server()
            served.stop()

    def test_the_face_follows_the_servers_that_agree(self):
        """Three servers, the third a second ahead of the other two: the face
        shows the two's time, and the tip names the third. The same with the
        three as the addresses of one name, each a source of its own. The
        third named twice, by its address and by a name of its own, is still
        one vote against two."""
        falseticker = "127.0.0.3"
        others = [ChronyChain(CHRONYD, SERVER_AHEAD, "127.0.0.2"),
                  ChronyChain(CHRONYD, SERVER_AHEAD + 1.0, falseticker)]
        try:
            served = round(sntp_offset(TIME_SERVER, 123) * 1000)
            for arguments, named in (
                    (("--server", TIME_SERVER, "--server", "127.0.0.2", "--server", falseticker),
                     falseticker),
                    (("--server", "pool.test"), f"pool.test ({falseticker})"),
                    (("--server", falseticker, "--server", "false.test",
                      "--server", TIME_SERVER, "--server", "127.0.0.2"), falseticker)):
                with self.subTest(arguments=arguments):
                    try:
                        self.start(arguments=arguments)
                        self.assert_face_shows_corrected_time("majority")
                        picture = self.hovered_tip()
                        now = time.time() + SERVER_AHEAD
                        dates = tip_dates(now - 2, now + 1, ZONE, self.zone_offset)
                        offsets_ms = sorted(range(served - 5, served + 6),
                                            key=lambda offset: abs(offset - served))
                        tips = [f"{date}\n{line}\n時刻サーバー {named} の時刻は他と一致しません"
                                for date in dates
                                for line in sync_lines(self.started_at, time.time(), SERVER_AHEAD,
                                                       self.zone_offset, offsets_ms)]
                        self.assertIn(0, [differing_pixels(picture, self.renderer.tip(tip))
                                          for tip in tips],
                                      f"{picture} shows none of {tips[:3]}...")
                    finally:
                        self.clock.close()
                        self.clock = None
        finally:
            for chain in others:
                chain.stop()

    def test_a_server_that_turns_false_while_shown_never_reaches_the_face(self):
        """Three relays in front of one chronyd, the clock asking every 4 s
        within its bound of 8 requests a minute. The first relay is the
        fastest, so the face shows it; the others answer 1.4 s later. Twice,
        from before the start-up burst's requests leave the minute, it turns
        5 s false, its answers coming first, and true again, when it is
        shown again: the face shows the true corrected time throughout."""
        addresses = ("127.0.0.4", "127.0.0.5", "127.0.0.6")
        relays = [ShiftingRelay(address, TIME_SERVER) for address in addresses]
        try:
            for relay in relays[1:]:
                relay.delay = 1.4
            arguments = []
            for address in addresses:
                arguments += ["--server", address]
            self.start(QUICK_RESYNC, arguments=tuple(arguments))
            self.assert_face_shows_corrected_time("agreeing")
            time.sleep(max(0.0, self.started_at + 55.0 - time.time()))
            for turn in range(2):
                for shift in (5.0, 0.0):
                    relays[0].shift = shift
                    until = time.time() + 12.0
                    while time.time() < until:
                        self.assert_face_shows_corrected_time(f"turn-{turn}-{shift}")
                        time.sleep(0.3)
        finally:
            for relay in relays:
                relay.stop()

    def test_enter_is_ignored_and_escape_closes_with_exit_code_0(self):
        self.start()
        run("xdotool", "windowactivate", "--sync", self.window)
        run("xdotool", "key", "Return")
        time.sleep(0.5)
        self.assertIsNone(self.clock.process.poll(), "Enter closed the window")
        # The window may be gone before xdotool sends the key's release.
        subprocess.run(["xdotool", "key", "Escape"], capture_output=True, timeout=10)
        self.assertEqual(self.clock.process.wait(timeout=5), 0)

    def test_double_click_hides_and_shows_the_caption(self):
        self.start()
        x, y, width, height, _ = geometry(self.window)
        centre = (str(x + width // 2), str(y + height // 2))
        run("xdotool", "mousemove", *centre, "click", "--repeat", "2", "--delay", "60", "1")
        self.assertTrue(wait_for(lambda: frame_extents(self.window) == (0, 0, 0, 0), 3))
        self.assert_face_shows_corrected_time("no-caption")
        x, y, width, height, _ = geometry(self.window)
        run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
            "click", "--repeat", "2", "--delay", "60", "1")
        self.assertTrue(wait_for(lambda: frame_extents(self.window)[2] > 0, 3))

    def test_resized_window_is_filled_by_the_face(self):
        self.start()
        for width, height in ((300, 120), (640, 90), (100, 200)):
            run("xdotool", "windowsize", "--sync", self.window, str(width), str(height))
            self.assertTrue(wait_for(lambda: geometry(self.window)[2:4] == (width, height), 3))
            time.sleep(0.2)
            self.assert_face_shows_corrected_time(f"size-{width}x{height}")

    def test_the_window_is_never_smaller_than_the_face_can_be_read(self):
        self.start()
        # Not --sync: the size asked for never comes.
        run("xdotool", "windowsize", self.window, "20", "8")
        least = lambda: (lambda size: size[0] >= 96 and size[1] >= 32)(geometry(self.window)[2:4])
        time.sleep(0.5)
        self.assertTrue(wait_for(least, 5), geometry(self.window))
        time.sleep(0.5)
        self.assertTrue(least(), geometry(self.window))
        self.assert_face_shows_corrected_time("least")

    def menu(self, key, opened_by="right-click"):
        choose_from_menu(self.window, key, opened_by)

    def test_the_context_menu_sets_what_is_kept(self):
        """Right-click, the Menu key and Shift+F10 open the menu; on top, the
        caption and daylight saving are kept across a restart."""
        zone_is_in_summer = bool(standard_time_note(ZONE, time.time()))
        self.start()
        folder = self.clock.folder
        self.menu("t")
        self.assertTrue(wait_for(lambda: "_NET_WM_STATE_ABOVE" in run(
            "xprop", "-id", self.window, "_NET_WM_STATE"), 3), "not kept on top")
        self.menu("b", opened_by="Menu")
        self.assertTrue(wait_for(lambda: frame_extents(self.window) == (0, 0, 0, 0), 3),
                        "the caption stayed")
        self.menu("d", opened_by="shift+F10")
        summer = 3600 if zone_is_in_summer else 0
        self.assert_face_shows_corrected_time("daylight-saving", ahead=SERVER_AHEAD + summer)
        self.menu("x")
        self.assertEqual(self.clock.process.wait(timeout=5), 0)

        self.start(folder=folder)
        self.assertIn("_NET_WM_STATE_ABOVE", run("xprop", "-id", self.window, "_NET_WM_STATE"))
        self.assertEqual(frame_extents(self.window), (0, 0, 0, 0))
        self.assert_face_shows_corrected_time("daylight-saving-kept", ahead=SERVER_AHEAD + summer)
        # Off again, and kept so.
        self.menu("d")
        self.assert_face_shows_corrected_time("standard-again")
        self.menu("t")
        self.assertTrue(wait_for(lambda: "_NET_WM_STATE_ABOVE" not in run(
            "xprop", "-id", self.window, "_NET_WM_STATE"), 3), "still on top")
        self.close_with_escape()
        self.start(folder=folder)
        self.assertNotIn("_NET_WM_STATE_ABOVE", run("xprop", "-id", self.window, "_NET_WM_STATE"))
        self.assert_face_shows_corrected_time("standard-kept")

    def test_the_servers_chosen_in_the_window_are_asked_and_kept(self):
        served = ScriptedSntpServer(SERVED_AHEAD)
        try:
            self.start()
            folder = self.clock.folder
            first = self.window
            # A wrong one is told, and the dialog stays open.
            self.menu("n")
            run("xdotool", "key", "ctrl+a")
            run("xdotool", "type", "host:0")
            run("xdotool", "key", "Return")
            time.sleep(0.5)
            run("xdotool", "key", "Return")  # the warning's OK
            time.sleep(0.3)
            run("xdotool", "key", "ctrl+a")
            run("xdotool", "type", f"127.0.0.1:{served.port}")
            run("xdotool", "key", "Return")
            # The window opens again, asking the server chosen.
            self.assertTrue(wait_for(lambda: self.clock.window() != first, 10), "not reopened")
            self.window = self.clock.window()
            self.assertTrue(wait_for(lambda: served.requests["127.0.0.1"] > 0, 10),
                            "the server chosen was not asked")
            self.assert_face_shows_corrected_time("chosen", ahead=SERVED_AHEAD)
            # Chosen again and again, the window opening anew each time: the
            # server's bounds on requests hold across the windows.
            for _ in range(3):
                previous = self.window
                self.menu("n")
                time.sleep(0.3)
                run("xdotool", "key", "Return")
                self.assertTrue(wait_for(lambda: self.clock.window() != previous, 10),
                                "not reopened")
                self.window = self.clock.window()
            self.assertLessEqual(served.requests["127.0.0.1"], 8)
            self.assert_face_shows_corrected_time("chosen-again", ahead=SERVED_AHEAD)
            self.close_with_escape()
            with open(os.path.join(folder, ".config", "sntp-clock", "sntp-clock.ini")) as ini:
                self.assertIn(f"1=127.0.0.1:{served.port}\n", ini.read())
            # Kept: the next run asks it too.
            before = served.requests["127.0.0.1"]
            self.start(folder=folder)
            self.assertTrue(wait_for(lambda: served.requests["127.0.0.1"] > before, 10))
            self.assert_face_shows_corrected_time("chosen-kept", ahead=SERVED_AHEAD)
        finally:
            served.stop()

    def test_the_menu_reloads_the_alarms_and_tells_the_version(self):
        errors = os.path.join(tempfile.mkdtemp(prefix="clock-errors-"), "stderr.log")
        self.start(stderr=errors)
        with open(os.path.join(self.clock.folder, "Qarn.txt"), "w") as schedule:
            schedule.write("A, 07:30:00, gone.wav\n")
        self.menu("r")
        self.assertTrue(wait_for(lambda: b"Qarn.txt:1: gone.wav: no such file" in read(errors), 3),
                        read(errors))
        self.menu("a")
        boxes = lambda: run("xdotool", "search", "--onlyvisible", "--name", f"^{CAPTION}$").split()
        self.assertTrue(wait_for(lambda: len(boxes()) == 2, 3), "no About box")
        box = next(window for window in boxes() if window != self.window)
        run("xdotool", "windowactivate", "--sync", box)
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: len(boxes()) == 1, 3), "the About box stayed")
        self.menu("x")
        self.assertEqual(self.clock.process.wait(timeout=5), 0)

    def close_with_escape(self):
        run("xdotool", "windowactivate", "--sync", self.window)
        subprocess.run(["xdotool", "key", "Escape"], capture_output=True, timeout=10)
        self.assertEqual(self.clock.process.wait(timeout=5), 0)

    def test_the_window_opens_where_it_was_closed(self):
        self.start()
        folder = self.clock.folder
        run("xdotool", "windowsize", "--sync", self.window, "300", "120")
        run("xdotool", "windowmove", "--sync", self.window, "140", "90")
        self.assertTrue(wait_for(lambda: geometry(self.window)[2:4] == (300, 120), 3))
        time.sleep(0.3)
        origin = frame_origin(self.window)
        self.close_with_escape()
        self.start(folder=folder)
        self.assertEqual(geometry(self.window)[2:4], (300, 120))
        self.assertEqual(frame_origin(self.window), origin)
        self.assert_face_shows_corrected_time("restored")

        # A hidden caption is kept too.
        x, y, width, height, _ = geometry(self.window)
        click(x + width // 2, y + height // 2, repeat=2)
        self.assertTrue(wait_for(lambda: frame_extents(self.window) == (0, 0, 0, 0), 3))
        self.close_with_escape()
        self.start(folder=folder)
        time.sleep(0.5)
        self.assertEqual(frame_extents(self.window), (0, 0, 0, 0))
        self.assertEqual(geometry(self.window)[2:4], (300, 120))

    def test_a_place_off_every_screen_or_unreadable_opens_on_screen(self):
        folder = tempfile.mkdtemp(prefix="clock-run-")
        settings = os.path.join(folder, ".config", "sntp-clock")
        os.makedirs(settings)
        for values, told in (("x=9000\ny=-4000\nwidth=200\nheight=80", None),
                             ("x=abc\ny=10\nwidth=200\nheight=80",
                              'settings: window/x: "abc" is not a number from -32767 to 32767;'
                              " the window opens as new")):
            with open(os.path.join(settings, "sntp-clock.ini"), "w") as ini:
                ini.write(f"[window]\n{values}\n")
            errors = os.path.join(folder, "stderr")
            self.start(folder=folder, stderr=errors)
            x, y, width, height, _ = geometry(self.window)
            left, top = frame_origin(self.window)
            _, right, _, bottom = frame_extents(self.window)
            screen_width, screen_height = (int(v) for v in
                                           run("xdotool", "getdisplaygeometry").split())
            # The client area on screen; only the frame's border may reach past it.
            self.assertTrue(0 <= left and x + width <= screen_width + right
                            and 0 <= top and y + height <= screen_height + bottom,
                            (left, top, x, y, width, height))
            if told:
                self.assertIn(told, read(errors).decode())
                self.assertNotEqual((width, height), (200, 80))
            else:
                self.assertEqual((width, height), (200, 80))
            self.clock.close()
            self.clock = None

    def test_on_top_keeps_the_window_above_others(self):
        self.start(arguments=("--on-top",))
        self.assertIn("_NET_WM_STATE_ABOVE", run("xprop", "-id", self.window, "_NET_WM_STATE"))
        # Through a hidden caption and back.
        x, y, width, height, _ = geometry(self.window)
        click(x + width // 2, y + height // 2, repeat=2)
        self.assertTrue(wait_for(lambda: frame_extents(self.window) == (0, 0, 0, 0), 3))
        self.assertIn("_NET_WM_STATE_ABOVE", run("xprop", "-id", self.window, "_NET_WM_STATE"))

    def test_silent_server_delays_the_window_by_the_time_limit(self):
        self.chrony.pause_server()
        try:
            waited = self.start()
            self.assertGreaterEqual(waited, 4.9)
            self.assertLess(waited, 10.0)
            # No offset was measured: the face shows the system's own time.
            before = time.time()
            picture = self.shot("silent")
            after = time.time()
        finally:
            self.chrony.resume_server()
        _, _, width, height, _ = geometry(self.window)
        texts = texts_between(before - 1.0, after, self.zone_offset, "%H:%M:%S")
        self.assertIn(0, [differing_pixels(picture, self.renderer.face(width, height, text))
                          for text in texts])

    def test_face_flips_every_second_while_a_resync_waits_for_a_silent_server(self):
        self.start(QUICK_RESYNC)
        # Two queries of 4 s period, each waiting out its 5 s limit; the
        # failed queries keep the offset.
        flips = flips_while_the_server_is_silent(self.chrony, self.window, SERVER_AHEAD)
        self.assertEqual(steady_face_faults(flips, at_least=9), [])
        self.assert_face_shows_corrected_time("after-silence")

    def test_a_kiss_of_death_ends_the_burst_and_the_queries(self):
        refusing = ScriptedSntpServer(0.0, addresses=("127.0.0.1",), kiss=b"DENY")
        try:
            # Every 4 s it would ask again, but it was told not to.
            self.start(QUICK_RESYNC, arguments=("--server", f"127.0.0.1:{refusing.port}"))
            time.sleep(6.0)
            self.assertEqual(refusing.requests["127.0.0.1"], 1)
            picture = self.hovered_tip()
        finally:
            refusing.stop()
        now = time.time()
        dates = tip_dates(now - 2, now + 1, ZONE, self.zone_offset)
        self.assertIn(0, [differing_pixels(picture, self.renderer.tip(
            f"{date}\n時刻サーバーからの応答はまだありません\n"
            "時刻サーバーに拒否されました (DENY): 再起動まで問い合わせません"))
            for date in dates])

    def test_steps_of_the_system_clock_stay_off_the_face(self):
        # The system clock as libfaketime shows it to the clock alone: set
        # ahead and back by writing its file; the steady clocks are left true.
        library = glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1")
        self.assertTrue(library, "libfaketime is not installed")
        stamp = os.path.join(self.shots, "faketime")
        with open(stamp, "w") as out:
            out.write("+0\n")
        self.started_at = time.time()
        env = {"LD_PRELOAD": library[0], "FAKETIME_TIMESTAMP_FILE": stamp,
               "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
        if "ASAN_OPTIONS" in os.environ:
            # The sanitized build: libfaketime loads ahead of its runtime.
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
        self.clock = Clock(CLOCK, ZONE, env=env)
        self.window = self.clock.window(timeout=20)
        wait_for(lambda: frame_extents(self.window)[2] > 0)
        time.sleep(0.3)
        self.assert_face_shows_corrected_time("before-step")
        for step in ("+10", "-25"):
            with open(stamp, "w") as out:
                out.write(f"{step}\n")
            # Within a second, and still once the sync the step started answered.
            time.sleep(1.0)
            self.assert_face_shows_corrected_time(f"step{step}")
            time.sleep(3.0)
            self.assert_face_shows_corrected_time(f"step{step}-later")

    def run_shifted(self, scenario, shift_name):
        """scenario (a step_* of clock_env) with the clock whose UTC the
        file shift_name sets, asking the scenario's server on 127.0.0.1."""
        shift = os.path.join(self.shots, shift_name)

        def start(port):
            self.clock = Clock(SHIFTED_UTC, ZONE, env={"CLOCK_UTC_SHIFT_FILE": shift},
                               arguments=("--server", f"127.0.0.1:{port}"))
            self.window = self.clock.window(timeout=20)

        scenario(SERVED_AHEAD, shift, start,
                 lambda name: self.assert_face_shows_corrected_time(name, ahead=SERVED_AHEAD))

    def test_a_step_between_an_answer_and_the_next_tick_is_counted_once(self):
        self.run_shifted(step_between_an_answer_and_the_next_tick, "utc-shift")

    def test_a_step_while_a_reply_is_in_flight_drops_that_exchange(self):
        self.run_shifted(step_while_a_reply_is_in_flight, "utc-shift-in-flight")

    def test_a_name_lookup_that_never_ends_holds_up_nothing(self):
        # The namespace's DNS server (127.0.0.53) takes the query and never answers.
        silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        silent.bind(("127.0.0.53", 53))
        # Off the place where windows open: a tip there is a window too.
        run("xdotool", "mousemove", "0", "0")
        try:
            for how in ("Escape", "SIGTERM"):
                with self.subTest(closed_by=how):
                    waited = self.start(QUICK_RESYNC, arguments=("--server", "silent.test"))
                    # The query's limit, not the resolver's many seconds.
                    self.assertLess(waited, 4.0)
                    if how == "Escape":
                        # Without --sync, which waits on the window manager unbounded.
                        subprocess.run(["xdotool", "windowactivate", self.window],
                                       capture_output=True, timeout=10)
                        wait_for(lambda: subprocess.run(
                            ["xdotool", "getactivewindow"], capture_output=True,
                            text=True).stdout.strip() == self.window, 3)
                    # Closed in the next sync's lookup: 4 s after the first ended.
                    time.sleep(max(0.0, self.clock.started + waited + 5.0 - time.monotonic()))
                    closed = time.monotonic()
                    if how == "Escape":
                        subprocess.run(["xdotool", "key", "Escape"], capture_output=True,
                                       timeout=10)
                    else:
                        self.clock.process.send_signal(signal.SIGTERM)
                    self.assertEqual(self.clock.process.wait(timeout=5), 0)
                    self.assertLess(time.monotonic() - closed, 1.5)
                    self.clock = None
        finally:
            silent.close()

    def test_sigterm_before_the_window_opens_ends_the_clock_at_once(self):
        """SIGTERM while the start-up waits for a silent server (the window
        opens 5 s after launch), a DNS server that never answers (3 s) or a
        key exchange that never completes (2 s): the clock ends at once, rc 0,
        and never opens its window. Each moment leaves at least 1 s of the
        wait, which a clock that waited it out would show."""
        folder = tempfile.mkdtemp(prefix="clock-stalled-")
        certificate = os.path.join(folder, "nts.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                        os.path.join(folder, "key.pem"), "-out", certificate, "-days", "1",
                        "-subj", "/CN=nts.test"], check=True, capture_output=True, timeout=30)
        # Takes the connection, never says a word.
        stalled = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        stalled.bind(("127.0.0.1", 0))
        stalled.listen(8)
        silent_dns = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        silent_dns.bind(("127.0.0.53", 53))
        cases = {
            "a silent server": ((), (0.1, 1.0, 4.0)),
            "a silent DNS server": (("--server", "silent.test"), (0.1, 1.0, 2.0)),
            "a stalled key exchange": (("--server", f"nts:nts.test:{stalled.getsockname()[1]}",
                                        "--nts-trust", certificate), (0.1, 1.0)),
        }
        self.chrony.pause_server()
        try:
            for name, (arguments, moments) in cases.items():
                for after in moments:
                    with self.subTest(case=name, after=after):
                        clock = Clock(CLOCK, ZONE, arguments=arguments)
                        try:
                            time.sleep(max(0.0, clock.started + after - time.monotonic()))
                            self.assertEqual(visible_windows(clock.process.pid), [])
                            signalled = time.monotonic()
                            clock.process.send_signal(signal.SIGTERM)
                            ended = ended_within(clock.process, 10) - signalled
                            code = clock.process.wait(timeout=1)
                        finally:
                            clock.close()
                        self.assertEqual(code, 0)
                        # Well under the second of the wait left.
                        self.assertLess(ended, 0.5)
        finally:
            self.chrony.resume_server()
            stalled.close()
            silent_dns.close()
            subprocess.run(["rm", "-rf", folder], check=False)

    def test_a_name_that_does_not_resolve_is_told(self):
        # Neither the hosts file nor a DNS server knows it: no server asked.
        errors = os.path.join(self.shots, "no-such-host.txt")
        run("xdotool", "mousemove", "0", "0")
        waited = self.start(arguments=("--server", "nosuch.test"), stderr=errors)
        self.assertLess(waited, 3.0)
        self.assertTrue(wait_for(lambda: "no such host" in read(errors).decode(), timeout=5),
                        read(errors))
        self.assertEqual(read(errors).decode().splitlines(),
                         ["sntp-clock: time server nosuch.test: no such host "
                          "(the name does not resolve)"])
        self.assert_face_shows_corrected_time("no-such-host", ahead=0.0)
        picture = self.hovered_tip()
        now = time.time()
        dates = tip_dates(now - 3, now + 1, ZONE, self.zone_offset)
        failed = texts_between(self.started_at - 0.5, now, self.zone_offset, "%H:%M:%S")
        self.assertIn(0, [differing_pixels(picture, self.renderer.tip(
            f"{date}\n時刻サーバーからの応答はまだありません\n同期失敗 {second} サーバー名を解決できず"))
            for date in dates for second in failed])

    def test_without_a_route_the_window_opens_at_once(self):
        run("ip", "addr", "del", f"{TIME_SERVER}/32", "dev", "lo")
        try:
            waited = self.start()
        finally:
            run("ip", "addr", "add", f"{TIME_SERVER}/32", "dev", "lo")
        self.assertLess(waited, 3.0)


if __name__ == "__main__":
    CLOCK, QUICK_RESYNC, SHIFTED_UTC, FACE_RENDER, CHRONYD = sys.argv[1:6]
    del sys.argv[1:6]
    if sys.argv[1:2] == ["--except"]:
        # Every test but those named, so that two runs in two namespaces
        # share the tests between them.
        left_out = set(sys.argv[2:])
        suite = unittest.TestSuite(
            ClockTest(name) for name in unittest.TestLoader().getTestCaseNames(ClockTest)
            if f"ClockTest.{name}" not in left_out)
        sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)
    unittest.main(verbosity=2)
