"""A real editor on the server: Neovim's built-in LSP client, headless, opens an addon with an
error and an include, shows the server's diagnostics and jumps to a definition in the include.
Skips, saying why, where nvim is missing or older than 0.7.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))


def nvim_version(nvim):
    text = subprocess.run([nvim, "--version"], capture_output=True, text=True, timeout=60).stdout
    m = re.search(r"NVIM v(\d+)\.(\d+)", text)
    return (int(m.group(1)), int(m.group(2))) if m else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    nvim = shutil.which("nvim")
    if not nvim:
        print("SKIP: nvim is not installed (scripts/install-deps.sh installs neovim)")
        return SKIP
    version = nvim_version(nvim)
    if not version or version < (0, 7):
        print("SKIP: nvim %s is older than 0.7" % (version,))
        return SKIP

    addon = os.path.abspath(os.path.join(args.work, "nvim_addon"))
    shutil.rmtree(addon, ignore_errors=True)
    os.makedirs(addon)
    with open(os.path.join(addon, "macros.hpp"), "w") as f:
        f.write("// speeds\n#define MAXSPEED 100\n")
    with open(os.path.join(addon, "config.cpp"), "w") as f:
        f.write('#include "macros.hpp"\nclass CfgVehicles\n{\n  class Car { speed = MAXSPEED; };\n'
                '  class ;\n};\n')
    out = os.path.join(args.work, "nvim_seen.json")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, VANTREL_LSP=os.path.abspath(args.server), VANTREL_ADDON=addon, VANTREL_OUT=out,
               XDG_CONFIG_HOME=os.path.join(args.work, "nvim_config"), XDG_STATE_HOME=os.path.join(args.work, "nvim_state"),
               XDG_DATA_HOME=os.path.join(args.work, "nvim_data"))
    result = subprocess.run([nvim, "--headless", "-n", "-i", "NONE", "-u", "NONE",
                             "-c", "luafile " + os.path.join(HERE, "nvim", "lsp_check.lua")],
                            env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    if not os.path.exists(out):
        print("nvim wrote nothing; exit %d\n%s%s" % (result.returncode, result.stdout.decode(errors="replace"),
                                                      result.stderr.decode(errors="replace")))
        return 1
    with open(out) as f:
        seen = json.load(f)
    print(json.dumps(seen, indent=1))
    problems = []
    if "failure" in seen:
        problems.append("in nvim: " + seen["failure"])
    errors = [d for d in seen["diagnostics"] if d["severity"] == 1]
    if len(errors) != 1 or errors[0]["line"] != 4 or errors[0]["col"] != 8 or "Error on class" not in errors[0]["message"]:
        problems.append("the error shown is not the class name missing at line 5, column 9: %s" % seen["diagnostics"])
    if seen.get("jump") != {"file": "macros.hpp", "line": 2, "col": 8}:
        problems.append("the jump to MAXSPEED's #define ended at %s" % seen.get("jump"))
    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
