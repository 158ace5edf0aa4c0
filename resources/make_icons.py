#!/usr/bin/env python3
"""Writes the SVG pictures of Tockwise and of its notice into this folder.

Every picture is drawn on a 32 x 32 grid, the size of a desktop icon, with straight edges on
whole pixels so that it stays crisp at 32 pixels and scales cleanly to 64 and 128.
Run it after changing a picture and commit the SVG files with it.
"""

import math
from pathlib import Path

HERE = Path(__file__).resolve().parent

LIGHT_GREY = "#c0c0c0"
FRAME_GREY = "#a0a0a0"
SHADOW_GREY = "#808080"


def svg(body, title):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
        'width="32" height="32" viewBox="0 0 32 32">\n'
        f"<title>{title}</title>\n{body}</svg>\n"
    )


def pixel_rect(x, y, w, h, fill):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"/>\n'


def bevel(inset, top_left, bottom_right, size=32):
    """A one-pixel bevel `inset` pixels in: one colour on top and left, another below and right."""
    far = size - 1 - inset
    span = far - inset + 1
    return (
        pixel_rect(inset, inset, span, 1, top_left)
        + pixel_rect(inset, inset, 1, span, top_left)
        + pixel_rect(inset, far, span, 1, bottom_right)
        + pixel_rect(far, inset, 1, span, bottom_right)
    )


def tip(cx, cy, degrees, length):
    angle = math.radians(degrees)
    return cx + length * math.sin(angle), cy - length * math.cos(angle)


def hand(cx, cy, degrees, length, width, colour, tail=0.0):
    x1, y1 = tip(cx, cy, degrees, length)
    x0, y0 = tip(cx, cy, degrees + 180, tail)
    return (
        f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" stroke="{colour}" '
        f'stroke-width="{width}" stroke-linecap="round"/>\n'
    )


def clock_app_icon():
    # The face the clock draws of itself: grey tile, raised outer and sunken inner bevel, white
    # dial, black hands and a red second hand, here at ten past ten.
    body = (
        pixel_rect(0, 0, 32, 32, FRAME_GREY)
        + pixel_rect(1, 1, 30, 30, LIGHT_GREY)
        + bevel(1, "#ffffff", SHADOW_GREY)
        + bevel(3, SHADOW_GREY, "#ffffff")
        + f'<circle cx="16" cy="16" r="11.5" fill="#ffffff" stroke="{SHADOW_GREY}"/>\n'
        + hand(16, 16, 305, 6.5, 2.2, "#000000")
        + hand(16, 16, 60, 10, 1.6, "#000000")
        + hand(16, 16, 210, 10.5, 0.8, "#e00000", tail=2.5)
        + '<circle cx="16" cy="16" r="1.4" fill="#000000"/>\n'
        + '<circle cx="16" cy="16" r="0.7" fill="#e00000"/>\n'
    )
    return svg(body, "Tockwise")


def drag_cursor():
    # Two colours only, black and white, so that it reads on any background.
    marks = "".join(
        pixel_rect(x, y, w, h, "#000000")
        for x, y, w, h in ((15, 7, 2, 2), (23, 15, 2, 2), (15, 23, 2, 2), (7, 15, 2, 2))
    )
    body = (
        '<rect x="3" y="3" width="26" height="26" rx="3" fill="#ffffff"/>\n'
        '<rect x="4" y="4" width="24" height="24" rx="2" fill="#000000"/>\n'
        '<circle cx="16" cy="16" r="10" fill="#ffffff"/>\n'
        + marks
        + hand(16, 16, 300, 5.5, 2, "#000000")
        + hand(16, 16, 60, 8, 2, "#000000")
        + '<circle cx="16" cy="16" r="1.5" fill="#000000"/>\n'
    )
    return svg(body, "Tockwise drag cursor")


BELL_BODY = (
    "M16 7.5 C11.6 7.5 9.6 10.8 9.6 15.2 L9.6 19.2 C9.6 21.2 8.4 22.4 6.6 23.4 "
    "L25.4 23.4 C23.6 22.4 22.4 21.2 22.4 19.2 L22.4 15.2 C22.4 10.8 20.4 7.5 16 7.5 Z"
)

BELLS = {
    # light, middle and dark tone of the bell, and its outline
    "acked": ("#fffbb0", "#ffe600", "#c9a600", "#6b5800"),
    "alarm": ("#ff8a7a", "#f01010", "#a80000", "#4a0000"),
    "viewed": ("#9dbcff", "#2a5cff", "#0024a8", "#001048"),
}


def bell(tones):
    light, middle, dark, outline = tones
    return (
        '<defs>\n<linearGradient id="metal" x1="6" y1="0" x2="26" y2="0" '
        'gradientUnits="userSpaceOnUse">\n'
        f'<stop offset="0" stop-color="{light}"/>\n'
        f'<stop offset="0.45" stop-color="{middle}"/>\n'
        f'<stop offset="1" stop-color="{dark}"/>\n'
        "</linearGradient>\n</defs>\n"
        f'<circle cx="16" cy="27" r="2.2" fill="{dark}" stroke="{outline}" stroke-width="0.8"/>\n'
        f'<circle cx="16" cy="6" r="1.8" fill="url(#metal)" stroke="{outline}" '
        'stroke-width="0.8"/>\n'
        f'<path d="{BELL_BODY}" fill="url(#metal)" stroke="{outline}" stroke-width="0.9" '
        'stroke-linejoin="round"/>\n'
        f'<rect x="5.5" y="23" width="21" height="2.5" rx="1.2" fill="url(#metal)" '
        f'stroke="{outline}" stroke-width="0.9"/>\n'
        '<path d="M12.4 11.2 C11.6 12.6 11.4 14.4 11.4 16.6 L11.4 19" fill="none" '
        'stroke="#ffffff" stroke-opacity="0.7" stroke-width="1.3" stroke-linecap="round"/>\n'
    )


def tile():
    return (
        pixel_rect(0, 0, 32, 32, LIGHT_GREY)
        + bevel(0, "#ffffff", SHADOW_GREY)
    )


def letter_z(x, y, size, thickness=2.0):
    """A bold letter Z filling the square at (x, y), black with a thin white rim."""
    slant = thickness * 1.5
    points = [
        (x, y), (x + size, y), (x + size, y + thickness),
        (x + slant, y + size - thickness), (x + size, y + size - thickness),
        (x + size, y + size), (x, y + size), (x, y + size - thickness),
        (x + size - slant, y + thickness), (x, y + thickness),
    ]
    text = " ".join(f"{px:g},{py:g}" for px, py in points)
    rim = (
        f'<polygon points="{text}" fill="#ffffff" stroke="#ffffff" stroke-width="2" '
        'stroke-linejoin="round"/>\n'
    )
    return rim + f'<polygon points="{text}" fill="#000000"/>\n'


def notice_icon(name):
    tones = BELLS["alarm" if name == "snooze" else name]
    body = tile() + bell(tones)
    if name == "snooze":
        # Three Zs climbing across the bell, each larger than the one before.
        body += letter_z(2, 21, 7) + letter_z(10, 12, 8) + letter_z(19, 3, 10)
    return svg(body, f"Alarm notice: {name}")


def main():
    pictures = {
        "tockwise.svg": clock_app_icon(),
        "cursor.svg": drag_cursor(),
        "acked.svg": notice_icon("acked"),
        "alarm.svg": notice_icon("alarm"),
        "snooze.svg": notice_icon("snooze"),
        "viewed.svg": notice_icon("viewed"),
    }
    for name, text in pictures.items():
        (HERE / name).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
