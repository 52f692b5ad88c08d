# Writes background.html, a page with a background colour and a tiled background picture, and
# tile.png, the 4 x 4 picture it names (one pale green colour), with Python's zlib alone.
# Run: python3 make_background.py
import struct, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
rows = b''.join(b'\x00' + bytes([0xcc, 0xee, 0xcc]) * 4 for _ in range(4))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0))
       + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
open('tile.png', 'wb').write(png)
open('background.html', 'w', newline='').write(
    '<html><head><title>Background</title></head>\n'
    '<body bgcolor="#ffeecc" background="tile.png">\n'
    '<p>Text on a tiled page.</p>\n'
    '</body></html>\n')
