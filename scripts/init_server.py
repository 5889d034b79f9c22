#!/usr/bin/env python3
"""A local init server for trying qrva-client by hand (loopback only).

Answers every POST with an init answer whose addresses point at 127.0.0.1 and whose versionCode is
--version (28, the demo package's, by default: a larger one makes the client show its update
dialog). Prints each request's form fields and whether its sign matches --salt.
"""
import argparse
import hashlib
import json
from http.server import BaseHTTPRequestHandler, HTTPServer
from urllib.parse import parse_qsl

p = argparse.ArgumentParser()
p.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0, the default: one the system picks)")
p.add_argument("--version", default="28")
p.add_argument("--salt", default="demo-salt-0015x", help="the demo package's signature salt")
args = p.parse_args()
base = ""  # set once the server is bound, from the port it got


class Init(BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode()
        fields = parse_qsl(body, keep_blank_values=True)
        form = dict(fields)
        sign = hashlib.md5((form.get("time", "") + args.salt).encode()).hexdigest()
        print("init:", [k for k, _ in fields], "sign", "ok" if sign == form.get("sign") else "WRONG", flush=True)
        data = {"loginURL": base + "login", "inNet": base, "outNet": base, "outNet_wd": base, "cdn": base + "cdn/",
                "apk": base + "tspw_online.apk", "phpLossURL": base + "loss", "loginErrolURL": base + "err",
                "versionCode": args.version, "useAPM": "0"}
        out = json.dumps({"code": "200", "data": data}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)

    def log_message(self, *a):
        pass


server = HTTPServer(("127.0.0.1", args.port), Init)
base = f"http://127.0.0.1:{server.server_address[1]}/"
print(f"init server on {base}", flush=True)
server.serve_forever()
