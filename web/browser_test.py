#!/usr/bin/env python3
"""The web build in a real browser: headless Chromium (software WebGL 2) loads the page served on
127.0.0.1, the autopilot races level 1 to the finish, the test brings up the rewarded video and
closes it with a mouse click on its close button, clicks the coin panel's Collect button as a
player would, reloads the page and finds the coins kept in IndexedDB.

    python3 web/browser_test.py [--root build-web] [--screenshot FILE] [--size 915x412]

Prints one line per step with what it saw, and "1 passed, 0 failed" or "0 passed, 1 failed" at
the end; exits non-zero on a failure. Needs the chromium and python3-websocket packages
(scripts/packages-web.txt) and a build from scripts/web --no-serve.
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
# Level 1's build index, and the garage's.
LEVEL_1 = 2
GARAGE = 0


class Failure(Exception):
    pass


class Browser:
    """Headless Chromium driven over its DevTools protocol, one page."""

    def __init__(self, width, height, profile):
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required", "--no-first-run",
             "--no-default-browser-check", "--disable-background-timer-throttling",
             "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
             f"--window-size={width},{height}", f"--user-data-dir={profile}", "--remote-debugging-port=0",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        endpoint = None
        deadline = time.time() + 30
        while time.time() < deadline and endpoint is None:
            line = self.process.stderr.readline()
            if not line and self.process.poll() is not None:
                break
            if "DevTools listening on " in line:
                endpoint = line.split("DevTools listening on ", 1)[1].strip()
        if endpoint is None:
            self.close()
            raise Failure("chromium did not start its DevTools endpoint")
        port = endpoint.split(":")[2].split("/")[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.console = []
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=False)

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("method") == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
                self.console.append(text)
            elif message.get("method") == "Runtime.exceptionThrown":
                details = message["params"]["exceptionDetails"]
                self.console.append("exception: " + details.get("exception", {}).get("description", details["text"]))
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)

    def state(self):
        text = self.evaluate("(document.getElementById('tarmac-state') || {}).textContent || ''")
        return json.loads(text) if text else None

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def wait_for(browser, what, test, timeout, log_every=30, close_ads=True):
    """Polls the page's state until test(state) holds; returns that state. A full-screen ad that
    comes up meanwhile is closed with a click on its close button, as a player would."""
    start = time.time()
    last_log = start
    state = None
    while time.time() - start < timeout:
        state = browser.state()
        if state is not None and test(state):
            return state
        if close_ads and state is not None and state.get("fullScreenAd"):
            close_ad(browser, state)
            continue
        if time.time() - last_log > log_every:
            last_log = time.time()
            print(f"  ... waiting for {what}: {json.dumps({k: v for k, v in (state or {}).items() if k != 'buttons'})}",
                  flush=True)
        time.sleep(0.25)
    raise Failure(f"no {what} within {timeout} s; last state: {json.dumps(state)[:600]}\n"
                  "console:\n  " + "\n  ".join(browser.console[-30:]))


def button(state, suffix):
    return next((b for b in state.get("buttons", []) if b["path"].endswith(suffix)), None)


def click_button(browser, state, b):
    """Clicks a button of the state at its centre, converted from drawable pixels to the page's."""
    w, h = state["screen"]
    css_w = browser.evaluate("window.innerWidth")
    css_h = browser.evaluate("window.innerHeight")
    browser.click(b["x"] * css_w / w, (h - b["y"]) * css_h / h)


def close_ad(browser, state):
    """Clicks the full-screen ad's close button, as a player's mouse would, and waits for it to go."""
    ad = state["fullScreenAd"]
    click_button(browser, state, ad["close"])
    wait_for(browser, f"the {ad['kind']} to close after a click on its close button", lambda s: not s["fullScreenAd"],
             10, close_ads=False)
    print(f"closed the {ad['kind']} with a click on its close button", flush=True)


def run(args):
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "serve.py"), "--root", args.root, "--port", "0",
                               "--quiet"], stdout=subprocess.PIPE, text=True)
    profile = tempfile.mkdtemp(prefix="tarmac-browser-")
    browser = None
    try:
        base = server.stdout.readline().strip()
        if not base.startswith("http://127.0.0.1:"):
            raise Failure(f"the server did not start: {base!r}")
        width, height = (int(v) for v in args.size.split("x"))
        browser = Browser(width, height, profile)

        opened = time.time()
        browser.open(f"{base}?scene={LEVEL_1}&autopilot=1&ads=fill&ads-delay=0&seed=1")
        state = wait_for(browser, "first frame", lambda s: s["frame"] >= 1, 120)
        first_frame_ms = browser.evaluate("window.tarmacFirstFrameMs")
        print(f"first frame: {first_frame_ms:.0f} ms after the page opened (scene {state['scene']})", flush=True)
        if state["scene"] != LEVEL_1:
            raise Failure(f"the address asked for scene {LEVEL_1}, the page shows {state['scene']}")
        coins_before = state["Total_Coin"]

        racing = wait_for(browser, "the race clock", lambda s: (s["raceTime"] or 0) > 5, 240)
        if args.screenshot:
            browser.screenshot(args.screenshot)
            print(f"screenshot of the race: {args.screenshot}", flush=True)
        print(f"racing: {racing['raceTime']} s at frame {racing['frame']}, {racing['frameMs']} ms a frame", flush=True)

        finished = wait_for(browser, "the finish", lambda s: s["finishTime"] is not None, args.race_timeout)
        print(f"finished in {finished['finishTime']} s of race time, {time.time() - opened:.0f} s after opening",
              flush=True)

        panel = wait_for(browser, "the coin panel", lambda s: button(s, "Coin Panel/Collect") and not s["fullScreenAd"], 60)
        # The reward for a video: the ad comes up over the game, and its close button (clicked
        # before the video's end, so it grants nothing) takes it away.
        click_button(browser, panel, button(panel, "Coin Panel/Double"))
        ad = wait_for(browser, "the rewarded video", lambda s: s["fullScreenAd"], 30, close_ads=False)
        close_ad(browser, ad)
        panel = browser.state()
        if panel["Total_Coin"] != coins_before:
            raise Failure(f"a video closed early granted coins: {coins_before} -> {panel['Total_Coin']}")
        print("the rewarded video closed early granted nothing", flush=True)

        click_button(browser, panel, button(panel, "Coin Panel/Collect"))
        collected = wait_for(browser, "the collected coins", lambda s: s["Total_Coin"] > coins_before, 60)
        # The coins fly to the counter one by one: wait until the count holds still.
        while True:
            time.sleep(3)
            later = browser.state()
            if later["Total_Coin"] == collected["Total_Coin"]:
                break
            collected = later
        coins = collected["Total_Coin"]
        print(f"collected: Total_Coin {coins_before} -> {coins}", flush=True)

        # The store is copied to IndexedDB after each write; the reload comes once no copy is under way.
        time.sleep(2)
        browser.open(f"{base}?scene={GARAGE}&ads=none&seed=1")
        reloaded = wait_for(browser, "the garage after the reload",
                            lambda s: s["scene"] == GARAGE and s["frame"] >= 1, 120)
        if reloaded["Total_Coin"] != coins:
            raise Failure(f"after the reload Total_Coin is {reloaded['Total_Coin']}, not the {coins} collected\n"
                          "console:\n  " + "\n  ".join([c for c in browser.console if "banner_hide" not in c][-40:]))
        print(f"after the reload: Total_Coin {reloaded['Total_Coin']} kept", flush=True)
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait(10)
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(ROOT, "build-web"), help="the web build's folder")
    parser.add_argument("--screenshot", help="PNG of the race, once the clock passes 5 s")
    parser.add_argument("--size", default="915x412", help="the page's size in CSS pixels")
    parser.add_argument("--race-timeout", type=float, default=600, help="seconds the race may take")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.root, "tarmac.wasm")):
        print(f"browser_test: {args.root} holds no web build: run scripts/web --no-serve first", file=sys.stderr)
        return 2
    start = time.time()
    try:
        run(args)
    except Failure as e:
        print(f"FAILED: {e}")
        print("0 passed, 1 failed")
        return 1
    print(f"browser test took {time.time() - start:.0f} s")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
