#!/usr/bin/env python3
"""End-to-end test of vantrelc.exe in a console, under wine: the program runs on a pseudo
terminal, which wine makes its console, as a user's command window would be.

What it checks: a source in a folder whose name holds letters outside the ANSI code page
converts, and its lines reach the console with the names as they are (wide console output,
not bytes in the console's code page); so does a config's own text shown with -E or
-d -o -. Started in a console of its own, as Explorer starts
it (a double click, a file dropped on its icon), the program waits for a key press after
its last line; started from a console window (cmd) or a terminal it never waits. Started
alone with no file (a double click) it says what to drop on it; from cmd the usage error
stays. A file named like a device of Windows (NUL.cpp, CON.cpp...) is refused with that
reason.

A pseudo terminal under wine is a console of the program's own; wine's console then stands
for the one Explorer makes, and TERM (set by every Unix terminal) for a terminal that stays
open after the program: without TERM the program must wait, with it never.

Nothing here depends on the speed of the machine: every read waits for the program's own
output or its end, with a deadline that only a hang reaches.

Exit codes: 0 passed, 1 failed, 77 skipped (no Windows build, no wine).
"""
import argparse
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

import wine_check

SKIP = 77
DEADLINE = 120.0

ADDON = "P\u0159\u00eddavek"            # Czech
SOURCE = "\u914d\u7f6e.cpp"             # Chinese
OTHER = "\u0414\u043e\u043f\u043e\u043b\u043d\u0435\u043d\u0438\u0435"  # Russian
BAD_SOURCE = b"class A\r\n{\r\n\tspeed 1;\r\n};\r\n"
GOOD_SOURCE = b"class B { x = 1; };\r\n"
PROMPT = "Press any key to close this window . . ."
DROP_HINT = "To convert, drop a config or an addon folder on vantrelc.exe."
# A config whose strings hold Czech and Chinese letters, saved as UTF-8.
TEXT_WORDS = ["Tan\u010d\u00edk", "\u6f22\u5b57"]
TEXT_SOURCE = ('class A\r\n{\r\n\tname = "%s";\r\n\tcrew = "%s";\r\n};\r\n' % tuple(TEXT_WORDS)).encode("utf-8")

# What a terminal gets besides the text: wine's console draws with escape sequences.
ESCAPES = re.compile(rb"\x1b(\[[0-9;?]*[ -/]*[@-~]|\][^\x07]*\x07|[()][0-9A-Za-z]|[=>])")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message)


class ConsoleRun:
    """One program under wine with a pseudo terminal as its console."""

    def __init__(self, args, cwd, env):
        self.master, slave = os.openpty()
        self.process = subprocess.Popen(args, cwd=cwd, env=env, stdin=slave, stdout=slave,
                                        stderr=slave, start_new_session=True)
        os.close(slave)
        self.raw = b""

    def text(self):
        return ESCAPES.sub(b"", self.raw).replace(b"\r", b"").decode("utf-8", "replace")

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            chunk = os.read(self.master, 65536)
        except OSError:  # the terminal's other side is gone
            return False
        self.raw += chunk
        return bool(chunk)

    def wait_for_text(self, what, predicate):
        deadline = time.monotonic() + DEADLINE
        while not predicate(self.text()):
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for %s; the console shows %r" % (what, self.text()))
            if not self._read(0.5) and self.process.poll() is not None:
                raise Failure("the program ended before %s; the console shows %r" % (what, self.text()))

    def finish(self):
        """Reads to the end of the program; returns its exit code."""
        deadline = time.monotonic() + DEADLINE
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                self.process.kill()
                raise Failure("the program did not end; the console shows %r" % self.text())
            self._read(0.5)
        while self._read(0) and select.select([self.master], [], [], 0)[0]:
            pass  # what it wrote before it ended
        os.close(self.master)
        return self.process.returncode


def prepare_wine(env, prefix):
    prefix = os.path.abspath(prefix)
    env["WINEPREFIX"] = prefix
    env["WINEDEBUG"] = "-all"
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        boot = dict(env, WINEARCH="win32")
        subprocess.run(["wineboot", "-i"], env=boot, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=600)
        subprocess.run(["wineserver", "-w"], env=boot, timeout=600)


def check_unicode_output(exe, work, env):
    run = ConsoleRun(["wine", exe, ADDON + "/" + SOURCE, OTHER], work, dict(env, TERM="xterm"))
    code = run.finish()
    lines = run.text().splitlines()
    check(code == 1, "a source with an error gives exit status 1 in a console too (got %d: %r)" % (code, run.text()))
    # (the console is 80 columns wide and a Chinese letter takes two: the reason may wrap)
    check(any(line.startswith(ADDON + "/" + SOURCE + ":3:8: error: Error on property speed - A") for line in lines),
          "the error line shows the Czech and Chinese names as they are: %r" % lines)
    check(OTHER + "\\ok.cpp: Done." in lines, "a Russian folder's source converts: %r" % lines)
    check(os.path.exists(os.path.join(work, OTHER, "ok.bin")), "its .bin is written")
    check(PROMPT not in run.text(), "from a terminal (TERM set) it does not wait for a key")


def check_source_text_on_the_console(exe, work, env):
    """-E and -d -o - show the config's own text on the console: its UTF-8 as the letters it
    means, not as bytes in the console's code page."""
    name = "texty.cpp"
    with open(os.path.join(work, name), "wb") as f:
        f.write(TEXT_SOURCE)
    for args, what in ((["-E", name], "-E"), (["-d", "-o", "-", "texty.bin"], "-d -o -")):
        if what == "-d -o -":
            done = subprocess.run(["wine", exe, name], cwd=work, env=env, capture_output=True, timeout=DEADLINE)
            check(done.returncode == 0, "the text source converts")
        run = ConsoleRun(["wine", exe] + args, work, dict(env, TERM="xterm"))
        code = run.finish()
        text = run.text()
        check(code == 0 and all(word in text for word in TEXT_WORDS),
              "vantrelc %s shows the config's letters as they are on the console (exit %d): %r" % (what, code, text))


def without_term(env):
    return {key: value for key, value in env.items() if key != "TERM"}


def check_waits_in_its_own_console(exe, work, env):
    run = ConsoleRun(["wine", exe, ADDON + "/" + SOURCE], work, without_term(env))
    run.wait_for_text("the prompt for a key", lambda text: PROMPT in text)
    lines = run.text().splitlines()
    check(any(line.startswith(ADDON + "/" + SOURCE + ":3:8: error: Error on property speed - A") for line in lines)
          and lines[-1] == PROMPT,
          "in a console of its own the prompt follows the last line: %r" % lines)
    check(run.process.poll() is None, "the program waits for the key")
    os.write(run.master, b"x")
    code = run.finish()
    check(code == 1, "after the key it ends with the run's exit status (got %d)" % code)


def check_no_arguments(exe, work, env):
    """Double-clicked with no file, it says what to drop on it; from cmd the usage error stays."""
    run = ConsoleRun(["wine", exe], work, without_term(env))
    run.wait_for_text("the prompt for a key", lambda text: PROMPT in text)
    text = run.text()
    check(DROP_HINT in text and "--help" not in text and "no source given" not in text,
          "double-clicked with no file, it says to drop a config or an addon folder on it: %r" % text)
    os.write(run.master, b"x")
    code = run.finish()
    check(code == 2, "after the key it ends with exit status 2 (got %d)" % code)

    run = ConsoleRun(["wine", "cmd", "/c", exe], work, without_term(env))
    code = run.finish()
    text = run.text()
    check(code == 2 and "vantrelc: error: no source given" in text and "Try 'vantrelc --help'" in text
          and DROP_HINT not in text and PROMPT not in text,
          "started from cmd with no file, the usage error stays as it was (exit %d): %r" % (code, text[-300:]))


def check_no_wait_from_a_console_window(exe, work, env):
    for args in (["--version"], ["/?"]):
        run = ConsoleRun(["wine", "cmd", "/c", exe] + args, work, without_term(env))
        code = run.finish()
        text = run.text()
        check(code == 0 and PROMPT not in text,
              "started from cmd, vantrelc %s ends without waiting (exit %d): %r" % (args[0], code, text[-200:]))
        expected = "vantrelc " if args == ["--version"] else "Usage: vantrelc [options] PATH..."
        check(expected in text, "vantrelc %s prints %r" % (args[0], expected))


def check_reserved_device_names(exe, work, env):
    """A file named like a device of Windows is refused with that reason, read or written."""
    folder = os.path.join(work, "devices")
    os.makedirs(folder)
    for device in ("NUL", "CON", "AUX", "COM1", "LPT1"):
        with open(os.path.join(folder, device + ".cpp"), "wb") as f:
            f.write(GOOD_SOURCE)
        done = subprocess.run(["wine", exe, device + ".cpp"], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=DEADLINE)
        said = done.stderr.decode("utf-8", "replace") + done.stdout.decode("utf-8", "replace")
        check(done.returncode == 2 and "a reserved device name of Windows" in said,
              "vantrelc.exe %s.cpp says it is a reserved device name (exit %d): %r" % (device, done.returncode, said))
    with open(os.path.join(folder, "ok.cpp"), "wb") as f:
        f.write(GOOD_SOURCE)
    done = subprocess.run(["wine", exe, "-o", "con.bin", "ok.cpp"], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=DEADLINE)
    said = done.stderr.decode("utf-8", "replace")
    check(done.returncode == 2 and "a reserved device name of Windows" in said,
          "-o con.bin is refused, not written into the console (exit %d): %r" % (done.returncode, said))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--win32-build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--wineprefix", required=True)
    args = parser.parse_args()

    build = os.environ.get("VANTREL_WIN32_BUILD") or args.win32_build
    exe = os.path.abspath(os.path.join(build, "vantrelc.exe"))
    if not os.path.exists(exe):
        print("SKIP: vantrelc.exe is not built in %s" % build)
        return SKIP
    unusable = wine_check.wine_unusable()
    if unusable:
        print("SKIP:", unusable)
        return SKIP

    os.makedirs(args.work, exist_ok=True)
    work = tempfile.mkdtemp(prefix="run-", dir=args.work)
    for folder, name, text in ((ADDON, SOURCE, BAD_SOURCE), (OTHER, "ok.cpp", GOOD_SOURCE)):
        os.makedirs(os.path.join(work, folder))
        with open(os.path.join(work, folder, name), "wb") as f:
            f.write(text)
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    try:
        prepare_wine(env, args.wineprefix)
        check_unicode_output(exe, work, env)
        check_source_text_on_the_console(exe, work, env)
        check_waits_in_its_own_console(exe, work, env)
        check_no_arguments(exe, work, env)
        check_no_wait_from_a_console_window(exe, work, env)
        check_reserved_device_names(exe, work, env)
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        print("FAILED:", failure)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
