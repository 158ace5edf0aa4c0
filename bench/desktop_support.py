"""What the desktop benchmark scripts share: a private session bus, a fresh Xvfb with openbox as
its window manager, and the stopping of what they started.

The scripts lie beside this file in the bench folder and beside each other in the build's bin
folder, so each imports it by name.
"""

import os
import signal
import subprocess
import sys
import time
from pathlib import Path

SCREEN = "1280x800x24"
# A busy shared machine can take its time to start the window manager.
WINDOW_MANAGER_SECONDS = 30
STOP_SECONDS = 5
OWN_BUS_MARKER = "TOCKWISE_BENCH_OWN_BUS"


def run_on_private_bus():
    """Runs the calling script again inside a session bus of its own, unless it already is: on
    the user's bus a running clock or notice would hear the benchmark's programs."""
    if not os.environ.get(OWN_BUS_MARKER):
        os.environ[OWN_BUS_MARKER] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])


def program_env(env, **settings):
    """The environment for the programs measured: the X display of the desktop, never Wayland."""
    chosen = dict(env, QT_QPA_PLATFORM="xcb", **settings)
    chosen.pop("WAYLAND_DISPLAY", None)
    return chosen


def stop(process):
    """Ends a started process with SIGTERM, and SIGKILL if it does not end within a while."""
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=STOP_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def alive(pid):
    """The process runs: it exists and is not a zombie waiting to be reaped."""
    try:
        state = Path(f"/proc/{pid}/stat").read_text().rsplit(") ", 1)[1][0]
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False
    return state != "Z"


class Desktop:
    """A fresh Xvfb with openbox as its window manager.

    Xvfb names its display on a pipe once it accepts clients, and first_paint_probe
    --window-manager returns once openbox has reparented and mapped a window of its own: both
    are waits for the event, so the desktop is ready when the constructor returns. env is the
    environment to start from; self.env adds the display.
    """

    def __init__(self, env, probe):
        self.env = dict(env)
        self.probe = str(probe)
        self.xvfb = self.openbox = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def _start(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"
        self.openbox = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        ready = subprocess.run([self.probe, "--window-manager", "--timeout-ms",
                                str(WINDOW_MANAGER_SECONDS * 1000)], env=self.env)
        if ready.returncode != 0:
            status = self.openbox.poll()
            raise RuntimeError("openbox did not start" +
                               (f": it ended with status {status}" if status is not None else ""))

    def close(self):
        for process in (self.openbox, self.xvfb):
            stop(process)
        self.openbox = self.xvfb = None


def wait_until(predicate, seconds, what, pause=0.05):
    """Waits up to seconds for the predicate; RuntimeError naming what was awaited otherwise.
    what may be a function, called only on failure, that says also what was found instead."""
    deadline = time.monotonic() + seconds
    while True:
        answer = predicate()
        if answer:
            return answer
        if time.monotonic() >= deadline:
            raise RuntimeError(f"timed out waiting for {what() if callable(what) else what}")
        time.sleep(pause)
