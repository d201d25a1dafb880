#!/usr/bin/env python3
"""What a test can see of a plot in a picture: a window's screenshot (xwd) or an exported PNG.

    plot_looks.py where SHOT --ink RRGGBB --base RRGGBB
        prints the axes' left, top, right and bottom and the legend's, in the picture's pixels.
    plot_looks.py check SHOT --ink RRGGBB --base RRGGBB --curves N [--right|--no-right]
                  [--legend-corner top-left|top-right|bottom-left|bottom-right] [--export PNG]
        checks the plot in the screenshot and prints what it found; exit 1 with the faults found.

The axes are found as the longest runs of the ink (text) colour: the x axis's base line, the left y axis's
and, when shown, the right one's. The curves are the first colours of the plot's list. The legend is the
rectangle drawn in the ink over the base at the legend border's strength.
"""
import argparse
import struct
import sys
import zlib

# The plot's first curve colours, in the order the curves take them.
CURVE_COLOURS = [(0x1F, 0x77, 0xB4), (0xD6, 0x27, 0x28), (0x2C, 0xA0, 0x2C), (0xFF, 0x7F, 0x0E)]
LEGEND_BORDER_ALPHA = 50  # the legend's border: the ink at this strength over the base


class Picture:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, three a pixel, row after row

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def crop(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows.append(self.rgb[start:start + width * 3])
        return Picture(width, height, b"".join(rows))


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, pixmap_format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError(f"{path}: an XWD picture of format {pixmap_format}, {bits_per_pixel} bits a pixel")
    offset = header_size + colours * 12
    step = bits_per_pixel // 8
    pixels = b"".join(data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
                      for y in range(height))
    rgb = bytearray(width * height * 3)
    for channel, mask in enumerate((red_mask, green_mask, blue_mask)):
        if mask not in (0xFF, 0xFF00, 0xFF0000):
            raise ValueError(f"{path}: a colour mask {mask:#x}")
        byte = ((mask & -mask).bit_length() - 1) // 8
        if byte_order != 0:
            byte = step - 1 - byte
        rgb[channel::3] = pixels[byte::step]
    return Picture(width, height, bytes(rgb))


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG file")
    pos = 8
    idat = []
    width = height = colour_type = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _c, _f, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour_type not in (2, 6) or interlace:
                raise ValueError(f"{path}: a PNG of depth {depth}, colour type {colour_type}")
        elif kind == b"IDAT":
            idat.append(chunk)
        elif kind == b"IEND":
            break
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    previous = bytearray(stride)
    rgb = bytearray()
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        previous = line
        if channels == 3:
            rgb += line
        else:
            for i in range(0, stride, 4):
                rgb += line[i:i + 3]
    return Picture(width, height, bytes(rgb))


def read_picture(path):
    with open(path, "rb") as f:
        start = f.read(8)
    return read_png(path) if start == b"\x89PNG\r\n\x1a\n" else read_xwd(path)


def colour(text):
    text = text.lstrip("#")
    return int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)


def blend(top, bottom, alpha):
    return tuple(round(t * alpha / 255 + b * (255 - alpha) / 255) for t, b in zip(top, bottom))


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def longest_runs(picture, ink, horizontal):
    """The longest run of ink in each row (or column): {row: (length, start)}."""
    runs = {}
    outer = picture.height if horizontal else picture.width
    inner = picture.width if horizontal else picture.height
    for o in range(outer):
        best = (0, 0)
        length = 0
        for i in range(inner):
            p = picture.at(i, o) if horizontal else picture.at(o, i)
            if p == ink:
                length += 1
                if length > best[0]:
                    best = (length, i - length + 1)
            else:
                length = 0
        runs[o] = best
    return runs


class Axes:
    """Where the axis rect is: left, top, right, bottom are the axis lines (right: the x axis's end)."""

    def __init__(self, picture, ink):
        rows = longest_runs(picture, ink, True)
        self.bottom = max(rows, key=lambda r: rows[r][0])
        length, self.left = rows[self.bottom]
        self.right = self.left + length - 1
        columns = longest_runs(picture, ink, False)
        height, self.top = columns[self.left]
        if self.top + height - 1 != self.bottom:
            raise ValueError("the y axis does not meet the x axis")
        # A right axis is a line as long as the left one, where the x axis ends.
        right_height, right_top = columns[self.right]
        self.right_axis = right_height == height and right_top == self.top
        self.columns = columns

    def __repr__(self):
        return f"axes x {self.left}..{self.right}, y {self.top}..{self.bottom}, right axis {self.right_axis}"


def find_legend(picture, axes, ink, border):
    """The legend's box (left, top, right, bottom) inside the axes, or None. Its border is see-through:
    nearer the ink where a grid dot lies under it, and a curve under it may break it for a pixel or two."""
    toward_ink = [(i > b) - (i < b) for i, b in zip(ink, border)]

    def on_border(x, y):
        for p, b, sign in zip(picture.at(x, y), border, toward_ink):
            d = (p - b) * sign if sign else -abs(p - b)
            if not -12 <= d <= 45:
                return False
        return True

    def mostly(points):
        return sum(1 for x, y in points if on_border(x, y)) >= len(points) * 0.85

    def runs(points):
        """The runs of border along the points, a few pixels of something else allowed in a run."""
        found = []
        start = last = None
        for i, (x, y) in enumerate(points):
            if on_border(x, y):
                if start is None or i - last > 4:
                    if start is not None:
                        found.append((start, last))
                    start = i
                last = i
        if start is not None:
            found.append((start, last))
        return found

    best = None
    for y in range(axes.top, axes.bottom):
        row = [(x, y) for x in range(axes.left, axes.right + 1)]
        for first, last in runs(row):
            if last - first < 30:
                continue
            left, right = row[first][0], row[last][0]
            column = [(left, yy) for yy in range(y, axes.bottom)]
            down = runs(column)
            if not down or down[0][0] != 0:
                continue
            bottom = y + down[0][1]
            if (bottom - y >= 10 and mostly([(right, yy) for yy in range(y, bottom + 1)])
                    and mostly([(xx, bottom) for xx in range(left, right + 1)])):
                if best is None or (right - left) * (bottom - y) > (best[2] - best[0]) * (best[3] - best[1]):
                    best = (left, y, right, bottom)
    return best


def coloured(p, strength):
    return max(p) - min(p) >= strength


def components(points):
    """Groups of touching points (eight neighbours)."""
    left = set(points)
    groups = []
    while left:
        start = left.pop()
        group = [start]
        stack = [start]
        while stack:
            x, y = stack.pop()
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (x + dx, y + dy)
                    if n in left:
                        left.remove(n)
                        group.append(n)
                        stack.append(n)
        groups.append(group)
    return groups


def check(args):
    picture = read_picture(args.shot)
    ink = colour(args.ink)
    base = colour(args.base)
    faults = []
    axes = Axes(picture, ink)
    print(axes)
    area_width = axes.right - axes.left
    area_height = axes.bottom - axes.top
    if area_width < 200 or area_height < 150:
        faults.append(f"the axes are only {area_width} x {area_height} pixels")

    # The background inside the axes is the base colour.
    counts = {}
    for y in range(axes.top + 1, axes.bottom, 4):
        for x in range(axes.left + 1, axes.right, 4):
            p = picture.at(x, y)
            counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    print(f"background {background}")
    if background != base:
        faults.append(f"the plot's background is {background}, not {base}")

    if args.right and not axes.right_axis:
        faults.append("no right axis is shown")
    if args.no_right and axes.right_axis:
        faults.append("a right axis is shown")
    if axes.right_axis:
        # Its tick labels stand to the right of it.
        labels = sum(1 for y in range(axes.top, axes.bottom + 1)
                     for x in range(axes.right + 2, min(picture.width, axes.right + 40))
                     if near(picture.at(x, y), ink, 80))
        if labels < 20:
            faults.append("the right axis has no tick labels")

    legend = find_legend(picture, axes, ink, blend(ink, base, LEGEND_BORDER_ALPHA))
    print(f"legend {legend}")
    if legend is None:
        faults.append("no legend box found")

    def in_legend(x, y):
        return legend is not None and legend[0] <= x <= legend[2] and legend[1] <= y <= legend[3]

    # Every curve is drawn, and its pixels keep off the frame: a margin from each edge of the axes.
    curves = CURVE_COLOURS[:args.curves]
    found = {c: [] for c in curves}
    for y in range(axes.top, axes.bottom + 1):
        for x in range(axes.left, axes.right + 1):
            if in_legend(x, y):
                continue
            p = picture.at(x, y)
            for c in curves:
                if near(p, c, 12):
                    found[c].append((x, y))
    for c, points in found.items():
        if len(points) < 50:
            faults.append(f"the curve in {c} has {len(points)} pixels")
            continue
        xs = [x for x, _ in points]
        ys = [y for _, y in points]
        gaps = (min(xs) - axes.left, axes.right - max(xs), min(ys) - axes.top, axes.bottom - max(ys))
        print(f"curve {c}: {len(points)} pixels, margins left, right, top, bottom {gaps}")
        if min(gaps[:2]) < area_width * 0.02 or min(gaps[2:]) < area_height * 0.02:
            faults.append(f"the curve in {c} comes within {min(gaps)} pixels of the frame")
        if max(gaps[:2]) > area_width * 0.1:
            faults.append(f"the curve in {c} leaves {max(gaps[:2])} pixels of the axes empty")

    if legend is not None:
        # Inside the legend, the only colours are its swatches, one short line a curve: a curve's line
        # seen through it would be a shape of another kind.
        inside = [(x, y) for y in range(legend[1] + 1, legend[3]) for x in range(legend[0] + 1, legend[2])
                  if coloured(picture.at(x, y), 20)]
        swatches = components(inside)
        shapes = []
        for group in swatches:
            xs = [x for x, _ in group]
            ys = [y for _, y in group]
            shapes.append((max(xs) - min(xs) + 1, max(ys) - min(ys) + 1))
        print(f"legend swatches {shapes}")
        if len(swatches) != args.curves or any(not (16 <= w <= 48 and h <= 5) for w, h in shapes):
            faults.append(f"the legend holds {len(swatches)} coloured shapes {shapes}, not {args.curves} swatches")
        for c in curves:
            if not any(any(near(picture.at(x, y), c, 12) for x, y in group) for group in swatches):
                faults.append(f"the legend has no swatch in {c}")
        if args.legend_corner:
            vertical, horizontal = args.legend_corner.split("-")
            # In the corner, within the axes' inner margin.
            at_x = legend[0] - axes.left <= 16 if horizontal == "left" else axes.right - legend[2] <= 16
            at_y = legend[1] - axes.top <= 16 if vertical == "top" else axes.bottom - legend[3] <= 16
            if not (at_x and at_y):
                faults.append(f"the legend is not in the {args.legend_corner} corner: {legend}")

    if args.export:
        exported = read_picture(args.export)
        print(f"exported {exported.width} x {exported.height}")
        try:
            image_axes = Axes(exported, ink)
        except ValueError as error:
            faults.append(f"the exported image: {error}")
            image_axes = None
        if image_axes is not None:
            # The plot on the screen, cut out where the image's axes fall on the axes found there.
            dx, dy = axes.left - image_axes.left, axes.top - image_axes.top
            if (image_axes.right - image_axes.left, image_axes.bottom - image_axes.top) != (area_width, area_height):
                faults.append(f"the exported image's axes differ: {image_axes} against {axes}")
            elif not (0 <= dx and 0 <= dy and dx + exported.width <= picture.width
                      and dy + exported.height <= picture.height):
                faults.append("the exported image is larger than the plot on the screen")
            else:
                screen = picture.crop(dx, dy, exported.width, exported.height)
                differing = sum(1 for y in range(exported.height) for x in range(exported.width)
                                if not near(screen.at(x, y), exported.at(x, y), 40))
                share = differing / (exported.width * exported.height)
                print(f"exported image against the screen: {differing} pixels differ ({share:.2%})")
                if share > 0.01:
                    faults.append(f"the exported image differs from the screen in {share:.2%} of its pixels")
                if legend is not None:
                    box = [(x, y) for y in range(legend[1], legend[3] + 1) for x in range(legend[0], legend[2] + 1)]
                    legend_differing = sum(1 for x, y in box
                                           if not near(picture.at(x, y), exported.at(x - dx, y - dy), 40))
                    print(f"legend: {legend_differing} of {len(box)} pixels differ")
                    if legend_differing > len(box) * 0.01:
                        faults.append(f"the exported legend differs in {legend_differing} of {len(box)} pixels")

    for fault in faults:
        print(f"FAULT: {fault}", file=sys.stderr)
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    where = commands.add_parser("where")
    where.add_argument("shot")
    where.add_argument("--ink", required=True)
    where.add_argument("--base", required=True)
    checking = commands.add_parser("check")
    checking.add_argument("shot")
    checking.add_argument("--ink", required=True)
    checking.add_argument("--base", required=True)
    checking.add_argument("--curves", type=int, required=True)
    checking.add_argument("--right", action="store_true")
    checking.add_argument("--no-right", action="store_true")
    checking.add_argument("--legend-corner")
    checking.add_argument("--export")
    args = parser.parse_args()
    if args.command == "where":
        picture = read_picture(args.shot)
        ink, base = colour(args.ink), colour(args.base)
        axes = Axes(picture, ink)
        legend = find_legend(picture, axes, ink, blend(ink, base, LEGEND_BORDER_ALPHA))
        print(axes.left, axes.top, axes.right, axes.bottom, *(legend or ()))
        return 0
    return check(args)


if __name__ == "__main__":
    sys.exit(main())
