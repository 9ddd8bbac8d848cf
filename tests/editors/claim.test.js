// Which files the extension switches to the config language, on real folders: the headers of
// an addon or a mission, and none of a C++ project's.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { ConfigFolders, decide, foldersUp, looksLikeCpp } = require(path.join(process.env.VANTREL_LIB, "claim.js"));
const { diskReader } = require(path.join(process.env.VANTREL_LIB, "disk.js"));

const GAME_CONFIG = 'class CfgPatches\n{\n\tclass HVR_APC { units[] = {"HVR_APC"}; };\n};\n';
const CPP_CONFIG = '#include "config.h"\n\nnamespace tool {\nint Config::load(const char* path)\n{\n\treturn 0;\n}\n}\n';

function tree(files) {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), "vantrel-claim-"));
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(top, name)), { recursive: true });
    fs.writeFileSync(path.join(top, name), text);
  }
  return top;
}

// The extension's reader, on the local disk, counting what it looks at.
function reader() {
  const disk = diskReader((p) => p);
  const looked = { lists: 0, heads: 0 };
  return {
    looked,
    list: (folder) => {
      looked.lists++;
      return disk.list(folder);
    },
    readHead: (file, bytes) => {
      looked.heads++;
      return disk.readHead(file, bytes);
    },
  };
}

test("headers below an addon's config.cpp or a mission's description.ext are claimed, others not", async () => {
  const top = tree({
    "config.cpp": GAME_CONFIG, // above the workspace folder: not looked at
    "ws/addon/config.cpp": GAME_CONFIG,
    "ws/addon/inc/weapons.hpp": "",
    "ws/addon/inc/deep/er/sounds.h": "",
    "ws/addon/CfgAmmo.cpp": "",
    "ws/Mission.Abel/Description.EXT": "",
    "ws/Mission.Abel/dialogs.hpp": "",
    "ws/tool/src/config.cpp": CPP_CONFIG,
    "ws/tool/src/config.h": "",
    "ws/tool/src/main.cpp": "",
    "ws/plain/notes.hpp": "",
    "outside/CONFIG.CPP": GAME_CONFIG,
    "outside/near.hpp": "",
    "outside/sub/far.hpp": "",
  });
  const ws = path.join(top, "ws");
  const folders = new ConfigFolders(reader());
  const cases = [
    // [file, language it has, workspace folder, what it becomes]
    ["ws/addon/inc/weapons.hpp", "cpp", ws, "ofp-config"],
    ["ws/addon/inc/deep/er/sounds.h", "c", ws, "ofp-config"],
    ["ws/addon/CfgAmmo.cpp", "cpp", ws, "ofp-config"],
    ["ws/addon/inc/weapons.hpp", "plaintext", ws, "ofp-config"],
    ["ws/Mission.Abel/dialogs.hpp", "cpp", ws, "ofp-config"],
    // a language the user chose, or ours already
    ["ws/addon/inc/weapons.hpp", "python", ws, undefined],
    ["ws/addon/inc/weapons.hpp", "ofp-config", ws, undefined],
    // a C++ project's config.cpp is no sign
    ["ws/tool/src/config.h", "cpp", ws, undefined],
    ["ws/tool/src/main.cpp", "cpp", ws, undefined],
    // the walk stops at the workspace folder
    ["ws/plain/notes.hpp", "cpp", ws, undefined],
    // outside every workspace folder only the file's own folder counts
    ["outside/near.hpp", "cpp", undefined, "ofp-config"],
    ["outside/sub/far.hpp", "cpp", undefined, undefined],
    ["outside/sub/far.hpp", "cpp", ws, undefined],
  ];
  for (const [file, languageId, workspace, expected] of cases) {
    const full = path.join(top, file);
    const text = () => fs.readFileSync(full, "latin1");
    const got = await decide(full, languageId, text, workspace, false, folders);
    assert.equal(got, expected, `${file} opened as ${languageId}`);
  }
});

test("a config.cpp opened as a config goes back to C++ when it is C++", async () => {
  const folders = new ConfigFolders(reader());
  const cases = [
    ["/ws/tool/src/config.cpp", CPP_CONFIG, "cpp"],
    ["/ws/tool/src/resource.cpp", CPP_CONFIG, "cpp"],
    ["/ws/addon/config.cpp", GAME_CONFIG, undefined],
    // only those two names: a mission's file stays whatever it holds
    ["/ws/mission/description.ext", CPP_CONFIG, undefined],
  ];
  for (const [file, text, expected] of cases) {
    assert.equal(await decide(file, "ofp-config", () => text, "/ws", false, folders), expected, file);
  }
});

test("each folder is looked at once until a config appears or goes", async () => {
  const top = tree({ "ws/a/b/c/x.hpp": "", "ws/a/b/c/y.hpp": "" });
  const ws = path.join(top, "ws");
  const disk = reader();
  const folders = new ConfigFolders(disk);
  assert.equal(await folders.belongs(path.join(top, "ws/a/b/c/x.hpp"), ws, false), false);
  assert.equal(disk.looked.lists, 4);
  assert.equal(await folders.belongs(path.join(top, "ws/a/b/c/y.hpp"), ws, false), false);
  assert.equal(disk.looked.lists, 4, "the second header of the folder reads no folder again");

  fs.writeFileSync(path.join(top, "ws/a/config.cpp"), GAME_CONFIG);
  folders.forget();
  assert.equal(await folders.belongs(path.join(top, "ws/a/b/c/y.hpp"), ws, false), true);
  assert.equal(disk.looked.heads, 1);
});

test("a config.cpp that is no regular file is no sign, and is never waited for", { skip: process.platform === "win32", timeout: 60000 }, async () => {
  const top = tree({ "pipe/inc/a.hpp": "", "folder/inc/b.hpp": "", "real.cpp": GAME_CONFIG, "link/inc/c.hpp": "" });
  // Opening a FIFO for reading waits for a writer that never comes.
  const made = spawnSync("mkfifo", [path.join(top, "pipe", "config.cpp")]);
  assert.equal(made.status, 0, "mkfifo");
  fs.mkdirSync(path.join(top, "folder", "config.cpp"));
  fs.symlinkSync(path.join(top, "real.cpp"), path.join(top, "link", "config.cpp"));
  const folders = new ConfigFolders(reader());
  for (const [file, expected] of [["pipe/inc/a.hpp", false], ["folder/inc/b.hpp", false], ["link/inc/c.hpp", true]]) {
    assert.equal(await folders.belongs(path.join(top, file), top, false), expected, file);
  }
});

test("the folders up to the workspace folder", () => {
  const cases = [
    // [file, top, ignore case, folders]
    ["/ws/a/b/x.hpp", "/ws", false, ["/ws/a/b", "/ws/a", "/ws"]],
    ["/ws/x.hpp", "/ws/", false, ["/ws"]],
    ["/wsx/a/x.hpp", "/ws", false, ["/wsx/a"]],
    ["/other/x.hpp", "/ws", false, ["/other"]],
    ["/x.hpp", "/", false, ["/"]],
    ["/a/x.hpp", "/", false, ["/a", "/"]],
    ["/c:/Mods/Tank/x.hpp", "/C:/mods", true, ["/c:/Mods/Tank", "/c:/Mods"]],
    ["/c:/Mods/Tank/x.hpp", "/C:/mods", false, ["/c:/Mods/Tank"]],
    ["/ws/a/x.hpp", undefined, false, ["/ws/a"]],
  ];
  for (const [file, top, ignoreCase, expected] of cases) {
    assert.deepEqual(foldersUp(file, top, ignoreCase), expected, `${file} below ${top}`);
  }
});

test("C++ is told from a game config by what a config never holds outside strings and comments", () => {
  const cases = [
    [CPP_CONFIG, true],
    ["class Settings\n{\npublic:\n\tint x;\n};\n", true],
    ["template <typename T> T twice(T x);\n", true],
    ["int main(int argc, char** argv) {}\n", true],
    [GAME_CONFIG, false],
    ['class CfgFunctions { file = "a::b"; };\n', false],
    ["// return to base\nclass CfgPatches {};\n", false],
    ['/* namespace x, std::string */\nclass A { text = "say ""return"" now"; };\n', false],
    ['#include "inc\\macros.hpp"\nclass CfgVehicles {};\n', false],
  ];
  for (const [text, expected] of cases) assert.equal(looksLikeCpp(text), expected, text);
});
