#!/usr/bin/env bash
# Builds the Debian package from the build folder and inspects it as a
# distribution would, without installing it: its fields, its files, stripped
# programs, a station whose integrity trailer holds, manual pages that say
# what the tool's --help says, and Debian's own checker (lintian) with no
# complaint beyond the package's overrides.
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
for command in bank-build bank-info bank-unpack protocol-show results watch restore-shadows \
               report plan appeal preview trailer-add trailer-check digest; do
  usage=$("$tool" "$command" --help | head -n 1)
  check "manual page shows the usage of $command" grep -qF -- "$usage" <<<"$manual"
done

# No error or warning of lintian but those overridden, each with its reason.
lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1
lintian_status=$?
check "lintian is clean" test "$lintian_status" -eq 0
[ "$lintian_status" -eq 0 ] || cat "$scratch/lintian.log" >&2
check "every override has its reason" bash -c \
  "awk '/^#/ {reason = 1; next} /^kvizor:/ && !reason {exit 1} {reason = 0}' \
   '$scratch/root/usr/share/lintian/overrides/kvizor'"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
