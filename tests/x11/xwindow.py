"""Reading and driving X11 windows with xdotool, xwininfo and xprop, and
comparing pictures with ImageMagick, for the window tests and the
benchmarks. Every call has a time limit, so a test never hangs."""
import os
import re
import select
import subprocess
import time

# The clock's window title, on X11, Wayland and Windows alike.
CAPTION = "時計"
# Its title where the desktop speaks English (wine under C.UTF-8 does).
ENGLISH_CAPTION = "Clock"


def run(*command, timeout=10):
    return subprocess.run(command, check=True, capture_output=True, text=True,
                          timeout=timeout).stdout


def wait_for(predicate, timeout=10.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def ended_within(process, timeout):
    """The monotonic time at which process ended, to the millisecond:
    Popen.wait with a timeout polls in steps of up to 50 ms. Raises
    subprocess.TimeoutExpired when it is still running after timeout."""
    descriptor = os.pidfd_open(process.pid)
    try:
        if not select.select([descriptor], [], [], timeout)[0]:
            raise subprocess.TimeoutExpired(process.args, timeout)
        return time.monotonic()
    finally:
        os.close(descriptor)


def pid_of_parent(window):
    """The _NET_WM_PID of window's parent; None when it has none (the root,
    a window manager's frame) or when window is gone."""
    tree = subprocess.run(["xwininfo", "-tree", "-id", str(window)], capture_output=True,
                          text=True, timeout=5).stdout
    parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
    if not parent:
        return None
    owner = subprocess.run(["xprop", "-id", parent.group(1), "_NET_WM_PID"],
                           capture_output=True, text=True, timeout=5).stdout
    number = re.search(r"= (\d+)", owner)
    return int(number.group(1)) if number else None


def visible_windows(pid=None, name=None):
    """The ids of the visible windows of process pid, or of those whose
    title is exactly name."""
    search = ["--pid", str(pid)] if pid is not None else ["--name", f"^{re.escape(name)}$"]
    return subprocess.run(["xdotool", "search", "--onlyvisible", *search],
                          capture_output=True, text=True, timeout=10).stdout.split()


def title(window):
    """window's _NET_WM_NAME; None when it has none or is gone."""
    text = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True,
                          text=True, timeout=10).stdout
    return text.split("=", 1)[1].strip().strip('"') if "=" in text else None


def window_of(pid, timeout=10.0):
    """The visible top-level window of process pid. Qt marks a widget's own
    X window (the face's) with the process's id too: a window inside one of
    the process's is not top-level, even while that one, being reparented
    by the window manager, is not listed as visible."""
    def find():
        tops = [window for window in visible_windows(pid) if pid_of_parent(window) != pid]
        return tops[0] if tops else None
    window = wait_for(find, timeout)
    if window is None:
        raise AssertionError(f"no window of process {pid}")
    return window


def window_titled(names, timeout=30.0):
    """The first visible window titled exactly name, or one of names."""
    names = (names,) if isinstance(names, str) else tuple(names)
    window = wait_for(lambda: next(
        (found for name in names for found in visible_windows(name=name)), None), timeout)
    if window is None:
        raise AssertionError(f"no window titled {' or '.join(names)}")
    return window


def pixels_apart(a, b, fuzz=None):
    """How many pixels of two pictures of one size differ (by more than fuzz,
    such as "10%", when given); None when their sizes differ."""
    result = subprocess.run(["compare", "-metric", "AE", *(["-fuzz", fuzz] if fuzz else []),
                             a, b, "null:"], capture_output=True, text=True, timeout=120)
    if "widths or heights differ" in result.stderr:
        return None
    return int(float(result.stderr.split()[0]))


def geometry(window):
    """(x, y, width, height, map state) of the client area, in root coordinates."""
    info = run("xwininfo", "-id", window)
    def field(name):
        return re.search(rf"{name}:\s+(\S+)", info).group(1)
    return (int(field("Absolute upper-left X")), int(field("Absolute upper-left Y")),
            int(field("Width")), int(field("Height")), field("Map State"))


def cardinals(window, atom):
    text = run("xprop", "-id", window, atom)
    if "=" not in text:
        return None
    return [int(value, 0) for value in text.split("=", 1)[1].split(",")]


def frame_extents(window):
    """(left, right, top, bottom) of the window manager's frame."""
    return tuple(cardinals(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0))


def frame_origin(window):
    x, y, _, _, _ = geometry(window)
    left, _, top, _ = frame_extents(window)
    return x - left, y - top


def drag(from_x, from_y, dx, dy, steps=10):
    run("xdotool", "mousemove", str(from_x), str(from_y), "mousedown", "1")
    for _ in range(steps):
        run("xdotool", "mousemove_relative", "--", str(dx // steps), str(dy // steps))
        time.sleep(0.02)
    run("xdotool", "mouseup", "1")
    time.sleep(0.3)


def press_on(window, gesture):
    """A "click" on the window's centre (a press and release in place), a
    "drag" of it, or the "space" key to it."""
    if gesture == "space":
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "key", "space")
        return
    x, y, width, height, _ = geometry(window)
    centre = (x + width // 2, y + height // 2)
    run("xdotool", "mousemove", str(centre[0]), str(centre[1]))
    if gesture == "click":
        run("xdotool", "click", "1")
        return
    run("xdotool", "mousedown", "1")
    for step in range(1, 7):
        run("xdotool", "mousemove", str(centre[0] + 10 * step), str(centre[1] + 5 * step))
        time.sleep(0.05)
    run("xdotool", "mouseup", "1")


def choose_from_menu(window, key, opened_by="right-click", popup_wait=0.6):
    """Opens the window's context menu by a right-click on its centre or by
    the key opened_by, waits popup_wait seconds for the popup to take the
    keyboard, and chooses the item of key. The window gets the focus first:
    a popup menu may read the keys that go to it (wine's do)."""
    run("xdotool", "windowactivate", "--sync", window)
    if opened_by == "right-click":
        x, y, width, height, _ = geometry(window)
        run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "3")
    else:
        run("xdotool", "key", opened_by)
    time.sleep(popup_wait)
    run("xdotool", "key", key)
    time.sleep(0.5)


def click(x, y, repeat=1):
    run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(repeat),
        "--delay", "60", "1")
    time.sleep(0.4)
