"""A client of the language server for the tests: speaks the protocol over pipes as an
editor does, and waits for what it expects (a reply, a notification) rather than for a time.
"""
import json
import os
import queue
import subprocess
import threading

# A server that stops answering fails the test after this long; nothing waits for it.
GIVE_UP = 60


class ServerGone(Exception):
    pass


class Client:
    def __init__(self, command, cwd=None):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=cwd)
        self.inbox = queue.Queue()
        self.stderr = []
        self.next_id = 1
        self.held = []  # messages read while waiting for another
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_stderr, daemon=True).start()

    # ------------------------------------------------------------ the wire

    def _read(self):
        out = self.proc.stdout
        try:
            while True:
                header = b""
                while not header.endswith(b"\r\n\r\n"):
                    byte = out.read(1)
                    if not byte:
                        raise EOFError
                    header += byte
                length = None
                for line in header.decode("ascii").split("\r\n"):
                    if line.lower().startswith("content-length:"):
                        length = int(line.split(":", 1)[1])
                body = out.read(length)
                self.inbox.put(json.loads(body.decode("utf-8")))
        except (EOFError, ValueError, OSError):
            self.inbox.put(None)

    def _read_stderr(self):
        for line in self.proc.stderr:
            self.stderr.append(line.decode("utf-8", "replace"))

    def write_raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode("utf-8")
        self.write_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    # ------------------------------------------------------------ messages

    def wait_for(self, wanted):
        """The first message (held or new) for which wanted(message) is true."""
        for i, message in enumerate(self.held):
            if wanted(message):
                return self.held.pop(i)
        while True:
            try:
                message = self.inbox.get(timeout=GIVE_UP)
            except queue.Empty:
                raise AssertionError("the server did not answer; its log:\n" + "".join(self.stderr))
            if message is None:
                raise ServerGone("the server's output ended; its log:\n" + "".join(self.stderr))
            if wanted(message):
                return message
            self.held.append(message)

    def request(self, method, params=None):
        """The whole response (result or error) of one request."""
        rid = self.next_id
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": rid, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return self.wait_for(lambda m: m.get("id") == rid and "method" not in m)

    def result(self, method, params=None):
        response = self.request(method, params)
        if "error" in response:
            raise AssertionError("%s failed: %s" % (method, response["error"]))
        return response["result"]

    def notify(self, method, params=None):
        message = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)

    def diagnostics(self, uri, version=None):
        """The next diagnostics published for uri (for that version, when given)."""
        def wanted(m):
            if m.get("method") != "textDocument/publishDiagnostics":
                return False
            p = m["params"]
            return p["uri"] == uri and (version is None or p.get("version") == version)
        return self.wait_for(wanted)["params"]

    # ------------------------------------------------------------ the usual steps

    def initialize(self, root=None):
        result = self.result("initialize", {"processId": os.getpid(), "rootUri": root, "capabilities": {}})
        self.notify("initialized", {})
        return result

    def open(self, uri, text, version=1):
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "ofpconfig", "version": version, "text": text}})

    def at(self, method, uri, line, character):
        return self.result(method, {"textDocument": {"uri": uri},
                                    "position": {"line": line, "character": character}})

    def stop(self):
        """shutdown and exit; the exit code."""
        self.result("shutdown")
        self.notify("exit")
        return self.proc.wait(timeout=GIVE_UP)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            try:
                stream.close()
            except OSError:
                pass


def uri_of(path):
    path = os.path.abspath(path).replace(os.sep, "/")
    if not path.startswith("/"):
        path = "/" + path
    from urllib.parse import quote
    return "file://" + quote(path)
