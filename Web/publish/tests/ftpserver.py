#!/usr/bin/python3
"""A loopback FTP server for the tests: one user, one folder, every command logged.

Prints "ftpserver listening on port N" on standard error, then one "cmd VERB" line per command
the client sends (arguments left out, so no password is ever printed). With --cert the server
offers AUTH TLS (explicit FTPS) without requiring it.
"""

import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="web")
    parser.add_argument("--password", default="pw")
    parser.add_argument("--cert", help="certificate and key file (PEM): offer TLS")
    args = parser.parse_args()
    logging.basicConfig(level=logging.CRITICAL)

    base = FTPHandler
    if args.cert:
        from pyftpdlib.handlers import TLS_FTPHandler

        base = TLS_FTPHandler

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            print("cmd " + cmd, file=sys.stderr, flush=True)
            return super().pre_process_command(line, cmd, arg)

    if args.cert:
        Handler.certfile = args.cert
        Handler.tls_control_required = False
        Handler.tls_data_required = False
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("ftpserver listening on port %d" % server.address[1], file=sys.stderr, flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
