#!/usr/bin/env bash
# The update check's HTTPS request (WinHTTP) under Wine against `openssl
# s_server -HTTP` on localhost: a test certificate authority, made here, is
# added to the prefix's CurrentUser Root store; the request must then be
# answered, and must fail cleanly (no exact WinHTTP code: Wine's differ from
# Windows') once nothing listens on the port. The host name is `localhost`:
# Wine does not match IP addresses in certificates.
# Arguments: the wine64 loader, https_probe.exe, a work folder.
set -euo pipefail
wine=$1 probe=$2 work=$3
rm -rf "$work" && mkdir -p "$work/root"
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Morvane Test CA" \
  -keyout ca-key.pem -out ca.pem 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout key.pem -out request.pem 2>/dev/null
printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n' > extensions.cnf
openssl x509 -req -in request.pem -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 1 \
  -extfile extensions.cnf -out cert.pem 2>/dev/null
# s_server -HTTP sends the named file as the whole response; the length is
# given because Wine's WinHTTP does not end a body at the TLS close alert.
printf 'HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: 19\r\n\r\n{"version":"9.9.9"}' > root/latest

(cd root && exec openssl s_server -HTTP -accept 127.0.0.1:0 -cert ../cert.pem -key ../key.pem \
   </dev/null >../server.out 2>../server.err) &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
# It prints "ACCEPT 127.0.0.1:PORT" once it listens.
port=""
for _ in $(seq 1 300); do
  port=$(sed -n 's/^ACCEPT .*:\([0-9]\+\)$/\1/p' server.out | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || { cat server.err; echo "s_server ended"; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "s_server did not listen"; exit 1; }

"$wine" "$probe" trust "$work/ca.pem" || { echo "could not add the test authority"; exit 1; }
answer=$("$wine" "$probe" get "https://localhost:$port/latest" | tr -d '\r') || {
  echo "request failed: $answer"; exit 1; }
echo "$answer"
grep -q '^status 200 ' <<<"$answer" && grep -qF '{"version":"9.9.9"}' <<<"$answer" || {
  echo "unexpected answer"; exit 1; }

kill "$server"
wait "$server" 2>/dev/null || true
status=0
refused=$("$wine" "$probe" get "https://localhost:$port/latest" | tr -d '\r') || status=$?
echo "$refused"
[ "$status" -eq 1 ] && grep -q '^failed after ' <<<"$refused" || { echo "no clean failure"; exit 1; }
echo "HTTPS under Wine: answered, then failed cleanly with nothing listening"
