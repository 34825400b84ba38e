#!/usr/bin/env python3
# Run from this folder: python3 make-icons.py. The files it writes are kept in the repository, so no
# image tool is needed to build.
# Draws the program's icon (the About window's logo: a blue rounded square with a white V) into PNG
# files and a Windows .ico holding them. Pure Python, supersampled.
import math, struct, zlib, sys

def render(size, ss=4):
    n = size * ss
    s = float(n)
    r = s * 0.12
    w = s / 9.0
    pts = [(s*0.25, s*0.28), (s*0.5, s*0.74), (s*0.75, s*0.28)]
    def seg_dist(px, py, a, b):
        ax, ay = a; bx, by = b
        dx, dy = bx-ax, by-ay
        t = max(0, min(1, ((px-ax)*dx + (py-ay)*dy) / (dx*dx+dy*dy)))
        cx, cy = ax+t*dx, ay+t*dy
        return math.hypot(px-cx, py-cy)
    out = bytearray()
    for y in range(size):
        out.append(0)
        for x in range(size):
            acc = [0.0]*4
            for sy in range(ss):
                for sx in range(ss):
                    px = x*ss + sx + 0.5; py = y*ss + sy + 0.5
                    # rounded rect
                    qx = min(px, s-px); qy = min(py, s-py)
                    inside = True
                    if qx < r and qy < r:
                        inside = math.hypot(r-qx, r-qy) <= r
                    if not inside:
                        continue
                    d = min(seg_dist(px, py, pts[0], pts[1]), seg_dist(px, py, pts[1], pts[2]))
                    if d <= w/2:
                        c = (255, 255, 255)
                    else:
                        c = (47, 111, 179)
                    acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 255
            k = ss*ss
            a = acc[3]/k
            if a > 0:
                out += bytes([int(acc[0]/(acc[3]/255)+0.5), int(acc[1]/(acc[3]/255)+0.5), int(acc[2]/(acc[3]/255)+0.5), int(a+0.5)])
            else:
                out += bytes([0,0,0,0])
    return bytes(out)

def png(size):
    raw = render(size)
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

sizes = [16, 24, 32, 48, 64, 128, 256]
images = {s: png(s) for s in sizes}
open('tessaro.png', 'wb').write(images[256])

ico_sizes = [16, 24, 32, 48, 256]
header = struct.pack('<HHH', 0, 1, len(ico_sizes))
offset = 6 + 16*len(ico_sizes)
entries = b''; data = b''
for s in ico_sizes:
    d = images[s]
    entries += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(d), offset + len(data))
    data += d
open('tessaro.ico', 'wb').write(header + entries + data)
