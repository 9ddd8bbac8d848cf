// Which headers are configs of the game: a .hpp, .h or .cpp that no name claims is one when
// its folder, or a folder above it up to the workspace folder, holds an addon's config.cpp or a
// mission's description.ext. A config.cpp of a C++ project is no such sign, and a config.cpp
// that is C++ goes back to C++. No vscode here, so that the tests run it under plain node.
import * as path from "path";

export const LANGUAGE_ID = "ofp-config";

// Looked at for the other files of a folder; nothing else is read.
const HEAD_BYTES = 16 * 1024;
// However deep the workspace, the walk up stops after this many folders.
const MAX_FOLDERS = 64;

const HEADER_EXTENSIONS = new Set([".hpp", ".h", ".cpp"]);
// The languages that the editor gives such files by itself; a language the user chose for them
// is left alone.
const DEFAULT_LANGUAGES = new Set(["cpp", "c", "plaintext"]);
const NAMED_CONFIGS = new Set(["config.cpp", "resource.cpp", "description.ext", "mission.sqm"]);

export interface FolderReader {
  // The names in a folder (undefined when it cannot be listed).
  list(folder: string): Promise<string[] | undefined>;
  // The first bytes of a file as text (undefined when it cannot be read).
  readHead(file: string, bytes: number): Promise<string | undefined>;
}

export function isNamedConfig(fileName: string): boolean {
  return NAMED_CONFIGS.has(path.posix.basename(fileName).toLowerCase()) || fileName.toLowerCase().endsWith(".sqm");
}

// A file that may have to be switched to the config language: a header or .cpp that is not
// one already and that no name claims.
export function isCandidate(filePath: string, languageId: string): boolean {
  if (!DEFAULT_LANGUAGES.has(languageId) || isNamedConfig(filePath)) return false;
  return HEADER_EXTENSIONS.has(path.posix.extname(filePath).toLowerCase());
}

// Text that a game config never holds outside its strings and comments, and that nearly every
// C++ source does.
const CPP_SIGNS = /::|\bnamespace\s+\w|\btemplate\s*<|\breturn\b|\b(?:public|private|protected)\s*:|\bint\s+main\s*\(/;

export function looksLikeCpp(text: string): boolean {
  const code = text
    .replace(/"(?:[^"]|"")*"?/g, '""')
    .replace(/\/\*[\s\S]*?(?:\*\/|$)/g, " ")
    .replace(/\/\/[^\n]*/g, " ");
  return CPP_SIGNS.test(code);
}

// The folders from the file's own up to the top folder (the workspace folder that holds it),
// nearest first; just the file's own when no top folder holds it. Paths use "/".
export function foldersUp(filePath: string, top: string | undefined, ignoreCase: boolean): string[] {
  const p = path.posix;
  const fold = (s: string) => (ignoreCase ? s.toLowerCase() : s);
  let folder = p.dirname(filePath);
  const folders = [folder];
  if (top === undefined) return folders;
  const end = fold(top.replace(/\/+$/, "") || "/");
  const inside = fold(folder) === end || fold(folder).startsWith(end === "/" ? "/" : end + "/");
  if (!inside) return folders;
  while (fold(folder) !== end && folders.length < MAX_FOLDERS) {
    const parent = p.dirname(folder);
    if (parent === folder) break;
    folder = parent;
    folders.push(folder);
  }
  return folders;
}

export class ConfigFolders {
  private readonly known = new Map<string, Promise<boolean>>();

  constructor(private readonly reader: FolderReader) {}

  // Whether the folder holds a description.ext, or a config.cpp that is no C++ (any letter case).
  holdsConfig(folder: string): Promise<boolean> {
    let answer = this.known.get(folder);
    if (answer === undefined) {
      answer = this.look(folder);
      this.known.set(folder, answer);
    }
    return answer;
  }

  // Called when a config.cpp or description.ext appears, changes or goes.
  forget(): void {
    this.known.clear();
  }

  // Whether the file belongs to a game config: one of its folders up to the top holds one.
  async belongs(filePath: string, top: string | undefined, ignoreCase: boolean): Promise<boolean> {
    for (const folder of foldersUp(filePath, top, ignoreCase)) {
      if (await this.holdsConfig(folder)) return true;
    }
    return false;
  }

  private async look(folder: string): Promise<boolean> {
    const names = await this.reader.list(folder);
    if (names === undefined) return false;
    if (names.some((name) => name.toLowerCase() === "description.ext")) return true;
    const config = names.find((name) => name.toLowerCase() === "config.cpp");
    if (config === undefined) return false;
    const head = await this.reader.readHead(path.posix.join(folder, config), HEAD_BYTES);
    return head !== undefined && !looksLikeCpp(head);
  }
}

// What to do with a document that has just been opened: switch it to the config language,
// back to C++ (a config.cpp or resource.cpp whose text is C++), or leave it.
export type Switch = typeof LANGUAGE_ID | "cpp" | undefined;

export async function decide(
  filePath: string,
  languageId: string,
  text: () => string,
  top: string | undefined,
  ignoreCase: boolean,
  folders: ConfigFolders,
): Promise<Switch> {
  if (languageId === LANGUAGE_ID) {
    const name = path.posix.basename(filePath).toLowerCase();
    return (name === "config.cpp" || name === "resource.cpp") && looksLikeCpp(text().slice(0, HEAD_BYTES))
      ? "cpp"
      : undefined;
  }
  if (!isCandidate(filePath, languageId)) return undefined;
  return (await folders.belongs(filePath, top, ignoreCase)) ? LANGUAGE_ID : undefined;
}
