"""The alarms end to end: the real clock with a schedule written at run time,
its sound going to SDL's disk audio driver, whose output file is read back.

Usage: alarm_e2e_test.py CLOCK SHIFTED_CLOCK, inside tests/in-netns (no
route to the time server: the clock keeps the system's time) and
with-x-session."""
import math
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from clock_env import Clock, read, write_wave
from flips import Flips, record_repaints, steady_face_faults
from xwindow import press_on, run, wait_for

CLOCK = None
SHIFTED_CLOCK = None  # the clock whose UTC is moved by the seconds in a file
RATE = 44100  # the clock's output: 44.1 kHz, 16 bits, stereo
FRAME = 4


def write_chime(path, seconds, step):
    """A 16-bit stereo WAVE in the output's own format whose samples form a
    sequence found nowhere else; returns its sample bytes."""
    frames = int(RATE * seconds)
    samples = bytearray()
    for i in range(frames):
        value = (i * step) % 60001 - 30000
        samples += struct.pack("<hh", value, -value)
    write_wave(path, bytes(samples), 2, RATE)
    return bytes(samples)


def schedule_alarms(folder, names):
    """Alarms for names, one a second from three seconds ahead; returns the first's time."""
    alarm = math.ceil(time.time()) + 3  # a whole second, UTC
    with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
        for offset, name in enumerate(names):
            key = time.strftime("%H:%M:%S", time.gmtime(alarm + offset))
            schedule.write(f"A, {key}, {name}\r\n")
    return alarm


def start_clock(folder, binary=None, **options):
    """Starts the clock (or binary) in folder with its sound going to a
    file; returns the clock and that file's path. options go to Clock."""
    output = os.path.join(folder, "out.raw")
    os.environ.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=output)
    return Clock(binary or CLOCK, "UTC", folder, **options), output


def run_clock(folder, until, watch=None, **options):
    """Runs the clock in folder until the time until, with its sound in a
    file; returns that file's bytes and when each of watch's byte strings
    first appeared in it. options go to Clock."""
    clock, output = start_clock(folder, **options)
    seen = {}
    try:
        clock.window()
        while time.time() < until:
            data = read(output)
            for name, start in (watch or {}).items():
                if name not in seen and start in data:
                    seen[name] = time.time()
            time.sleep(0.02)
    finally:
        clock.close()
    return read(output), seen


class AlarmTest(unittest.TestCase):
    def test_alarm_sounds_once_in_its_second_and_the_next_cuts_it_off(self):
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        first = write_chime(os.path.join(folder, "first.wav"), 3.0, 37)
        second = write_chime(os.path.join(folder, "second.wav"), 0.5, 53)
        alarm = schedule_alarms(folder, ["first.wav", "second.wav"])
        data, seen = run_clock(folder, alarm + 4, {"first": first[:FRAME * RATE // 10],
                                                   "second": second[:FRAME * RATE // 10]})

        # Each starts in its own second (found within the time the output
        # takes to write its buffers), and no earlier.
        self.assertIn("first", seen, "the first alarm never sounded")
        self.assertIn("second", seen, "the second alarm never sounded")
        self.assertGreaterEqual(seen["first"], alarm)
        self.assertLess(seen["first"], alarm + 1.5)
        self.assertGreaterEqual(seen["second"], alarm + 1)
        self.assertLess(seen["second"], alarm + 2.5)
        # The first plays once, from its start, until the second cuts it off
        # about a second in; the second plays whole, once, unchanged.
        self.assertEqual(data.count(first[:FRAME * RATE // 2]), 1)
        self.assertNotIn(first[-FRAME * RATE:], data)
        self.assertEqual(data.count(second), 1)

    def test_space_or_a_click_stops_the_sound_and_a_drag_does_not(self):
        for gesture, stops in (("space", True), ("drag", False), ("click", True)):
            with self.subTest(gesture=gesture):
                folder = tempfile.mkdtemp(prefix="clock-alarm-")
                chime = write_chime(os.path.join(folder, "long.wav"), 4.0, 59)
                alarm = schedule_alarms(folder, ["long.wav"])
                clock, output = start_clock(folder)
                try:
                    window = clock.window()
                    self.assertTrue(wait_for(lambda: chime[:FRAME * RATE // 10] in read(output),
                                             timeout=alarm + 3 - time.time()),
                                    "the alarm never sounded")
                    press_on(window, gesture)
                    time.sleep(4.5)
                    self.assertIsNone(clock.process.poll(), f"the {gesture} closed the window")
                    data = read(output)
                finally:
                    clock.close()
                # Stopped within its first seconds, its last second never
                # played; played on, it did.
                self.assertEqual(chime[-FRAME * RATE:] not in data, stops,
                                 "the sound's last second")

    def test_an_alarm_added_in_its_dialog_rings_and_every_other_byte_stays(self):
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        chime = write_chime(os.path.join(folder, "added.wav"), 0.5, 43)
        # Written by hand: a byte-order mark, CR LF and LF, a comment, an
        # alarm off, another kind, a line without an end.
        written = ("\ufeff# mine\r\n#A, 03:00:00, off.wav\n"
                   "B, 04:00:00, other.wav\r\nA,05:00:00,gone.wav").encode()
        with open(os.path.join(folder, "Qarn.txt"), "wb") as schedule:
            schedule.write(written)
        clock, output = start_clock(folder)
        try:
            window = clock.window()
            # Twenty seconds ahead: time enough to type it.
            alarm = math.ceil(time.time()) + 20
            key = time.strftime("%H:%M:%S", time.gmtime(alarm))
            run("xdotool", "windowactivate", "--sync", window)
            run("xdotool", "key", "shift+F10")
            time.sleep(0.5)
            run("xdotool", "key", "l")  # Alarms...
            time.sleep(1.0)
            run("xdotool", "key", "alt+a")  # Add...
            time.sleep(1.0)
            # The time, a section after the other; past the days and their
            # presets to the label, then the sound; Enter saves.
            run("xdotool", "type", key.replace(":", ""))
            for _ in range(11):
                run("xdotool", "key", "Tab")
            run("xdotool", "type", "Added")
            run("xdotool", "key", "Tab")
            run("xdotool", "type", os.path.join(folder, "added.wav"))
            run("xdotool", "key", "Return")
            time.sleep(0.5)
            run("xdotool", "key", "Escape")  # the list closes
            with open(os.path.join(folder, "Qarn.txt"), "rb") as schedule:
                self.assertEqual(schedule.read(), written + (
                    f"\r\nA, {key}, {os.path.join(folder, 'added.wav')}, , Added\r\n").encode())
            self.assertTrue(wait_for(lambda: chime[:FRAME * RATE // 10] in read(output),
                                     timeout=alarm + 2 - time.time()),
                            "the alarm added never sounded")
            self.assertGreaterEqual(time.time(), alarm)
            self.assertIsNone(clock.process.poll())
        finally:
            clock.close()

    def test_z_snoozes_the_alarm_ringing_and_it_rings_again(self):
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        chime = write_chime(os.path.join(folder, "long.wav"), 4.0, 61)
        os.makedirs(os.path.join(folder, ".config", "sntp-clock"))
        with open(os.path.join(folder, ".config", "sntp-clock", "sntp-clock.ini"), "w") as ini:
            ini.write("[alarms]\nsnoozeMinutes=1\n")
        alarm = schedule_alarms(folder, ["long.wav"])
        clock, output = start_clock(folder)
        try:
            window = clock.window()
            start = chime[:FRAME * RATE // 10]
            self.assertTrue(wait_for(lambda: start in read(output), timeout=alarm + 3 - time.time()),
                            "the alarm never sounded")
            run("xdotool", "windowactivate", "--sync", window)
            run("xdotool", "key", "z")
            snoozed = time.time()
            self.assertTrue(wait_for(lambda: read(output).count(start) == 2, timeout=70),
                            "the snooze never rang")
            # A minute on the face's clock from the second snoozed.
            self.assertGreaterEqual(time.time(), math.floor(snoozed) + 60)
            self.assertLess(time.time(), snoozed + 62)
            # Cut off by the snooze, the first never played its end.
            self.assertEqual(read(output).count(chime[-FRAME * RATE:]), 0)
        finally:
            clock.close()

    def test_an_alarm_rings_on_its_days_of_the_faces_clock_only(self):
        """The face moved to a Wednesday (its UTC clock shifted by whole
        days): of two alarms a second apart, the Tuesday one is silent and
        the Wednesday one rings."""
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        tuesday = write_chime(os.path.join(folder, "tuesday.wav"), 0.3, 47)
        wednesday = write_chime(os.path.join(folder, "wednesday.wav"), 0.3, 67)
        alarm = math.ceil(time.time()) + 3
        if (alarm + 1) % 86400 == 0:  # both in one day
            alarm += 2
        days = (2 - time.gmtime(alarm).tm_wday) % 7  # to Wednesday, Monday being 0
        shift = os.path.join(folder, "shift")
        with open(shift, "w") as text:
            text.write(str(days * 86400))
        keys = [time.strftime("%H:%M:%S", time.gmtime(alarm + offset)) for offset in (0, 1)]
        with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
            schedule.write(f"A, {keys[0]}, tuesday.wav, Tue\nA, {keys[1]}, wednesday.wav, 水\n")
        clock, output = start_clock(folder, SHIFTED_CLOCK, env={"CLOCK_UTC_SHIFT_FILE": shift})
        try:
            clock.window()
            while time.time() < alarm + 3:
                time.sleep(0.1)
            data = read(output)
        finally:
            clock.close()
        self.assertIn(wednesday[:FRAME * RATE // 10], data, "the Wednesday alarm never sounded")
        self.assertNotIn(tuesday[:FRAME * RATE // 10], data, "the Tuesday alarm sounded")

    def test_each_alarm_line_that_will_not_sound_is_told_on_stderr(self):
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        write_chime(os.path.join(folder, "chime.wav"), 0.2, 41)
        with open(os.path.join(folder, "noise.wav"), "wb") as noise:
            noise.write(b"not a sound")
        with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
            schedule.write("# alarms\nA, 07:00:00, chime.wav\nA, 07:30:00, gone.wav\n"
                           "A, 08:00:00, noise.wav\n")
        errors = os.path.join(folder, "stderr.log")
        clock = Clock(CLOCK, "UTC", folder, stderr=errors)
        try:
            clock.window()
        finally:
            clock.close()
        name = os.path.basename(CLOCK)
        told = [line for line in read(errors).decode().splitlines() if "Qarn.txt" in line]
        self.assertEqual(told, [
            f"{name}: Qarn.txt:3: gone.wav: no such file; alarm skipped",
            f"{name}: Qarn.txt:4: noise.wav: not a WAVE sound that can be played;"
            " the alarm will be silent"])

    def test_one_file_named_300_ways_is_loaded_once(self):
        """300 lines name one sound of almost 64 MiB, each spelt another way:
        in 4 GiB of address space the window opens and the first alarm
        sounds."""
        if "asan" in subprocess.run(["ldd", CLOCK], capture_output=True, text=True).stdout:
            self.skipTest("AddressSanitizer reserves more address space than the limit")
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        path = os.path.join(folder, "big.wav")
        chime = write_chime(path, 0.2, 47)
        padding = 64 * 1024 * 1024 - 4096 - len(chime)
        write_wave(path, chime + bytes(padding - padding % FRAME), 2, RATE)
        names = ["./" * i + "big.wav" for i in range(300)]
        alarm = schedule_alarms(folder, names)
        errors = os.path.join(folder, "stderr")
        output, seen = run_clock(folder, alarm + 2, watch={"chime": chime[:4096]},
                                 limits=("--as=4294967296",), stderr=errors)
        self.assertEqual(read(errors).decode().count("Qarn.txt"), 0, read(errors).decode())
        self.assertIn("chime", seen, "the alarm did not sound")

    def test_termination_signals_end_it_after_a_sound_as_before(self):
        for number in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=number.name):
                folder = tempfile.mkdtemp(prefix="clock-alarm-")
                chime = write_chime(os.path.join(folder, "chime.wav"), 0.5, 41)
                alarm = schedule_alarms(folder, ["chime.wav"])
                clock, output = start_clock(folder)
                try:
                    clock.window()
                    while chime[:FRAME * 1000] not in read(output) and time.time() < alarm + 3:
                        time.sleep(0.02)
                    self.assertTrue(chime[:FRAME * 1000] in read(output), "the alarm never sounded")
                    clock.process.send_signal(number)
                    # Ended as Escape ends it, not killed by the signal.
                    self.assertEqual(clock.process.wait(timeout=5), 0)
                finally:
                    clock.close()

    def test_the_face_flips_on_while_a_long_sound_starts(self):
        """64 MiB of 8 kHz mono 8-bit, two hours and more, would grow 22
        times over for the 44.1 kHz stereo 16-bit device: the window must
        flip on while it starts."""
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        write_wave(os.path.join(folder, "long.wav"), bytes((64 << 20) - 44), 1, 8000, width=1)
        alarm = schedule_alarms(folder, ["long.wav"])
        clock, output = start_clock(folder)
        try:
            window = clock.window()
            stamps = record_repaints({"clock": window}, alarm + 3 - time.time(),
                                     watch_offsets=(0.0,))
            played = read(output)
        finally:
            clock.close()
        self.assertEqual(steady_face_faults(Flips(stamps["clock"], 0.0), at_least=3), [])
        # Its beginning plays: unsigned 8-bit zeros become the lowest 16-bit
        # value, in stereo frames between the resampler's ripples.
        self.assertGreater(played.count(b"\x00\x80\x00\x80"), RATE // 10,
                           "the sound did not play")

    def test_a_sound_server_that_never_answers_holds_up_nothing(self):
        """A PulseAudio socket that accepts and never speaks: the face flips
        on through the alarm, the missing sound is told once, and SIGTERM
        ends the clock at once."""
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        write_chime(os.path.join(folder, "chime.wav"), 0.5, 43)
        alarm = schedule_alarms(folder, ["chime.wav"])
        mute = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        mute.bind(os.path.join(folder, "pulse"))
        mute.listen(8)
        accepted = []

        def accept():
            try:
                while True:
                    accepted.append(mute.accept()[0])
            except OSError:
                pass  # closed

        threading.Thread(target=accept, daemon=True).start()
        errors = os.path.join(folder, "stderr")
        clock = Clock(CLOCK, "UTC", folder, stderr=errors, env={
            "SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": f"unix:{folder}/pulse"})
        try:
            window = clock.window()
            stamps = record_repaints({"clock": window}, alarm + 4 - time.time(),
                                     watch_offsets=(0.0,))
            signalled = time.monotonic()
            clock.process.send_signal(signal.SIGTERM)
            # Not held up by the sound: the player waits half a second for its
            # thread, then ends without it. The rest of the exit is the
            # program's own, slower under sanitizers on a busy machine; a
            # clock that waited on the sound server would never end.
            self.assertEqual(clock.process.wait(timeout=5), 0)
            self.assertLess(time.monotonic() - signalled, 2.5)
        finally:
            clock.close()
            mute.close()
        self.assertTrue(accepted, "the clock never asked the sound server")
        self.assertEqual(steady_face_faults(Flips(stamps["clock"], 0.0), at_least=4), [])

    def test_another_format_plays_at_its_own_pitch_and_length(self):
        """Half a second of 22.05 kHz mono plays for half a second at 44.1 kHz
        stereo: unconverted, its bytes would last a quarter of a second."""
        folder = tempfile.mkdtemp(prefix="clock-alarm-")
        write_wave(os.path.join(folder, "mono.wav"), struct.pack("<h", 1000) * 11025, 1, 22050)
        alarm = schedule_alarms(folder, ["mono.wav"])
        data, _ = run_clock(folder, alarm + 2)
        frames = [struct.unpack_from("<hh", data, at) for at in range(0, len(data) - 3, FRAME)]
        # The resampler scales by a little under 1.
        steady = sum(1 for left, right in frames
                     if abs(left - 1000) <= 10 and abs(right - 1000) <= 10)
        self.assertGreater(steady, 0.45 * RATE)
        self.assertLess(steady, 0.55 * RATE)


if __name__ == "__main__":
    CLOCK = sys.argv.pop(1)
    SHIFTED_CLOCK = sys.argv.pop(1)
    unittest.main(verbosity=2)
