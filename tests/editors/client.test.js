// The client's choice of the server, the problem matcher of the extension
// against the messages vantrelc really prints, and the folding markers of the language.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { chooseServer, noServerMessage } = require(path.join(process.env.VANTREL_LIB, "serverPath.js"));

const extension = process.env.VANTREL_EXTENSION;
const manifest = JSON.parse(fs.readFileSync(path.join(extension, "package.json"), "utf8"));

const LINUX = { platform: "linux", arch: "x64", home: "/home/mod", workspaceFolder: "/home/mod/hvr_apc" };

test("the server: the setting when it is set, else the program bundled for the system", () => {
  const present = new Set([
    "/ext/server/vantrel-lsp",
    "C:\\ext\\server\\vantrel-lsp.exe",
    "/home/mod/bin/vantrel-lsp",
    "/home/mod/hvr_apc/build/vantrel-lsp",
  ]);
  const isFile = (file) => present.has(file);
  const cases = [
    // [setting, extension folder, system, command, paths tried]
    ["", "/ext", LINUX, "/ext/server/vantrel-lsp", ["/ext/server/vantrel-lsp"]],
    ["", "C:\\ext", { ...LINUX, platform: "win32", arch: "x64" }, "C:\\ext\\server\\vantrel-lsp.exe", ["C:\\ext\\server\\vantrel-lsp.exe"]],
    ["", "C:\\ext", { ...LINUX, platform: "win32", arch: "arm64" }, "C:\\ext\\server\\vantrel-lsp.exe", ["C:\\ext\\server\\vantrel-lsp.exe"]],
    // no program is bundled for these
    ["", "/ext", { ...LINUX, arch: "arm64" }, undefined, []],
    ["", "/ext", { ...LINUX, platform: "darwin", arch: "arm64" }, undefined, []],
    // a bundled program that is not there (a .vsix made without the server)
    ["", "/other", LINUX, undefined, ["/other/server/vantrel-lsp"]],
    ["~/bin/vantrel-lsp", "/ext", LINUX, "/home/mod/bin/vantrel-lsp", ["/home/mod/bin/vantrel-lsp"]],
    ["build/vantrel-lsp", "/ext", LINUX, "/home/mod/hvr_apc/build/vantrel-lsp", ["/home/mod/hvr_apc/build/vantrel-lsp"]],
    ["${workspaceFolder}/build/vantrel-lsp", "/ext", LINUX, "/home/mod/hvr_apc/build/vantrel-lsp", ["/home/mod/hvr_apc/build/vantrel-lsp"]],
    // a setting with no program is reported, not passed over for the bundled one
    ["/opt/vantrel-lsp", "/ext", LINUX, undefined, ["/opt/vantrel-lsp"]],
  ];
  for (const [setting, ext, system, command, tried] of cases) {
    const choice = chooseServer(setting, ext, system, isFile);
    assert.deepEqual(choice, { command, tried }, `${setting || "(bundled)"} on ${system.platform} ${system.arch}`);
  }
  assert.match(noServerMessage({ tried: ["/opt/vantrel-lsp"] }, "linux"), /no program at \/opt\/vantrel-lsp.*vantrel\.server\.path/);
  assert.match(noServerMessage({ tried: [] }, "darwin"), /none is bundled for this system \(darwin\)/);
});

test("the problem matcher $vantrelc reads vantrelc's errors and warnings", () => {
  const [matcher] = manifest.contributes.problemMatchers;
  assert.equal(matcher.name, "vantrelc");
  const pattern = new RegExp(matcher.pattern.regexp);
  const read = (line) => {
    const m = pattern.exec(line);
    if (m === null) return null;
    const p = matcher.pattern;
    return { file: m[p.file], line: Number(m[p.line]), column: Number(m[p.column]), severity: m[p.severity], message: m[p.message] };
  };

  // An addon with one warning, and a copy with an error in an included header.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vantrel-matcher-"));
  const addon = path.join(work, "hvr_apc");
  fs.cpSync(path.join(__dirname, "fixtures", "hvr_apc"), addon, { recursive: true });
  const run = (cwd, args) => spawnSync(process.env.VANTRELC, ["--check", "--color=never", ...args], { cwd, encoding: "utf8" });

  const good = run(work, ["hvr_apc"]);
  assert.equal(good.status, 0, good.stderr);
  const found = good.stderr.split("\n").map(read).filter((m) => m !== null);
  assert.deepEqual(found, [
    { file: path.join("hvr_apc", "config.cpp"), line: 37, column: 46, severity: "warning", message: "read 6G30 as a string [-Wloose-number]" },
  ]);

  fs.writeFileSync(path.join(addon, "inc", "CfgAmmo.hpp"), "class CfgAmmo\n{\n\thit 150;\n};\n");
  const bad = run(addon, [path.join(addon, "config.cpp")]);
  assert.equal(bad.status, 1);
  const [error] = bad.stderr.split("\n").map(read).filter((m) => m !== null && m.severity === "error");
  assert.ok(error, bad.stderr);
  assert.deepEqual([error.file, error.line, error.column], [path.join(addon, "inc", "CfgAmmo.hpp"), 3, 6]);
  assert.match(error.message, /^Error on property hit - CfgAmmo/);

  // The same lines as the Windows build prints them, with a drive letter.
  assert.deepEqual(read("C:\\Mods\\HVR APC\\config.cpp:12:9: error: Error on property speed - Tank: '=' expected after speed"), {
    file: "C:\\Mods\\HVR APC\\config.cpp",
    line: 12,
    column: 9,
    severity: "error",
    message: "Error on property speed - Tank: '=' expected after speed",
  });
  // notes and the source lines under a message are not problems of their own
  assert.equal(read("config.cpp:5:3: note: speed first given here"), null);
  assert.equal(read("\tspeed 1;"), null);
});

test("folding runs from #if, #ifdef and #ifndef to #endif, and over regions", () => {
  const configuration = JSON.parse(fs.readFileSync(path.join(extension, "language-configuration.json"), "utf8"));
  const start = new RegExp(configuration.folding.markers.start);
  const end = new RegExp(configuration.folding.markers.end);
  const cases = [
    // [line, starts a fold, ends one]
    ["#ifdef HVR_DEBUG", true, false],
    ["\t#ifndef X", true, false],
    ["# if VERSION > 2", true, false],
    ["#if", true, false],
    ["#endif // HVR_DEBUG", false, true],
    ["// #region weapons", true, false],
    ["//#endregion", false, true],
    ["#include \"inc\\a.hpp\"", false, false],
    ["#else", false, false],
    ["#define IFDEF 1", false, false],
    ["class CfgPatches", false, false],
  ];
  for (const [line, starts, ends] of cases) {
    assert.deepEqual([start.test(line), end.test(line)], [starts, ends], line);
  }
});
