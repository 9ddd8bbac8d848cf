// The extension: switches the headers of an addon to the config language and starts the
// language server vantrel-lsp for the config documents. The decisions themselves are in
// claim.ts (with disk.ts) and serverPath.ts.
import * as fs from "fs";
import * as os from "os";
import * as vscode from "vscode";
import { LanguageClient, LanguageClientOptions, ServerOptions } from "vscode-languageclient/node";
import { ConfigFolders, decide, LANGUAGE_ID } from "./claim";
import { diskReader } from "./disk";
import { chooseServer, noServerMessage, serverExecutable, ServerSystem } from "./serverPath";

let client: LanguageClient | undefined;
let toldNoServer = false;

// Files of the local disk (on a remote machine the extension runs there and sees the same).
const reader = diskReader((uriPath) => vscode.Uri.file("/").with({ path: uriPath }).fsPath);

function system(): ServerSystem {
  return {
    platform: process.platform,
    arch: process.arch,
    home: os.homedir(),
    workspaceFolder: vscode.workspace.workspaceFolders?.[0]?.uri.fsPath,
  };
}

function isFile(file: string): boolean {
  try {
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

function startClient(context: vscode.ExtensionContext): void {
  if (client !== undefined) return;
  const settings = vscode.workspace.getConfiguration("vantrel");
  const where = system();
  const choice = chooseServer(settings.get<string>("server.path", ""), context.extensionPath, where, isFile);
  if (choice.command === undefined) {
    if (!toldNoServer) {
      toldNoServer = true;
      void vscode.window.showWarningMessage(noServerMessage(choice, process.platform));
    }
    return;
  }
  // A .vsix unpacked by other means than the editor's may have lost the program's mode.
  if (process.platform !== "win32" && choice.command.startsWith(context.extensionPath)) {
    try {
      fs.accessSync(choice.command, fs.constants.X_OK);
    } catch {
      try {
        fs.chmodSync(choice.command, 0o755);
      } catch {
        // the start below then reports why the program does not run
      }
    }
  }
  const program = serverExecutable(choice.command);
  const serverOptions: ServerOptions = { run: program, debug: program };
  const clientOptions: LanguageClientOptions = {
    documentSelector: [
      { scheme: "file", language: LANGUAGE_ID },
      { scheme: "untitled", language: LANGUAGE_ID },
    ],
  };
  client = new LanguageClient("vantrel", "Vantrel language server", serverOptions, clientOptions);
  // A server that cannot start is reported by the client in its own notification and output.
  client.start().catch(() => undefined);
}

async function stopClient(): Promise<void> {
  const running = client;
  client = undefined;
  if (running !== undefined) await running.stop().catch(() => undefined);
}

function configOpen(): boolean {
  return vscode.workspace.textDocuments.some((doc) => doc.languageId === LANGUAGE_ID);
}

export function activate(context: vscode.ExtensionContext): void {
  const folders = new ConfigFolders(reader);
  // The language each document was switched to; a document that the user then switches to
  // another language is left alone from then on.
  const switched = new Map<string, string>();
  const declined = new Set<string>();

  const claim = async (doc: vscode.TextDocument) => {
    if (doc.uri.scheme !== "file") return;
    const key = doc.uri.toString();
    if (declined.has(key)) return;
    const before = switched.get(key);
    if (before !== undefined) {
      if (before !== doc.languageId) declined.add(key);
      return;
    }
    if (!vscode.workspace.getConfiguration("vantrel", doc.uri).get<boolean>("claimHeaders", true)) return;
    const top = vscode.workspace.getWorkspaceFolder(doc.uri)?.uri.path;
    const target = await decide(
      doc.uri.path,
      doc.languageId,
      // only the head is looked at, however large the document
      () => doc.getText(new vscode.Range(doc.positionAt(0), doc.positionAt(64 * 1024))),
      top,
      process.platform === "win32" || process.platform === "darwin",
      folders,
    );
    if (target === undefined || doc.isClosed) return;
    switched.set(key, target);
    await vscode.languages.setTextDocumentLanguage(doc, target);
  };

  const opened = (doc: vscode.TextDocument) => {
    if (doc.languageId === LANGUAGE_ID) startClient(context);
    claim(doc).catch(() => undefined);
  };

  // A config.cpp or description.ext that appears, changes or goes changes which folders count.
  const watcher = vscode.workspace.createFileSystemWatcher(
    "**/{[cC][oO][nN][fF][iI][gG].[cC][pP][pP],[dD][eE][sS][cC][rR][iI][pP][tT][iI][oO][nN].[eE][xX][tT]}",
  );
  const forget = () => folders.forget();

  const restart = async () => {
    await stopClient();
    toldNoServer = false;
    if (configOpen()) startClient(context);
  };

  context.subscriptions.push(
    vscode.workspace.onDidOpenTextDocument(opened),
    watcher,
    watcher.onDidCreate(forget),
    watcher.onDidChange(forget),
    watcher.onDidDelete(forget),
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration("vantrel.server.path")) void restart();
    }),
    vscode.commands.registerCommand("vantrel.restartServer", restart),
  );
  vscode.workspace.textDocuments.forEach(opened);
}

export function deactivate(): Promise<void> {
  return stopClient();
}
