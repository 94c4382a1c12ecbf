"""What a screen reader gets from Tavro: drives the real client through the
accessibility bus (AT-SPI), in the headless session of scripts/test-session
(which runs the bus launcher). Views' accessibility tests build on this:

    with TavroServer(server_binary) as server, \\
         ScreenReader([tavro_binary, "--server", server.origin]) as reader:
        reader.find("password text", "Password").type("wrong")
        with server.held():  # requests wait: busy states stay to be read
            reader.find("push button", "Sign in to Tavro →").press()
            reader.find("push button", "Sign in to Tavro →", ("showing", "busy"))
        reader.find("alert", "Invalid email or password")
        assert reader.saw("object:state-changed:showing", "alert", "Invalid email or password", 1)

Roles are AT-SPI role names ("push button", "page tab", "alert", "label" ...),
states AT-SPI state names ("focused", "selected", "busy", "sensitive" ...).
Typing goes through the bus's keyboard (as on-screen keyboards do), into
the field given the focus. Every wait is bounded; a failed check raises
Failure with what was showing. Run it with Debian's Python
(/usr/bin/python3), which has the bindings (python3-pyatspi).
"""

import contextlib
import os
import socket
import subprocess
import tempfile
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

DEFAULT_TIMEOUT = 20.0
END, BACKSPACE, SPACE = 0xFF57, 0xFF08, 0x20  # X key symbols


class Failure(AssertionError):
    pass


def check(condition, what):
    """Fails the test with `what` unless `condition` holds."""
    if not condition:
        raise Failure(what)


def _pump(seconds=0.0):
    """Lets the bindings deliver pending bus events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_until(condition, what, timeout=DEFAULT_TIMEOUT):
    """Polls condition() until it answers something true; returns that."""
    end = time.monotonic() + timeout
    while True:
        _pump()
        try:
            result = condition()
        except GLib.Error:
            result = None  # an object went away while being read: the screen is changing
        if result:
            return result
        if time.monotonic() >= end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.02)


class Node:
    """One accessible object: its role, name, states, text and actions."""

    def __init__(self, accessible):
        self.accessible = accessible

    @property
    def role(self):
        return self.accessible.get_role_name()

    @property
    def name(self):
        return self.accessible.get_name() or ""

    @property
    def description(self):
        return self.accessible.get_description() or ""

    @property
    def states(self):
        states = self.accessible.get_state_set().get_states()
        return {Atspi.StateType(s).value_nick for s in states}

    def has(self, state):
        return state in self.states

    @property
    def text(self):
        """The text of a field or a label (its Text interface)."""
        text = self.accessible.get_text_iface()
        return text.get_text(0, -1) if text else ""

    @property
    def children(self):
        count = self.accessible.get_child_count()
        return [Node(c) for c in (self.accessible.get_child_at_index(i) for i in range(count)) if c]

    def press(self):
        """Focuses a button or tab and presses Space, as a keyboard user does."""
        self.focus()
        self.key(SPACE)

    def act(self, name="Press"):
        """Runs one of the object's own actions through the bus, as tools
        without a keyboard (voice control, switch access) do. Qt Quick 6.4
        lists Press for buttons without clicking; the theme's Btn clicks."""
        action = self.accessible.get_action_iface()
        names = [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []
        if name not in names:
            raise Failure("%s has no action %s (it has %s)" % (self, name, names))
        action.do_action(names.index(name))

    def focus(self):
        self.accessible.get_component_iface().grab_focus()
        wait_until(lambda: self.has("focused"), "%s to take the focus" % self)

    def type(self, text):
        """Focuses a field and replaces its text by typing: End, Backspace
        over what is there, then the text."""
        self.focus()
        self.key(END)
        for _ in range(self.characters()):
            self.key(BACKSPACE)
        if text:
            Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)
        wait_until(lambda: self.characters() == len(text), "%s to hold what was typed" % self)

    @staticmethod
    def key(symbol):
        """Presses and releases one key (an X key symbol), where the focus is."""
        Atspi.generate_keyboard_event(symbol, None, Atspi.KeySynthType.SYM)

    def characters(self):
        text = self.accessible.get_text_iface()
        return text.get_character_count() if text else 0

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def __str__(self):
        return '%s "%s"' % (self.role, self.name)


def _matches(node, role, name, states):
    return ((role is None or node.role == role)
            and (name is None or node.name == name)
            and all(node.has(s) for s in states))


class ScreenReader:
    """Starts the client with accessibility on and reads it over the bus.
    `events` records every object and focus event the client sends."""

    EVENTS = ("object:state-changed", "object:property-change", "focus:")

    def __init__(self, command, env=None, log=None):
        self.command = command
        self.env = dict(os.environ if env is None else env)
        # What a running screen reader turns on, for this process only.
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.log = log
        self.process = None
        self.app = None
        self.events = []
        self._listener = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        Atspi.init()
        self._listener = Atspi.EventListener.new(self._record)
        for event in self.EVENTS:
            self._listener.register(event)
        out = open(self.log, "wb") if self.log else subprocess.DEVNULL
        self.process = subprocess.Popen(self.command, env=self.env, stdout=out, stderr=subprocess.STDOUT)
        if self.log:
            out.close()
        self.app = wait_until(self._find_app, "the client on the accessibility bus")
        # The client answers every question afresh: nothing read is cached.
        self.app.accessible.set_cache_mask(Atspi.Cache.NONE)

    def stop(self):
        if self._listener:
            for event in self.EVENTS:
                self._listener.deregister(event)
            self._listener = None
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def _find_app(self):
        if self.process.poll() is not None:
            raise Failure("the client exited with status %d" % self.process.returncode)
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app and app.get_process_id() == self.process.pid:
                    return Node(app)
            except GLib.Error:
                continue  # an application that went away meanwhile
        return None

    def _record(self, event):
        try:
            if event.source.get_process_id() != self.process.pid:
                return
            role, name = event.source.get_role_name(), event.source.get_name() or ""
        except GLib.Error:
            return
        self.events.append((event.type, role, name, event.detail1))

    # --- reading ---------------------------------------------------------

    def all(self, role=None, name=None, states=("showing",)):
        """Every object of that role and name with those states, now."""
        return [n for n in self.app.walk() if _matches(n, role, name, states)]

    def find(self, role=None, name=None, states=("showing",), timeout=DEFAULT_TIMEOUT):
        """The first object that matches, once there is one."""
        what = "%s \"%s\" %s" % (role or "any role", name if name is not None else "any name", "+".join(states))
        try:
            return wait_until(lambda: next(iter(self.all(role, name, states)), None), what, timeout)
        except Failure:
            raise Failure("timed out waiting for %s; showing now:\n%s" % (what, self.dump()))

    def gone(self, role=None, name=None, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: not self.all(role, name), "%s \"%s\" to go" % (role, name), timeout)

    def focused(self, timeout=DEFAULT_TIMEOUT):
        return self.find(states=("showing", "focused"), timeout=timeout)

    def texts(self):
        """Every name and text a screen reader can reach on screen, in order."""
        seen = []
        for node in self.app.walk():
            if node.has("showing"):
                seen += [t for t in (node.name, node.text) if t and t not in seen]
        return seen

    def dump(self):
        """The objects showing now, one a line, indented by depth."""
        try:
            return self._dump()
        except GLib.Error:
            return "(the screen changed while it was read)"

    def _dump(self):
        lines = []

        def visit(node, depth):
            if not node.has("showing") and depth > 1:
                return
            states = sorted(node.states & {"focused", "selected", "busy", "sensitive", "focusable"})
            lines.append("%s%s [%s]" % ("  " * depth, node, " ".join(states)))
            for child in node.children:
                visit(child, depth + 1)

        visit(self.app, 0)
        return "\n".join(lines)

    # --- events ----------------------------------------------------------

    def saw(self, kind, role=None, name=None, detail=None):
        """Whether the client sent that event (e.g. "object:state-changed:showing")."""
        _pump()
        return any(t == kind and (role is None or r == role) and (name is None or n == name)
                   and (detail is None or d == detail) for t, r, n, d in self.events)

    def forget_events(self):
        _pump()
        self.events.clear()


class _Gate:
    """A TCP relay on 127.0.0.1 in front of a port whose traffic can be held:
    while held, nothing the client sends goes on, so a request stays pending."""

    def __init__(self, port):
        self.port = port
        self.open = threading.Event()
        self.open.set()
        self.listener = socket.create_server(("127.0.0.1", 0))
        threading.Thread(target=self._accept, daemon=True).start()

    @property
    def address(self):
        return "127.0.0.1:%d" % self.listener.getsockname()[1]

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
                server = socket.create_connection(("127.0.0.1", self.port))
            except OSError:
                return
            threading.Thread(target=self._pump, args=(client, server, True), daemon=True).start()
            threading.Thread(target=self._pump, args=(server, client, False), daemon=True).start()

    def _pump(self, source, target, gated):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                if gated:
                    self.open.wait()
                target.sendall(data)
        except OSError:
            pass
        for end in (source, target):
            with contextlib.suppress(OSError):
                end.shutdown(socket.SHUT_RDWR)

    def close(self):
        self.open.set()
        self.listener.close()


class TavroServer:
    """tavro-server on 127.0.0.1 with a port of its own and a fresh data
    folder (verification mail lands in its outbox); `origin` leads through a
    relay that held() stops, to see what a pending request looks like."""

    def __init__(self, binary):
        self.binary = binary
        self.folder = None
        self.process = None
        self.origin = None
        self.gate = None

    def __enter__(self):
        self.folder = tempfile.TemporaryDirectory(prefix="tavro-a11y-")
        data = os.path.join(self.folder.name, "server")
        self.out = open(os.path.join(self.folder.name, "server.out"), "w+")
        self.process = subprocess.Popen([self.binary, "--listen", "127.0.0.1:0", "--data", data],
                                        stdout=self.out, stderr=subprocess.DEVNULL)

        def address():
            if self.process.poll() is not None:
                raise Failure("tavro-server exited with status %d" % self.process.returncode)
            self.out.seek(0)
            first = self.out.readline().strip()
            return first[len("listening on "):] if first.startswith("listening on ") else None

        port = int(wait_until(address, "tavro-server to listen").rsplit(":", 1)[1])
        self.gate = _Gate(port)
        self.origin = "http://" + self.gate.address
        self.outbox = os.path.join(data, "outbox")
        return self

    def __exit__(self, *exc):
        self.gate.close()
        self.process.terminate()
        self.process.wait()
        self.out.close()
        self.folder.cleanup()

    @contextlib.contextmanager
    def held(self):
        """Requests made inside wait until the block ends."""
        self.gate.open.clear()
        try:
            yield
        finally:
            self.gate.open.set()

    def mailed_text(self):
        """Everything written to the outbox so far."""
        parts = []
        for folder, _, names in os.walk(self.outbox):
            for name in sorted(names):
                with open(os.path.join(folder, name), errors="replace") as mail:
                    parts.append(mail.read())
        return "\n".join(parts)
