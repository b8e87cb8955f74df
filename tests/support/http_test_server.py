#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the download tests: serves the files of a folder, logs every
request and misbehaves on request.

Usage: http_test_server.py ROOT LOG RULES [CERT KEY]
  ROOT   folder whose files are served ("/updates/merovista9/a.dll" -> ROOT/updates/merovista9/a.dll)
  LOG    every request appends a line: method, target, User-Agent, Cache-Control, tab-separated
  RULES  read at every request; a line "<path> <action> [argument]" changes the answer for that path:
           status <code>     the code with a small HTML page as body
           redirect <path>   302 to that path (or full URL)
           cut <bytes>       the full Content-Length, then only that many bytes and the connection closes
           stall <seconds>   headers and the first 100 bytes, then nothing for that long
           slow <seconds>    a pause after every 2500 bytes
  CERT KEY   serve HTTPS with that certificate and key (PEM)
A request in absolute form ("GET http://host/path", as to a proxy) is answered from ROOT all the same
and logged with its full target. The first line on standard output is the port.
"""
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

ROOT, LOG, RULES = sys.argv[1], sys.argv[2], sys.argv[3]
log_lock = threading.Lock()


def rules():
    found = {}
    try:
        with open(RULES, encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 2:
                    found[parts[0]] = parts[1:]
    except OSError:
        pass
    return found


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with log_lock, open(LOG, "a", encoding="utf-8") as f:
            f.write("\t".join([self.command, self.path, self.headers.get("User-Agent", ""),
                               self.headers.get("Cache-Control", "")]) + "\n")
        path = urllib.parse.urlsplit(self.path).path if "://" in self.path else self.path.split("?")[0]
        rule = rules().get(path)
        action = rule[0] if rule else ""
        if action == "status":
            body = b"<html><body>Fehlerseite</body></html>"
            self.send_response(int(rule[1]))
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if action == "redirect":
            self.send_response(302)
            self.send_header("Location", rule[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        local = os.path.join(ROOT, urllib.parse.unquote(path).lstrip("/"))
        if not os.path.isfile(local):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(local, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if action == "cut":
            self.wfile.write(data[:int(rule[1])])
            self.wfile.flush()
            self.close_connection = True
            return
        if action == "stall":
            self.wfile.write(data[:100])
            self.wfile.flush()
            time.sleep(float(rule[1]))
            self.close_connection = True
            return
        pause = float(rule[1]) if action == "slow" else 0
        for at in range(0, len(data), 2500):
            self.wfile.write(data[at:at + 2500])
            if pause:
                self.wfile.flush()
                time.sleep(pause)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that refused the certificate or hung up


server = Server(("127.0.0.1", 0), Handler)
if len(sys.argv) > 5:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[4], sys.argv[5])
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
print(server.server_address[1], flush=True)
server.serve_forever()
