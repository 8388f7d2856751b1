#!/usr/bin/env python3
"""The service program as the game starts it on one machine: the port file, the local
secret, the Host check, data kept across restarts in the data folder, the idle exit,
and loopback only without a public address.

    local_mode.py PATH/TO/potionshop-service
"""
import json, os, stat, subprocess, sys, tempfile, time, urllib.error, urllib.request

service = sys.argv[1]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def start(data, port_file, *extra):
    proc = subprocess.Popen([service, "--data", data, "--port-file", port_file, *extra],
                            stderr=subprocess.PIPE, text=True)
    for _ in range(200):
        if os.path.exists(port_file) and os.path.getsize(port_file) > 0:
            break
        time.sleep(0.05)
    with open(port_file) as f:
        return proc, json.load(f)


def call(port, method, path, body=None, headers=None):
    req = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=body, method=method, headers=headers or {})
    try:
        with urllib.request.urlopen(req, timeout=10) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


with tempfile.TemporaryDirectory() as work:
    data, port_file = os.path.join(work, "cloud"), os.path.join(work, "port")
    proc, info = start(data, port_file)
    port, secret = info["port"], info["secret"]
    check(stat.S_IMODE(os.stat(port_file).st_mode) == 0o600, "port file is 0600")
    check(stat.S_IMODE(os.stat(data).st_mode) == 0o700, "data folder is 0700")
    for name in os.listdir(data):
        check(stat.S_IMODE(os.stat(os.path.join(data, name)).st_mode) & 0o077 == 0, f"{name} is private")
    check(info["pid"] == proc.pid and len(secret) == 43, "port file names the process and a secret")

    status, body = call(port, "GET", "/v1/health")
    check(status == 200 and json.loads(body)["instance"] == info["instance"], "health needs no secret")
    check(call(port, "POST", "/v1/players/anonymous", b"")[0] == 403, "no secret, no player")
    check(call(port, "POST", "/v1/players/anonymous", b"", {"X-Local-Secret": secret[:-1] + "x"})[0] == 403,
          "a wrong secret is refused")
    check(call(port, "GET", "/v1/health", None, {"Host": f"rebound.example:{port}"})[0] == 403,
          "a foreign Host is refused")
    status, body = call(port, "POST", "/v1/players/anonymous", b"", {"X-Local-Secret": secret})
    check(status == 201, "a player with the secret")
    session = json.loads(body)
    auth = {"X-Local-Secret": secret, "Authorization": "Bearer " + session["accessToken"]}
    check(call(port, "PUT", "/v1/files/system.sav", b"\x00saved\xff", auth)[0] == 201, "upload")
    proc.terminate()
    proc.wait(timeout=10)
    check(proc.returncode == 0 and not os.path.exists(port_file), "a stop signal ends it and removes the port file")

    # The next start on the same folder has the same secret and the same players and files.
    proc, info2 = start(data, port_file, "--idle-exit", "2")
    check(info2["secret"] == secret and info2["instance"] == info["instance"], "secret kept across starts")
    status, body = call(info2["port"], "POST", "/v1/session/refresh",
                        json.dumps({"refreshToken": session["refreshToken"]}).encode(),
                        {"X-Local-Secret": secret, "Content-Type": "application/json"})
    check(status == 200 and json.loads(body)["playerId"] == session["playerId"], "the sign-in survives a restart")
    token = json.loads(body)["accessToken"] if status == 200 else ""
    status, body = call(info2["port"], "GET", "/v1/files/system.sav", None,
                        {"X-Local-Secret": secret, "Authorization": "Bearer " + token})
    check(status == 200 and body == b"\x00saved\xff", "the file survives a restart")
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        check(False, "idle exit")
    check(not os.path.exists(port_file), "the idle exit removes the port file")

    r = subprocess.run([service, "--data", data, "--listen", "0.0.0.0:0"], capture_output=True, text=True)
    check(r.returncode == 2 and "loopback" in r.stderr, "no public listening without --public-url")
    r = subprocess.run([service, "--postgres", "host=/nowhere", "--listen", "0.0.0.0:0",
                        "--public-url", "http://plain.example"], capture_output=True, text=True)
    check(r.returncode == 2 and "https" in r.stderr, "a public address must be https")

sys.exit(1 if failures else 0)
