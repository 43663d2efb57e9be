# A screenshot of the map window against the project's 40 x 25 screen drawn
# here, pixel by pixel, by the C64's rules in a mode with the registers
# $D021..$D024 given.
# usage: c64_screen_check.py PROJECT SHOT.png hires|multicolour|extended D021 D022 D023 D024
import json
import subprocess
import sys

project_path, shot, mode = sys.argv[1], sys.argv[2], sys.argv[3]
registers = [int(r) for r in sys.argv[4:8]]
palette = [0x000000, 0xFFFFFF, 0x813338, 0x75CEC8, 0x8E3C97, 0x56AC4D, 0x2E2C9B, 0xEDF171,
           0x8E5029, 0x553800, 0xC46C71, 0x4A4A4A, 0x7B7B7B, 0xA9FF9F, 0x706DEB, 0xB2B2B2]
project = json.load(open(project_path))
glyphs = [bytes.fromhex(g) for g in project["glyphs"]]
cells = project["map"]["cells"]
colours = project["map"]["colors"]
raw = subprocess.run(["convert", shot, "rgb:-"], capture_output=True, check=True).stdout
if len(raw) != 320 * 200 * 3:
    sys.exit(f"the shot is not 320 x 200 pixels ({len(raw)} bytes)")
wrong = 0
for y in range(200):
    for x in range(320):
        code = int(cells[y // 8][2 * (x // 8):2 * (x // 8) + 2], 16)
        text = colours[y // 8][2 * (x // 8):2 * (x // 8) + 2]
        k = 14 if text == "--" else int(text, 16)
        row, column = y % 8, x % 8
        if mode == "multicolour" and k >= 8:
            pair = (glyphs[code][row] >> (6 - 2 * (column // 2))) & 3
            colour = k & 7 if pair == 3 else registers[pair]
        elif mode == "extended":
            colour = k if (glyphs[code & 63][row] >> (7 - column)) & 1 else registers[code >> 6]
        else:
            colour = k if (glyphs[code][row] >> (7 - column)) & 1 else registers[0]
        i = 3 * (y * 320 + x)
        if (raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]) != palette[colour]:
            wrong += 1
if wrong:
    sys.exit(f"{mode}: {wrong} of 64000 pixels differ from the machine's drawing")
