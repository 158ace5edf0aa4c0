#!/usr/bin/python3
"""Reads `tockwise --export` with python3-icalendar, a parser that shares no code with libical.

Writes an alarm file of every rule by hand, exports it and checks each event as another calendar
program would see it. Usage: export_reads_elsewhere.py TOCKWISE_PROGRAM. Exits 77 (skipped) when
the parser is not installed.
"""
import datetime
import os
import struct
import subprocess
import sys
import tempfile

try:
    import icalendar
except ImportError:
    print("python3-icalendar is not installed")
    sys.exit(77)

WEEKDAYS = 0x8000 | 0x1F  # Monday to Friday
MWF = 0x8000 | 0x15  # Monday, Wednesday, Friday


def record(year, month, day, hour, minute, rule, colour_rgb, message):
    day_of_year = (datetime.date(year, month, day) - datetime.date(year, 1, 1)).days
    # The record keeps a Windows colour value: red in the lowest byte.
    colour = ((colour_rgb & 0xFF) << 16) | (colour_rgb & 0xFF00) | (colour_rgb >> 16)
    text = message.encode("utf-8")
    fixed = struct.pack("<6HI", len(text), year, day_of_year, hour, minute, rule, colour)
    return fixed + text


# (start, rule, colour, message, expected RRULE as the parser gives it, expected COLOR)
ALARMS = [
    ((2027, 1, 4, 7, 30), 1001, 0x3366CC, "Wake up\r\nsecond line", {"FREQ": ["DAILY"]}, "royalblue"),
    ((2027, 1, 5, 8, 0), 1002, 0xFF0000, "Bins", {"FREQ": ["WEEKLY"]}, "red"),
    ((2027, 1, 15, 9, 0), 1003, 0x00FF01, "Rent", {"FREQ": ["MONTHLY"]}, "lime"),
    ((2028, 2, 29, 23, 59), 1004, 0xFFFF80, "Leap", {"FREQ": ["YEARLY"]}, "khaki"),
    ((2027, 2, 1, 9, 0), 10, 0x000000, "Pills", {"FREQ": ["DAILY"], "INTERVAL": [10]}, "black"),
    ((2027, 1, 4, 6, 45), WEEKDAYS, 0xFFFFFF, "Work",
     {"FREQ": ["WEEKLY"], "BYDAY": ["MO", "TU", "WE", "TH", "FR"]}, "white"),
    ((2027, 1, 4, 18, 0), MWF, 0x808080, "Gym", {"FREQ": ["WEEKLY"], "BYDAY": ["MO", "WE", "FR"]}, "gray"),
    ((2027, 3, 3, 12, 0), 1000, 0xDC143D, "Caf\u00e9 at noon", None, "crimson"),
]


def main():
    program = sys.argv[1]
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as home:
        with open(os.path.join(home, "tockwise.dat"), "wb") as f:
            for start, rule, colour, message, _, _ in ALARMS:
                f.write(record(*start, rule, colour, message))
        env = dict(os.environ, TOCKWISE_HOME=home, TZ="UTC")
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        run = subprocess.run([program, "--export", "-"], env=env, capture_output=True, timeout=60)
        if run.returncode != 0:
            print("export failed:", run.stderr.decode())
            return 1
        raw = run.stdout

    lines = raw.split(b"\r\n")
    check(lines[-1] == b"" and all(b"\n" not in line for line in lines), "lines end in CR LF")
    check(all(len(line) <= 75 for line in lines), "lines folded at 75 octets")

    calendar = icalendar.Calendar.from_ical(raw)
    check(str(calendar.get("VERSION")) == "2.0", "VERSION 2.0")
    check(calendar.get("PRODID") is not None, "PRODID")
    events = [c for c in calendar.walk() if c.name == "VEVENT"]
    check(len(events) == len(ALARMS), "one event per alarm, %d" % len(events))
    uids = set()
    # The export lists the alarms next first, as --list does.
    for event in events:
        start = event["DTSTART"].dt
        matches = [a for a in ALARMS if datetime.datetime(*a[0]) == start]
        check(len(matches) == 1, "a floating DTSTART of one alarm: %r" % (start,))
        if len(matches) != 1:
            continue
        _, rule, colour, message, rrule, css = matches[0]
        what = message.splitlines()[0]
        check(start.tzinfo is None, what + ": floating local time")
        uids.add(str(event.get("UID")))
        check(event.get("DTSTAMP") is not None, what + ": DTSTAMP")
        text = message.replace("\r\n", "\n")
        check(str(event.get("SUMMARY")) == text.split("\n")[0], what + ": SUMMARY the first line")
        check(str(event.get("DESCRIPTION")) == text, what + ": DESCRIPTION whole")
        check(str(event.get("COLOR")) == css, what + ": COLOR %s" % event.get("COLOR"))
        check(str(event.get("X-TOCKWISE-COLOR")) == "#%06X" % colour, what + ": exact colour")
        got = event.get("RRULE")
        check((dict(got) if got else None) == rrule, what + ": RRULE %r" % (got,))
        reminders = [c for c in event.walk() if c.name == "VALARM"]
        check(len(reminders) == 1, what + ": one reminder")
        if reminders:
            check(str(reminders[0].get("ACTION")) == "DISPLAY", what + ": a display reminder")
            check(reminders[0]["TRIGGER"].dt == datetime.timedelta(0), what + ": at the start")
    check(len(uids) == len(ALARMS), "UIDs differ")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
