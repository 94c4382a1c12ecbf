"""The sign-in screens as a screen reader gets them, through the
accessibility bus, from the real client against a real tavro-server: sign
up, hear the check-your-email panel, fail to sign in (wrong password, then
unverified), verify from the mailed link, sign in and out. What was typed
into a password field never reaches the bus.

usage: /usr/bin/python3 auth_a11y_test.py TAVRO_SERVER TAVRO  (in scripts/test-session)
"""
import re
import sys

from screen_reader import ScreenReader, TavroServer, check, wait_until

server_binary, tavro = sys.argv[1:3]
EMAIL = "reader@example.com"
PASSWORD = "correct horse"
SIGN_IN = "Sign in to Tavro →"


def tabs_show(reader, selected, other):
    reader.find("page tab", selected, ("showing", "selected"))
    check(not reader.find("page tab", other).has("selected"), "%s is marked selected too" % other)


def sign_in(reader, email, password):
    reader.find("text", "Email").type(email)
    reader.find("password text", "Password").type(password)
    reader.find("push button", SIGN_IN).press()


with TavroServer(server_binary) as server:
    # ---- a first start: the sign-in tab ---------------------------------------
    with ScreenReader([tavro, "--server", server.origin]) as reader:
        check(reader.find("page tab list").name, "the tab list has no name")
        tabs_show(reader, "Sign in", "Create account")
        check(reader.focused().name == "Email", "the e-mail field does not have the focus")
        reader.find("password text", "Password")

        # A pending sign-in reads as busy and unavailable; the failure is an alert.
        reader.find("text", "Email").type("nobody@example.com")
        password = reader.find("password text", "Password")
        password.type("wrong password")
        check(password.text == "•" * 14, "the password field reads %r, not bullets" % password.text)
        button = reader.find("push button", SIGN_IN)
        with server.held():
            button.press()
            wait_until(lambda: button.has("busy") and not button.has("sensitive"), "a busy sign-in button")
            check(button.description == "Busy", "the busy button is described %r" % button.description)
        reader.find("alert", "Invalid email or password")
        check(reader.saw("object:state-changed:showing", "alert", "Invalid email or password", 1),
              "the alert was never announced")
        check(reader.saw("object:state-changed:sensitive", "push button", SIGN_IN, 0),
              "the button never said it became unavailable")
        wait_until(lambda: button.has("sensitive") and not button.has("busy"), "the button back")

        # ---- create account: the tab, the fields, a hint, the panel -------------
        reader.find("page tab", "Create account").press()
        tabs_show(reader, "Create account", "Sign in")
        reader.gone("alert", "Invalid email or password")
        reader.find("text", "Username").type("not valid!")
        reader.find("text", "Display name").type("Screen Reader")
        reader.find("text", "Email").type(EMAIL)
        reader.find("password text", "Password").type(PASSWORD)
        reader.find("push button", "Create account →").press()
        reader.find("alert", "Letters, numbers, underscores and hyphens only")
        reader.find("text", "Username").type("reader")
        reader.find("push button", "Create account →").press()

        reader.find("heading", "Check your email")
        reader.find("label", EMAIL)
        check(reader.focused().name == "Didn't receive it? Resend",
              "the panel's first button does not have the focus: %s" % reader.focused())

        # ---- back to sign in (through the bus's Press action): not verified yet,
        # and the alert says so
        reader.find("push button", "Back to sign in").act()
        tabs_show(reader, "Sign in", "Create account")
        sign_in(reader, EMAIL, PASSWORD)
        unverified = wait_until(lambda: [a for a in reader.all("alert") if "verify your email" in a.name],
                                "the not-verified alert")[0]
        check(reader.saw("object:state-changed:showing", "alert", unverified.name, 1),
              "the new alert text was not announced")
        reader.find("push button", "Resend verification email")

    # ---- the mailed link: verification, the banner, signing in and out ----------
    link = re.search(r"/verify-email\?token=[A-Za-z0-9_-]+", server.mailed_text())
    check(link, "no verification link in the outbox")
    with ScreenReader([tavro, "--server", server.origin, "tavro:/" + link.group(0)]) as reader:
        reader.find("heading", "Email verified!")
        reader.find("alert", "Your account is now active. Taking you to sign in…")
        reader.find("alert", "✅ Email verified! You can now sign in.")
        tabs_show(reader, "Sign in", "Create account")
        sign_in(reader, EMAIL, PASSWORD)
        # Signed in: the shell's avatar button opens the settings, which sign out.
        reader.find("push button", "Screen Reader").press()
        reader.find("push button", "Log out of Tavro").press()
        reader.find("page tab", "Sign in")

print("auth accessibility checks passed")
