"""The real kiosk driven the way a screen reader or a switch-access tool
drives it: controls are found in the AT-SPI tree by role and name, pressed
through their actions and typed into through the editable-text interface.
Nothing here moves a pointer or sends a key.

Needs a session bus and an X display of its own: run under
`dbus-run-session -- xvfb-run -a ...`, with an XDG_RUNTIME_DIR of its own
where more than one runs at a time (see atspi.cmake)."""

import json
import os
import subprocess
import threading
import time

import pyatspi
from gi.repository import GLib

# Real processes on a shared two-core machine: generous on purpose. A
# start may take long while other builds and tests load the machine, so its
# wait ends early only when nothing moves: the kiosk has used no processor
# time for START_STILL seconds without showing up in the tree.
START_DEADLINE = 180
START_STILL = 30
STEP_DEADLINE = 20
# A page fades in over the one before, and a button that has just come
# into sight takes no tap for half a second (as for a finger).
SETTLE = 0.8

ROLES = {
    "button": pyatspi.ROLE_PUSH_BUTTON,
    "radio": pyatspi.ROLE_RADIO_BUTTON,
    "tab": pyatspi.ROLE_PAGE_TAB,
    "check": pyatspi.ROLE_CHECK_BOX,
    "link": pyatspi.ROLE_LINK,
    "text": pyatspi.ROLE_TEXT,
    "password": pyatspi.ROLE_PASSWORD_TEXT,
    "label": pyatspi.ROLE_LABEL,
}

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_LINK, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_ENTRY,
}


class JourneyError(AssertionError):
    pass


def wait_until(test, deadline, what):
    end = time.monotonic() + deadline
    while True:
        try:
            result = test()
        except Exception:  # a node that went away while being read
            result = None
        if result:
            return result
        if time.monotonic() > end:
            raise JourneyError(f"timed out waiting for {what}")
        time.sleep(0.1)


class Node:
    """What one walk of the tree saw of a node."""

    def __init__(self, acc, role, name, depth):
        self.acc = acc
        self.role = role
        self.name = name
        self.depth = depth

    def states(self):
        return self.acc.getState()

    def has(self, state):
        return self.states().contains(state)

    def actions(self):
        try:
            action = self.acc.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    def gone(self):
        """True when the node left the tree after the walk saw it (its page
        moved on): what it said then may have been read half torn down."""
        try:
            self.acc.getRoleName()
            return False
        except Exception:
            return True

    def __repr__(self):
        try:
            role = self.acc.getRoleName()
        except Exception:
            role = "gone"
        return f"[{role}] {self.name!r}"


def walk(acc, depth=0):
    """Every showing node under `acc`, in reading order."""
    try:
        if depth and not acc.getState().contains(pyatspi.STATE_SHOWING):
            return
        yield Node(acc, acc.getRole(), acc.name or "", depth)
        children = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:  # gone while being read
        return
    for child in children:
        if child is not None:
            yield from walk(child, depth + 1)


class Kiosk:
    def __init__(self, program, folder, language=None):
        self.program = os.path.abspath(program)
        self.folder = os.path.abspath(folder)
        self.language = language
        self.process = None
        self.app = None
        self.lines = []
        self._lock = threading.Lock()

    # The program ----------------------------------------------------------

    def write_settings(self):
        config = os.path.join(self.folder, "config", "Korvane")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Kiosk.conf"), "w") as f:
            f.write("[General]\ndemo=true\npreview=false\nsetup_done=true\n")
            if self.language:
                f.write(f"language={self.language}\n")

    def start(self):
        self.write_settings()
        for sub in ("home", "cache", "run"):
            os.makedirs(os.path.join(self.folder, sub), mode=0o700, exist_ok=True)
        env = dict(os.environ)
        env.update({
            "HOME": os.path.join(self.folder, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
            "XDG_CACHE_HOME": os.path.join(self.folder, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.folder, "run"),
            # Qt starts its AT-SPI bridge only when asked to, or when a
            # screen reader says it is running.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_LOGGING_RULES": "korvane.probe.info=true",
            "QT_QPA_PLATFORM": "xcb",
            "LIBGL_ALWAYS_SOFTWARE": "1",
        })
        env.pop("QT_MESSAGE_PATTERN", None)
        self.log = open(os.path.join(self.folder, "kiosk.log"), "w")
        # The accessibility bus and its registry start on the first call:
        # up before the kiosk looks for them, so that its bridge does not
        # give up on a bus still starting.
        wait_until(lambda: pyatspi.Registry.getDesktop(0).childCount >= 0, START_DEADLINE,
                   "the accessibility registry")
        self.process = subprocess.Popen([self.program], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, bufsize=1)
        threading.Thread(target=self._read, daemon=True).start()
        self.app = self._wait_started(self._find_app, "the kiosk in the accessibility tree")
        self._wait_started(lambda: self.app.childCount > 0, "the kiosk's window")

    def _cpu_time(self):
        """Clock ticks the kiosk has run for, user and system."""
        try:
            with open(f"/proc/{self.process.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            return None

    def _wait_started(self, test, what):
        began = time.monotonic()
        moved = began
        ticks = self._cpu_time()
        while True:
            # Registrations arrive as signals: let them in before looking.
            context = GLib.MainContext.default()
            while context.pending():
                context.iteration(False)
            try:
                result = test()
            except JourneyError:
                raise
            except Exception:
                result = None
            if result:
                return result
            now = time.monotonic()
            seen = self._cpu_time()
            if seen != ticks:
                ticks, moved = seen, now
            if now - moved > START_STILL or now - began > START_DEADLINE:
                raise JourneyError(f"timed out waiting for {what} after {now - began:.0f} s "
                                   f"({now - moved:.0f} s without the kiosk running)")
            time.sleep(0.2)

    def _read(self):
        for line in self.process.stdout:
            self.log.write(line)
            self.log.flush()
            marker = "korvane.probe: "
            if marker in line:
                try:
                    probe = json.loads(line.split(marker, 1)[1])
                except ValueError:
                    continue
                with self._lock:
                    self.lines.append(probe)

    def _find_app(self):
        if self.process.poll() is not None:
            raise JourneyError(f"the kiosk ended with {self.process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        # The desktop's list of applications is cached; a new one may be missing.
        desktop.clear_cache()
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    # What the kiosk reports of itself, only ever read as an oracle ---------

    def probe(self):
        with self._lock:
            return self.lines[-1] if self.lines else {}

    def wait_probe(self, test, what, deadline=STEP_DEADLINE):
        return wait_until(lambda: test(self.probe()), deadline, what)

    def at(self, page, deadline=STEP_DEADLINE):
        """Waits for the page of that step, faded in and taking taps."""
        self.wait_probe(lambda p: p.get("page") == page and p.get("settled"), f"the {page} page", deadline)
        time.sleep(SETTLE)

    # The tree ---------------------------------------------------------------

    def window(self):
        return self.app.getChildAtIndex(0)

    def title(self):
        return self.window().name

    def wait_title(self, title, deadline=STEP_DEADLINE):
        wait_until(lambda: self.title() == title, deadline,
                   f"the page {title!r} (the window reads {self.title()!r})")
        time.sleep(SETTLE)

    def nodes(self):
        return list(walk(self.window()))

    def find_all(self, role, name=None, contains=None):
        role = ROLES.get(role, role)
        found = []
        for node in self.nodes():
            if node.role != role:
                continue
            if name is not None and node.name != name:
                continue
            if contains is not None and contains not in node.name:
                continue
            found.append(node)
        return found

    def find(self, role, name=None, contains=None, deadline=STEP_DEADLINE):
        """The last match in reading order: while one page fades in over
        another, the incoming page comes after the leaving one."""
        what = f"{role} {name if name is not None else contains!r}"
        return wait_until(lambda: (self.find_all(role, name, contains) or [None])[-1], deadline, what)

    def act(self, node, action="Press"):
        actions = node.actions()
        if action not in actions:
            raise JourneyError(f"{node} has no action {action!r}, only {actions}")
        node.acc.queryAction().doAction(actions.index(action))

    def press(self, role, name=None, contains=None, action="Press"):
        node = self.find(role, name, contains)
        wait_until(lambda: node.has(pyatspi.STATE_SENSITIVE), STEP_DEADLINE, f"{node} to take taps")
        self.act(node, action)
        return node

    def type_into(self, name, text, role="text"):
        node = self.find(role, name)
        node.acc.queryEditableText().setTextContents(text)
        return node

    def text_of(self, node):
        t = node.acc.queryText()
        return t.getText(0, t.characterCount)
