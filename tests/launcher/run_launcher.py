#!/usr/bin/env python3
"""End-to-end cases of Tarnwell Launcher.

Each case builds a fresh game folder in its own temporary folder: the stand-in game beside
a subfolder that holds the launcher. The launcher is started from that subfolder with its
standard output redirected to a file; the case then checks the exact output, the exit
code and what the stand-in recorded about how it was started.

Modes:
  windows     the Windows launcher, run under wine
  linux-wine  the Linux launcher with wine on PATH (the Windows stand-in game)
  linux-sh    the Linux launcher without wine: the shell finds a stand-in script on PATH
  init-prefix only make sure the wine prefix exists

Exit codes: 0 passed, 1 failed, 77 skipped (a mode that needs wine, and no wine installed).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_win32"))
sys.dont_write_bytecode = True
import wine_check  # noqa: E402

GAME = "flashpointresistance.exe"
OPTIONS = ["-nomap", "-nosplash", "-mod=hvRD2007"]
BANNER = ["Tarnwell", "By the Tarnwell Team", "https://tarnwell.example/hvrd2007", ""]
LAST = "Launching HVRD 2007..."
# Only a hang takes this long (a first wine start on a busy machine is slow, not this slow).
TIMEOUT = 600
SKIP = 77
GAME_SAYS = "the game speaks"

# Arguments that would change the command if any of them reached it.
HOSTILE_ARGS = ["-nomap", "two words", "& echo injected > injected.txt", "%COMSPEC%", ";id"]


def expected_output(line_end):
    return "".join(line + line_end for line in BANNER).encode() + LAST.encode()


def wine_environment(default_prefix):
    """The environment as given; a private quiet prefix when none is chosen."""
    env = dict(os.environ)
    if "WINEPREFIX" not in env:
        env["WINEPREFIX"] = default_prefix
        env.setdefault("WINEARCH", "win32")
    env.setdefault("WINEDEBUG", "-all")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
    return env


def init_prefix(env):
    prefix = env["WINEPREFIX"]
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        subprocess.run(["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
        subprocess.run(["wineserver", "-w"], env=env, timeout=TIMEOUT)
    return os.path.exists(os.path.join(prefix, "system.reg"))


def windows_path(path):
    # wine's default drive Z: is the Unix root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read_record(path):
    if not os.path.exists(path):
        return None
    fields = {"arg": []}
    with open(path, encoding="utf-8", errors="replace") as record:
        for line in record.read().splitlines():
            key, _, value = line.partition("=")
            if key == "arg":
                fields["arg"].append(value)
            else:
                fields[key] = value
    return fields


def read_bytes(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as data:
        return data.read()


def run_on_terminal(command, cwd, env):
    """Runs the launcher on a pseudo-terminal; the problems found."""
    master, slave = os.openpty()
    try:
        process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                   stdout=slave, stderr=subprocess.DEVNULL)
        os.close(slave)
        slave = None
        text = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal's last writer has gone
                break
            if not chunk:
                break
            text += chunk
        code = process.wait(timeout=TIMEOUT)
    finally:
        os.close(master)
        if slave is not None:
            os.close(slave)
    # The terminal turns each line feed into CR LF.
    want = expected_output("\r\n") + (GAME_SAYS + "\r\n").encode()
    problems = []
    if code != 0:
        problems.append("exit code %d" % code)
    if text != want:
        problems.append("terminal showed %r, expected %r" % (text, want))
    return problems


def run_into_broken_pipe(command, cwd, env):
    """Runs the launcher with its output going into a pipe that nobody reads any more."""
    reader, writer = os.pipe()
    os.close(reader)
    try:
        return subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              stdout=writer, stderr=subprocess.PIPE, timeout=TIMEOUT)
    finally:
        os.close(writer)


def output_problems(case, want, line_end, text, seen):
    """Checks the redirected output, and what of it the game found when it started."""
    problems = []
    if case.game and text != want:
        problems.append("output %r, expected %r" % (text, want))
    # Without the game the launcher names what it looked for, and where, on a line of its own.
    missing = want + line_end.encode() + (GAME + " was not found in ").encode()
    if not case.game and not text.startswith(missing):
        problems.append("output %r does not begin with %r" % (text, missing))
    # Each banner line is flushed before the game starts; the last text may follow later.
    if case.game and seen is None:
        problems.append("the game could not read the launcher's output")
    if seen is not None and not (want.startswith(seen) and seen.startswith(want[:-len(LAST)])):
        problems.append("at the game's start the output held %r" % seen)
    return problems


def same_windows_folder(a, b):
    return a.rstrip("\\").lower() == b.rstrip("\\").lower()


class Case:
    """One start of the launcher; `windows_env` changes are made by a Windows parent."""

    def __init__(self, name, args=(), game=True, windows_env=(), stray_cmd=False,
                 terminal=False, broken_pipe=False):
        self.name, self.args, self.game = name, list(args), game
        self.windows_env, self.stray_cmd = list(windows_env), stray_cmd
        self.terminal, self.broken_pipe = terminal, broken_pipe


def cases(mode):
    table = [
        Case("plain start"),
        Case("arguments change nothing", args=HOSTILE_ARGS),
        Case("no game in the parent folder", game=False),
    ]
    if mode == "linux-sh":
        table += [
            Case("on a terminal the last text shows before the game starts", terminal=True),
            Case("output into a pipe nobody reads", broken_pipe=True),
        ]
    if mode == "windows":
        table += [
            Case("COMSPEC unset: cmd.exe from PATH", windows_env=["-COMSPEC"]),
            Case("COMSPEC names a missing program",
                 windows_env=["COMSPEC=C:\\no\\such\\folder\\cmd.exe"]),
            Case("COMSPEC names a file that is no program",
                 windows_env=["COMSPEC=<notes>"]),
            # A copy in the game's folder must not stand in for the one on PATH.
            Case("no cmd.exe taken from the game folder", windows_env=["-COMSPEC"],
                 stray_cmd=True),
        ]
    return table


def prepare(root, mode, standin, launcher, case):
    game = os.path.join(root, "game")
    bin_dir = os.path.join(game, "bin")
    os.makedirs(bin_dir)
    shutil.copy(launcher, bin_dir)
    with open(os.path.join(game, "notes.txt"), "w") as notes:
        notes.write("not a program\n")
    record = os.path.join(game, "launch-record.txt")
    path_dir = os.path.join(root, "path")
    os.makedirs(path_dir)
    if case.game and mode != "linux-sh":
        shutil.copy(standin, os.path.join(game, GAME))
    if case.stray_cmd:
        # Run as the command processor, it would record "/c" among the game's options.
        shutil.copy(standin, os.path.join(game, "cmd.exe"))
    if case.game and mode == "linux-sh":
        script = os.path.join(path_dir, GAME)
        with open(script, "w") as out:
            out.write("#!/bin/sh\n{ printf 'cwd=%%s\\n' \"$(pwd -P)\"; printf 'argc=%%s\\n' $#;\n"
                      "  for a; do printf 'arg=%%s\\n' \"$a\"; done; } > '%s'\n" % record)
            if case.terminal:
                out.write("printf '%s\\n'\n" % GAME_SAYS)
            else:
                out.write("/bin/cp \"$TARNWELL_TEST_WATCH\" '%s'\n"
                          % os.path.join(game, "launch-seen.txt"))
        os.chmod(script, 0o755)
    return game, bin_dir, record, path_dir


def run_case(mode, case, launcher, standin, env_runner, base_env):
    problems = []
    root = tempfile.mkdtemp(prefix="tarnwell-launcher-")
    try:
        game, bin_dir, record, path_dir = prepare(root, mode, standin, launcher, case)
        env = dict(base_env)
        program = os.path.join(bin_dir, os.path.basename(launcher))
        command = [program] + case.args
        if case.windows_env:
            notes = windows_path(os.path.join(game, "notes.txt"))
            settings = [s.replace("<notes>", notes) for s in case.windows_env]
            command = [env_runner] + settings + [windows_path(program)]
        if mode == "windows":
            command = ["wine"] + command
        if mode == "linux-sh":
            env["PATH"] = path_dir
        output_path = os.path.join(root, "stdout.txt")
        env["TARNWELL_TEST_WATCH"] = output_path if mode == "linux-sh" else windows_path(
            output_path)
        if case.terminal:
            return run_on_terminal(command, bin_dir, env)
        if case.broken_pipe:
            result = run_into_broken_pipe(command, bin_dir, env)
        else:
            with open(output_path, "wb") as output:
                result = subprocess.run(command, cwd=bin_dir, env=env, stdin=subprocess.DEVNULL,
                                        stdout=output, stderr=subprocess.PIPE, timeout=TIMEOUT)
            line_end = "\r\n" if mode == "windows" else "\n"
            want = expected_output(line_end)
            problems += output_problems(case, want, line_end, read_bytes(output_path),
                                        read_bytes(os.path.join(game, "launch-seen.txt")))
        if result.returncode != 0:
            problems.append("exit code %d" % result.returncode)
        if os.path.exists(os.path.join(game, "injected.txt")) or \
                os.path.exists(os.path.join(bin_dir, "injected.txt")):
            problems.append("an argument reached the command processor")

        fields = read_record(record)
        if case.game and fields is None:
            problems.append("the game was not started")
        if fields is not None:
            if not case.game:
                problems.append("something wrote a record without a game")
            if fields["arg"] != OPTIONS:
                problems.append("game options %r, expected %r" % (fields["arg"], OPTIONS))
            if mode == "linux-sh":
                if fields.get("cwd") != os.path.realpath(game):
                    problems.append("game ran in %r, expected %r" % (fields.get("cwd"), game))
            elif not same_windows_folder(fields.get("cwd", ""), fields.get("dir", "")):
                problems.append("game ran in %r, its own folder is %r"
                                % (fields.get("cwd"), fields.get("dir")))
        if problems and result.stderr:
            problems.append("stderr: %r" % result.stderr[-2000:])
    except subprocess.TimeoutExpired:
        problems.append("no end within %d s" % TIMEOUT)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True,
                        choices=["windows", "linux-wine", "linux-sh", "init-prefix"])
    parser.add_argument("--launcher")
    parser.add_argument("--standin")
    parser.add_argument("--env-runner")
    parser.add_argument("--default-prefix")
    options = parser.parse_args()

    env = dict(os.environ)
    if options.mode != "linux-sh":
        unusable = wine_check.wine_unusable()
        if unusable:
            print("SKIP:", unusable)
            return SKIP
        env = wine_environment(options.default_prefix)
        if not init_prefix(env):
            print("FAIL: no wine prefix at %s" % env["WINEPREFIX"])
            return 1
    if options.mode == "init-prefix":
        return 0

    failed = 0
    for case in cases(options.mode):
        problems = run_case(options.mode, case, options.launcher, options.standin,
                            options.env_runner, env)
        print("%s: %s" % ("FAIL" if problems else "ok", case.name))
        for problem in problems:
            print("    " + problem)
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
