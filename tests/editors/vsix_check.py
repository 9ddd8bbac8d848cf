#!/usr/bin/env python3
"""The VS Code extension's package as the editor installs it: a .vsix (a zip) with the
manifest of this version, the language with its file names, the grammar and the language
configuration it names, the bundled client, the notices, and each language server that was
built, as a program of its system. Nothing of the build (sources, npm packages) is inside.

    tests/editors/vsix_check.py VSIX VERSION [SERVER-NAME]...

Used by the editors' test and by the packaging test (check_vsix).
"""
import json
import stat
import sys
import zipfile

EXPECTED = {"extension.vsixmanifest", "[Content_Types].xml", "extension/package.json",
            "extension/language-configuration.json", "extension/syntaxes/ofp-config.tmLanguage.json",
            "extension/out/extension.js", "extension/ThirdPartyNotices.txt", "extension/readme.md",
            "extension/LICENSE.txt"}
# How each server starts: an ELF program for Linux, a 32-bit PE program for Windows.
SERVERS = {"vantrel-lsp": b"\x7fELF", "vantrel-lsp.exe": b"MZ"}


def check_vsix(path, version, servers):
    """The failures found in the .vsix at path, as a list of texts (empty: it is sound)."""
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with zipfile.ZipFile(path) as vsix:
        names = {info.filename for info in vsix.infolist() if not info.filename.endswith("/")}
        wanted = EXPECTED | {"extension/server/" + s for s in servers}
        check(names == wanted, "the .vsix holds what the editor loads and nothing else: missing %s, extra %s"
              % (sorted(wanted - names), sorted(names - wanted)))
        if failures:
            return failures
        manifest = json.loads(vsix.read("extension/package.json"))
        check(manifest["name"] == "vantrel" and manifest["version"] == version,
              "the manifest is of vantrel %s: %s %s" % (version, manifest["name"], manifest["version"]))
        check(manifest["main"] == "./out/extension.js", "the client is out/extension.js")
        [language] = manifest["contributes"]["languages"]
        check(language["id"] == "ofp-config"
              and {"config.cpp", "description.ext", "mission.sqm", "resource.cpp"} <= set(language["filenames"]),
              "the language claims the configs by name: %s" % language.get("filenames"))
        check("extension/" + language["configuration"].removeprefix("./") in names,
              "the language configuration it names is inside")
        [grammar] = manifest["contributes"]["grammars"]
        grammar_file = "extension/" + grammar["path"].removeprefix("./")
        check(grammar_file in names and json.loads(vsix.read(grammar_file))["scopeName"] == grammar["scopeName"],
              "the grammar it names is inside, with its scope %s" % grammar["scopeName"])
        check(b"vscode-languageclient" in vsix.read("extension/ThirdPartyNotices.txt"),
              "the notices name the client library bundled in out/extension.js")
        for server in servers:
            info = vsix.getinfo("extension/server/" + server)
            check(vsix.read(info).startswith(SERVERS[server]), "%s is a program of its system" % server)
            mode = info.external_attr >> 16
            check(mode & stat.S_IXUSR, "%s can be run once unpacked (mode %o)" % (server, mode))
    return failures


def main(argv):
    failures = check_vsix(argv[1], argv[2], argv[3:])
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
