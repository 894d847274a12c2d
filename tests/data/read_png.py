#!/usr/bin/env python3
"""Reads an 8-bit RGB or RGBA PNG with nothing but zlib and struct, an independent reader for
the PNG writer tests. Every chunk CRC is checked, all five row filters are undone, and the
pixels are written raw after a 12-byte header (width, height, channels; big-endian).

usage: read_png.py IN.png OUT.raw    (exit status 1 and a message on stderr if IN is not valid)
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def fail(message):
    sys.stderr.write("read_png.py: %s\n" % message)
    sys.exit(1)


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        if at + 12 > len(data):
            fail("truncated chunk header at %d" % at)
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if len(body) != length or zlib.crc32(kind + body) != crc:
            fail("bad CRC or length in %r chunk" % kind)
        yield kind, body
        at += 12 + length


def paeth(a, b, c):
    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(kind, line, prev, bpp):
    out = bytearray(line)
    n = len(out)
    if kind == 0:
        return out
    if kind == 2:
        return bytearray((x + y) & 255 for x, y in zip(line, prev))
    for i in range(n):
        a = out[i - bpp] if i >= bpp else 0
        if kind == 1:
            out[i] = (out[i] + a) & 255
        elif kind == 3:
            out[i] = (out[i] + ((a + prev[i]) >> 1)) & 255
        elif kind == 4:
            c = prev[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + paeth(a, prev[i], c)) & 255
        else:
            fail("unknown filter type %d" % kind)
    return out


def main(src, dst):
    data = open(src, "rb").read()
    if not data.startswith(SIGNATURE):
        fail("no PNG signature")
    kinds, idat, header = [], b"", None
    for kind, body in chunks(data):
        kinds.append(kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if not kinds or kinds[0] != b"IHDR" or kinds[-1] != b"IEND" or b"IDAT" not in kinds:
        fail("chunks out of order: %r" % kinds)
    width, height, depth, colour, method, filtering, interlace = header
    if depth != 8 or colour not in (2, 6) or (method, filtering, interlace) != (0, 0, 0):
        fail("unexpected header %r" % (header,))
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    if len(raw) != (stride + 1) * height:
        fail("%d bytes of image data, %d expected" % (len(raw), (stride + 1) * height))
    pixels, prev = bytearray(), bytearray(stride)
    for y in range(height):
        row = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        prev = unfilter(row[0], row[1:], prev, bpp)
        pixels += prev
    with open(dst, "wb") as out:
        out.write(struct.pack(">III", width, height, bpp))
        out.write(pixels)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        fail("usage: read_png.py IN.png OUT.raw")
    main(sys.argv[1], sys.argv[2])
