#!/usr/bin/env bash
# Builds the Debian package from the build folder and inspects it as a
# distribution would, without installing it: its fields, its files, stripped
# programs and a station whose integrity trailer holds.
# Usage: deb_package_test.sh BUILD_DIR
set -uo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log" >&2
  echo "0 passed, 1 failed"
  exit 1
}
deb=$(ls "$scratch"/out/kvizor_*_amd64.deb)
dpkg-deb -x "$deb" "$scratch/root"
contents=$(dpkg-deb -c "$deb")

check "section is education" test "$(dpkg-deb -f "$deb" Section)" = education
check "package name" test "$(dpkg-deb -f "$deb" Package)" = kvizor
check "depends on openbox" grep -q openbox <<<"$(dpkg-deb -f "$deb" Depends)"
for path in ./opt/kvizor/kvizor ./opt/kvizor/demo.tst ./opt/kvizor/adaptive.tst \
            ./usr/bin/kvizor ./usr/bin/kvizor-tool ./usr/share/applications/kvizor.desktop \
            ./usr/share/pixmaps/kvizor.xpm ./usr/bin/kvizor-session \
            ./usr/share/xsessions/kvizor-exam.desktop ./usr/share/kvizor/openbox-exam.xml \
            ./usr/share/kvizor/xorg-exam.conf ./etc/kvizor/session.conf; do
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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
