"""vantrel-lsp driven as an editor drives it: over pipes, open, change, close, every request,
malformed input, shutdown and exit.

  protocol_test.py --server build/vantrel-lsp --work DIR
  protocol_test.py --server build-win32/vantrel-lsp.exe --wine --work DIR   (skips without wine)
"""
import argparse
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lsp_client  # noqa: E402

ARGS = None
SKIP = 77


def server_command():
    return (["wine", ARGS.server] if ARGS.wine else [ARGS.server])


def uri(path):
    if ARGS.wine:
        from urllib.parse import quote
        return "file:///Z:" + quote(os.path.abspath(path))
    return lsp_client.uri_of(path)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def folder(name):
    path = os.path.join(ARGS.work, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def by_code(diagnostics):
    return {d.get("code"): d for d in diagnostics}


class ServerCase(unittest.TestCase):
    def setUp(self):
        env = dict(os.environ, WINEDEBUG="-all")
        os.environ.update(env)
        self.client = lsp_client.Client(server_command())
        self.addCleanup(self.client.kill)

    def started(self):
        self.client.initialize()
        return self.client


class LifeCycle(ServerCase):
    def test_initialize_shutdown_exit(self):
        c = self.client
        early = c.request("textDocument/hover", {"textDocument": {"uri": "file:///x.cpp"},
                                                  "position": {"line": 0, "character": 0}})
        self.assertEqual(early["error"]["code"], -32002)
        caps = c.initialize()["capabilities"]
        self.assertEqual(caps["textDocumentSync"]["change"], 2)
        for provider in ("documentSymbolProvider", "foldingRangeProvider", "definitionProvider", "hoverProvider"):
            self.assertTrue(caps[provider], provider)
        self.assertIn("completionProvider", caps)
        self.assertEqual(c.request("initialize", {"capabilities": {}})["error"]["code"], -32600)
        self.assertIsNone(c.result("shutdown"))
        self.assertEqual(c.request("textDocument/documentSymbol", {"textDocument": {"uri": "file:///x"}})["error"]["code"],
                         -32600)
        c.notify("exit")
        self.assertEqual(c.proc.wait(timeout=lsp_client.GIVE_UP), 0)

    def test_exit_without_shutdown_is_code_1(self):
        self.started().notify("exit")
        self.assertEqual(self.client.proc.wait(timeout=lsp_client.GIVE_UP), 1)

    def test_client_that_disappears(self):
        c = self.started()
        c.open(uri(os.path.join(folder("gone"), "a.cpp")), "class A {};\n")
        c.proc.stdin.close()
        self.assertEqual(c.proc.wait(timeout=lsp_client.GIVE_UP), 1)
        self.assertFalse(any("\n" in line[:-1] for line in c.stderr))


class Robustness(ServerCase):
    def test_malformed_messages_are_answered_or_skipped(self):
        c = self.started()
        c.write_raw(b"Content-Length: 9\r\n\r\n{not json")
        self.assertEqual(c.wait_for(lambda m: "error" in m)["error"]["code"], -32700)
        c.write_raw(b"Content-Length: 2\r\n\r\n[]")
        self.assertEqual(c.wait_for(lambda m: "error" in m)["error"]["code"], -32600)
        c.write_raw(b"X-Nothing: 1\r\n\r\n")  # no length: skipped, the stream goes on
        c.write_raw(b"Content-Length: zz\r\n\r\n")
        c.send({"jsonrpc": "2.0", "id": 7.5, "method": "shutdown"})
        self.assertEqual(c.wait_for(lambda m: "error" in m)["error"]["code"], -32600)
        self.assertEqual(c.request("no/suchMethod", {})["error"]["code"], -32601)
        deep = b'{"jsonrpc":"2.0","id":8,"method":"no/such","params":' + b"[" * 200000 + b"]" * 200000 + b"}"
        c.write_raw(b"Content-Length: %d\r\n\r\n" % len(deep) + deep)
        self.assertEqual(c.wait_for(lambda m: m.get("id") == 8)["error"]["code"], -32601)
        c.notify("no/suchNotification", {"x": 1})
        c.notify("textDocument/didChange", {"textDocument": {"uri": "file:///never.cpp", "version": 2},
                                            "contentChanges": [{"text": "x"}]})
        c.notify("textDocument/didOpen", {"textDocument": {"uri": 5}})  # unreadable: logged
        self.assertEqual(c.request("textDocument/documentSymbol",
                                   {"textDocument": {"uri": "file:///never.cpp"}})["error"]["code"], -32602)
        self.assertEqual(c.request("textDocument/hover", {"textDocument": {"uri": "file:///never.cpp"}})["error"]["code"],
                         -32602)
        self.assertEqual(c.stop(), 0)

    def test_a_buffer_of_100_mb(self):
        c = self.started()
        u = uri(os.path.join(folder("huge"), "huge.cpp"))
        line = "value = 1;\n"
        c.open(u, line * (100 * 1024 * 1024 // len(line)))
        d = c.diagnostics(u)["diagnostics"]
        self.assertEqual(len(d), 1)
        self.assertEqual(d[0]["severity"], 3)
        self.assertIn("larger than", d[0]["message"])
        self.assertEqual(c.result("textDocument/documentSymbol", {"textDocument": {"uri": u}}), [])
        # it can shrink back into a buffer that is checked
        c.notify("textDocument/didChange", {"textDocument": {"uri": u, "version": 2},
                                            "contentChanges": [{"text": "class A {\n"}]})
        self.assertEqual(by_code(c.diagnostics(u, 2)["diagnostics"]).keys(), {"unclosed-class"})
        self.assertEqual(c.stop(), 0)


class Diagnostics(ServerCase):
    def test_errors_warnings_notes_and_utf16_columns(self):
        c = self.started()
        d = folder("diag")
        u = uri(os.path.join(d, "config.cpp"))
        text = ('class A\n{\n  title = "Žluťoučký kůň"; value = 12a3b;\n'
                '  list = {1,2};\n  x = 1;\n  x = 2;\n  class ; \n};\n')
        c.open(u, text, 3)
        p = c.diagnostics(u)
        self.assertEqual(p["version"], 3)
        diags = p["diagnostics"]
        self.assertTrue(all(x["source"] == "vantrel" for x in diags))
        warnings = by_code([x for x in diags if x["severity"] == 2])
        self.assertEqual(set(warnings), {"loose-number", "list-without-brackets", "duplicate-name"})
        # byte column 42 after six two-byte letters: UTF-16 column 35
        self.assertEqual(warnings["loose-number"]["range"]["start"], {"line": 2, "character": 35})
        self.assertEqual(warnings["loose-number"]["range"]["end"], {"line": 2, "character": 40})
        related = warnings["duplicate-name"]["relatedInformation"]
        self.assertEqual(related[0]["location"]["range"]["start"], {"line": 4, "character": 2})
        self.assertIn("first given here", related[0]["message"])
        errors = [x for x in diags if x["severity"] == 1]
        self.assertEqual(len(errors), 1)
        self.assertIn("Error on class", errors[0]["message"])
        self.assertNotIn("code", errors[0])
        self.assertEqual(errors[0]["range"]["start"], {"line": 6, "character": 8})

        # an incremental change mends the error; a full one brings a plain source
        c.notify("textDocument/didChange", {"textDocument": {"uri": u, "version": 4}, "contentChanges": [
            {"range": {"start": {"line": 6, "character": 8}, "end": {"line": 6, "character": 9}}, "text": "B {};"}]})
        self.assertEqual([x["severity"] for x in c.diagnostics(u, 4)["diagnostics"]], [2, 2, 2])
        c.notify("textDocument/didChange", {"textDocument": {"uri": u, "version": 5}, "contentChanges": [
            {"range": {"start": {"line": 2, "character": 0}, "end": {"line": 6, "character": 0}}, "text": ""}]})
        self.assertEqual(c.diagnostics(u, 5)["diagnostics"], [])
        symbols = c.result("textDocument/documentSymbol", {"textDocument": {"uri": u}})
        self.assertEqual([s["name"] for s in symbols[0]["children"]], ["B"])
        c.notify("textDocument/didClose", {"textDocument": {"uri": u}})
        self.assertEqual(c.diagnostics(u)["diagnostics"], [])
        self.assertEqual(c.stop(), 0)

    def test_errors_in_includes_from_buffers_and_disk(self):
        c = self.started()
        d = folder("inc")
        # on disk, in cp1252: "é" is one byte, one UTF-16 unit
        write(os.path.join(d, "parts", "weapons.hpp"), 'name = "caf\xe9"; class ;\n'.encode("cp1252"))
        write(os.path.join(d, "common.hpp"), "#define SPEED 10\n")
        top = uri(os.path.join(d, "config.cpp"))
        inc = uri(os.path.join(d, "parts", "weapons.hpp"))
        c.open(top, '#include "common.hpp"\nclass W\n{\n#include "parts\\weapons.hpp"\n};\n')
        params = c.diagnostics(top)
        at_include = params["diagnostics"]
        self.assertEqual(len(at_include), 1)
        self.assertEqual(at_include[0]["range"]["start"], {"line": 3, "character": 0})
        self.assertEqual(at_include[0]["relatedInformation"][0]["location"]["uri"], inc)
        inside = c.diagnostics(inc)["diagnostics"]
        self.assertEqual(inside[0]["range"]["start"], {"line": 0, "character": 21})

        # the include's open buffer, unsaved, is what the top reads
        c.open(inc, "speed = SPEED;\n")
        self.assertEqual(c.diagnostics(top)["diagnostics"], [])
        c.notify("textDocument/didChange", {"textDocument": {"uri": inc, "version": 2}, "contentChanges": [
            {"text": "speed = SPEED;\nclass ;\n"}]})
        self.assertEqual(c.diagnostics(top)["diagnostics"][0]["range"]["start"]["line"], 3)
        # its warnings are counted at the #include line, and shown in the include
        c.notify("textDocument/didChange", {"textDocument": {"uri": inc, "version": 3}, "contentChanges": [
            {"text": "x = 1;\nx = 2;\n"}]})
        counted = c.diagnostics(top)["diagnostics"]
        self.assertEqual([(d["severity"], d["range"]["start"]["line"], d["message"]) for d in counted],
                         [(3, 3, "1 warning in the included text")])
        self.assertEqual(counted[0]["relatedInformation"][0]["location"]["uri"], inc)
        self.assertEqual(c.stop(), 0)

    def test_a_missing_include_is_an_error_at_its_line(self):
        c = self.started()
        d = folder("missing")
        u = uri(os.path.join(d, "config.cpp"))
        c.open(u, 'class A {};\n#include "nowhere.hpp"\n')
        diags = c.diagnostics(u)["diagnostics"]
        self.assertEqual(len(diags), 1)
        self.assertIn("nowhere.hpp", diags[0]["message"])
        self.assertEqual(diags[0]["range"]["start"]["line"], 1)
        # the file appears on disk; the editor's file watcher says so
        write(os.path.join(d, "nowhere.hpp"), "class B {};\n")
        c.notify("workspace/didChangeWatchedFiles", {"changes": [{"uri": uri(os.path.join(d, "nowhere.hpp")), "type": 1}]})
        self.assertEqual(c.diagnostics(u)["diagnostics"], [])
        self.assertEqual(c.stop(), 0)


ADDON = """#include "macros.hpp"
class CfgVehicles
{
  class Car {};
  class Tank: Car
  {
    speed = MAXSPEED;
    armor = 1.5;
    count = 12;
    wheels[] =
    {
      1, 2,
      3, 4
    };
  };
  class Heavy: Tank { cost = TWICE(7); };
  class 
};
"""


class Requests(ServerCase):
    def setUp(self):
        super().setUp()
        self.dir = folder("requests")
        write(os.path.join(self.dir, "macros.hpp"), "#define MAXSPEED 100\n#define TWICE(x) (x*2)\n")
        write(os.path.join(self.dir, "sounds", "engine.hpp"), "")
        self.uri = uri(os.path.join(self.dir, "config.cpp"))
        self.started().open(self.uri, ADDON)

    def at(self, method, line, character):
        return self.client.at(method, self.uri, line, character)

    def test_symbols_and_folding(self):
        symbols = self.client.result("textDocument/documentSymbol", {"textDocument": {"uri": self.uri}})
        self.assertEqual([s["name"] for s in symbols], ["CfgVehicles"])
        classes = symbols[0]["children"]
        self.assertEqual([s["name"] for s in classes], ["Car", "Tank", "Heavy"])
        tank = classes[1]
        self.assertEqual(tank["kind"], 5)
        self.assertEqual(tank["range"]["start"], {"line": 4, "character": 2})
        self.assertEqual(tank["range"]["end"], {"line": 14, "character": 4})
        self.assertEqual([(s["name"], s["kind"]) for s in tank["children"]],
                         [("speed", 7), ("armor", 7), ("count", 7), ("wheels", 18)])
        folds = {(f["startLine"], f["endLine"]) for f in
                 self.client.result("textDocument/foldingRange", {"textDocument": {"uri": self.uri}})}
        self.assertTrue({(1, 17), (4, 14), (10, 13)} <= folds, folds)
        self.assertEqual(self.client.stop(), 0)

    def test_definition(self):
        base = self.at("textDocument/definition", 4, 15)
        self.assertEqual((base["uri"], base["range"]["start"]), (self.uri, {"line": 3, "character": 8}))
        self.assertEqual(self.at("textDocument/definition", 15, 16)["range"]["start"], {"line": 4, "character": 8})
        include = self.at("textDocument/definition", 0, 12)
        self.assertEqual(include["uri"], uri(os.path.join(self.dir, "macros.hpp")))
        macro = self.at("textDocument/definition", 6, 15)
        self.assertEqual(macro["uri"], uri(os.path.join(self.dir, "macros.hpp")))
        self.assertEqual(macro["range"]["start"], {"line": 0, "character": 8})
        self.assertIsNone(self.at("textDocument/definition", 7, 5))
        self.assertEqual(self.client.stop(), 0)

    def test_hover(self):
        macro = self.at("textDocument/hover", 6, 15)["contents"]["value"]
        self.assertIn("#define MAXSPEED 100", macro)
        self.assertIn("integer constant of the config", macro)  # the stage keeps it as it is
        call = self.at("textDocument/hover", 15, 30)["contents"]["value"]
        self.assertIn("expands to:\n```\n(7*2)\n```", call)
        chain = self.at("textDocument/hover", 15, 9)["contents"]["value"]
        self.assertIn("class Heavy: Tank: Car", chain)
        self.assertIn("float", self.at("textDocument/hover", 7, 13)["contents"]["value"])
        self.assertIn("integer: 12", self.at("textDocument/hover", 8, 13)["contents"]["value"])
        self.assertIn("macros.hpp`", self.at("textDocument/hover", 0, 3)["contents"]["value"])
        self.assertEqual(self.client.stop(), 0)

    def test_completion(self):
        c = self.client
        c.notify("textDocument/didChange", {"textDocument": {"uri": self.uri, "version": 2}, "contentChanges": [
            {"range": {"start": {"line": 16, "character": 8}, "end": {"line": 16, "character": 8}},
             "text": "Jeep: "}]})
        labels = [i["label"] for i in self.at("textDocument/completion", 16, 14)]
        self.assertEqual(labels, ["Heavy", "Tank", "Car"])
        macros = [i["label"] for i in self.at("textDocument/completion", 7, 12)]
        self.assertEqual(sorted(macros), ["MAXSPEED", "TWICE"])
        c.notify("textDocument/didChange", {"textDocument": {"uri": self.uri, "version": 3}, "contentChanges": [
            {"range": {"start": {"line": 0, "character": 10}, "end": {"line": 0, "character": 21}},
             "text": "sounds\\"}]})
        files = [i["label"] for i in self.at("textDocument/completion", 0, 17)]
        self.assertEqual(files, ["engine.hpp"])
        top = sorted(i["label"] for i in self.at("textDocument/completion", 0, 10))
        self.assertEqual(top, ["macros.hpp", "sounds\\"])
        self.assertEqual(c.stop(), 0)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--wine", action="store_true")
    ARGS, rest = parser.parse_known_args()
    ARGS.work = os.path.abspath(ARGS.work)
    if ARGS.wine:
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_win32"))
        from wine_check import wine_unusable
        reason = wine_unusable()
        if reason:
            print("SKIP: " + reason)
            return SKIP
        if not os.path.exists(ARGS.server):
            print("SKIP: no Windows build at " + ARGS.server)
            return SKIP
    os.makedirs(ARGS.work, exist_ok=True)
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
