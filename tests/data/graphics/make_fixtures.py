#!/usr/bin/env python3
"""Writes the small picture fixtures of the graphics tests into this folder.

Every picture is 5 x 3 pixels (odd width, so rows need padding) and shows the pattern the
tests expect: pixel (x, y) has colour COLORS[(x + 2 * y) % n] of its palette of n colours,
or the direct colour PATTERN(x, y) for the true-colour formats.
Run it from anywhere; JPEG needs cjpeg (libjpeg-turbo-progs).
"""
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 5, 3
# (r, g, b)
COLORS = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0),
          (0, 255, 255), (255, 0, 255), (128, 128, 128), (128, 0, 0), (0, 128, 0), (0, 0, 128),
          (128, 128, 0), (0, 128, 128), (128, 0, 128), (192, 192, 192)]


def pattern(x, y):
    return ((x * 50) % 256, (y * 100 + 20) % 256, (x * 30 + y * 60 + 7) % 256)


def index(x, y, n):
    return (x + 2 * y) % n


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def pad(row):
    return row + b'\0' * ((-len(row)) % 4)


def rows_bits(bpp, n, top_down=False):
    out = []
    for y in range(H):
        idx = [index(x, y, n) for x in range(W)]
        if bpp == 8:
            row = bytes(idx)
        elif bpp == 4:
            row = bytes(((idx[i] << 4) | (idx[i + 1] if i + 1 < W else 0)) for i in range(0, W, 2))
        else:
            row = bytearray((W + 7) // 8)
            for x, v in enumerate(idx):
                if v:
                    row[x >> 3] |= 0x80 >> (x & 7)
            row = bytes(row)
        out.append(pad(row))
    return b''.join(out if top_down else reversed(out))


def rows_rgb(bpp, top_down=False, encode=None):
    out = []
    for y in range(H):
        row = b''
        for x in range(W):
            r, g, b = pattern(x, y)
            if encode:
                row += encode(r, g, b, x, y)
            elif bpp == 24:
                row += bytes((b, g, r))
            else:
                row += bytes((b, g, r, 0))
        out.append(pad(row))
    return b''.join(out if top_down else reversed(out))


def info_header(width, height, bpp, compression=0, colors=0, size=40, image_size=0):
    return struct.pack('<IiiHHIIiiII', size, width, height, 1, bpp, compression, image_size, 2835, 2835, colors, 0)


def palette(n, quad=True):
    return b''.join(bytes((b, g, r, 0)) if quad else bytes((b, g, r)) for r, g, b in COLORS[:n])


def bmp(header_and_rest, bits_offset):
    return b'BM' + struct.pack('<IHHI', 14 + len(header_and_rest), 0, 0, bits_offset) + header_and_rest


def make_bmps():
    for bpp, n in ((1, 2), (4, 16), (8, 16)):
        body = info_header(W, H, bpp, colors=n) + palette(n)
        write('bmp_%dbit.bmp' % bpp, bmp(body + rows_bits(bpp, n), 14 + len(body)))
    body = info_header(W, H, 24)
    write('bmp_24bit.bmp', bmp(body + rows_rgb(24), 54))
    write('bmp_24bit_topdown.bmp', bmp(info_header(W, -H, 24) + rows_rgb(24, top_down=True), 54))
    write('bmp_32bit.bmp', bmp(info_header(W, H, 32) + rows_rgb(32), 54))
    # 16 bits, default 5-5-5 layout: the pattern reduced to 5 bits per channel.
    enc555 = lambda r, g, b, x, y: struct.pack('<H', ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
    write('bmp_16bit_555.bmp', bmp(info_header(W, H, 16) + rows_rgb(16, encode=enc555), 54))
    enc565 = lambda r, g, b, x, y: struct.pack('<H', ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
    masks = struct.pack('<III', 0xF800, 0x07E0, 0x001F)
    write('bmp_16bit_565_bitfields.bmp', bmp(info_header(W, H, 16, compression=3) + masks +
                                             rows_rgb(16, encode=enc565), 66))
    # 32 bits in a 124-byte header with an alpha mask: alpha = 40 * x + 10.
    enc_argb = lambda r, g, b, x, y: bytes((b, g, r, 40 * x + 10))
    v5 = info_header(W, H, 32, compression=3, size=124) + struct.pack(
        '<IIII', 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000) + b'\0' * (124 - 56)
    write('bmp_32bit_v5_alpha.bmp', bmp(v5 + rows_rgb(32, encode=enc_argb), 14 + 124))
    # 12-byte core header with a 3-byte palette.
    # A core header's palette always has 2^bpp entries.
    core = struct.pack('<IHHHH', 12, W, H, 1, 8) + palette(16, quad=False) + b'\0' * (3 * 240)
    write('bmp_8bit_core.bmp', bmp(core + rows_bits(8, 16), 14 + len(core)))
    # Run-length encoded: row by row (bottom first), runs and an absolute block.
    def rle8():
        out = b''
        for y in reversed(range(H)):
            idx = [index(x, y, 16) for x in range(W)]
            out += bytes((0, 3)) + bytes(idx[:3]) + b'\0'  # absolute run of 3, padded
            out += bytes((1, idx[3], 1, idx[4]))  # two runs of one
            out += b'\0\0'
        return out + b'\0\1'
    body = info_header(W, H, 8, compression=1, colors=16) + palette(16)
    data = rle8()
    write('bmp_8bit_rle.bmp', bmp(body + data, 14 + len(body)))
    def rle4():
        out = b''
        for y in reversed(range(H)):
            idx = [index(x, y, 16) for x in range(W)]
            out += bytes((0, 3, (idx[0] << 4) | idx[1], idx[2] << 4))  # absolute 3 nibbles, 2 bytes
            out += bytes((2, (idx[3] << 4) | idx[4]))  # a run of 2 alternating nibbles
            out += b'\0\0'
        return out + b'\0\1'
    body = info_header(W, H, 4, compression=2, colors=16) + palette(16)
    write('bmp_4bit_rle.bmp', bmp(body + rle4(), 14 + len(body)))


def make_ico():
    # Two images: 5x3 with 4-bit colours and an AND mask (pixel (0,0) transparent), and a
    # 2x2 32-bit image with alpha. The larger one is the picture.
    dib4 = info_header(W, 2 * H, 4, colors=16) + palette(16) + rows_bits(4, 16)
    mask_rows = [pad(bytes((0x80 if y == 0 else 0,))) for y in range(H)]
    dib4 += b''.join(reversed(mask_rows))
    dib32 = info_header(2, 4, 32) + bytes((10, 20, 30, 255, 40, 50, 60, 128) * 2) + pad(b'\0') * 2
    entries = [(W, H, 16, 4, dib4), (2, 2, 0, 32, dib32)]
    head = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    body = b''
    for w, h, colors, bpp, dib in entries:
        head += struct.pack('<BBBBHHII', w, h, colors, 0, 1, bpp, len(dib), offset + len(body))
        body += dib
    write('icon_two_images.ico', head + body)


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def make_png():
    def png(color_type, pixel):
        raw = b''.join(b'\0' + b''.join(pixel(x, y) for x in range(W)) for y in range(H))
        return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, color_type, 0, 0, 0)) +
                png_chunk(b'IDAT', zlib.compress(raw)) + png_chunk(b'IEND', b''))
    write('png_rgb.png', png(2, lambda x, y: bytes(pattern(x, y))))
    write('png_rgba.png', png(6, lambda x, y: bytes(pattern(x, y)) + bytes((40 * x + 10,))))


def lzw_uncompressed(indices, min_code_size):
    # Valid LZW without compression: a clear code before the table would grow.
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    size = min_code_size + 1
    codes = []
    for i, v in enumerate(indices):
        if i % ((1 << min_code_size) - 2) == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits)
    blocks = b''
    for i in range(0, len(out), 255):
        blocks += bytes((len(out[i:i + 255]),)) + out[i:i + 255]
    return bytes((min_code_size,)) + blocks + b'\0'


def make_gif():
    n = 16
    idx = [index(x, y, n) for y in range(H) for x in range(W)]
    screen = struct.pack('<6sHHBBB', b'GIF89a', W, H, 0x80 | 0x03, 0, 0)
    gce = bytes((0x21, 0xF9, 4, 1, 0, 0, 2, 0))  # colour 2 is transparent
    image = bytes((0x2C,)) + struct.pack('<HHHHB', 0, 0, W, H, 0)
    colors = b''.join(bytes(c) for c in COLORS[:n])
    write('gif_16_colors_transparent.gif', screen + colors + gce + image + lzw_uncompressed(idx, 4) + b';')


def make_jpeg():
    ppm = b'P6\n%d %d\n255\n' % (W, H) + b''.join(bytes(pattern(x, y)) for y in range(H) for x in range(W))
    path = os.path.join(HERE, 'jpeg_rgb.jpg')
    subprocess.run(['cjpeg', '-quality', '95', '-sample', '1x1', '-outfile', path], input=ppm, check=True)
    pgm = b'P5\n%d %d\n255\n' % (W, H) + bytes(pattern(x, y)[0] for y in range(H) for x in range(W))
    path = os.path.join(HERE, 'jpeg_gray.jpg')
    subprocess.run(['cjpeg', '-quality', '95', '-outfile', path], input=pgm, check=True)


def make_wmf():
    # A placeable WMF of one inch by half an inch (1440 units per inch) whose left half is a
    # blue rectangle without outline.
    def record(function, *words):
        return struct.pack('<IH', 3 + len(words), function) + b''.join(struct.pack('<h', w) for w in words)
    records = (record(0x020B, 0, 0) +                      # SETWINDOWORG y, x
               record(0x020C, 720, 1440) +                 # SETWINDOWEXT y, x
               struct.pack('<IHHIH', 7, 0x02FC, 0, 0xFF0000, 0) +  # CREATEBRUSHINDIRECT solid blue
               record(0x012D, 0) +                         # SELECTOBJECT brush
               record(0x02FA, 5, 0, 0, 0, 0) +            # CREATEPENINDIRECT null pen (style 5)
               record(0x012D, 1) +                         # SELECTOBJECT pen
               record(0x041B, 720, 720, 0, 0) +            # RECTANGLE bottom, right, top, left
               record(0x0000))                             # EOF
    words = (18 + len(records)) // 2
    header = struct.pack('<HHHIHIH', 1, 9, 0x300, words, 2, 7, 0)
    placeable = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, 1440, 720, 1440, 0)
    checksum = 0
    for (w,) in struct.iter_unpack('<H', placeable):
        checksum ^= w
    write('wmf_half_blue.wmf', placeable + struct.pack('<H', checksum) + header + records)


if __name__ == '__main__':
    make_wmf()
    make_bmps()
    make_ico()
    make_png()
    make_gif()
    make_jpeg()
