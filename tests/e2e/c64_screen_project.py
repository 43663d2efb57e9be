# A C64 CAPS project of 40 x 25 random cells in random colours, hires and
# multicolour inks mixed, from a project the converter made.
# usage: c64_screen_project.py BASE.tilbex OUT.tilbex
import json
import random
import sys

source, out = sys.argv[1], sys.argv[2]
project = json.load(open(source))
random.seed(5)
project["map"]["columns"] = 40
project["map"]["rows"] = 25
cells, colours = [], []
for y in range(51):
    row, colour_row = "", ""
    for x in range(81):
        if x < 40 and y < 25:
            row += "%02x" % random.randrange(256)
            colour_row += "%02x" % random.choice([2, 5, 7, 10, 13, 14, 9, 3])
        else:
            row += "20"
            colour_row += "--"
    cells.append(row)
    colours.append(colour_row)
project["map"]["cells"] = cells
project["map"]["colors"] = colours
json.dump(project, open(out, "w"), indent=4)
