#!/usr/bin/python3
"""A stand-in for the live-timing service: records every POST as one JSON line.

Each line holds the path, the request headers and the JSONDATA form field (as text). Replies
come after --delay seconds with --status; a POST whose path starts with --redirect-from is
answered 302 toward the same path without that prefix. Standard library only.
"""

import argparse
import json
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_BODY = 4 * 1024 * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=30080, help="port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--out", help="file to append the JSON lines to (default: standard output)")
    parser.add_argument("--delay", type=float, default=0.0, help="seconds before each reply")
    parser.add_argument("--status", type=int, default=200, help="HTTP status of the replies")
    parser.add_argument("--reply", default="{}", help="body of the replies")
    parser.add_argument("--redirect-from", default="", help="path prefix answered with 302")
    args = parser.parse_args()

    lock = threading.Lock()
    out = open(args.out, "a", encoding="utf-8") if args.out else sys.stdout

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            if length < 0 or length > MAX_BODY:
                self.send_error(413)
                return
            body = self.rfile.read(length)
            if args.redirect_from and self.path.startswith(args.redirect_from):
                target = "/" + self.path[len(args.redirect_from):].lstrip("/")
                self.send_response(302)
                self.send_header("Location", target)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            fields = urllib.parse.parse_qs(body.decode("utf-8", "replace"), keep_blank_values=True)
            record = {
                "path": self.path,
                "method": "POST",
                "headers": {k: v for k, v in self.headers.items()},
                "JSONDATA": fields.get("JSONDATA", [None])[0],
                "received": time.time(),
            }
            with lock:
                out.write(json.dumps(record) + "\n")
                out.flush()
            if args.delay > 0:
                time.sleep(args.delay)
            reply = args.reply.encode("utf-8")
            self.send_response(args.status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print("uploadsink listening on port %d" % server.server_address[1], file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
