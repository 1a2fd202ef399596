#!/usr/bin/env bash
# The service's request rate limits, from outside: one account sending in a loop is held
# to its share while another account at the same address goes on; an address sending in
# a loop is held to its share, whatever the account; each refusal is a 429 that says when
# to come back, and then the requests are taken again. The service is the test's own,
# with small limits, on a database of its own in the cluster scripts/test starts; skips
# (77) without it.
set -euo pipefail
gallery=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/own_gallery_database.sh" gallery_rates
# Bursts are four seconds' worth: 80 requests from the address, 16 from an account.
gallery_service_start "$gallery" 127.0.0.1 0 "$work/service.log" \
  --requests-per-second-per-address 20 --requests-per-second-per-account 4
python3 - "$LUMIGRA_GALLERY_URL" <<'PY' || { tail -n 20 "$work/service.log"; exit 1; }
import json, sys, time, urllib.error, urllib.request
url = sys.argv[1]

def call(method, path, body=None, token=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(url + path, data=data, method=method)
    if token:
        request.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            text = answer.read()
            return answer.status, (json.loads(text) if text else None), answer.headers
    except urllib.error.HTTPError as error:
        text = error.read()
        return error.code, (json.loads(text) if text else None), error.headers

# Sends until the first refusal (at most `most` requests): the answers, and how long it took.
def until_refused(most, *args, **kwargs):
    began, answers = time.monotonic(), []
    while len(answers) < most and (not answers or answers[-1][0] != 429):
        answers.append(call(*args, **kwargs))
    return answers, time.monotonic() - began

def retry_after(answer):
    status, body, headers = answer
    assert status == 429, status
    wait = int(headers["Retry-After"])
    assert 1 <= wait <= 5, wait
    return wait, body["error"]

alice = call("POST", "/v1/users", {})[1]["token"]
bob = call("POST", "/v1/users", {})[1]["token"]

# One account in a loop: its burst is taken, then it is told to wait.
answers, seconds = until_refused(200, "GET", "/v1/users/me", token=alice)
taken = sum(1 for a in answers if a[0] == 200)
assert 16 <= taken <= 16 + 4 * seconds + 1, f"the account had {taken} requests taken in {seconds:.2f} s"
assert all(a[0] == 200 for a in answers[:-1]), [a[0] for a in answers]
alice_wait, message = retry_after(answers[-1])
assert message == "Too many requests from this account", message
# Another account at the same address is not held by the first one's share.
assert call("GET", "/v1/users/me", token=bob)[0] == 200, "the account limit held another account"

# The address in a loop, with no account: held once its share is spent, accounts and all.
missing = "/v1/assets/" + "0" * 64
answers, seconds = until_refused(1000, "GET", missing)
taken = sum(1 for a in answers if a[0] == 404)
assert 0 < taken <= 80 + 20 * seconds, f"the address had {taken} requests taken in {seconds:.2f} s"
address_wait, message = retry_after(answers[-1])
assert message == "Too many requests from this address", message
status, body, _ = call("GET", "/v1/users/me", token=bob)
assert status == 429 and body["error"] == "Too many requests from this address", (status, body)

# After the wait the service says, both are taken again.
time.sleep(max(alice_wait, address_wait))
assert call("GET", missing)[0] == 404, "the address was not taken back after its wait"
assert call("GET", "/v1/users/me", token=alice)[0] == 200, "the account was not taken back after its wait"
print("gallery_rate_limits: ok")
PY
