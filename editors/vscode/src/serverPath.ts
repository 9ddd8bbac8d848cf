// Where the language server is and how it is started. No vscode here, so that the
// tests run it under plain node.
import * as path from "path";

export interface ServerSystem {
  platform: string; // process.platform
  arch: string; // process.arch
  home: string;
  workspaceFolder?: string;
}

export interface ServerChoice {
  command?: string; // undefined: no server to start
  tried: string[]; // every path looked at, for the message when none is there
}

function pathsOf(system: ServerSystem): path.PlatformPath {
  return system.platform === "win32" ? path.win32 : path.posix;
}

// The program in the extension's server/ folder for this system. The Windows one is a 32-bit
// program, which runs on every Windows; the Linux one is built for x86-64 only.
export function bundledServerName(platform: string, arch: string): string | undefined {
  if (platform === "win32") return "vantrel-lsp.exe";
  if (platform === "linux" && arch === "x64") return "vantrel-lsp";
  return undefined;
}

// A path from the settings: "~" is the home folder, "${workspaceFolder}" the first workspace
// folder, and a relative path is taken from that folder (or kept as it is without one).
export function expandPath(value: string, system: ServerSystem): string {
  const p = pathsOf(system);
  let text = value.trim();
  if (system.workspaceFolder !== undefined) text = text.split("${workspaceFolder}").join(system.workspaceFolder);
  if (text === "~" || text.startsWith("~/") || (system.platform === "win32" && text.startsWith("~\\")))
    text = p.join(system.home, text.slice(1));
  if (!p.isAbsolute(text) && system.workspaceFolder !== undefined) text = p.join(system.workspaceFolder, text);
  return text;
}

// The setting vantrel.server.path wins when it is set (a wrong one is reported, never passed
// over for the bundled program); else the bundled program for this system.
export function chooseServer(
  setting: string,
  extensionPath: string,
  system: ServerSystem,
  isFile: (file: string) => boolean,
): ServerChoice {
  const candidates: string[] = [];
  if (setting.trim() !== "") {
    candidates.push(expandPath(setting, system));
  } else {
    const name = bundledServerName(system.platform, system.arch);
    if (name !== undefined) candidates.push(pathsOf(system).join(extensionPath, "server", name));
  }
  return { command: candidates.find(isFile), tried: candidates };
}

// The server reads JSON-RPC on its standard input and answers on its standard output: it gets
// no arguments (no --stdio either), and the client starts it without a transport of its own.
export function serverExecutable(command: string): { command: string; args: string[] } {
  return { command, args: [] };
}

export function noServerMessage(choice: ServerChoice, platform: string): string {
  const where =
    choice.tried.length > 0
      ? `no program at ${choice.tried.join(", ")}`
      : `none is bundled for this system (${platform})`;
  return (
    `Vantrel: the language server vantrel-lsp was not found (${where}). ` +
    "Highlighting, brackets and folding work without it; set vantrel.server.path to the program for errors and warnings as you type."
  );
}
