#!/usr/bin/python3
# Draws characters with PIL's defaults, as a program that takes a font file
# would: draw_with_pil.py FONT SIZE WIDTH HEIGHT reads code points in hex,
# one a line, and prints for each the code point and the WIDTH x HEIGHT
# picture drawn at (0, 0) as one line of 1 (full ink), 0 (paper) and
# ? (anything between).
import sys

from PIL import Image, ImageDraw, ImageFont

font_path, size, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
font = ImageFont.truetype(font_path, size)
for line in sys.stdin:
    code = int(line, 16)
    picture = Image.new("L", (width, height), 0)
    ImageDraw.Draw(picture).text((0, 0), chr(code), font=font, fill=255)
    pixels = "".join("1" if value == 255 else "0" if value == 0 else "?" for value in picture.getdata())
    print(f"{code:x} {pixels}")
