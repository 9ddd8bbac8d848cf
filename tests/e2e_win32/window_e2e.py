#!/usr/bin/env python3
"""End-to-end test of the Windows converter window: vantrel.exe under wine on a private
X display, driven with the mouse and the keyboard through xdotool like a user would.

It chooses a source in the real open-file dialog, converts it, and checks the output file,
the settings file beside the program, the window's texts (read by vantrel_probe.exe), and
screenshots of the picture (the gradient, the captions in their enabled and disabled looks,
the flat buttons' edges). Then a source with an error, and a target that cannot be written,
which must bring up the error box and leave the window usable. Last, game reading: an addon
named on the command line from a folder with letters outside the ANSI code page, the mode
turned on in the title bar's system menu, the bytes compared with vantrelc.exe's, the status
line, the box of what vantrelc.exe tells, and the plain reading again with the mode off; then
a box of 185 warnings within the work area and its Copy, a description.ext, an error's reason,
a status cut to its line, and a sparse source of 3 GB.

Nothing here depends on the speed of the machine: every check waits for its condition (a
window, a text, a file, a picture) with a generous deadline, or follows a round trip to the
program (a probe that it answers), after which it has handled what came before. The checks
during a run hold the run at its start with the file named by VANTREL_TEST_HOLD_RUN (see
vantrel/TestHold.h) and release it when they are done.

Exit codes: 0 passed, 1 failed, 77 skipped (the Windows build is not there).
"""
import argparse
import fractions
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import wine_check

SKIP = 77
TITLE = "Vantrel v1.2"

# The worked example examples/test.cpp compiles into exactly these 126 bytes.
EXPECTED_TEST_BIN = bytes.fromhex(
    "00726150" "0400000000" "746573742e62696e" "0000" "01"
    "00" "0143666754657374 00" "44656661756c7400" "04"
    "0100" "026e616d6500" "0354616e6b00"
    "0101" "0473706565640000" "002040"
    "0102" "0563726577 00" "03000000"
    "02" "06776561706f6e7300" "03"
    "00" "0747756e00" "0201000000" "03" "02" "0100002040" "00" "03"
    "01000000" "4d41585350454544 00" "64000000".replace(" ", ""))

IN_PROGRESS = "Conversion in progress ..."
GAME_READING_COMMAND = 0x0010  # the system menu's "Read as the game does"
# The game addon's folder: letters that no ANSI code page holds all of.
ADDON_FOLDER = "P\u0159\u00eddavek \u6f22\u5b57"
GAME_STATUS = "Done, 3 warnings (click here)"
# The box after the run: what vantrelc.exe prints, paths from the addon's folder, notes indented.
GAME_BOX = [
    "inc\\ammo.hpp:1:9: warning: #define SPEED redefined with a different body, the new one is used "
    "[-Wmacro-redefined]",
    "  included from config.cpp:4",
    "  config.cpp:3:9: note: SPEED first defined here",
    "config.cpp:11:3: warning: read recoil = {...} as an array [-Wlist-without-brackets]",
    "config.cpp:12:11: warning: read 1e+010 as a float [-Wloose-number]",
]
WS_THICKFRAME = 0x00040000
ES_READONLY = 0x0800
STATUS_LINE = (0, 133, 300, 20)
PLAIN_STATUS = "Error on property "
BAD_SOURCE = b"class CfgBad\r\n{\r\n\tweight = 1e39;\r\n};\r\n"
BAD_STATUS = "Error on property weight - CfgBad"

# A larger source for the runs that are looked at while they last (held, so its size does
# not matter for that): CLASSES classes of ENTRIES integer properties.
CLASSES, ENTRIES = 20, 2000


def long_source():
    lines = []
    for i in range(CLASSES):
        lines.append("class C%d\r\n{" % i)
        lines.extend("\tp%d = %d;" % (j, j) for j in range(ENTRIES))
        lines.append("};")
    return ("\r\n".join(lines) + "\r\n").encode()


def long_source_bin():
    """The binarized config of long_source(), written out by hand."""
    def compact(v):
        return bytes([v]) if v < 128 else bytes([(v & 0x7F) | 0x80, v >> 7])
    table = {}

    def ref(name):
        if name in table:
            return compact(table[name])
        table[name] = len(table) + 1
        return compact(table[name]) + name.encode() + b"\0"
    out = bytearray(b"\x00raP\x04\x00\x00\x00\x00" + b"big.bin" + b"\0\0" + compact(CLASSES))
    for i in range(CLASSES):
        out += b"\0" + ref("C%d" % i) + b"\0" + compact(ENTRIES)
        for j in range(ENTRIES):
            out += b"\x01\x02" + ref("p%d" % j) + struct.pack("<i", j)
    return bytes(out + struct.pack("<i", 0))


# Places in the client area (the form description).
OPEN_BUTTON = (280, 58, 67, 22)
MAKE_BUTTON = (140, 99, 75, 22)
OPEN_CAPTION = (286, 62, 60, 16)   # around "Open file" at (287, 63)
MAKE_CAPTION = (148, 103, 68, 16)  # around "Make BIN" at (149, 104)
CREDITS = (0, 10, 369, 30)
IMAGE_WIDTH, IMAGE_HEIGHT = 369, 156

BLACK, WHITE, GREY, NAVY = (0, 0, 0), (255, 255, 255), (128, 128, 128), (0, 0, 128)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message)


# How long a condition may take to come true on a busy machine before it counts as never.
DEADLINE = 120.0


def wait_for(what, probe, timeout=DEADLINE, interval=0.1):
    """Polls probe() until it gives something true; returns that or fails."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %d s waiting for %s" % (timeout, what))
        time.sleep(interval)


def wait_for_shot(s, what, predicate, timeout=DEADLINE):
    """Takes screenshots until one satisfies predicate(shot); returns that one."""
    def attempt():
        shot = s.shot()
        return shot if predicate(shot) else None
    return wait_for(what, attempt, timeout)


# ---- the picture --------------------------------------------------------------------------

def scaled_round(index, factor):
    """round(index * factor) with the exact product, an exact half to the even neighbour."""
    return round(fractions.Fraction(index) * fractions.Fraction(factor))


def gradient(x, y):
    """Red and blue of the background at (x, y); green is the same everywhere in a frame."""
    fx, fy = 255.0 / IMAGE_WIDTH, 255.0 / IMAGE_HEIGHT
    return 255 - scaled_round(x, fx), 255 - scaled_round(y, fy)


class Shot:
    """The client area of the window, from a screenshot of the whole display."""

    def __init__(self, ppm, origin):
        magic, width, height, maxval, data = self._parse(ppm)
        if magic != b"P6" or maxval != 255:
            raise Failure("unexpected screenshot format")
        self.width, self.height, self.data, self.origin = width, height, data, origin

    @staticmethod
    def _parse(ppm):
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        pos += 1
        return fields[0], int(fields[1]), int(fields[2]), int(fields[3]), ppm[pos:]

    def pixel(self, x, y):
        ox, oy = self.origin
        i = ((oy + y) * self.width + ox + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, region, colour):
        x0, y0, w, h = region
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                   if self.pixel(x, y) == colour)

    def is_gradient(self, x, y, green=None):
        r, g, b = self.pixel(x, y)
        er, eb = gradient(x, y)
        return (r, b) == (er, eb) and (green is None or g == green)

    def save_png(self, path, width, height):
        rows = b"".join(b"\0" + b"".join(bytes(self.pixel(x, y)) for x in range(width))
                        for y in range(height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
            out.write(chunk(b"IEND", b""))


# ---- the session: display, wine, the program ----------------------------------------------

class Session:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.build = os.environ.get("VANTREL_WIN32_BUILD") or args.win32_build
        self.exe = os.path.join(self.build, "vantrel.exe")
        self.probe_exe = os.path.join(self.build, "vantrel_probe.exe")
        self.app_dir = os.path.join(work, "app")
        self.src_dir = os.path.join(work, "src")
        self.xvfb = None
        self.program = None
        self.holder = None
        self.run_hold = os.path.join(work, "hold-run")
        self.window = None
        self.origin = None
        self.env = dict(os.environ)

    # -- set-up

    def start_display(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        print("display", self.env["DISPLAY"])

    def prepare_wine(self):
        self.env.setdefault("WINEPREFIX", self.args.wineprefix)
        self.env["WINEDEBUG"] = "-all"
        self.env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
        # wine reads the command line's bytes in the locale's character set: UTF-8, so that
        # a path in any letters arrives whole
        self.env["LC_ALL"] = "C.UTF-8"
        self.env["VANTREL_TEST_HOLD_RUN"] = self.windows_path(self.run_hold)
        prefix = self.env["WINEPREFIX"]
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            os.makedirs(prefix, exist_ok=True)
            boot_env = dict(self.env, WINEARCH="win32")
            subprocess.run(["wineboot", "-i"], env=boot_env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=600)
            subprocess.run(["wineserver", "-w"], env=boot_env, timeout=600)
        print("wine prefix", prefix)

    def start_program(self, app_dir=None, args=()):
        """Starts the copy of vantrel.exe in app_dir (made and filled when new), with args."""
        self.app_dir = app_dir or self.app_dir
        if not os.path.exists(os.path.join(self.app_dir, "vantrel.exe")):
            os.makedirs(self.app_dir, exist_ok=True)
            shutil.copy(self.exe, self.app_dir)  # the settings file lands beside this copy
        log = open(os.path.join(self.work, "vantrel.log"), "ab")
        self.program = subprocess.Popen(["wine", os.path.join(self.app_dir, "vantrel.exe"), *args],
                                        env=self.env, stdout=log, stderr=log, cwd=self.work)
        self.window = wait_for("the main window", self.main_windows)[0]
        geometry = self.xdo_output("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
        self.origin = (int(values["X"]), int(values["Y"]))
        print("window", self.window, "client at", self.origin)

    def main_windows(self):
        if self.program.poll() is not None:
            raise Failure("vantrel.exe ended (exit code %d) before its window appeared"
                          % self.program.returncode)
        return self.find_windows(TITLE)

    def close_program(self):
        self.run_probe("close")
        code = self.program.wait(timeout=DEADLINE)
        wait_for("the window to go", lambda: not self.find_windows(TITLE))
        self.program = None
        return code

    def stop(self):
        if self.holder:
            self.release_hold()
        if os.path.exists(self.run_hold):
            os.remove(self.run_hold)
        if self.program and self.program.poll() is None:
            self.run_probe("close", check_rc=False)
            try:
                self.program.wait(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    # -- tools

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE)

    def xdo_output(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                              text=True, timeout=DEADLINE).stdout

    def find_windows(self, title):
        pattern = "^" + title.replace(".", r"\.") + "$"
        out = self.xdo_output("search", "--onlyvisible", "--name", pattern)
        return [w for w in out.split() if w.strip()]

    def run_probe(self, *args, check_rc=True):
        result = subprocess.run(["wine", self.probe_exe, *args], env=self.env,
                                capture_output=True, timeout=DEADLINE)
        if check_rc and result.returncode != 0:
            raise Failure("probe %s failed: %r" % (args, result.stdout))
        return result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def state(self):
        lines = {}
        for line in self.run_probe("state").splitlines():
            key, _, value = line.partition("=")
            lines.setdefault(key, []).append(value)
        return {key: values[0] if len(values) == 1 else values for key, values in lines.items()}

    def settle(self):
        """A round trip to the program: once it answers, it has handled what came before
        (the mouse, the keys, a click), and a dialog it opened in answer is open."""
        return self.state()

    def shot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                             capture_output=True, check=True, timeout=DEADLINE).stdout
        return Shot(ppm, self.origin)

    def click(self, place):
        x, y, w, h = place
        # The X server keeps the order of the move and the click: no pause between them.
        self.xdo("mousemove", self.origin[0] + x + w // 2, self.origin[1] + y + h // 2)
        self.xdo("click", "1")

    def mouse_away(self):
        self.xdo("mousemove", 790, 590)
        self.settle()

    def dialogs(self):
        return int(self.state().get("dialogs", "0"))

    def windows_path(self, path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def choose_file(self, path, typed=None):
        """Open file, then the path (or the name given as typed) typed into the real dialog."""
        self.click(OPEN_BUTTON)
        dialog = wait_for("the open-file dialog", lambda: self.find_windows("Open"))[0]
        self.type_into_dialog(typed or self.windows_path(path))
        self.xdo("key", "Return")
        wait_for("the dialog to close", lambda: dialog not in self.find_windows("Open"))
        wait_for("the chosen path in the edit",
                 lambda: self.state().get("edit") == self.windows_path(path))

    def type_into_dialog(self, text, attempts=5):
        """Types text into the dialog's name field once it has the keyboard focus. Keys that
        reach the display before the dialog has taken the focus are lost: then the field is
        emptied and the text typed again, until it arrives whole."""
        for attempt in range(attempts):
            wait_for("the keyboard focus in the dialog's name field",
                     lambda: self.state().get("dialog_focus") == "Edit")
            self.xdo("type", "--delay", "15", text)
            arrived = self.settle().get("dialog_focus_text")
            if arrived == text:
                return
            print("note: the dialog's name field shows %r, typing again" % arrived)
            self.xdo("key", "End", "shift+Home", "Delete")
        raise Failure("the typed name did not arrive in the dialog in %d tries" % attempts)

    def hold(self, path):
        self.holder = subprocess.Popen(["wine", self.probe_exe, "hold", self.windows_path(path)],
                                       env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        line = self.holder.stdout.readline().decode("latin-1").strip()
        # "held" is printed once the file is open: the hold is in place.
        if line != "held":
            raise Failure("could not hold the target open: " + line)

    def release_hold(self):
        self.holder.stdin.close()
        self.holder.wait(timeout=DEADLINE)
        self.holder = None


# ---- the checks ---------------------------------------------------------------------------

def caption_looks(shot, region):
    return {"black": shot.count(region, BLACK), "grey": shot.count(region, GREY),
            "white": shot.count(region, WHITE)}


def enabled_look(shot, region):
    look = caption_looks(shot, region)
    return look["black"] > 20 and look["grey"] == 0 and look["white"] == 0


def both_enabled(shot):
    return enabled_look(shot, MAKE_CAPTION) and enabled_look(shot, OPEN_CAPTION)


def disabled_look(shot, region):
    look = caption_looks(shot, region)
    return look["black"] == 0 and look["grey"] > 20 and look["white"] > 5


def check_window(s):
    st = s.state()
    check(st.get("client") == "369x173", "client area 369 x 173 (%s)" % st.get("client"))
    check(st.get("frame") == "235,116", "window at 235, 116 (%s)" % st.get("frame"))
    style = int(st["style"], 16)
    WS_THICKFRAME, WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_SYSMENU = 0x40000, 0x10000, 0x20000, 0x80000
    check(style & (WS_MINIMIZEBOX | WS_SYSMENU) == WS_MINIMIZEBOX | WS_SYSMENU
          and not style & (WS_THICKFRAME | WS_MAXIMIZEBOX),
          "single border, system menu and minimise only (style %x)" % style)
    PBS_SMOOTH = 0x1
    check(int(st["progress_style"], 16) & PBS_SMOOTH, "the progress bar is smooth")
    check(st.get("progress") == "0/0..100", "progress 0 of 0..100 (%s)" % st.get("progress"))
    check(st.get("edit") == "" and st.get("static") == "", "path and status empty at start")
    icon = s.run_probe("icon", s.windows_path(os.path.join(s.app_dir, "vantrel.exe")))
    check("icon_images=1" in icon and "icon=32x32 colours=16" in icon,
          "MAINICON: one 32 x 32 image in 16 colours")


def check_first_picture(s):
    shot = wait_for_shot(s, "the first picture", lambda sh: sh.is_gradient(2, 2))
    green = shot.pixel(2, 2)[1]
    samples = [(2, 2), (366, 2), (2, 125), (366, 125), (100, 90), (250, 95), (60, 45), (276, 78)]
    check(all(shot.is_gradient(x, y, green) for x, y in samples),
          "gradient: red and blue by position, one green (%d) in the frame" % green)
    check(shot.count(CREDITS, NAVY) > 100, "credit lines in navy")
    check(enabled_look(shot, OPEN_CAPTION), "'Open file' in black: enabled")
    check(disabled_look(shot, MAKE_CAPTION), "'Make BIN' grey with a white shadow: disabled")
    later = wait_for_shot(s, "the animation", lambda sh: sh.pixel(2, 2)[1] != green)
    check(later.is_gradient(2, 2), "the green pulse moves while the program is active")


def edge_row(shot, place, row):
    x, y, w, _ = place
    return {shot.pixel(px, y + row) for px in range(x + 1, x + w - 1)}


def check_flat_buttons(s):
    ox, oy = s.origin
    x, y, w, h = OPEN_BUTTON
    s.xdo("mousemove", ox + x + w // 2, oy + y + h // 2)
    shot = wait_for_shot(s, "the raised edge",
                         lambda sh: edge_row(sh, OPEN_BUTTON, 0) == {WHITE})
    bottom = edge_row(shot, OPEN_BUTTON, h - 1)
    check(len(bottom) == 1 and bottom != {WHITE}, "hover over 'Open file': a thin raised edge")
    check(shot.is_gradient(x + 2, y + 2), "inside the edge the picture shows through")

    s.xdo("mousedown", "1")
    shot = wait_for_shot(s, "the sunken edge",
                         lambda sh: edge_row(sh, OPEN_BUTTON, h - 1) == {WHITE})
    top = edge_row(shot, OPEN_BUTTON, 0)
    check(len(top) == 1 and top != {WHITE}, "pressed 'Open file': a thin sunken edge")
    s.mouse_away()
    s.xdo("mouseup", "1")  # released away from the button: no click
    check(s.dialogs() == 0, "a press released away from the button opens nothing")

    mx, my, mw, mh = MAKE_BUTTON
    s.xdo("mousemove", ox + mx + mw // 2, oy + my + mh // 2)
    s.settle()
    shot = s.shot()
    check(all(shot.is_gradient(px, my) for px in range(mx + 1, mx + mw - 1)),
          "hover over the disabled 'Make BIN': no edge")
    s.mouse_away()


def settings_lines(s):
    """The lines of the settings file: ANSI as the narrow functions wrote it, or UTF-16 with
    its mark once it holds a name the ANSI code page lacks."""
    path = os.path.join(s.app_dir, "vantrel.ini")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-16") if data.startswith(b"\xff\xfe") else data.decode("latin-1")
    return [line.strip() for line in text.splitlines() if line.strip()]


def check_settings_file(s, folder):
    expected = ["[STARTUP]", "LastPath=" + s.windows_path(folder) + "\\"]
    try:
        wait_for("the settings file with %r" % expected, lambda: settings_lines(s) == expected)
    except Failure as failure:
        raise Failure("%s; it holds %r" % (failure, settings_lines(s)))
    check(True, "settings file: %r" % expected)


def check_good_run(s):
    source = os.path.join(s.src_dir, "test.cpp")
    s.choose_file(source)
    check_settings_file(s, s.src_dir)
    with open(os.path.join(s.app_dir, "vantrel.ini"), "rb") as f:
        written = f.read()
    expected = ("[STARTUP]\r\nLastPath=%s\\\r\n" % s.windows_path(s.src_dir)).encode("ascii")
    check(written == expected, "the settings file of an ASCII folder: %r" % written)
    s.mouse_away()
    wait_for("'Make BIN' enabled in the picture", lambda: enabled_look(s.shot(), MAKE_CAPTION))
    check(True, "'Make BIN' drawn in black once a file is chosen")

    s.click(MAKE_BUTTON)
    target = os.path.join(s.src_dir, "test.bin")
    wait_for("Done.", lambda: s.state().get("static") == "Done.")
    check(True, "status 'Done.'")
    with open(target, "rb") as f:
        data = f.read()
    check(data == EXPECTED_TEST_BIN,
          "test.bin: the 126 bytes of the worked example (%d bytes)" % len(data))
    st = s.state()
    pos, _, rng = st["progress"].partition("/")
    check(rng.startswith("0..") and pos == rng[3:] and int(pos) > 0,
          "progress bar full at the end of the run (%s)" % st["progress"])

    s.mouse_away()
    shot = wait_for_shot(s, "both captions enabled", both_enabled)
    check(True, "after the run both buttons are enabled again")
    shot.save_png(s.args.screenshot, 369, 173)
    print("screenshot:", s.args.screenshot)

    # A second run of the same choice gives the same file again.
    os.remove(target)
    s.click(MAKE_BUTTON)
    # The file appears whole (it is written under another name and then renamed).
    wait_for("the second run's file", lambda: os.path.exists(target))
    with open(target, "rb") as f:
        check(f.read() == EXPECTED_TEST_BIN, "a second click converts the same source again")


def check_bad_source(s):
    source = os.path.join(s.src_dir, "bad.cpp")
    s.choose_file(source)
    check(s.state().get("static") == "", "choosing a file clears the status line")
    s.click(MAKE_BUTTON)
    wait_for("the error text", lambda: s.state().get("static") == BAD_STATUS)
    check(True, "status shows %r" % BAD_STATUS)
    # The error text is the run's last word: nothing is written after it.
    check(not os.path.exists(os.path.join(s.src_dir, "bad.bin")),
          "a source with an error writes no file")


def error_box_texts(s):
    """Waits for the error box (a second window with the program's title); its texts."""
    wait_for("the error box", lambda: [w for w in s.find_windows(TITLE) if w != s.window])
    texts = s.state().get("box_static", [])
    return [t for t in (texts if isinstance(texts, list) else [texts]) if t]


def dismiss_error_box(s):
    box = [w for w in s.find_windows(TITLE) if w != s.window][0]
    wait_for("the keyboard focus on the error box's OK",
             lambda: s.state().get("box_focus") == "Button")
    s.xdo("key", "Return")
    wait_for("the error box to close", lambda: box not in s.find_windows(TITLE))


def as_list(value):
    return value if isinstance(value, list) else [] if value is None else [value]


def box_lines(state):
    return as_list(state.get("textbox_line"))


def text_box(s):
    """Waits for the box of many lines; the probe's state with it."""
    def up():
        state = s.state()
        return state if state.get("textboxes") == "1" and "textbox_line" in state else None
    return wait_for("the text box", up)


def close_text_box(s, key):
    wait_for("the keyboard focus on one of the box's buttons",
             lambda: s.state().get("textbox_focus") == "Button")
    s.xdo("key", key)
    wait_for("the text box to close", lambda: s.state().get("textboxes") == "0")


def game_run(s, path, status_check, what):
    """vantrel.exe PATH in game reading, Make BIN, until the status line passes status_check."""
    with open(os.path.join(s.work, "app-game", "vantrel.ini"), "w") as f:
        f.write("[STARTUP]\r\nGameReading=1\r\n")
    s.start_program(os.path.join(s.work, "app-game"), [s.windows_path(path)])
    wait_for("the path from the command line in the edit",
             lambda: s.state().get("edit") == s.windows_path(path))
    s.mouse_away()
    wait_for("'Make BIN' enabled in the picture", lambda: enabled_look(s.shot(), MAKE_CAPTION))
    s.click(MAKE_BUTTON)
    status = wait_for(what, lambda: (lambda t: t if t and status_check(t) else None)(s.state().get("static")))
    check(True, "%s: %r" % (what, status))
    return status


def check_game_reading_box(s):
    """The box of 185 warnings fits the work area and Copy takes it; description.ext converts;
    an error and a file failure tell their reasons."""
    many = os.path.join(s.src_dir, "many.cpp")
    with open(many, "w") as f:
        f.write("class CfgMany\n{\n" + "".join("\tv%d = 1e+010;\n" % i for i in range(185)) + "};\n")
    game_run(s, many, lambda t: t == "Done, 185 warnings (click here)", "185 warnings counted")
    s.click(STATUS_LINE)
    state = text_box(s)
    left, top, right, bottom = map(int, state["textbox_frame"].split(","))
    wl, wt, wr, wb = map(int, state["work"].split(","))
    check(wl <= left and wt <= top and right <= wr and bottom <= wb,
          "the box %r lies within the work area %r" % (state["textbox_frame"], state["work"]))
    lines = box_lines(state)
    check(len(lines) == 101 and lines[-1] == "many.cpp: note: 85 more warnings not shown",
          "the box shows 100 warnings and counts the rest")
    copy = [b for b in as_list(state.get("textbox_button")) if b.startswith("&Copy@")][0]
    bl, bt, br, bb = map(int, copy.partition("@")[2].split(","))
    check(bb <= wb, "Copy is on the screen")
    s.xdo("mousemove", (bl + br) // 2, (bt + bb) // 2)
    s.xdo("click", "1")
    copied = wait_for("the box's text on the clipboard",
                      lambda: (lambda t: t if t.endswith("85 more warnings not shown") else None)(
                          s.run_probe("clipboard").replace("\r\n", "\n")))
    check(copied.split("\n") == lines, "Copy puts the whole text on the clipboard")
    close_text_box(s, "Escape")
    check(s.close_program() == 0, "closed")

    mission = os.path.join(s.src_dir, "mission")
    os.makedirs(mission)
    with open(os.path.join(mission, "description.ext"), "w") as f:
        f.write("class Header { gameType = Coop; };\nrespawn = 3;\n")
    game_run(s, os.path.join(mission, "description.ext"), lambda t: t == "Done.", "description.ext converted")
    with open(os.path.join(mission, "description.bin"), "rb") as f:
        check(f.read(4) == b"\0raP", "description.bin is a binarized config")
    check(s.close_program() == 0, "closed")

    tank = os.path.join(s.src_dir, "tank")
    os.makedirs(os.path.join(tank, "inc"))
    with open(os.path.join(tank, "inc", "weapons.hpp"), "w") as f:
        f.write("class W {};\n")
    with open(os.path.join(tank, "config.cpp"), "w") as f:
        f.write('#include "inc\\weapon.hpp"\nclass A { x = 1; };\n')
    game_run(s, os.path.join(tank, "config.cpp"),
             lambda t: t == "config.cpp:1: Error on #include \"inc\\weapon.hpp\" (click here)",
             "the error, leading to the box")
    s.click(STATUS_LINE)
    lines = box_lines(text_box(s))
    check(len(lines) == 1 and lines[0].startswith('config.cpp:1:10: error: Error on #include "inc\\weapon.hpp": '
                                                  'not found; tried inc\\weapon.hpp')
          and lines[0].endswith('; did you mean "inc\\weapons.hpp"?'), "the box gives the reason: %r" % lines)
    close_text_box(s, "Return")
    # A status longer than the line: cut with an ellipsis, whole in the box.
    with open(os.path.join(tank, "config.cpp"), "w") as f:
        f.write("class CfgVehicles\n{\n\tclass TankHeavyWestern\n\t{\n\t\tclass MyTank: Tank\n\t\t\tspeed = 1;\n"
                "\t\t};\n\t};\n};\n")
    s.click(MAKE_BUTTON)
    status = wait_for("the long error cut to the line",
                      lambda: (lambda t: t if t and t.endswith("\u2026 (click here)") else None)(s.state().get("static")))
    check(status.startswith("config.cpp:6: Error on class MyTank"), "the status line is cut to fit: %r" % status)
    s.click(STATUS_LINE)
    lines = box_lines(text_box(s))
    check(lines == ["config.cpp:6:4: error: Error on class MyTank: Tank - TankHeavyWestern - CfgVehicles: '{' "
                    "expected after the class header, found speed"], "the box has the whole error: %r" % lines)
    close_text_box(s, "Return")
    # The picture for the guides: a list without its '}' and a class without its '};'.
    with open(os.path.join(tank, "config.cpp"), "w") as f:
        f.write('class CfgVehicles\n{\n\tclass Tank\n\t{\n\t\tweapons[] = {"Gun", "MGun";\n'
                '\t\tarmor = 300;\n\t\tarmor = 350;\n\t};\n')
    s.click(MAKE_BUTTON)
    wait_for("the warnings counted", lambda: s.state().get("static") == "Done, 7 warnings (click here)")
    s.click(STATUS_LINE)
    state = text_box(s)
    left, top, right, bottom = map(int, state["textbox_frame"].split(","))
    picture = os.path.join(os.path.dirname(s.args.screenshot), "vantrel-win32-game-reading-box.png")
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                    "+repage", picture], env=s.env, check=True, timeout=DEADLINE)
    print("screenshot:", picture)
    close_text_box(s, "Return")
    check(s.close_program() == 0, "closed")

    huge = os.path.join(s.src_dir, "huge.cpp")
    with open(huge, "wb") as f:
        f.truncate(3 << 30)  # sparse: nothing is written to the disk
    game_run(s, huge, lambda t: t.startswith("Cannot open file huge.cpp") and t.endswith("(click here)"),
             "a 3 GB source told on the status line")
    s.click(STATUS_LINE)
    lines = box_lines(text_box(s))
    check(lines == ["huge.cpp: error: Cannot open file huge.cpp: the file is larger than 2 GB"],
          "the box gives the size: %r" % lines)
    close_text_box(s, "Return")
    check(not os.path.exists(os.path.join(s.src_dir, "huge.bin")), "nothing written for it")
    check(s.close_program() == 0, "closed")


def check_unwritable_target(s, name, make_unwritable):
    """The run fails on the save: the error box, the old file kept, the window usable."""
    source = os.path.join(s.src_dir, name + ".cpp")
    target = os.path.join(s.src_dir, name + ".bin")
    with open(target, "wb") as f:
        f.write(b"old")
    s.choose_file(source)
    move_to(s, MAKE_BUTTON)
    arrow = steady_cursor(s)
    undo = make_unwritable(target)
    try:
        s.click(MAKE_BUTTON)
        message = error_box_texts(s)
        expected = "Cannot create file " + s.windows_path(target)
        check(any(t.startswith(expected) for t in message), "error box says %r" % message)
        check(s.state().get("static") == IN_PROGRESS,
              "the status line keeps 'Conversion in progress ...'")
        dismiss_error_box(s)
    finally:
        undo()
    with open(target, "rb") as f:
        check(f.read() == b"old", "the target that could not be written is left as it was")
    if arrow is not None:
        s.mouse_away()
        move_to(s, MAKE_BUTTON)
        wait_for("the normal cursor after the error box",
                 lambda: cursor_image(s.env["DISPLAY"]) == arrow)
        check(True, "the normal cursor after the error box")
    s.mouse_away()
    wait_for_shot(s, "both captions enabled", both_enabled)
    check(True, "after the error box both buttons are drawn enabled")
    # Enabled for real: the open button answers.
    s.click(OPEN_BUTTON)
    dialog = wait_for("the open-file dialog", lambda: s.find_windows("Open"))[0]
    wait_for("the keyboard focus in the dialog", lambda: s.state().get("dialog_focus") == "Edit")
    s.xdo("key", "Escape")
    wait_for("the cancelled dialog to close", lambda: dialog not in s.find_windows("Open"))
    st = s.state()
    check(st.get("static") == "" and st.get("edit") == s.windows_path(source),
          "cancel clears the status line and keeps the choice")


def check_restart_remembers_the_folder(s):
    """The next start opens the dialog in the folder of the last choice."""
    check(s.close_program() == 0, "closing the window ends the program with exit code 0")
    s.start_program()
    s.choose_file(os.path.join(s.src_dir, "bad.cpp"), typed="bad.cpp")
    check(True, "after a restart a bare name is found in the remembered folder")
    check(s.close_program() == 0, "closed again")


def check_settings_not_writable(s):
    """A settings file that cannot be written: the error box, and the choice still stands."""
    app_dir = os.path.join(s.work, "app-unwritable")
    os.makedirs(os.path.join(app_dir, "vantrel.ini"))  # a folder where the file would go
    s.start_program(app_dir)
    source = os.path.join(s.src_dir, "test.cpp")
    s.choose_file(source)  # the edit shows it before the settings are written
    message = error_box_texts(s)
    expected = "Unable to write to " + s.windows_path(os.path.join(app_dir, "vantrel.ini")) + "."
    check(expected in message, "error box says %r" % message)
    dismiss_error_box(s)
    target = os.path.join(s.src_dir, "test.bin")
    os.remove(target)
    s.click(MAKE_BUTTON)
    wait_for("the converted file", lambda: os.path.exists(target))
    with open(target, "rb") as f:
        check(f.read() == EXPECTED_TEST_BIN, "the choice stands: 'Make BIN' converts it")


def cursor_image(display):
    """The pixels of the X pointer's current image (XFixes), or None without the libraries."""
    import ctypes
    import ctypes.util
    try:
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    except OSError:
        return None

    class CursorImage(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                    ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                    ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                    ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        return None
    try:
        image = xfixes.XFixesGetCursorImage(dpy)
        if not image:
            return None
        c = image.contents
        count = c.width * c.height
        pixels = (c.width, c.height, tuple(c.pixels[i] & 0xFFFFFFFF for i in range(count)))
        x11.XFree(image)
        return pixels
    finally:
        x11.XCloseDisplay(dpy)


def start_held_run(s):
    """Starts a run of big.cpp that waits at its start until release_run."""
    source = os.path.join(s.src_dir, "big.cpp")
    if not os.path.exists(source):
        with open(source, "wb") as f:
            f.write(long_source())
        s.choose_file(source)
    s.mouse_away()
    open(s.run_hold, "wb").close()
    s.click(MAKE_BUTTON)
    # The status is set before the run first looks at the events, and only there can the
    # probe read it: the run is at its hold.
    wait_for("the run to start", lambda: s.state().get("static") == IN_PROGRESS)


def check_still_held(s):
    st = s.settle()
    check(st.get("main") == "found" and st.get("static") == IN_PROGRESS,
          "the run waits at the test's hold while the checks are made")
    return st


def release_run(s):
    os.remove(s.run_hold)


def move_to(s, place):
    x, y, w, h = place
    s.xdo("mousemove", s.origin[0] + x + w // 2, s.origin[1] + y + h // 2)
    s.settle()


def steady_cursor(s):
    """The pointer's image once the program has answered to where it is: the same before
    and after a round trip to the program."""
    def attempt():
        before = cursor_image(s.env["DISPLAY"])
        s.settle()
        after = cursor_image(s.env["DISPLAY"])
        return (after,) if before == after else None
    return wait_for("a steady cursor", attempt)[0]


def steady_picture(s):
    """A screenshot that a round trip to the program leaves unchanged, so no paint is still
    on its way; fails if the picture keeps moving."""
    def attempt():
        before = s.shot()
        s.settle()
        after = s.shot()
        return (after,) if before.pixel(2, 2) == after.pixel(2, 2) else None
    return wait_for("the picture to stand still during a run", attempt)[0]


def check_busy_run(s):
    """While a run pumps messages: the hourglass everywhere over the window, the picture
    stands still, the buttons start nothing; afterwards the normal cursor again."""
    display = s.env["DISPLAY"]
    edit = (7, 59, 265, 21)
    move_to(s, edit)
    ibeam = steady_cursor(s)
    move_to(s, MAKE_BUTTON)
    arrow = steady_cursor(s)
    if arrow is not None:
        check(arrow != ibeam, "different cursors over the edit and over the button")
    start_held_run(s)
    first = steady_picture(s)
    normal = (arrow, ibeam)
    if arrow is not None:
        # The hourglass may be animated: it is told by being neither of the normal cursors.
        wait_for("the busy cursor over the button", lambda: cursor_image(display) not in normal)
    s.click(OPEN_BUTTON)
    move_to(s, edit)
    if arrow is not None:
        wait_for("the busy cursor over the edit", lambda: cursor_image(display) not in normal)
        check(True, "the busy cursor during a run, over the controls too")
    else:
        print("note: no XFixes, the busy cursor is not looked at")
    st = check_still_held(s)
    check(st.get("dialogs") == "0", "a click on 'Open file' during a run starts nothing")
    check(s.shot().pixel(2, 2) == first.pixel(2, 2), "the picture stands still during a run")
    release_run(s)
    wait_for("the end of the run", lambda: s.state().get("static") == "Done.")
    with open(os.path.join(s.src_dir, "big.bin"), "rb") as f:
        check(f.read() == long_source_bin(), "a long nested source converts whole")
    if arrow is not None:
        move_to(s, MAKE_BUTTON)
        wait_for("the arrow over the button after the run", lambda: cursor_image(display) == arrow)
        move_to(s, edit)
        wait_for("the I-beam over the edit after the run", lambda: cursor_image(display) == ibeam)
        check(True, "the normal cursors after the run")
    wait_for_shot(s, "the picture moving again",
                  lambda sh: sh.pixel(2, 2)[1] != first.pixel(2, 2)[1])
    check(True, "the picture moves again after the run")


def check_close_during_run(s):
    """A close asked for while a run pumps messages waits until the run has ended."""
    os.remove(os.path.join(s.src_dir, "big.bin"))
    start_held_run(s)
    s.run_probe("close")  # returns once the window has handled the request
    check_still_held(s)
    check(True, "a close asked for during a run leaves the window up until the run ends")
    release_run(s)
    code = s.program.wait(timeout=DEADLINE)
    s.program = None
    check(code == 0, "a close during the run ends the program after the run")
    with open(os.path.join(s.src_dir, "big.bin"), "rb") as f:
        check(f.read() == long_source_bin(),
              "the run closed in its middle still wrote the whole file")


def held_open(s):
    def make(target):
        s.hold(target)
        return s.release_hold
    return make


def read_only(target):
    os.chmod(target, 0o444)
    return lambda: os.chmod(target, 0o644)




def check_game_reading(s):
    """Game reading, from the command line to the warnings box, and back to plain reading."""
    addon = os.path.join(s.src_dir, ADDON_FOLDER)
    shutil.copytree(s.args.addon, addon)
    reference = os.path.join(s.work, "reference")
    shutil.copytree(s.args.addon, reference)
    done = subprocess.run(["wine", os.path.join(s.build, "vantrelc.exe"),
                           s.windows_path(os.path.join(reference, "config.cpp"))],
                          env=s.env, capture_output=True, timeout=DEADLINE)
    check(done.returncode == 0, "vantrelc.exe converts the addon with no options")
    with open(os.path.join(reference, "config.bin"), "rb") as f:
        expected = f.read()

    source = os.path.join(addon, "config.cpp")
    s.start_program(os.path.join(s.work, "app-game"), [s.windows_path(source)])
    wait_for("the path from the command line in the edit",
             lambda: s.state().get("edit") == s.windows_path(source))
    check(True, "vantrel.exe PATH shows the path")
    check_settings_file(s, addon)
    s.mouse_away()
    wait_for("'Make BIN' enabled in the picture", lambda: enabled_look(s.shot(), MAKE_CAPTION))
    check(True, "'Make BIN' enabled by the file on the command line")

    # The user's way: the title bar's menu from the keyboard, its last item.
    s.click((100, 20, 10, 10))  # the picture: the window gets the keyboard
    s.xdo("key", "alt+space")
    wait_for("the system menu", lambda: s.state().get("menus") == "1")
    s.xdo("key", "Up", "Return")
    wait_for("GameReading=1 in the settings",
             lambda: (settings_lines(s) or [])[-1:] == ["GameReading=1"])
    check(settings_lines(s) == ["[STARTUP]", "LastPath=" + s.windows_path(addon) + "\\",
                                "GameReading=1"], "the mode's key written beside LastPath")
    check(s.state().get("menus") == "0", "the menu closed")

    s.click(MAKE_BUTTON)
    wait_for(GAME_STATUS, lambda: s.state().get("static") == GAME_STATUS)
    check(True, "status %r" % GAME_STATUS)
    with open(os.path.join(addon, "config.bin"), "rb") as f:
        game_bin = f.read()
    check(game_bin == expected, "config.bin equals vantrelc.exe's (%d bytes)" % len(game_bin))

    s.click(STATUS_LINE)
    state = text_box(s)
    check(box_lines(state) == GAME_BOX, "the box tells what vantrelc tells: %r" % box_lines(state))
    check(state.get("textbox_owner") == "TfrmMain", "the box is owned by the main window")
    check(int(state["textbox_style"], 16) & WS_THICKFRAME, "the box is resizable")
    check(int(state["textbox_edit_style"], 16) & ES_READONLY, "the box's text is read-only")
    buttons = [b.partition("@")[0] for b in as_list(state.get("textbox_button"))]
    check(buttons == ["&Copy", "Close"], "the box has Copy and Close: %r" % buttons)
    wait_for("the keyboard focus on Close", lambda: s.state().get("textbox_focus_text") == "Close")
    close_text_box(s, "Return")

    # Off again, through the same menu command: the plain reading stops at the comment.
    s.run_probe("syscommand", str(GAME_READING_COMMAND))
    wait_for("GameReading=0 in the settings",
             lambda: (settings_lines(s) or [])[-1:] == ["GameReading=0"])
    s.click(MAKE_BUTTON)
    wait_for(PLAIN_STATUS, lambda: s.state().get("static") == PLAIN_STATUS)
    check(True, "with the mode off the window reads plainly: %r" % PLAIN_STATUS)
    with open(os.path.join(addon, "config.bin"), "rb") as f:
        check(f.read() == game_bin, "the plain run that failed left config.bin as it was")
    check(s.close_program() == 0, "closed")

    # The folder's name survives a restart: the dialog opens in it.
    check(settings_lines(s)[1] == "LastPath=" + s.windows_path(addon) + "\\",
          "LastPath keeps every letter of the folder")
    s.start_program(os.path.join(s.work, "app-game"))
    s.choose_file(source, typed="config.cpp")
    check(True, "after a restart the dialog opens in the remembered folder")
    check(s.close_program() == 0, "closed again")


def run_checks(s):
    check_window(s)
    check_first_picture(s)
    check_flat_buttons(s)
    check_good_run(s)
    check_bad_source(s)
    check_unwritable_target(s, "readonly", read_only)
    check_unwritable_target(s, "locked", held_open(s))
    check_restart_remembers_the_folder(s)
    s.start_program()
    check_busy_run(s)
    check_close_during_run(s)
    check_settings_not_writable(s)
    check(s.close_program() == 0, "closing the window ends the program with exit code 0")
    check_game_reading(s)
    check_game_reading_box(s)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--win32-build", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--addon", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--wineprefix", required=True)
    parser.add_argument("--screenshot", required=True)
    args = parser.parse_args()

    build = os.environ.get("VANTREL_WIN32_BUILD") or args.win32_build
    for needed in ("vantrel.exe", "vantrel_probe.exe"):
        if not os.path.exists(os.path.join(build, needed)):
            print("SKIP: %s is not built in %s (build the Windows build first, or set "
                  "VANTREL_WIN32_BUILD)" % (needed, build))
            return SKIP
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
            return SKIP
    unusable = wine_check.wine_unusable()
    if unusable:
        print("SKIP:", unusable)
        return SKIP

    os.makedirs(args.work, exist_ok=True)
    work = tempfile.mkdtemp(prefix="run-", dir=args.work)
    s = Session(args, work)
    os.makedirs(s.src_dir)
    shutil.copy(os.path.join(args.examples, "test.cpp"), s.src_dir)
    with open(os.path.join(s.src_dir, "bad.cpp"), "wb") as f:
        f.write(BAD_SOURCE)
    for name in ("locked", "readonly"):
        shutil.copy(os.path.join(args.examples, "test.cpp"), os.path.join(s.src_dir, name + ".cpp"))

    try:
        s.start_display()
        s.prepare_wine()
        s.start_program()
        run_checks(s)
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        print("FAILED:", failure)
        try:
            s.shot().save_png(os.path.join(work, "failure.png"), 369, 173)
            print("screenshot of the failure:", os.path.join(work, "failure.png"))
        except Exception:  # the failure itself is what matters
            pass
        return 1
    finally:
        s.stop()
    shutil.rmtree(work, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
