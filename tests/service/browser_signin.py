#!/usr/bin/env python3
"""The sign-in page in a real headless Chromium, through WebDriver: the page opens, an
account is created, the browser lands on the loopback redirect with the code and the
same state, and the code gives an account token. Exits 77 (skipped) without chromium
and chromium-driver.

    browser_signin.py PATH/TO/potionshop-service [SCREENSHOT.png]
"""
import base64, hashlib, http.server, json, os, secrets, shutil, socket, subprocess, sys, tempfile, threading
import time, urllib.error, urllib.parse, urllib.request

service = sys.argv[1]
shot = sys.argv[2] if len(sys.argv) > 2 else None
chromium = shutil.which("chromium")
driver = shutil.which("chromedriver")
if not chromium or not driver:
    print("chromium or chromedriver missing: skipped")
    sys.exit(77)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(method, url, body=None, headers=None):
    req = urllib.request.Request(url, data=body, method=method, headers=headers or {})
    try:
        with urllib.request.urlopen(req, timeout=30) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


arrived = {}


class Callback(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/callback"):
            arrived.setdefault("path", self.path)
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.end_headers()
        self.wfile.write(b"<p>You can go back to the game.</p>")

    def log_message(self, *args):
        pass


with tempfile.TemporaryDirectory() as work:
    port_file = os.path.join(work, "port")
    proc = subprocess.Popen([service, "--data", os.path.join(work, "cloud"), "--port-file", port_file],
                            stderr=subprocess.DEVNULL)
    drv = None
    try:
        for _ in range(200):
            if os.path.exists(port_file) and os.path.getsize(port_file):
                break
            time.sleep(0.05)
        info = json.load(open(port_file))
        base = f"http://127.0.0.1:{info['port']}"
        callback = http.server.HTTPServer(("127.0.0.1", 0), Callback)
        threading.Thread(target=callback.serve_forever, daemon=True).start()
        redirect = f"http://127.0.0.1:{callback.server_address[1]}/callback"
        verifier = secrets.token_urlsafe(48)
        challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()
        state = secrets.token_urlsafe(24)
        url = base + "/oauth/authorize?" + urllib.parse.urlencode({
            "response_type": "code", "client_id": "potionshop", "redirect_uri": redirect, "state": state,
            "code_challenge": challenge, "code_challenge_method": "S256"})

        dport = free_port()
        drv = subprocess.Popen([driver, f"--port={dport}"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wd = f"http://127.0.0.1:{dport}"
        for _ in range(100):
            try:
                call("GET", wd + "/status")
                break
            except OSError:
                time.sleep(0.1)
        caps = {"capabilities": {"alwaysMatch": {"goog:chromeOptions": {
            "binary": chromium,
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=540,900",
                     f"--user-data-dir={work}/profile"]}}}}
        status, body = call("POST", wd + "/session", json.dumps(caps).encode(), {"Content-Type": "application/json"})
        assert status == 200, body
        sid = json.loads(body)["value"]["sessionId"]
        s = f"{wd}/session/{sid}"

        def cmd(method, path, payload=None):
            st, b = call(method, s + path, json.dumps(payload or {}).encode() if method == "POST" else None,
                         {"Content-Type": "application/json"})
            assert st == 200, (path, b)
            return json.loads(b)["value"]

        def element(css):
            found = cmd("POST", "/element", {"using": "css selector", "value": css})
            return next(iter(found.values()))

        cmd("POST", "/url", {"url": url})
        if shot:
            with open(shot, "wb") as f:
                f.write(base64.b64decode(cmd("GET", "/screenshot")))
        cmd("POST", f"/element/{element('#name')}/value", {"text": "browser-player"})
        cmd("POST", f"/element/{element('#password')}/value", {"text": "a long password"})
        cmd("POST", f"/element/{element('#create')}/click")
        for _ in range(100):
            if "path" in arrived:
                break
            time.sleep(0.1)
        cmd("DELETE", "")
        assert "path" in arrived, "the browser never reached the loopback redirect"
        query = urllib.parse.parse_qs(urllib.parse.urlparse(arrived["path"]).query)
        assert query.get("state") == [state], query
        code = query["code"][0]
        form = urllib.parse.urlencode({"grant_type": "authorization_code", "code": code, "redirect_uri": redirect,
                                       "client_id": "potionshop", "code_verifier": verifier}).encode()
        status, body = call("POST", base + "/oauth/token", form,
                            {"X-Local-Secret": info["secret"], "Content-Type": "application/x-www-form-urlencoded"})
        assert status == 200 and json.loads(body)["token_type"] == "Bearer", body
        print("the browser signed in and the code gave an account token")
    finally:
        if drv:
            drv.terminate()
        proc.terminate()
        proc.wait(timeout=10)
