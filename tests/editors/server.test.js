// The language server bundled in the extension, started exactly as the client starts it (the
// program chosen for this system, no arguments, the protocol on its standard input and
// output): it answers initialize, reports the error of an addon's header opened as a config,
// and ends on shutdown and exit. Skipped when no server for this system is built.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { chooseServer, serverExecutable } = require(path.join(process.env.VANTREL_LIB, "serverPath.js"));

const extension = process.env.VANTREL_EXTENSION;
const system = { platform: process.platform, arch: process.arch, home: os.homedir() };
const isFile = (file) => fs.existsSync(file) && fs.statSync(file).isFile();
const choice = chooseServer("", extension, system, isFile);

// A client of the protocol over the server's pipes: each message framed by its
// Content-Length, the answers and notifications handed to whoever waits for them.
function connect(command, args) {
  const server = spawn(command, args, { stdio: ["pipe", "pipe", "inherit"] });
  let buffer = Buffer.alloc(0);
  const waiting = [];
  const received = [];
  const deliver = () => {
    for (let i = 0; i < waiting.length; i++) {
      const found = received.findIndex(waiting[i].wanted);
      if (found >= 0) {
        waiting[i].resolve(received.splice(found, 1)[0]);
        waiting.splice(i--, 1);
      }
    }
  };
  server.stdout.on("data", (data) => {
    buffer = Buffer.concat([buffer, data]);
    for (;;) {
      const end = buffer.indexOf("\r\n\r\n");
      if (end < 0) break;
      const length = Number(/Content-Length: *(\d+)/i.exec(buffer.subarray(0, end).toString("ascii"))?.[1]);
      if (!(length >= 0) || buffer.length < end + 4 + length) break;
      received.push(JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString("utf8")));
      buffer = buffer.subarray(end + 4 + length);
    }
    deliver();
  });
  const exited = new Promise((resolve) => server.on("exit", (code) => resolve(code)));
  return {
    send(message) {
      const body = Buffer.from(JSON.stringify({ jsonrpc: "2.0", ...message }), "utf8");
      server.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
      server.stdin.write(body);
    },
    // The first message that passes the test, however long the server takes (only a hang
    // reaches the test runner's own deadline).
    next(wanted) {
      return new Promise((resolve) => {
        waiting.push({ wanted, resolve });
        deliver();
      });
    },
    exited,
  };
}

test(
  "the bundled server answers the client as it starts it",
  { skip: choice.command === undefined && `no language server is built for ${process.platform} ${process.arch}`, timeout: 120000 },
  async () => {
    const program = serverExecutable(choice.command);
    const lsp = connect(program.command, program.args);

    const addon = fs.mkdtempSync(path.join(os.tmpdir(), "vantrel-server-"));
    fs.cpSync(path.join(__dirname, "fixtures", "hvr_apc"), addon, { recursive: true });
    const root = pathToFileURL(addon).href;
    lsp.send({ id: 1, method: "initialize", params: { processId: process.pid, rootUri: root, capabilities: {} } });
    const init = await lsp.next((m) => m.id === 1);
    assert.ok(init.result && init.result.capabilities, JSON.stringify(init));
    lsp.send({ method: "initialized", params: {} });

    const header = path.join(addon, "inc", "CfgAmmo.hpp");
    const uri = pathToFileURL(header).href;
    const text = "class CfgAmmo\n{\n\thit 150;\n};\n";
    lsp.send({
      method: "textDocument/didOpen",
      params: { textDocument: { uri, languageId: "ofp-config", version: 1, text } },
    });
    const published = await lsp.next(
      (m) => m.method === "textDocument/publishDiagnostics" && m.params.uri === uri && m.params.diagnostics.length > 0,
    );
    const [error] = published.params.diagnostics.filter((d) => d.severity === 1);
    assert.ok(error, JSON.stringify(published.params));
    assert.equal(error.range.start.line, 2, JSON.stringify(error));
    assert.match(error.message, /hit/);

    lsp.send({ id: 2, method: "shutdown" });
    await lsp.next((m) => m.id === 2);
    lsp.send({ method: "exit" });
    assert.equal(await lsp.exited, 0);
  },
);
