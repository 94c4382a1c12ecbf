"""The voice stage as a screen reader gets it, through the accessibility
bus, from the real client against a real tavro-server without media
settings: the sidebar's join button by its name, the stage's heading and
join button, and the refused join announced as an alert.

usage: /usr/bin/python3 stage_a11y_test.py TAVRO_SERVER TAVRO  (in scripts/test-session)
"""
import json
import re
import sys
import urllib.request

from screen_reader import ScreenReader, TavroServer, check, wait_until

server_binary, tavro = sys.argv[1:3]
EMAIL = "lounge@example.com"
PASSWORD = "correct horse"
REFUSED = "⚠️ Token server unavailable — is it running on port 3001?"


def call(server, method, path, body=None, token=None):
    request = urllib.request.Request(server.origin + path, method=method,
                                     data=json.dumps(body).encode() if body is not None else None)
    request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.loads(answer.read() or b"null")


with TavroServer(server_binary) as server:
    # An account with a community and its voice channel "lounge".
    call(server, "POST", "/api/auth/register",
         {"username": "lounge", "displayName": "Lounge Reader", "email": EMAIL, "password": PASSWORD})
    link = re.search(r"/verify-email\?token=([A-Za-z0-9_-]+)", server.mailed_text())
    check(link, "no verification link in the outbox")
    call(server, "GET", "/api/auth/verify-email?token=" + link.group(1))
    token = call(server, "POST", "/api/auth/login", {"email": EMAIL, "password": PASSWORD})["token"]
    community = call(server, "POST", "/api/communities",
                     {"name": "Ink Lab", "description": "", "isPublic": True}, token)["community"]["id"]
    call(server, "POST", "/api/communities/%s/channels" % community, {"name": "lounge", "type": "voice"}, token)

    with ScreenReader([tavro, "--server", server.origin]) as reader:
        reader.find("text", "Email").type(EMAIL)
        reader.find("password text", "Password").type(PASSWORD)
        reader.find("push button", "Sign in to Tavro →").press()

        # The sidebar's join opens the channel; the stage joins by itself.
        reader.find("push button", "Join lounge").press()
        reader.find("heading", "lounge")
        reader.find("alert", REFUSED, timeout=30)
        check(reader.saw("object:state-changed:showing", "alert", REFUSED, 1), "the refusal was never announced")
        reader.find("label", "Make sure token server (3001) and LiveKit (7880) are running.")
        join = reader.find("push button", "Join voice →")
        wait_until(lambda: join.has("sensitive"), "a join button that can be pressed again")

print("voice stage accessibility checks passed")
