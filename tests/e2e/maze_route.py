#!/usr/bin/env python3
"""Reads a screenshot of the first level (10 x 10 cells of 60 pixels) and prints the route from
the hero's start cell to the nearest exit as the window points to click: the cell at the end of
each straight stretch, then the exit.

Walls are the dark hedges on the cell borders; an exit is a cell whose middle holds a badge.
"""
import subprocess
import sys
from collections import deque

CELLS, SIZE = 10, 60


def load(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    return width, height, pixels


def main():
    width, _, pixels = load(sys.argv[1])

    def rgb(x, y):
        i = (y * width + x) * 3
        return pixels[i], pixels[i + 1], pixels[i + 2]

    def dark(x, y):
        r, g, b = rgb(x, y)
        return r + g + b < 150

    def wall_between(c, r, dc, dr):
        # Samples along the shared border, away from the corners' posts.
        hits = 0
        for t in range(18, 43, 4):
            if dc:
                x, y = (c + max(dc, 0)) * SIZE, r * SIZE + t
                hits += any(dark(x + d, y) for d in (-2, -1, 0, 1))
            else:
                x, y = c * SIZE + t, (r + max(dr, 0)) * SIZE
                hits += any(dark(x, y + d) for d in (-2, -1, 0, 1))
        return hits >= 3

    def is_exit(c, r):
        # The floor is mid-toned and muted; an exit's badge has a dark outline and bright or
        # strongly coloured parts, which the floor's sprigs show only in a few pixels.
        count = 0
        for x in range(c * SIZE + 14, c * SIZE + 46, 2):
            for y in range(r * SIZE + 14, r * SIZE + 46, 2):
                red, green, blue = rgb(x, y)
                total = red + green + blue
                if max(red, green, blue) - min(red, green, blue) > 90 or total > 540 or total < 150:
                    count += 1
        return count > 40

    start = (0, 0)
    previous = {start: None}
    queue = deque([start])
    goal = None
    while queue:
        cell = queue.popleft()
        if cell != start and is_exit(*cell):
            goal = cell
            break
        c, r = cell
        for dc, dr in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            n = (c + dc, r + dr)
            if not (0 <= n[0] < CELLS and 0 <= n[1] < CELLS) or n in previous:
                continue
            if wall_between(c, r, dc, dr) if (dc > 0 or dr > 0) else wall_between(n[0], n[1], -dc, -dr):
                continue
            previous[n] = cell
            queue.append(n)
    if goal is None:
        sys.exit("no route to an exit found")
    route = []
    cell = goal
    while cell:
        route.append(cell)
        cell = previous[cell]
    route.reverse()
    # The corners of the route, then the exit.
    points = []
    for i in range(1, len(route) - 1):
        a, b, c = route[i - 1], route[i], route[i + 1]
        if (b[0] - a[0], b[1] - a[1]) != (c[0] - b[0], c[1] - b[1]):
            points.append(b)
    points.append(route[-1])
    for c, r in points:
        print(c * SIZE + SIZE // 2, r * SIZE + SIZE // 2, abs(c) + abs(r))
    print(len(route), file=sys.stderr)


main()
