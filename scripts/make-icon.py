#!/usr/bin/env python3
"""Draws the clock's icon: a near-black dial with a pale yellow rim and
hands at ten past ten. Writes res/clock.ico (32x32 and 16x16, 16 colours,
for the Windows resources), res/clock.png (64x64 RGBA, the window's icon
on Linux), and the desktop's icon theme files in res/icons/: PNGs from
16x16 to 256x256 and the same drawing as SVG. Run it again after changing
the drawing; the outputs are committed."""
import math
import pathlib
import struct
import zlib

GROUND = (15, 0, 0)
INK = (255, 255, 159)
# The 16-colour palette: ground, ink and the steps between them.
PALETTE = [tuple(round(g + (i - g) * k / 14) for g, i in zip(GROUND, INK)) for k in range(15)]
PALETTE.insert(0, (0, 0, 0))  # index 0: under the transparent mask


def coverage(size, samples=4):
    """(alpha, ink) per pixel, each 0..1, by supersampling."""
    centre = size / 2
    radius = size / 2 - 0.5
    rim = max(1.0, size / 16)
    hand = max(0.9, size / 20)

    def on_segment(x, y, angle, length):
        dx, dy = math.sin(angle), -math.cos(angle)
        t = max(0.0, min(length, (x - centre) * dx + (y - centre) * dy))
        px, py = centre + dx * t, centre + dy * t
        return math.hypot(x - px, y - py) <= hand / 2

    pixels = []
    for row in range(size):
        line = []
        for column in range(size):
            inside = ink = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = column + (sx + 0.5) / samples
                    y = row + (sy + 0.5) / samples
                    r = math.hypot(x - centre, y - centre)
                    if r > radius:
                        continue
                    inside += 1
                    if (r > radius - rim or on_segment(x, y, math.radians(300), radius * 0.55)
                            or on_segment(x, y, math.radians(60), radius * 0.8)
                            or r < hand):
                        ink += 1
            n = samples * samples
            line.append((inside / n, ink / max(inside, 1)))
        pixels.append(line)
    return pixels


def colour(ink):
    return tuple(round(g + (i - g) * ink) for g, i in zip(GROUND, INK))


def png(size):
    rows = b""
    for line in coverage(size):
        rows += b"\0" + b"".join(bytes(colour(ink)) + bytes([round(alpha * 255)])
                                 for alpha, ink in line)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def ico_image(size):
    """BITMAPINFOHEADER, palette, 4-bit colour rows and 1-bit mask rows, bottom up."""
    pixels = coverage(size)
    colour_stride = (size * 4 + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    colours = b""
    mask = b""
    for line in reversed(pixels):
        nibbles = [0 if alpha < 0.5 else 1 + round(ink * 14) for alpha, ink in line]
        packed = bytes((nibbles[i] << 4) | (nibbles[i + 1] if i + 1 < size else 0)
                       for i in range(0, size, 2))
        colours += packed.ljust(colour_stride, b"\0")
        bits = 0
        packed_mask = b""
        for i, (alpha, _) in enumerate(line):
            bits = (bits << 1) | (1 if alpha < 0.5 else 0)
            if i % 8 == 7:
                packed_mask += bytes([bits])
                bits = 0
        mask += packed_mask.ljust(mask_stride, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(colours) + len(mask), 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    return header + palette + colours + mask


def ico(sizes):
    images = [ico_image(size) for size in sizes]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def svg(size=64):
    """The drawing of coverage() at size, as vectors."""
    centre = size / 2
    radius = size / 2 - 0.5
    rim = size / 16
    hand = size / 20

    def hand_line(angle, length):
        x = centre + math.sin(math.radians(angle)) * length
        y = centre - math.cos(math.radians(angle)) * length
        return (f'  <line x1="{centre:g}" y1="{centre:g}" x2="{x:.3f}" y2="{y:.3f}" '
                f'stroke="{ink}" stroke-width="{hand:g}" stroke-linecap="round"/>\n')

    ground = "#%02x%02x%02x" % GROUND
    ink = "#%02x%02x%02x" % INK
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n'
            f'  <circle cx="{centre:g}" cy="{centre:g}" r="{radius:g}" fill="{ground}"/>\n'
            f'  <circle cx="{centre:g}" cy="{centre:g}" r="{radius - rim / 2:g}" fill="none" '
            f'stroke="{ink}" stroke-width="{rim:g}"/>\n'
            + hand_line(300, radius * 0.55) + hand_line(60, radius * 0.8)
            + f'  <circle cx="{centre:g}" cy="{centre:g}" r="{hand:g}" fill="{ink}"/>\n'
            '</svg>\n')


res = pathlib.Path(__file__).resolve().parent.parent / "res"
(res / "clock.ico").write_bytes(ico([32, 16]))
(res / "clock.png").write_bytes(png(64))
icons = res / "icons"
icons.mkdir(exist_ok=True)
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    (icons / f"sntp-clock-{size}.png").write_bytes(png(size))
(icons / "sntp-clock.svg").write_text(svg())
