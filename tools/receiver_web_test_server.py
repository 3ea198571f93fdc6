#!/usr/bin/env python3
"""A local stand-in for a receiver's web interface, for tests.

It listens on 127.0.0.1 only, on a free port unless --port is given, and
answers GET /web/servicelistreload with the receiver's e2simplexmlresult XML
when the basic authentication matches --user and --password (401 otherwise).
It ends by itself (test_server_lifetime.py): after --idle seconds without a
request, after --lifetime seconds in any case, when its parent process ends,
or on SIGTERM/SIGINT. python3 standard library only.

Usage:
  receiver_web_test_server.py [--port-file FILE] [--port N] [--idle S]
                              [--lifetime S] [--log FILE] [--user U]
                              [--password P] [--state True|False] [--silent]

  --port-file FILE  once listening, write the port number and a newline to
                    FILE (written beside and renamed)
  --log FILE        append one line per request, before the answer:
                    "<path> <user>:<password>" as the request's basic
                    authentication gives them, or "<path> -" without it
  --state S         the e2state of the answer (default True)
  --silent          take requests but never answer (a web interface that hangs)
"""
import argparse
import base64
import http.server
import sys
import threading
import time
import urllib.parse

import test_server_lifetime

ANSWER = ('<?xml version="1.0" encoding="UTF-8"?>\n<e2simplexmlresult>\n'
          '\t<e2state>%s</e2state>\n\t<e2statetext>%s</e2statetext>\n</e2simplexmlresult>\n')


class State:
    def __init__(self, args, life):
        self.args = args
        self.life = life
        self.stopping = life.stopping

    def log(self, line):
        self.life.append_line(self.args.log, line, touch=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "ReceiverWebTestServer/1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        state = self.server.state
        args = state.args
        credentials = None
        header = self.headers.get("Authorization", "")
        if header.startswith("Basic "):
            try:
                credentials = base64.b64decode(header[6:]).decode("utf-8")
            except ValueError:
                credentials = "?"
        state.log("%s %s" % (self.path, credentials if credentials is not None else "-"))
        if args.silent:
            end = time.monotonic() + 60
            while time.monotonic() < end and not state.stopping.is_set():
                time.sleep(0.1)
            return
        path = urllib.parse.urlsplit(self.path).path
        if credentials != "%s:%s" % (args.user, args.password):
            self.answer(401, b"<html><body>401 Unauthorized</body></html>\n", "text/html",
                        [("WWW-Authenticate", 'Basic realm="dreambox"')])
        elif path == "/web/servicelistreload":
            text = ("reloaded lamedb and bouquets" if args.state == "True"
                    else "reloading failed")
            self.answer(200, (ANSWER % (args.state, text)).encode("utf-8"),
                        "application/xhtml+xml; charset=UTF-8")
        else:
            self.answer(404, b"<html><body>not found</body></html>\n", "text/html")

    def answer(self, status, body, content_type, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for key, value in headers:
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main(argv):
    parser = argparse.ArgumentParser(description="Local receiver web interface for tests.")
    test_server_lifetime.add_arguments(parser)
    parser.add_argument("--user", default="root")
    parser.add_argument("--password", default="dreambox")
    parser.add_argument("--state", choices=["True", "False"], default="True")
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args(argv)

    life = test_server_lifetime.Lifetime(args)
    state = State(args, life)
    server = Server(("127.0.0.1", args.port), Handler)
    server.state = state
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                     daemon=True).start()
    test_server_lifetime.announce(args.port_file, "http", server.server_address[1])
    life.wait()
    server.server_close()
    test_server_lifetime.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
