#!/usr/bin/env bash
# Builds the Debian packages from the build folder and inspects them as a
# distribution would: their fields, their files, stripped programs, a
# station whose integrity trailer holds, manual pages that say what the
# tool's --help says, and Debian's own checker (lintian) with no complaint
# beyond the package's overrides. Both are installed into a scratch root and
# the exam-station package removed from it again.
# Usage: deb_package_test.sh BUILD_DIR
set -uo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/checks.sh"

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log" >&2
  echo "0 passed, 1 failed"
  exit 1
}
deb=$(ls "$scratch"/out/kvizor_*_amd64.deb)
station_deb=$(ls "$scratch"/out/kvizor-exam-station_*_all.deb)
dpkg-deb -x "$deb" "$scratch/root"
contents=$(dpkg-deb -c "$deb")

check "section is education" test "$(dpkg-deb -f "$deb" Section)" = education
check "package name" test "$(dpkg-deb -f "$deb" Package)" = kvizor
check "depends on openbox" grep -q openbox <<<"$(dpkg-deb -f "$deb" Depends)"
for path in ./opt/kvizor/kvizor ./opt/kvizor/demo.tst ./opt/kvizor/adaptive.tst \
            ./usr/bin/kvizor ./usr/bin/kvizor-tool ./usr/share/applications/kvizor.desktop \
            ./usr/share/pixmaps/kvizor.xpm ./usr/bin/kvizor-session \
            ./usr/share/xsessions/kvizor-exam.desktop ./usr/share/kvizor/openbox-exam.xml \
            ./usr/share/kvizor/xorg-exam.conf ./etc/kvizor/session.conf \
            ./usr/share/man/man1/kvizor.1.gz ./usr/share/man/man1/kvizor-tool.1.gz \
            ./usr/share/man/man1/kvizor-session.1.gz ./usr/share/doc/kvizor/copyright \
            ./usr/share/doc/kvizor/changelog.gz ./usr/share/lintian/overrides/kvizor; do
  check "contains $path" grep -q " $path\$" <<<"$contents"
done
for program in opt/kvizor/kvizor usr/bin/kvizor-tool; do
  check "$program is stripped" bash -c "! readelf -S '$scratch/root/$program' | grep -q '\.symtab'"
done
tool="$scratch/root/usr/bin/kvizor-tool"
for file in opt/kvizor/kvizor opt/kvizor/demo.tst; do
  check "trailer of $file holds" "$tool" trailer-check "$scratch/root/$file"
done

# The exam session's configuration ships with nothing in force, and as a
# conffile: installed into a scratch root, edited, and installed over, it
# keeps the organiser's edit.
dpkg-deb -e "$deb" "$scratch/control"
check "session.conf is a conffile" grep -qx /etc/kvizor/session.conf "$scratch/control/conffiles"
check "session.conf sets nothing" \
  bash -c '! grep -Eq "^[[:space:]]*[^#[:space:]]" "$1"' _ "$scratch/root/etc/kvizor/session.conf"
check "the X server snippet turns VT switching and zapping off" \
  bash -c 'grep -q DontVTSwitch "$1" && grep -q DontZap "$1"' _ \
  "$scratch/root/usr/share/kvizor/xorg-exam.conf"
installed="$scratch/installed"
mkdir -p "$installed/var/lib/dpkg/updates" "$installed/var/lib/dpkg/info"
touch "$installed/var/lib/dpkg/status"
install_deb() {
  dpkg --root="$installed" --force-depends --force-not-root --log=/dev/null -i "$deb" \
    </dev/null >>"$scratch/dpkg.log" 2>&1
}
if install_deb; then
  echo "folder=/mnt/room" >>"$installed/etc/kvizor/session.conf"
  check "the package installs over itself" install_deb
  check "an upgrade keeps the organiser's session.conf" \
    grep -qx folder=/mnt/room "$installed/etc/kvizor/session.conf"
else
  cat "$scratch/dpkg.log" >&2
  check "the package installs into a scratch root" false
fi
check "maintainer is not on localhost" bash -c "! dpkg-deb -f '$deb' Maintainer | grep -q localhost"
check "extended description" test "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3

# The manual page and --help come from one source: every command's usage
# line reads the same in both.
manual=$(MANWIDTH=200 man -l "$scratch/root/usr/share/man/man1/kvizor-tool.1.gz" 2>/dev/null)
for command in bank-build bank-info bank-unpack import protocol-show results watch restore-shadows \
               report plan appeal rescore preview trailer-add trailer-check digest; do
  usage=$("$tool" "$command" --help | head -n 1)
  check "manual page shows the usage of $command" grep -qF -- "$usage" <<<"$manual"
done

# No error or warning of lintian but those overridden, each with its reason.
for package in "$deb" "$station_deb"; do
  lintian --fail-on error,warning "$package" >"$scratch/lintian.log" 2>&1
  lintian_status=$?
  check "lintian is clean on $(basename "$package")" test "$lintian_status" -eq 0
  [ "$lintian_status" -eq 0 ] || cat "$scratch/lintian.log" >&2
done
check "every override has its reason" bash -c \
  "awk '/^#/ {reason = 1; next} /^kvizor:/ && !reason {exit 1} {reason = 0}' \
   '$scratch/root/usr/share/lintian/overrides/kvizor'"

# The exam-station package: LightDM, the X server, logind and the kernel set
# up for an exam, every file that does so outside /etc, the account in a
# conffile of its own. It changes nothing when installed (no maintainer
# scripts), and removing it takes everything out of force.
station_root="$scratch/station-deb"
dpkg-deb -x "$station_deb" "$station_root"
dpkg-deb -e "$station_deb" "$scratch/station-control"
station_depends=$(dpkg-deb -f "$station_deb" Depends)
check "the exam station needs this very kvizor" \
  grep -qF "kvizor (= $(dpkg-deb -f "$deb" Version))" <<<"$station_depends"
check "the exam station needs lightdm" grep -qw lightdm <<<"$station_depends"
check "the exam station has an extended description" \
  test "$(dpkg-deb -f "$station_deb" Description | wc -l)" -gt 3
check "station.conf is its only conffile" \
  test "$(cat "$scratch/station-control/conffiles")" = /etc/kvizor/station.conf
check "session.conf stays with kvizor" \
  bash -c '! grep -q session.conf "$1"' _ "$scratch/station-control/conffiles"
check "nothing is applied on install or removal" bash -c \
  'ls "$1" | grep -Eq "^(pre|post)(inst|rm)$" && exit 1 || exit 0' _ "$scratch/station-control"
# The keys that would take the machine from an exam, each turned off.
logind="$station_root/usr/lib/systemd/logind.conf.d/kvizor-exam-station.conf"
for key in HandlePowerKey HandleRebootKey HandleSuspendKey HandleHibernateKey; do
  check "logind ignores $key" grep -qx "$key=ignore" "$logind"
done
check "SysRq is off" grep -Eqx 'kernel\.sysrq *= *0' \
  "$station_root/usr/lib/sysctl.d/90-kvizor-exam-station.conf"
check "the X server snippet is put in force" \
  cmp "$station_root/usr/share/X11/xorg.conf.d/50-kvizor-exam.conf" \
  "$scratch/root/usr/share/kvizor/xorg-exam.conf"
lightdm_dropin="$station_root/usr/share/lightdm/lightdm.conf.d/60-kvizor-exam-station.conf"
check "LightDM logs in to the exam session" grep -qx autologin-session=kvizor-exam "$lightdm_dropin"
check "the account is named in station.conf" \
  grep -Eqx 'autologin-user=[a-z][-a-z0-9_]*' "$station_root/etc/kvizor/station.conf"

install_station() {
  dpkg --root="$installed" --force-depends --force-not-root --log=/dev/null "$@" \
    </dev/null >>"$scratch/dpkg.log" 2>&1
}
if install_station -i "$station_deb"; then
  # The login screen offers the sessions of the folder the drop-in names:
  # only the exam session of kvizor.
  sessions=$(sed -n 's/^sessions-directory=//p' "$lightdm_dropin")
  check "the login screen offers one session" \
    test "$(ls "$installed$sessions")" = kvizor-exam.desktop
  check "that session is kvizor's exam session" \
    cmp "$installed$sessions/kvizor-exam.desktop" "$installed/usr/share/xsessions/kvizor-exam.desktop"
  check "LightDM reads station.conf" \
    test "$(readlink "$installed/usr/share/lightdm/lightdm.conf.d/61-kvizor-exam-station.conf")" \
    = /etc/kvizor/station.conf
  in_force=$(dpkg-deb -c "$station_deb" | awk '$1 !~ /^d/ {print substr($6, 2)}' |
    grep -vx /etc/kvizor/station.conf | grep -v ^/usr/share/doc/)
  check "the exam station puts files in force" test "$(wc -w <<<"$in_force")" -ge 6
  echo "# the organiser's account" >>"$installed/etc/kvizor/station.conf"
  if install_station -r kvizor-exam-station; then
    for path in $in_force; do
      check "removal takes $path out of force" test ! -e "$installed$path" -a ! -L "$installed$path"
    done
    check "removal keeps the organiser's station.conf" \
      grep -qx "# the organiser's account" "$installed/etc/kvizor/station.conf"
    check "removal leaves kvizor's session.conf" test -f "$installed/etc/kvizor/session.conf"
    check "purge takes station.conf" \
      bash -c 'dpkg --root="$1" --force-not-root --log=/dev/null -P kvizor-exam-station \
                 && test ! -e "$1/etc/kvizor/station.conf"' _ "$installed"
  else
    check "the exam station is removed from a scratch root" false
  fi
else
  cat "$scratch/dpkg.log" >&2
  check "the exam station installs into a scratch root" false
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
