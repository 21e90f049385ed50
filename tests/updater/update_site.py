"""Serves a folder over HTTP and FTP for the updater's tests, and acts as an HTTP, SOCKS 4 and SOCKS 5 proxy.

Prints the ports of the HTTP, FTP, proxy, odd FTP and open proxy servers. The first part of an HTTP path may ask for a fault: whole (no ranges), unsized (no length
either), fickle (ranges only from the start of the file, as a cache may give them), flaky (every answer is cut short),
moved (a relative redirect), rooted (a redirect to a path of the same server), loop (a redirect to itself), garbled (an answer without a status code).
"""

import base64
import os
import socket
import socketserver
import struct
import sys
import threading

ROOT = sys.argv[1]
FAULTS = ("whole", "unsized", "fickle", "flaky", "moved", "rooted", "loop", "garbled")


def load(path):
    path = os.path.join(ROOT, path.lstrip("/"))
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as file:
        return file.read()


class Handler(socketserver.StreamRequestHandler):
    def line(self):
        return self.rfile.readline().decode().strip()

    def say(self, *lines):
        self.wfile.write("".join(line + "\r\n" for line in lines).encode())

    def headers(self):
        return dict((part.strip() for part in line.split(":", 1)) for line in iter(self.line, ""))


class Http(Handler):
    def handle(self):
        path = self.line().split()[1]
        first, last = self.headers()["Range"].removeprefix("bytes=").split("-")
        fault, _, rest = path[1:].partition("/")
        data = load(rest if fault in FAULTS else path)
        if fault == "garbled":
            self.say("HELLO", "")
        elif fault in ("moved", "rooted", "loop"):
            location = {"moved": "../" + rest, "rooted": "/" + rest}.get(fault, path)
            self.say("HTTP/1.1 302 Found", "Location: " + location, "")
        elif data is None:
            self.say("HTTP/1.1 404 Not Found", "")
        else:
            ranged = fault not in ("whole", "unsized") and (fault != "fickle" or first == "0")
            body = data[int(first) : int(last) + 1 if last else None] if ranged else data
            self.say(f"HTTP/1.1 {206 if ranged else 200} OK", "Last-Modified: Wed, 17 Oct 2012 08:02:04 GMT")
            self.say(*([] if fault == "unsized" else [f"Content-Length: {len(body)}"]), "")
            self.wfile.write(body[:100_000] if fault == "flaky" else body)


class Ftp(Handler):
    greeting = ("220-Welcome", "to the test", "220 ready")

    def handle(self):
        self.say(*self.greeting)
        offset, logged_in = 0, False
        for line in iter(self.line, ""):
            verb, _, argument = line.partition(" ")
            # An anonymous user needs no password; a password after the log-in is an error.
            if verb == "USER":
                logged_in = argument == "anonymous"
                self.say("230 ok" if logged_in else "331 password")
            elif verb == "PASS":
                self.say("503 already logged in" if logged_in else "230 ok")
                logged_in = True
            elif verb == "PASV":
                listener = socket.create_server(("127.0.0.1", 0))
                self.say("227 Passive (203,0,113,9,%d,%d)" % divmod(listener.getsockname()[1], 256))
            elif verb in ("LIST", "RETR"):
                data = load(argument)
                if data is None:
                    self.say("550 no such file")
                    continue
                self.say("150 here")
                with listener.accept()[0] as peer:
                    peer.sendall(data[offset:] if verb == "RETR" else b"-rw 1 a b %d Oct 17 2012 f\r\n" % len(data))
                self.say("226 done")
            else:
                offset = int(argument) if verb == "REST" else offset
                self.say({"TYPE": "200", "REST": "350"}[verb] + " ok")


class OddFtp(Ftp):
    greeting = ("421 busy, but come in",)


class Proxy(Handler):
    """Wants the log-in u / p, where the protocol has one. SOCKS 4 refuses targets on port 1."""

    login = True

    def handle(self):
        read, write = self.rfile.read, self.wfile.write
        version = read(1)
        if version == b"\4":
            port, address = struct.unpack(">xH4sx", read(8))
            if port == 1:
                return write(b"\0\x5b" + bytes(6))
            host, granted = socket.inet_ntoa(address), b"\0\x5a" + bytes(6)
        elif version == b"\5":
            read(read(1)[0])
            write(b"\5\2" if self.login else b"\5\0")
            if self.login:
                if (read(read(2)[1]), read(read(1)[0])) != (b"u", b"p"):
                    return write(b"\1\1")
                write(b"\1\0")
            address, port = struct.unpack(">4x4sH", read(10))
            host, granted = socket.inet_ntoa(address), b"\5\0\0\1" + bytes(6)
        else:
            host, port = self.line().split()[1].split(":")
            if base64.b64decode(self.headers()["Proxy-Authorization"].split()[1]) != b"u:p":
                return self.say("HTTP/1.1 407 Who", "")
            granted = b"HTTP/1.1 200 OK\r\n\r\n"
        target = socket.create_connection((host, int(port)))
        write(granted)
        threading.Thread(target=pump, args=(self.connection, target), daemon=True).start()
        pump(target, self.connection)


def pump(source, sink):
    try:
        while block := source.recv(65536):
            sink.sendall(block)
    except OSError:
        pass


class OpenProxy(Proxy):
    """A SOCKS 5 proxy that wants no log-in."""

    login = False


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True

    def handle_error(self, request, address):
        pass  # a client hangs up once it has its part


servers = [Server(("127.0.0.1", 0), handler) for handler in (Http, Ftp, Proxy, OddFtp, OpenProxy)]
for server in servers:
    threading.Thread(target=server.serve_forever, daemon=True).start()
print(*(server.server_address[1] for server in servers), flush=True)
sys.stdin.read()
