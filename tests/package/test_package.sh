#!/usr/bin/env bash
# Packs the Debian packages from a build directory with cpack and checks them
# as a gym's IT would meet them: lintian finds no error; every file lands
# under /usr, with no path of the machine that built it; there is no
# maintainer script (nothing runs as root at install, and users' settings and
# keyrings stay untouched through upgrade, removal and purge); the unit
# starts the packaged program; and the programs, unpacked from the packages,
# work: the kiosk paints its attract screen on the demo under a bare X
# server, and the probe reads the stand-in Control's health.
#
# Usage: test_package.sh BUILD_DIR SOURCE_DIR VERSION
# Keeps its folder (printed) when a check fails.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
version=$3
arch=$(dpkg --print-architecture)

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-package.XXXXXX")
failures=0
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if ((failures == 0)); then
    rm -rf "$work"
  else
    echo "test_package: $failures check(s) failed; files kept in $work" >&2
  fi
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() { # check <what> <command...>: fails with <what> unless the command succeeds
  local what=$1
  shift
  "$@" >/dev/null 2>&1 || fail "$what"
}

# --- Packing ---------------------------------------------------------------
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack"
  exit 1
fi
kiosk_deb=$work/out/korvane-kiosk_${version}_${arch}.deb
tools_deb=$work/out/korvane-kiosk-tools_${version}_${arch}.deb
for deb in "$kiosk_deb" "$tools_deb"; do
  [[ -f $deb ]] || { cat "$work/cpack.log" >&2; fail "no $(basename "$deb")"; exit 1; }
done
for deb in "$kiosk_deb" "$tools_deb"; do
  echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
done

# --- lintian: errors fail, everything else is listed -----------------------
lintian_rc=0
lintian --fail-on error "$kiosk_deb" "$tools_deb" >"$work/lintian.log" 2>&1 || lintian_rc=$?
grep -v 'running with root privileges' "$work/lintian.log" | sed 's/^/lintian: /' || true
((lintian_rc == 0)) || fail "lintian reports errors (exit status $lintian_rc)"
grep -q '^[EW]: ' "$work/lintian.log" || echo "lintian: no errors, no warnings"

# --- What each package holds -----------------------------------------------
# files_of <deb>: the paths in its data archive, one a line, as "./usr/...".
files_of() { dpkg-deb --fsys-tarfile "$1" | tar -t; }
for deb in "$kiosk_deb" "$tools_deb"; do
  name=$(basename "$deb")
  files=$(files_of "$deb")
  outside=$(grep -v -E '^\./(usr/.*)?$' <<<"$files" || true)
  [[ -z $outside ]] || fail "$name installs outside /usr: $outside"
  leaked=$(grep -F -e "$source_dir" -e "$build_dir" -e /work/ -e build/ -e _CPack_Packages <<<"$files" || true)
  [[ -z $leaked ]] || fail "$name names paths of the build machine: $leaked"

  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | paste -sd ' ')
  [[ $control == "control md5sums" ]] ||
    fail "$name has control files '$control'; a maintainer script would run as root on every kiosk PC"

  [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "$name: version $(dpkg-deb -f "$deb" Version), not $version"
  for field in Maintainer Section Description Homepage; do
    [[ -n $(dpkg-deb -f "$deb" "$field") ]] || fail "$name: no $field"
  done
done

kiosk_files=$(files_of "$kiosk_deb")
tools_files=$(files_of "$tools_deb")
has() { grep -q -x -E "$2" <<<"$1"; }
has "$kiosk_files" '\./usr/bin/korvane-kiosk' || fail "the kiosk package lacks the program"
has "$kiosk_files" '\./usr/lib/systemd/user/korvane-kiosk\.service' || fail "the kiosk package lacks the user unit"
has "$kiosk_files" '\./usr/share/doc/korvane-kiosk/copyright' || fail "the kiosk package lacks its copyright file"
has "$kiosk_files" '\./usr/share/doc/korvane-kiosk/third-party/fonts-roboto[a-z-]*/copyright' ||
  fail "the kiosk package lacks the licence of the Roboto font it embeds"
has "$kiosk_files" '\./usr/share/doc/korvane-kiosk/third-party/fonts-material-design-icons[a-z-]*/copyright' ||
  fail "the kiosk package lacks the licence of the Material Icons font it embeds"
! has "$kiosk_files" '.*/bin/korvane-control-(stub|probe)' || fail "the tools are in the kiosk package"
has "$tools_files" '\./usr/bin/korvane-control-stub' || fail "the tools package lacks korvane-control-stub"
has "$tools_files" '\./usr/bin/korvane-control-probe' || fail "the tools package lacks korvane-control-probe"
! has "$tools_files" '.*/bin/korvane-kiosk' || fail "the kiosk program is in the tools package"

# Dependencies come from dpkg-shlibdeps reading the binaries, and libmpv,
# which the kiosk opens while it runs, from the packaging itself.
kiosk_depends=$(dpkg-deb -f "$kiosk_deb" Depends)
tools_depends=$(dpkg-deb -f "$tools_deb" Depends)
for lib in libqt6widgets6 libmpv2 libqt6keychain1; do
  [[ $kiosk_depends == *"$lib "* || $kiosk_depends == *"$lib,"* || $kiosk_depends == *"$lib" ]] ||
    fail "the kiosk package does not depend on $lib: $kiosk_depends"
done
[[ $tools_depends == *libqt6httpserver6* ]] || fail "the tools package does not depend on libqt6httpserver6: $tools_depends"
[[ $tools_depends != *libmpv* ]] || fail "the tools package depends on libmpv, which the tools do not link: $tools_depends"

# --- Unpacked, as dpkg would install them -----------------------------------
root=$work/root
dpkg-deb -x "$kiosk_deb" "$root"
dpkg-deb -x "$tools_deb" "$root"
unit=$root/usr/lib/systemd/user/korvane-kiosk.service
if [[ -f $unit ]]; then
  exec_start=$(grep '^ExecStart=' "$unit" || true)
  [[ $exec_start == "ExecStart=/usr/bin/korvane-kiosk" ]] || fail "the unit starts '$exec_start', not the packaged program"
  grep -q '^WantedBy=graphical-session.target' "$unit" || fail "the unit is not wanted by the graphical session"
fi
for program in korvane-kiosk korvane-control-stub korvane-control-probe; do
  binary=$root/usr/bin/$program
  [[ -x $binary ]] || { fail "$program is not executable in the package"; continue; }
  # A run path would have the installed program look for libraries in
  # folders of the build machine.
  ! readelf -d "$binary" | grep -q -E 'RPATH|RUNPATH' || fail "$program carries a run path: $(readelf -d "$binary" | grep -E 'RPATH|RUNPATH')"
done

# A home of its own, so that nothing reads or writes the real one, and no
# session bus, so that the real keyring and screen saver stay out of it.
home=$work/home
mkdir -p "$home/config/Korvane" "$home/cache" "$home/data" "$home/run"
chmod 700 "$home/run"
printf 'demo=true\nsetup_done=true\n' >"$home/config/Korvane/Kiosk.conf"
chmod 600 "$home/config/Korvane/Kiosk.conf"
own_env=(env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/config"
  XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run")

# The tools: the probe reads the health of the stand-in Control.
if [[ -x $root/usr/bin/korvane-control-stub && -x $root/usr/bin/korvane-control-probe ]]; then
  "${own_env[@]}" QT_QPA_PLATFORM=offscreen "$root/usr/bin/korvane-control-stub" --port 0 --token pkg-test \
    >"$work/stub.out" 2>"$work/stub.err" &
  pids+=($!)
  url=""
  for _ in $(seq 100); do
    url=$(sed -n 's|^korvane-control-stub: listening on \(http://[^ ]*\)$|\1|p' "$work/stub.out")
    [[ -n $url ]] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $url ]]; then
    fail "korvane-control-stub from the package did not listen: $(cat "$work/stub.err")"
  elif ! "${own_env[@]}" QT_QPA_PLATFORM=offscreen "$root/usr/bin/korvane-control-probe" --url "$url" --token pkg-test health \
      >"$work/probe.out" 2>"$work/probe.err"; then
    fail "korvane-control-probe from the package could not read the stub's health: $(cat "$work/probe.err")"
  else
    grep -q '"terminal"' "$work/probe.out" || fail "korvane-control-probe printed no health: $(cat "$work/probe.out")"
  fi
fi

# The kiosk: the attract screen on the demo, on a bare X server, told by its
# probe and seen in a screenshot of the root window.
if [[ -x $root/usr/bin/korvane-kiosk ]]; then
  shot=$work/attract.png
  "${own_env[@]}" QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 QT_LOGGING_RULES="korvane.probe.info=true" \
    xvfb-run -a -n 200 -s "-screen 0 1280x800x24" bash -c '
      "$1" 2>"$2" &
      kiosk=$!
      for _ in $(seq 600); do
        grep -q -E "^korvane\.probe: .*\"page\":\"attract\".*\"settled\":true" "$2" && break
        kill -0 $kiosk 2>/dev/null || break
        sleep 0.1
      done
      import -window root "$3" || true
      kill $kiosk 2>/dev/null
      wait $kiosk 2>/dev/null
      exit 0' kiosk "$root/usr/bin/korvane-kiosk" "$work/kiosk.log" "$shot" || true
  if ! grep -q -E '^korvane\.probe: .*"page":"attract".*"settled":true' "$work/kiosk.log"; then
    fail "the packaged kiosk did not settle on the attract screen; its log:"
    tail -n 30 "$work/kiosk.log" | cut -c1-300 >&2
  fi
  colours=$(identify -format '%k' "$shot" 2>/dev/null || echo 0)
  ((colours > 1)) || fail "the screen under the packaged kiosk is a single colour (or no screenshot): $colours colour(s)"
fi

((failures == 0)) && echo "test_package: all checks passed"
exit $((failures > 0))
