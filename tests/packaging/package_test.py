#!/usr/bin/env python3
"""The release packages, tested as a user meets them.

Runs scripts/package.sh on the build trees that exist and then, for each package:
- the Windows zip: its folder and files, the guide's CR LF line ends and its shared text;
  unpacked under a path with a blank and letters outside the ANSI code page, its programs
  under wine in a fresh prefix: vantrelc.exe converts a source in a folder with such
  letters and the examples, /? prints the usage, --version the version, and the window
  opens (on a private X display, through the helpers of the window's end-to-end test);
- the tarball and the .deb (dpkg-deb -x): their files, vantrelc converts and prints the
  version; the .deb's fields, and lintian;
- the manual page names every option that vantrelc --help lists;
- the VS Code extension's .vsix (its manifest, grammar and the language servers that are
  built), when node and its npm packages are there to make it.

Nothing here depends on the speed of the machine: every step waits for its program or its
condition, with deadlines that only a hang reaches.

Exit codes: 0 passed, 1 failed, 77 skipped (a tool that the packages or the checks need
cannot be had).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

SKIP = 77
DEADLINE = 600

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e_win32"))
sys.path.insert(0, os.path.join(HERE, "..", "editors"))
sys.dont_write_bytecode = True
import window_e2e  # noqa: E402  (the wine and Xvfb helpers of the window's test)
import vsix_check  # noqa: E402  (the check of the extension's package)

UNPACK_FOLDER = "Mod tools P\u0159\u00eddavek \u9644\u52a0"        # a blank, Czech, Chinese
SOURCE_FOLDER = "Addon \u0414\u043e\u043f\u043e\u043b\u043d\u0435\u043d\u0438\u0435"  # Russian
ZIP_FILES = ["CHANGELOG.txt", "LICENSE.txt", "README.txt", "editors/notepad++-ofp-config.xml",
             "examples/addon/config.cpp",
             "examples/addon/include/weapons.hpp", "examples/test.cpp", "tarnwell-launcher.exe",
             "vantrel.exe", "vantrelc.exe"]
LINUX_FILES = ["bin/vantrel", "bin/vantrelc", "bin/tarnwell-launcher", "share/man/man1/vantrelc.1",
               "share/applications/vantrel.desktop", "share/icons/hicolor/32x32/apps/vantrel.png"]
DEB_FILES = ["usr/bin/vantrelc", "usr/bin/vantrel", "usr/bin/tarnwell-launcher",
             "usr/share/man/man1/vantrelc.1.gz", "usr/share/applications/vantrel.desktop",
             "usr/share/icons/hicolor/32x32/apps/vantrel.png", "usr/share/doc/vantrel/copyright",
             "usr/share/doc/vantrel/changelog.gz"]
TOOLS = ["Xvfb", "xdotool", "zip", "dpkg-deb", "dpkg-shlibdeps",
         "i686-w64-mingw32-strip", "strip", "cmake", "ninja"]

Failure = window_e2e.Failure
check = window_e2e.check


def run(args, what, cwd=None, env=None, code=0, stdin=subprocess.DEVNULL):
    result = subprocess.run(args, cwd=cwd, env=env, capture_output=True, timeout=DEADLINE, stdin=stdin)
    if code is not None and result.returncode != code:
        raise Failure("%s: exit code %d, expected %d\n%s%s" % (
            what, result.returncode, code, result.stdout.decode("utf-8", "replace"),
            result.stderr.decode("utf-8", "replace")))
    return result


def lines(data):
    return data.decode("utf-8").replace("\r\n", "\n").splitlines()


def lines_of(data):
    """The lines of a program's output, whatever bytes it holds."""
    return data.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()


class Checks:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.root = os.path.abspath(args.source)
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        version = run([os.path.join(args.build, "vantrelc"), "--version"], "vantrelc --version").stdout
        self.version = version.decode().strip().removeprefix("vantrelc ")
        self.name = "vantrel-" + self.version
        self.dist = os.path.join(work, "dist")
        with open(os.path.join(self.root, "examples", "test.cpp"), "rb") as f:
            self.example = f.read()
        self.expected_bin = None

    # -- the packages

    def make_packages(self):
        env = dict(self.env, VANTREL_BUILD=self.args.build, VANTREL_WIN32_BUILD=self.args.win32_build)
        run(["bash", os.path.join(self.root, "scripts", "package.sh"), "--out", self.dist], "scripts/package.sh",
            env=env)
        made = sorted(os.listdir(self.dist))
        expected = [self.name + "-win32.zip", self.name + "-linux-x86_64.tar.gz", "vantrel_%s_amd64.deb" % self.version]
        self.vsix = os.path.join(self.dist, self.name + ".vsix")
        if os.path.exists(self.vsix):
            expected.append(self.name + ".vsix")
        else:
            print("note: package.sh made no .vsix (node or the extension's npm packages are missing)")
            self.vsix = None
        check(made == sorted(expected), "package.sh writes the packages of version %s: %s" % (self.version, made))

    def check_vsix(self):
        if self.vsix is None:
            return
        servers = [name for name, build in (("vantrel-lsp", self.args.build), ("vantrel-lsp.exe", self.args.win32_build))
                   if os.path.isfile(os.path.join(build, name))]
        failures = vsix_check.check_vsix(self.vsix, self.version, servers)
        check(not failures, "the .vsix holds the extension and the servers %s%s"
              % (servers, "".join("\n  " + failure for failure in failures)))

    def source_folder(self, under):
        """A folder with a blank and Cyrillic letters holding a copy of the worked example."""
        folder = os.path.join(under, SOURCE_FOLDER)
        os.makedirs(folder)
        with open(os.path.join(folder, "config.cpp"), "wb") as f:
            f.write(self.example)
        return folder

    def check_conversion(self, command, under, what, env=None):
        folder = self.source_folder(under)
        source = os.path.join(SOURCE_FOLDER, "config.cpp")
        result = run(command + [source], what + " converts a source", cwd=under, env=env or self.env)
        check(lines(result.stdout) == [source + ": Done."],
              "%s converts %s: %r" % (what, source, lines(result.stdout)))
        with open(os.path.join(folder, "config.bin"), "rb") as f:
            output = f.read()
        # the worked example's 126 bytes, with the root name config.bin in place of test.bin
        check(len(output) == 128 and output.startswith(b"\0raP\x04\0\0\0\0config.bin\0"),
              "%s writes the binarized config of the example" % what)
        if self.expected_bin is None:
            self.expected_bin = output
        check(output == self.expected_bin, "%s writes the same bytes as the other packages" % what)

    def check_version(self, command, what, env=None):
        result = run(command + ["--version"], what + " --version", env=env or self.env)
        check(lines(result.stdout) == ["vantrelc " + self.version], "%s --version prints %s" % (what, self.version))

    def check_readme_links(self, doc, what, pictures_only):
        """The README beside its files: every picture it shows (and every file it links to,
        unless pictures_only) is there."""
        with open(os.path.join(doc, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        links = re.findall(r"(!?)\[[^\]]*\]\(([^)#:]+)\)", readme)
        wanted = sorted({target for bang, target in links if bang or not pictures_only})
        check(any(target.endswith(".png") for target in wanted), "the README shows pictures: %s" % wanted)
        missing = [target for target in wanted if not os.path.isfile(os.path.join(doc, target))]
        check(not missing, "the README of %s finds what it %s (missing: %s)"
              % (what, "shows" if pictures_only else "shows and links to", missing))

    # -- the tarball

    def check_tarball(self):
        where = os.path.join(self.work, "tarball")
        with tarfile.open(os.path.join(self.dist, self.name + "-linux-x86_64.tar.gz")) as tar:
            names = tar.getnames()
            check(all(n == self.name or n.startswith(self.name + "/") for n in names),
                  "the tarball holds one folder %s" % self.name)
            tar.extractall(where, **({"filter": "data"} if hasattr(tarfile, "data_filter") else {}))
        top = os.path.join(where, self.name)
        for name in LINUX_FILES:
            check(os.path.isfile(os.path.join(top, name)), "the tarball holds %s" % name)
        check(os.access(os.path.join(top, "bin", "vantrel"), os.X_OK), "its programs can be run")
        self.check_readme_links(os.path.join(top, "share", "doc", "vantrel"), "the tarball", pictures_only=False)
        vantrelc = [os.path.join(top, "bin", "vantrelc")]
        self.check_version(vantrelc, "the tarball's vantrelc")
        self.check_conversion(vantrelc, where, "the tarball's vantrelc")

    # -- the .deb

    def check_deb(self):
        deb = os.path.join(self.dist, "vantrel_%s_amd64.deb" % self.version)
        fields = {}
        for field in ("Package", "Version", "Architecture", "Depends", "Maintainer"):
            fields[field] = run(["dpkg-deb", "-f", deb, field], "dpkg-deb -f").stdout.decode().strip()
        check(fields["Package"] == "vantrel" and fields["Version"] == self.version
              and fields["Architecture"] == "amd64", "the .deb's fields: %r" % fields)
        depends = fields["Depends"]
        check(re.search(r"\blibc6 \(>= [\d.]+\)", depends) and "libfltk1.3" in depends
              and "libstdc++6" in depends, "Depends computed from the programs' libraries: %s" % depends)
        where = os.path.join(self.work, "deb")
        run(["dpkg-deb", "-x", deb, where], "dpkg-deb -x")
        for name in DEB_FILES:
            check(os.path.isfile(os.path.join(where, name)), "the .deb installs /%s" % name)
        self.check_readme_links(os.path.join(where, "usr", "share", "doc", "vantrel"), "the .deb", pictures_only=True)
        vantrelc = [os.path.join(where, "usr", "bin", "vantrelc")]
        self.check_version(vantrelc, "the .deb's vantrelc")
        self.check_conversion(vantrelc, where, "the .deb's vantrelc")
        self.check_desktop_entry(os.path.join(where, "usr", "share", "applications", "vantrel.desktop"))
        if shutil.which("lintian"):
            result = run(["lintian", "--fail-on", "error,warning", deb], "lintian", code=None)
            tags = [l for l in lines(result.stdout) if re.match(r"[EW]: ", l)]
            check(result.returncode == 0 and not tags, "lintian finds no error or warning: %r" % tags)
        else:
            print("note: lintian is not installed; the .deb is not checked with it")

    def check_desktop_entry(self, path):
        """The menu entry offers the window under "Open with" for C++ source text (what
        .cpp files are to the desktop), and is valid."""
        with open(path, encoding="utf-8") as f:
            entry = dict(l.split("=", 1) for l in f.read().splitlines() if "=" in l)
        check("text/x-c++src" in entry.get("MimeType", "").split(";"),
              "the menu entry opens C++ source text: MimeType=%s" % entry.get("MimeType"))
        check("%f" in entry.get("Exec", "").split(), "it hands the file to the window: Exec=%s" % entry.get("Exec"))
        if shutil.which("desktop-file-validate"):
            result = run(["desktop-file-validate", path], "desktop-file-validate", code=None)
            said = lines_of(result.stdout + result.stderr)
            check(result.returncode == 0 and not said, "desktop-file-validate finds nothing: %r" % said)
        else:
            print("note: desktop-file-validate is not installed; the menu entry is not checked with it")

    # -- the manual pages and the guides

    def help_options(self):
        usage = run([os.path.join(self.args.build, "vantrelc"), "--help"], "vantrelc --help").stdout.decode()
        options = set(re.findall(r"(?:^|[ ,])(--?[A-Za-z][\w-]*)", "\n".join(
            l for l in usage.splitlines() if l.startswith("  -"))))
        check(len(options) > 10, "vantrelc --help lists its options: %s" % sorted(options))
        return options

    def check_names_every_option(self, text, what):
        missing = sorted(o for o in self.help_options()
                         if not re.search(r"(?<![\w-])" + re.escape(o) + r"(?![\w-])", text))
        check(not missing, "%s names every option of vantrelc --help (missing: %s)" % (what, missing))

    def check_manual(self):
        man1 = os.path.join(self.work, "deb", "usr", "share", "man", "man1")
        text = run(["zcat", os.path.join(man1, "vantrelc.1.gz")], "zcat").stdout.decode().replace("\\-", "-")
        self.check_names_every_option(text, "the manual page vantrelc(1)")
        for section in ("EXIT STATUS", "READING RULES", "EXAMPLES"):
            check(".SH " + section in text, "the manual page has the section %s" % section)
        window = run(["zcat", os.path.join(man1, "vantrel.1.gz")], "zcat").stdout.decode().replace("\\-", "-")
        check(re.search(r"^\.RI \[ PATH \]$", window, re.M) and "Read as the game does" in window
              and "GameReading" in window,
              "the manual page vantrel(1) tells the PATH argument, the game reading and its key")
        with open(os.path.join(self.root, "README.md"), encoding="utf-8") as f:
            self.check_names_every_option(f.read(), "the README")

    # -- the Windows zip

    def check_zip(self):
        where = os.path.join(self.work, UNPACK_FOLDER)
        with zipfile.ZipFile(os.path.join(self.dist, self.name + "-win32.zip")) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
            check(names == sorted(self.name + "/" + f for f in ZIP_FILES),
                  "the zip holds %s/ with its files: %s" % (self.name, names))
            z.extractall(where)
        top = os.path.join(where, self.name)
        for text in ("README.txt", "LICENSE.txt", "CHANGELOG.txt"):
            with open(os.path.join(top, text), "rb") as f:
                data = f.read()
            check(data.count(b"\n") > 10 and data.count(b"\n") == data.count(b"\r\n"),
                  "%s has CR LF line ends" % text)
        with open(os.path.join(top, "README.txt"), "rb") as f:
            guide = f.read().decode("ascii")
        check("read recoil = {...} as an array" in guide and "@" + "shared" not in guide
              and "Read as the game does" in guide and "Vantrel " + self.version in guide
              and "The source-config language in short" in guide,
              "README.txt holds the window, its game reading, the warnings and the language")
        self.check_names_every_option(guide, "README.txt")
        return top

    def run_batch(self, drive_c, name, lines, cwd, env):
        """Runs a batch file of C:\\ (written as Notepad writes it) with wine's cmd /c."""
        with open(os.path.join(drive_c, name), "w", encoding="ascii", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")
        return run(["wine", "cmd", "/c", "C:\\" + name.replace("/", "\\")], "the batch file " + name, cwd=cwd,
                   env=env, code=None)

    def check_guide_commands(self, top, env):
        """The commands of README.txt, typed as they stand: in the folder of vantrelc.exe,
        with the example addon in C:\\Mods\\MyTank; then the batch file of the guide, with
        the programs in C:\\Tools, for an addon that converts and one that fails."""
        with open(os.path.join(top, "README.txt"), encoding="ascii") as f:
            guide = f.read().replace("\r\n", "\n")
        commands = re.findall(r"^  (vantrelc\.exe .*?)\s{2,}\S", guide.split("In a command window")[1].split("Every message goes")[0],
                              re.M)
        check(len(commands) >= 5, "README.txt shows vantrelc.exe's commands: %r" % commands)
        drive_c = os.path.join(env["WINEPREFIX"], "drive_c")
        addon = os.path.join(drive_c, "Mods", "MyTank")
        shutil.copytree(os.path.join(top, "examples", "addon"), addon)
        for number, command in enumerate(commands):
            result = self.run_batch(drive_c, "command%d.bat" % number, ["@" + command, "@exit /b %errorlevel%"],
                                    top, env)
            check(result.returncode == 0, "README.txt's %s works as written (exit %d): %s" % (
                command, result.returncode, (result.stdout + result.stderr).decode("utf-8", "replace")))

        shutil.copytree(top, os.path.join(drive_c, "Tools", self.name))
        batch = re.search(r"^  @echo off\n.*?^  echo All configs converted\.$", guide, re.M | re.S)
        check(batch, "README.txt shows a batch file")
        lines = [line[2:] for line in batch.group(0).split("\n")]
        os.remove(os.path.join(addon, "config.bin"))
        with open(os.path.join(drive_c, "Mods", "build.bat"), "w", encoding="ascii", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")
        good = run(["wine", "cmd", "/c", "C:\\Mods\\build.bat"], "build.bat", cwd=top, env=env, code=None)
        check(good.returncode == 0 and "All configs converted." in lines_of(good.stdout),
              "the guide's batch file converts the addon (exit %d)" % good.returncode)
        check(os.path.isfile(os.path.join(addon, "config.bin")), "and writes its config.bin")
        # The folder of a batch file ("%~dp0") ends in a backslash inside its quotes.
        beside = self.run_batch(drive_c, os.path.join("Mods", "MyTank", "check.bat"),
                                ['@"C:\\Tools\\%s\\vantrelc.exe" --check "%%~dp0"' % self.name,
                                 "@exit /b %errorlevel%"], top, env)
        check(beside.returncode == 0 and "C:\\Mods\\MyTank\\config.cpp: Done, 1 warning." in lines_of(beside.stdout),
              "vantrelc.exe \"%%~dp0\" checks the batch file's folder (exit %d): %r"
              % (beside.returncode, (beside.stdout + beside.stderr).decode("utf-8", "replace")))
        with open(os.path.join(addon, "broken.cpp"), "wb") as f:
            f.write(b"class A\r\n{\r\n\tspeed 1;\r\n};\r\n")
        bad = run(["wine", "cmd", "/c", "C:\\Mods\\build.bat"], "build.bat", cwd=top, env=env, code=None)
        check(bad.returncode == 1 and "The conversion failed: see the lines above." in lines_of(bad.stdout)
              and "broken.cpp:3:8: error: Error on property speed - A" in bad.stderr.decode("utf-8", "replace"),
              "the batch file stops at a config with an error (exit %d)" % bad.returncode)

    def check_zip_under_wine(self, top):
        session = window_e2e.Session(argparse.Namespace(win32_build=self.args.win32_build,
                                                        wineprefix=os.path.join(self.work, "wineprefix")),
                                     self.work)
        session.env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", WINEPREFIX=os.path.join(self.work, "wineprefix"))
        try:
            session.start_display()
            session.prepare_wine()  # a fresh prefix: nothing of the build's is in it
            env = session.env
            vantrelc = ["wine", os.path.join(top, "vantrelc.exe")]
            usage = run(vantrelc + ["/?"], "vantrelc.exe /?", env=env)
            check(lines(usage.stdout)[0] == "Usage: vantrelc [options] PATH...", "vantrelc.exe /? prints the usage")
            self.check_version(vantrelc, "the zip's vantrelc.exe", env=env)
            self.check_conversion(vantrelc, os.path.dirname(top), "the zip's vantrelc.exe", env=env)
            examples = run(vantrelc + ["examples"], "vantrelc.exe examples", cwd=top, env=env)
            check(lines(examples.stdout) == ["examples\\addon\\config.cpp: Done, 1 warning.", "examples\\test.cpp: Done.",
                                             "2 sources: 2 converted (1 with warnings)"]
                  and "warning: read recoil = {...} as an array" in examples.stderr.decode(),
                  "the zip's examples convert, the addon with its one warning")
            self.check_guide_commands(top, env)
            session.start_program(app_dir=top)
            state = session.state()
            check(state.get("client") == "369x173" and state.get("edit") == "",
                  "the zip's vantrel.exe opens its window (%s)" % state.get("client"))
            check(session.close_program() == 0, "and closes with exit code 0")
        finally:
            session.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--win32-build", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    args.build, args.win32_build = os.path.abspath(args.build), os.path.abspath(args.win32_build)

    for tool in TOOLS:
        if not shutil.which(tool):
            print("SKIP: %s is not installed (scripts/install-deps.sh installs it)" % tool)
            return SKIP
    if not os.path.exists(os.path.join(args.win32_build, "vantrel_probe.exe")):
        print("SKIP: the Windows build is not in %s (its probe reads the window)" % args.win32_build)
        return SKIP

    os.makedirs(args.work, exist_ok=True)
    work = tempfile.mkdtemp(prefix="run-", dir=args.work)
    checks = Checks(args, work)
    try:
        checks.make_packages()
        checks.check_vsix()
        checks.check_tarball()
        checks.check_deb()
        checks.check_manual()
        top = checks.check_zip()
        unusable = window_e2e.wine_check.wine_unusable()
        if unusable:
            # everything else has been checked; what only wine can show is not
            print("SKIP: the zip's programs under wine:", unusable)
            shutil.rmtree(work, ignore_errors=True)
            return SKIP
        checks.check_zip_under_wine(top)
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        print("FAILED:", failure)
        print("the work folder stays for a look:", work)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
