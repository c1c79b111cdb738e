#!/bin/sh
# One whole `brellix play` run, its virtual modules on their own thread, on a free loopback port:
# the ThreadSanitizer build's run of the program itself. $1 is the program.
set -e
port=$(/usr/bin/python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
exec "$1" play --mode colores --modules 4 --count 12 --between 0 --timeout 1 --port "$port" \
    --pods-port 0 --timing
