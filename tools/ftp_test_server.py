#!/usr/bin/python3
"""A local FTP server that plays a receiver's FTP service for tests.

Built on pyftpdlib (Debian: python3-pyftpdlib, a module of /usr/bin/python3,
which may not be the first python3 on the path). It listens on 127.0.0.1
only, on a free port unless --port is given, and serves the folder --root to
one user with full rights. It ends by itself (test_server_lifetime.py): after
--idle seconds without a command, after --lifetime seconds in any case, when
its parent process ends, or on SIGTERM/SIGINT.

Usage:
  ftp_test_server.py --root DIR [--user U] [--password P] [--port-file FILE]
                     [--port N] [--idle S] [--lifetime S] [--log FILE]
                     [--tls-cert FILE] [--break-upload N] [--disk-full-upload N]
                     [--break-after BYTES]

  --root DIR          the folder served as "/"
  --user U, --password P   the one account (default root / dreambox)
  --port-file FILE    once listening, write the port number and a newline to
                      FILE (written beside and renamed); "ftp://127.0.0.1:PORT"
                      is also printed on standard output
  --idle S            end after S seconds without a command (default 60)
  --lifetime S        end after S seconds in any case (default 120)
  --log FILE          append one line per command received, before it is
                      carried out: "<COMMAND> <argument>"; the argument of PASS
                      is written as "****"
  --tls-cert FILE     offer explicit TLS (AUTH TLS) with the certificate and
                      key of the PEM file FILE for the control connection
                      (PROT P is refused: data connections stay clear);
                      without it the server speaks plain FTP only
  --break-upload N    the N-th upload (STOR, counted from 1) breaks after
                      --break-after bytes: the answer is
                      "426 ... transfer aborted."
  --disk-full-upload N  the N-th and every later upload finds the disk full:
                      after --break-after bytes the answer is
                      "452 Insufficient storage space; transfer aborted."

A failing upload takes in the rest of the data and drops it, and answers once
the client has sent it all: a data connection closed under a client still
sending would race the answer with a send error on the client's side, and a
test could not tell which one the client reports.
  --break-after BYTES bytes taken before a failing upload fails (default 1000)

A failed upload leaves the part received under the name it was sent to, as a
real server does.
"""
import argparse
import errno
import logging
import os
import sys

import test_server_lifetime
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class State:
    def __init__(self, args, life):
        self.life = life
        self.lock = life.lock
        self.log_path = args.log
        self.uploads = 0
        self.break_upload = args.break_upload
        self.disk_full_upload = args.disk_full_upload
        self.break_after = args.break_after

    def touch(self):
        self.life.touch()

    def log(self, line):
        self.life.append_line(self.log_path, line)

    def next_upload_failure(self):
        """None, or the errno the upload now starting fails with."""
        with self.lock:
            self.uploads += 1
            n = self.uploads
        if self.disk_full_upload and n >= self.disk_full_upload:
            return errno.ENOSPC
        if self.break_upload and n == self.break_upload:
            return errno.EIO
        return None


STATE = None


class FailingFile:
    """A file being written that fails with an errno after a number of bytes;
    what comes after is dropped, and `failed` is set."""

    def __init__(self, file, failure, limit):
        self._file = file
        self.failure = failure
        self.failed = False
        self._left = limit

    def write(self, data):
        if self.failed:
            return len(data)
        if len(data) > self._left:
            self._file.write(data[:self._left])
            self._left = 0
            self.failed = True
            return len(data)
        self._left -= len(data)
        return self._file.write(data)

    def __getattr__(self, name):
        return getattr(self._file, name)


class FailingFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        if "w" in mode or "a" in mode:
            failure = STATE.next_upload_failure()
            if failure is not None:
                return FailingFile(f, failure, STATE.break_after)
        return f


class ReceiverDTPHandler(DTPHandler):
    def handle_close(self):
        # The client has sent everything: a failed upload is answered now, a
        # full disk as a receiver's server answers it.
        if self._closed or not getattr(self.file_obj, "failed", False):
            super().handle_close()
            return
        failure = self.file_obj.failure
        self.transfer_finished = False
        if failure == errno.ENOSPC:
            self._resp = ("452 Insufficient storage space; transfer aborted.", logging.warning)
        else:
            self._resp = ("426 %s; transfer aborted." % os.strerror(failure), logging.warning)
        self.close()


class LoggingMixin:
    def pre_process_command(self, line, cmd, arg):
        STATE.touch()
        STATE.log("%s %s" % (cmd, "****" if cmd == "PASS" else (arg or "")))
        return super().pre_process_command(line, cmd, arg)

    def on_connect(self):
        STATE.touch()


class PlainHandler(LoggingMixin, FTPHandler):
    pass


class SecureHandler(LoggingMixin, TLS_FTPHandler):
    # Data connections stay in clear text: TLS on pyftpdlib's data
    # connections does not work with libcurl here. The control connection,
    # which carries the password, is encrypted.
    def ftp_PROT(self, line):
        if line.upper() == "P":
            self.respond("536 PROT P not supported; use PROT C.")
        else:
            super().ftp_PROT(line)


def main(argv):
    global STATE
    parser = argparse.ArgumentParser(description="Local FTP server for tests.")
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="root")
    parser.add_argument("--password", default="dreambox")
    test_server_lifetime.add_arguments(parser)
    parser.add_argument("--tls-cert")
    parser.add_argument("--break-upload", type=int, default=0)
    parser.add_argument("--disk-full-upload", type=int, default=0)
    parser.add_argument("--break-after", type=int, default=1000)
    args = parser.parse_args(argv)
    if not os.path.isdir(args.root):
        parser.error("--root %s is no folder" % args.root)

    # pyftpdlib's own log only for warnings: the commands go to --log.
    logging.basicConfig(level=logging.WARNING)
    life = test_server_lifetime.Lifetime(args)
    STATE = State(args, life)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = SecureHandler if args.tls_cert else PlainHandler
    if args.tls_cert:
        handler.certfile = args.tls_cert
    handler.authorizer = authorizer
    handler.abstracted_fs = FailingFS
    handler.dtp_handler = ReceiverDTPHandler
    handler.banner = "ftp test server ready."
    handler.timeout = 60
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", args.port), handler)
    test_server_lifetime.announce(args.port_file, "ftp", server.address[1])
    life.wait(lambda: server.serve_forever(timeout=0.1, blocking=False, handle_exit=False))
    server.close_all()
    test_server_lifetime.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
