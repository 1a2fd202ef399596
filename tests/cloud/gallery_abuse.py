# The abusive clients of gallery_abuse.sh, each check bounded to a few seconds.
# Usage: gallery_abuse.py URL SERVICE-PID [CHECK...]   (no CHECK: all of them)
import hashlib
import json
import os
import select
import socket
import sys
import threading
import time
import urllib.parse
import urllib.request

URL, PID = sys.argv[1], int(sys.argv[2])
HOST, PORT = urllib.parse.urlsplit(URL).hostname, urllib.parse.urlsplit(URL).port
MB = 1024 * 1024


def memory_kb(field):
    with open(f"/proc/{PID}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError("no " + field)


def call(path, body=None, token=None, timeout=30):
    request = urllib.request.Request(URL + path, data=None if body is None else json.dumps(body).encode())
    if token:
        request.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(request, timeout=timeout) as answer:
        return answer.status, answer.read()


def sign_up():
    return json.loads(call("/v1/users", {})[1])["token"]


def status_of(reply):
    line = reply.split(b"\r\n", 1)[0].split()
    return int(line[1]) if len(line) > 1 else 0


def send_chunked(path, total, token=None):
    """Streams a chunked body of `total` bytes as fast as loopback takes it, reading
    the answer as soon as one comes; answers (status, bytes sent)."""
    sock = socket.create_connection((HOST, PORT), timeout=10)
    head = f"POST {path} HTTP/1.1\r\nHost: {HOST}\r\nTransfer-Encoding: chunked\r\nContent-Type: application/octet-stream\r\n"
    if token:
        head += f"Authorization: Bearer {token}\r\n"
    sock.sendall((head + "\r\n").encode())
    chunk = f"{MB:x}\r\n".encode() + b"x" * MB + b"\r\n"
    sent, reply = 0, b""
    sock.setblocking(False)
    try:
        while sent < total and b"\r\n\r\n" not in reply:
            readable, writable, _ = select.select([sock], [sock], [], 10)
            if readable:
                data = sock.recv(65536)
                if not data:
                    break
                reply += data
            elif writable:
                sent += sock.send(chunk[sent % len(chunk):])
            else:
                break
        if b"\r\n\r\n" not in reply and sent >= total:
            sock.sendall(b"0\r\n\r\n")
        deadline = time.time() + 10
        while b"\r\n\r\n" not in reply and time.time() < deadline:
            readable, _, _ = select.select([sock], [], [], 1)
            if readable:
                data = sock.recv(65536)
                if not data:
                    break
                reply += data
    except (ConnectionResetError, BrokenPipeError):
        pass
    finally:
        sock.close()
    return status_of(reply), sent


def check_chunked_body_limit():
    """A 100 MB chunked body is refused with 413 once it passes the limit, signed in or
    not, on every route that takes a body; the service's memory stays small."""
    token = sign_up()
    for path, token_used in (("/v1/assets", token), ("/v1/assets", None), ("/v1/records/save", token),
                             ("/v1/users", None), ("/v1/nowhere", token)):
        status, sent = send_chunked(path, 100 * MB, token_used)
        assert status in (413, 404), f"{path}: answered {status} after {sent // MB} MB"
        assert path == "/v1/nowhere" or status == 413, f"{path}: answered {status}"
        assert sent < 40 * MB, f"{path}: {sent // MB} MB were taken before the answer"
    peak = memory_kb("VmHWM")
    assert peak < 100 * 1024, f"the service peaked at {peak // 1024} MB"
    # The service still answers.
    assert call("/v1/users/me", token=token)[0] == 200
    print(f"chunked_body_limit: ok (peak {peak // 1024} MB)")


def check_parallel_downloads():
    """32 clients download one 8 MB asset at once: each gets every byte, and the service
    holds a piece of each download, never the whole file per client."""
    token = sign_up()
    data = os.urandom(8 * MB - 4096)
    request = urllib.request.Request(URL + "/v1/assets", data=data, method="POST")
    request.add_header("Authorization", "Bearer " + token)
    request.add_header("Content-Type", "application/octet-stream")
    with urllib.request.urlopen(request, timeout=60) as answer:
        digest = json.loads(answer.read())["hash"]
    assert digest == hashlib.sha256(data).hexdigest()
    before = memory_kb("VmRSS")
    results = []

    def download():
        with urllib.request.urlopen(URL + "/v1/assets/" + digest, timeout=60) as answer:
            got = hashlib.sha256()
            while piece := answer.read(MB):
                got.update(piece)
                time.sleep(0.002)  # a client that reads slower than loopback
            results.append(got.hexdigest())

    threads = [threading.Thread(target=download) for _ in range(32)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [digest] * 32, f"{results.count(digest)} of 32 downloads were whole"
    peak = memory_kb("VmHWM")
    assert peak < 100 * 1024, f"the service peaked at {peak // 1024} MB (at {before // 1024} MB before the downloads)"
    print(f"parallel_downloads: ok (peak {peak // 1024} MB)")


CHECKS = {"chunked_body_limit": check_chunked_body_limit, "parallel_downloads": check_parallel_downloads}

for name in sys.argv[3:] or CHECKS:
    CHECKS[name]()
