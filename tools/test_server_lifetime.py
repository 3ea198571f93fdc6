"""The lifetime of a local stand-in server for tests, shared by the servers of
tools/: the options --port-file, --port, --idle, --lifetime and --log, the
port file that says the server listens, and the end. A stand-in ends by
itself: after --idle seconds without activity (while no request is in
progress), after --lifetime seconds in any case, when the process that
started it ends, or on SIGTERM/SIGINT. python3 standard library only; the
servers themselves choose what counts as activity.

  parser = argparse.ArgumentParser(...)
  test_server_lifetime.add_arguments(parser)
  args = parser.parse_args(argv)
  life = test_server_lifetime.Lifetime(args)   # in the main thread, early
  ...                                          # listen on 127.0.0.1, args.port
  test_server_lifetime.announce(args.port_file, "http", port)
  life.wait()                                  # or life.wait(serve_a_while)
  ...                                          # close the server
  test_server_lifetime.finish()
"""
import os
import signal
import sys
import threading
import time

CHECK_SECONDS = 0.2


def add_arguments(parser):
    parser.add_argument("--port-file")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--idle", type=float, default=60)
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--log")


class Lifetime:
    """When the server ends. `lock` may guard the server's own state too; it
    may be held while calling the methods here."""

    def __init__(self, args):
        self.lock = threading.RLock()
        self.start = time.monotonic()
        self.last_activity = self.start
        self.active = 0
        self.idle = args.idle
        self.lifetime = args.lifetime
        self.parent = os.getppid()
        self.stopping = threading.Event()
        signal.signal(signal.SIGTERM, self._on_signal)
        signal.signal(signal.SIGINT, self._on_signal)

    def _on_signal(self, signum, frame):
        self.stopping.set()

    def touch(self):
        """Something happened: the idle time starts anew."""
        with self.lock:
            self.last_activity = time.monotonic()

    def begin(self):
        """A request is in progress: the server is not idle until end()."""
        with self.lock:
            self.active += 1
            self.last_activity = time.monotonic()

    def end(self):
        with self.lock:
            self.active -= 1
            self.last_activity = time.monotonic()

    def append_line(self, path, line, touch=False):
        """Appends a line to a log file (none without a path)."""
        with self.lock:
            if touch:
                self.last_activity = time.monotonic()
            if path:
                with open(path, "a", encoding="utf-8") as f:
                    f.write(line + "\n")

    def stop(self):
        self.stopping.set()

    def over(self):
        now = time.monotonic()
        with self.lock:
            idle = self.active == 0 and now - self.last_activity > self.idle
        return idle or now - self.start > self.lifetime or os.getppid() != self.parent

    def wait(self, serve=None):
        """Returns when the server is to end. serve() serves for a short while
        where the server runs in this thread; else this thread only waits."""
        while not self.stopping.is_set():
            if serve is None:
                self.stopping.wait(CHECK_SECONDS)
            else:
                serve()
            if self.over():
                break
        self.stopping.set()


def announce(port_file, scheme, port):
    """Writes port and a newline to port_file (beside and renamed, so a reader
    never sees a part) and prints the base URL SCHEME://127.0.0.1:PORT."""
    if port_file:
        temporary = port_file + ".new"
        with open(temporary, "w", encoding="ascii") as f:
            f.write("%d\n" % port)
        os.replace(temporary, port_file)
    print("%s://127.0.0.1:%d" % (scheme, port), flush=True)


def finish():
    """Ends the process at once: handler threads still stalled are not waited
    for."""
    sys.stdout.flush()
    os._exit(0)
