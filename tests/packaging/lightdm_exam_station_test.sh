#!/usr/bin/env bash
# The exam station as a room starts it: LightDM, from the packages just
# built (kvizor and kvizor-exam-station), logs the exam account into the
# exam session on an Xvfb of its own. Checked through it: the layouts and
# srvrkeys:none, a station and a window manager that come back after a
# SIGKILL with the settings set anew, the exit password ending the session
# at LightDM's login screen, and the default exit password running no exam.
#
# Nothing is left on the machine: LightDM is not installed but unpacked
# (apt-get download, dpkg -x) into a scratch root that is laid over /usr,
# /opt and /etc in a private mount namespace; the exam account, the system
# D-Bus and LightDM's state live only there (/etc, /var and /run get
# writable layers in memory), and /dev/tty0 is /dev/null, so LightDM's
# console switch fails harmlessly. Where any of that cannot be arranged the
# test fails: it does not pass without having run.
# Usage: lightdm_exam_station_test.sh BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

if [ "${KVIZOR_IN_NAMESPACE:-}" != 1 ]; then
  [ "$(id -u)" = 0 ] || fail "LightDM runs only as root; run the test as root"
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  (cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "the packages were not built"; }
  # LightDM and its greeter, fetched once into the build folder.
  debs="$build/lightdm-debs"
  mkdir -p "$debs"
  if [ ! -s "$debs/complete" ]; then
    download() {
      (cd "$debs" && apt-get download lightdm lightdm-gtk-greeter liblightdm-gobject-1-0 \
        libayatana-indicator3-7 libayatana-ido3-0.4-0 libxklavier16) >>"$scratch/apt.log" 2>&1
    }
    download || { apt-get update -qq >>"$scratch/apt.log" 2>&1 && download; } ||
      { cat "$scratch/apt.log" >&2; fail "apt-get download of LightDM"; }
    ls "$debs"/*.deb >"$debs/complete"
  fi
  for deb in "$debs"/*.deb "$scratch"/out/*.deb; do
    dpkg-deb -x "$deb" "$scratch/root" || fail "unpacking $deb"
  done
  KVIZOR_IN_NAMESPACE=1 unshare --mount --propagation private "$0" "$build" "$scratch"
  exit $?
fi

# Inside the private mount namespace from here on.
scratch=$2
root=$scratch/root
layers=$scratch/layers
mkdir -p "$layers" && mount -t tmpfs tmpfs "$layers" || fail "a memory layer"
for dir in usr opt; do
  mount -t overlay overlay -o "lowerdir=$root/$dir:/$dir" "/$dir" || fail "overlay on /$dir"
done
for dir in etc var run; do
  mkdir -p "$layers/$dir/upper" "$layers/$dir/work" "$root/$dir"
  mount -t overlay overlay \
    -o "lowerdir=$root/$dir:/$dir,upperdir=$layers/$dir/upper,workdir=$layers/$dir/work" "/$dir" ||
    fail "overlay on /$dir"
done
mount --bind /dev/null /dev/tty0 || fail "/dev/tty0 as /dev/null"

account=$(sed -n 's/^autologin-user=//p' /etc/kvizor/station.conf)
[ -n "$account" ] || fail "station.conf names no account"
# In the memory layer over /var: the scratch folder is root's alone.
home=/var/lib/kvizor-exam
useradd --system --home-dir /var/lib/lightdm --shell /bin/false lightdm || fail "lightdm's account"
mkdir -p /var/lib/lightdm /var/log/lightdm /var/cache/lightdm /run/dbus
rm -f /run/dbus/pid /run/lightdm.pid
chown lightdm:lightdm /var/lib/lightdm /var/cache/lightdm
useradd --create-home --home-dir "$home" --shell /bin/bash "$account" || fail "the exam account"
protocols=$home/kvizor-protocols
password=Secret9
room_ini() {  # the room's exit password, or none
  mkdir -p "$protocols"
  rm -f "$protocols/kvizor.ini"
  [ -z "$1" ] || printf '[passwd]\npassword=%s\n' "$1" >"$protocols/kvizor.ini"
  chown -R "$account:" "$protocols"
}

dbus-daemon --system --fork --print-pid >"$layers/dbus.pid" || fail "the system D-Bus"
# LightDM passes vt7 -novtswitch, which Xvfb refuses; it waits for the
# server's SIGUSR1, so the wrapper must exec it.
cat >"$layers/xvfb" <<'EOF'
#!/bin/sh
for a; do shift; case $a in vt[0-9]*|-novtswitch|-keeptty) ;; *) set -- "$@" "$a" ;; esac; done
exec /usr/bin/Xvfb "$@" -screen 0 1024x768x24
EOF
chmod +x "$layers/xvfb"
display=:$((67 + RANDOM % 20))
while [ -e "/tmp/.X${display#:}-lock" ]; do display=:$((${display#:} + 1)); done
cat >/etc/lightdm/lightdm.conf <<EOF
[LightDM]
minimum-display-number=${display#:}
[Seat:*]
xserver-command=$layers/xvfb
# Installed, the greeter's package makes this name an alternative.
greeter-session=lightdm-gtk-greeter
EOF

export DISPLAY=$display XAUTHORITY=/run/lightdm/root/$display
lightdm_pid=
start_lightdm() {
  # With a display in its environment LightDM would nest its servers.
  env -u DISPLAY -u XAUTHORITY setsid lightdm -d >"$layers/lightdm.out" 2>&1 </dev/null &
  lightdm_pid=$!
}
stop_lightdm() {
  [ -n "$lightdm_pid" ] || return 0
  kill -TERM "$lightdm_pid" 2>/dev/null
  wait "$lightdm_pid" 2>/dev/null
  lightdm_pid=
}
cleanup() {
  stop_lightdm
  kill "$(cat "$layers/dbus.pid")" 2>/dev/null
  screen_dir=$build/lightdm-exam-station
  mkdir -p "$screen_dir"
  cp "$layers"/*.png "$screen_dir/" 2>/dev/null
  cp /var/log/lightdm/*.log "$home/.xsession-errors" "$screen_dir/" 2>/dev/null
}
trap cleanup EXIT

. "$(dirname "$0")/checks.sh"
# Polls a condition for up to 30 seconds.
eventually() {
  local until=$((SECONDS + 30))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.2
  done
}
# The processes under LightDM with this name.
under_lightdm() {
  ps -e -o pid=,ppid=,comm= | awk -v top="$lightdm_pid" -v name="$1" '
    { parent[$1] = $2; comm[$1] = $3 }
    END { for (p in parent) { if (comm[p] != name) continue
            for (q = parent[p]; q > 1; q = parent[q]) if (q == top) { print p; break } } }'
}
running() { [ -n "$(under_lightdm "$1")" ]; }
shows() { xdotool search --onlyvisible --name "^$1\$" >/dev/null; }
set_for_exam() {
  setxkbmap -query | grep -Eq '^layout: +us,ru$' &&
    setxkbmap -query | grep -Eq '^options: +srvrkeys:none$' &&
    xset q | grep -Eq 'timeout: +0 '
}
session_ended() {
  grep -q 'Exited with return value 0' "$layers/lightdm.out"
}
shot() { import -window root "$layers/$1.png"; }

room_ini "$password"
start_lightdm
check "the exam account is logged in to the station" eventually shows Десктоп
if running kvizor-session && shows Десктоп; then
  check "layouts us,ru" eval 'setxkbmap -query | grep -Eq "^layout: +us,ru$"'
  check "srvrkeys:none" eval 'setxkbmap -query | grep -Eq "^options: +srvrkeys:none$"'
  check "no screen saver" eval 'xset q | grep -Eq "timeout: +0 "'
  shot exam-session

  station=$(under_lightdm kvizor)
  kill -KILL "$station"
  check "a killed station comes back" eventually eval \
    '[ -n "$(under_lightdm kvizor)" ] && [ "$(under_lightdm kvizor)" != "$station" ] && shows Десктоп'

  setxkbmap -layout us -option '' && xset s 600
  wm=$(under_lightdm openbox)
  kill -KILL "$wm"
  check "a killed Openbox comes back" eventually eval \
    '[ -n "$(under_lightdm openbox)" ] && [ "$(under_lightdm openbox)" != "$wm" ]'
  check "with the settings set anew" eventually set_for_exam

  launcher=$(xdotool search --onlyvisible --name '^Десктоп$' | head -n 1)
  xdotool mousemove --window "$launcher" 404 142 click 1
  check "the exit dialog opens" eventually shows Выход
  xdotool type "$password" && xdotool key Return
  check "the exit password ends the session" eventually session_ended
  check "LightDM shows its login screen" eventually running lightdm-gtk-gre
  check "the login screen is on the display" eventually eval \
    '[ -n "$(xdotool search --onlyvisible --class lightdm-gtk-greeter)" ]'
  shot login-screen
  # The sessions it offers, for the one who reads the screenshots.
  xdotool mousemove 873 11 click 1 && shot login-sessions
fi
stop_lightdm

# With the default exit password (no kvizor.ini) the station explains and
# the session ends.
room_ini ""
start_lightdm
check "the session says why it runs no exam" eventually shows Квизор
shot default-password
xdotool search --onlyvisible --name '^Квизор$' windowactivate --sync key Return
check "and ends" eventually session_ended
stop_lightdm

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
