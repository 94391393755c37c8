#!/usr/bin/env python3
"""Writes an icon file (ICO) holding one image: the pixels of an uncompressed
BMP (a BITMAPINFOHEADER file, bottom-up), with a mask that keeps every pixel.
The Windows build turns the programs' icon BMPs into their ICO resources with it.

    bmp_to_ico.py in.bmp out.ico
"""
import struct
import sys


def bmp_to_ico(bmp: bytes) -> bytes:
    if bmp[:2] != b"BM" or len(bmp) < 54:
        raise ValueError("not a BMP file")
    pixels_at = struct.unpack_from("<I", bmp, 10)[0]
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", bmp, 14)
    if header_size < 40 or compression != 0 or height <= 0 or not 0 < width <= 256 or height > 256:
        raise ValueError("the icon must be an uncompressed bottom-up BMP of at most 256 x 256")
    colors = struct.unpack_from("<I", bmp, 46)[0] or (1 << bits if bits <= 8 else 0)
    row = (width * bits + 31) // 32 * 4
    header = bytearray(bmp[14:14 + 40])
    struct.pack_into("<iI", header, 8, height * 2, 0)  # colour rows and mask rows
    struct.pack_into("<I", header, 20, 0)
    palette = bmp[14 + header_size:14 + header_size + 4 * colors]
    image = bytes(header) + palette + bmp[pixels_at:pixels_at + row * height]
    image += bytes((width + 31) // 32 * 4 * height)  # the AND mask: all shown
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, colors if colors < 256 else 0, 0, 1, bits,
                        len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        ico = bmp_to_ico(data)
    except ValueError as e:
        sys.exit(f"{sys.argv[1]}: {e}")
    with open(sys.argv[2], "wb") as f:
        f.write(ico)
