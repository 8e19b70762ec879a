#!/usr/bin/python3
"""Builds the editor's embedded fonts from the Debian font packages.

The toolkit's rasterizer reads TrueType outlines only, so the OpenType/CFF
faces (Ferrite Core, Jura) are converted to quadratic outlines. Every face is
cut down to the characters the editor shows, and the icon face keeps only
the three icons of the quantization row, under the code points the editor
uses for them.

usage: make_fonts.py OUTPUT_DIR
"""
import sys
from pathlib import Path

from fontTools import subset
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

FERRITE = "/usr/share/fonts/opentype/ferrite-core/FerriteCoreDX-Regular.otf"
JURA = "/usr/share/fonts/opentype/jura/Jura-Regular.otf"
ROBOTO = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DEJAVU_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
AWESOME = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"

# Latin, general punctuation, arrows, mathematical operators (the store
# button's hint names "⊕"), geometric shapes and the replacement character.
TEXT_RANGES = [(0x20, 0x24F), (0x2000, 0x206F), (0x20AC, 0x20AC), (0x2190, 0x21FF),
               (0x2200, 0x22FF), (0x25A0, 0x25FF), (0xFFFD, 0xFFFD)]

# Icon code points the editor draws -> the nearest Font Awesome glyph:
# close -> "times" (U+F00D), pen -> "pencil" (U+F040), redo -> "repeat" (U+F01E).
ICONS = {0xF11A: 0xF00D, 0xF167: 0xF040, 0xF177: 0xF01E}


def quadratic_glyphs(font):
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in font.getGlyphOrder():
        tt_pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(tt_pen, 1.0, reverse_direction=True))
        glyphs[name] = tt_pen.glyph()
    return glyphs


def cff_to_truetype(font):
    """Replaces CFF outlines by TrueType ones (glyf/loca, maxp 1.0, post 2)."""
    order = font.getGlyphOrder()
    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = quadratic_glyphs(font)
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile(font)
    # Left side bearings follow the new outlines.
    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        width, _ = hmtx.metrics[name]
        hmtx.metrics[name] = (width, getattr(glyph, "xMin", 0))
    maxp = font["maxp"] = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones",):
        setattr(maxp, field, 1)
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.compile(font)
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font.sfntVersion = "\x00\x01\x00\x00"


def cut_down(font, unicodes):
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)


def text_face(source, target):
    font = TTFont(source)
    cut_down(font, [c for lo, hi in TEXT_RANGES for c in range(lo, hi + 1)])
    if "CFF " in font:
        cff_to_truetype(font)
    font.save(target)


def icon_face(target):
    font = TTFont(AWESOME)
    cut_down(font, list(ICONS.values()))
    cmap = font.getBestCmap()
    names = {ours: cmap[theirs] for ours, theirs in ICONS.items()}
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = dict(names)
    font.save(target)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    text_face(FERRITE, out / "goodtimes.ttf")
    text_face(JURA, out / "neuropolitical.ttf")
    text_face(ROBOTO, out / "roboto.ttf")
    text_face(DEJAVU_SANS, out / "dejavu_sans.ttf")
    text_face(DEJAVU_MONO, out / "dejavu_sans_mono.ttf")
    icon_face(out / "fontaudio.ttf")


if __name__ == "__main__":
    main()
