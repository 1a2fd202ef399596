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
import urllib.error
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
    # A declared length past the limit: a moderate body is read and dropped so a client
    # that sends it whole hears the refusal; for a huge one the answer does not wait.
    request = urllib.request.Request(URL + "/v1/assets", data=b"x" * (9 * MB), method="POST")
    request.add_header("Authorization", "Bearer " + token)
    try:
        urllib.request.urlopen(request, timeout=30)
        assert False, "an oversized upload was taken"
    except urllib.error.HTTPError as error:
        assert error.code == 413, error.code
    with socket.create_connection((HOST, PORT), timeout=10) as sock:
        sock.sendall(f"POST /v1/assets HTTP/1.1\r\nHost: {HOST}\r\nContent-Length: {1 << 30}\r\n\r\nxxxx".encode())
        assert status_of(sock.recv(65536)) == 413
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


def open_connection():
    sock = socket.create_connection((HOST, PORT), timeout=10)
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return sock


def request_on(sock, path, token):
    """One keep-alive request on an open connection; answers its status (0: closed)."""
    sock.sendall(f"GET {path} HTTP/1.1\r\nHost: {HOST}\r\nAuthorization: Bearer {token}\r\n\r\n".encode())
    reply = b""
    while b"\r\n\r\n" not in reply:
        data = sock.recv(65536)
        if not data:
            return 0
        reply += data
    head, rest = reply.split(b"\r\n\r\n", 1)
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(rest) < length:
        data = sock.recv(65536)
        if not data:
            return 0
        rest += data
    return status_of(head)


def check_slow_and_idle_clients():
    """500 clients that send their request a byte at a time and 48 that keep an idle
    connection open: a normal client's requests stay fast all along."""
    token = sign_up()
    slow = []
    for _ in range(500):
        sock = open_connection()
        sock.sendall(f"GET /v1/users/me HTTP/1.1\r\nHost: {HOST}\r\nX-Slow: ".encode())
        slow.append(sock)
    idle = []  # as many as one address may keep open, less room for the normal client
    for _ in range(48):
        sock = open_connection()
        assert request_on(sock, "/v1/users/me", token) == 200
        idle.append(sock)
    stop = threading.Event()

    def trickle():
        while not stop.wait(1.0):
            for sock in slow:
                try:
                    sock.send(b"a")
                except OSError:
                    pass

    trickler = threading.Thread(target=trickle)
    trickler.start()
    latencies = []
    try:
        end = time.time() + 2.5
        while time.time() < end:
            started = time.time()
            if len(latencies) % 2:
                status = call("/v1/users/me", token=token, timeout=10)[0]
            else:
                with open_connection() as sock:
                    status = request_on(sock, "/v1/users/me", token)
            latencies.append(time.time() - started)
            assert status == 200, f"a normal request was answered {status}"
    finally:
        stop.set()
        trickler.join()
        for sock in slow + idle:
            sock.close()
    latencies.sort()
    p99 = latencies[int(len(latencies) * 0.99)]
    assert len(latencies) > 50, f"only {len(latencies)} requests in 2.5 s"
    assert p99 < 0.05, f"p99 {p99 * 1000:.0f} ms over {len(latencies)} requests"
    print(f"slow_and_idle_clients: ok ({len(latencies)} requests, p99 {p99 * 1000:.1f} ms)")


def served_connection(token, within=5.0):
    """A connection whose request was served: a connection closed a moment ago may
    still count for the address, so a refusal is tried again for a while."""
    deadline = time.time() + within
    while True:
        sock = open_connection()
        status = request_on(sock, "/v1/users/me", token)
        if status == 200:
            return sock
        sock.close()
        assert status == 429 and time.time() < deadline, f"answered {status}"
        time.sleep(0.05)


def check_connections_per_address():
    """Past the service's cap of open connections from one address (64 here), a further
    connection is refused with 429 and closed; once others close, it is served again."""
    token = sign_up()
    held = []
    try:
        for _ in range(64):
            held.append(served_connection(token))
        with open_connection() as extra:
            extra.sendall(f"GET /v1/users/me HTTP/1.1\r\nHost: {HOST}\r\nAuthorization: Bearer {token}\r\n\r\n".encode())
            reply = b""
            while True:
                data = extra.recv(65536)
                if not data:
                    break
                reply += data
            head = reply.split(b"\r\n\r\n", 1)[0]
            assert status_of(head) == 429, head
            # It says when to come back, as a refusal for too many requests does.
            assert b"\r\nretry-after: 1" in head.lower(), head
    finally:
        for sock in held:
            sock.close()
    served_connection(token).close()
    print("connections_per_address: ok")


def check_upload_quota():
    """An account uploads at most its quota a day (20 MB here): the upload past it is
    refused and not counted; another account still uploads."""
    def upload(token, size):
        request = urllib.request.Request(URL + "/v1/assets", data=os.urandom(size), method="POST")
        request.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                return answer.status
        except urllib.error.HTTPError as error:
            return error.code
    token = sign_up()
    assert [upload(token, 8 * MB) for _ in range(3)] == [201, 201, 413]
    assert upload(token, 3 * MB) == 201, "the refused upload was counted"
    assert upload(sign_up(), 8 * MB) == 201
    print("upload_quota: ok")


CHECKS = {"chunked_body_limit": check_chunked_body_limit, "parallel_downloads": check_parallel_downloads,
          "slow_and_idle_clients": check_slow_and_idle_clients, "connections_per_address": check_connections_per_address,
          "upload_quota": check_upload_quota}

for name in sys.argv[3:] or CHECKS:
    CHECKS[name]()
