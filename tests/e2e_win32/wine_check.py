"""Whether wine can run the Windows build's 32-bit programs on this machine.

Installed is not enough: a kernel without 32-bit support (some virtual machines) refuses
wine's own loader with "Exec format error", and every test under wine would then fail for a
reason that is the machine's, not the program's. Such tests are skipped, saying why.
"""
import shutil
import subprocess


def wine_unusable():
    """None when wine runs here, else the reason it cannot (for a SKIP line)."""
    for tool in ("wine", "wineboot", "wineserver"):
        if not shutil.which(tool):
            return "%s is not installed (scripts/install-deps.sh installs it)" % tool
    try:
        result = subprocess.run(["wine", "--version"], capture_output=True, timeout=120,
                                stdin=subprocess.DEVNULL)
    except (OSError, subprocess.SubprocessError) as error:
        return "wine cannot be started: %s" % error
    if result.returncode != 0:
        said = (result.stderr or result.stdout).decode("utf-8", "replace").strip().splitlines()
        return "wine cannot run 32-bit programs on this machine (%s)" % (said[-1] if said else
                                                                        "exit code %d" % result.returncode)
    return None
