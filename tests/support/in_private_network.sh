#!/bin/sh
# Runs a test program in a network namespace of its own, with only its
# loopback up: the SMB share binds port 445 on loopback addresses, which
# then neither clashes with nor reaches a Samba the machine itself runs.
# Needs root (unshare); tests that run servers on loopback run through it.
exec unshare --net -- sh -c 'ip link set lo up && exec "$@"' in_private_network "$@"
