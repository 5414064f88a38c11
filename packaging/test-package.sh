#!/usr/bin/env bash
# The Debian package as a user meets it: installed with apt-get, the installed
# program reads and exports a small project, then the package is purged and
# not one of its files may be left. Needs root (CI runs as root on a machine of
# its own); anywhere else it says so and skips.
# Usage: packaging/test-package.sh BUILD_FOLDER
set -euo pipefail

build=${1:?usage: test-package.sh BUILD_FOLDER}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [[ $(id -u) -ne 0 ]]; then
  echo "test-package: SKIPPED: installing the package needs root (CI runs as root); build it with make package" >&2
  exit 0
fi

shopt -s nullglob
debs=("$build"/oxv+_*_amd64.deb)
if [[ ${#debs[@]} -ne 1 ]]; then
  echo "test-package: expected one package in $build, found ${#debs[@]}" >&2
  exit 1
fi
deb=$(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")

# The test removes the package at the end: a copy the machine had before is
# not ours to remove.
if dpkg-query -W -f='${Status}' oxv+ 2>/dev/null | grep -q ' installed$'; then
  echo "test-package: oxv+ is installed on this machine already; remove it first" >&2
  exit 1
fi

work=$(mktemp -d /tmp/oxv-package-test.XXXXXX)
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y oxv+ >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "test-package: FAILED: $*" >&2
  exit 1
}

export DEBIAN_FRONTEND=noninteractive
echo "test-package: installing $deb"
apt-get install -y --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install"; }
installed=1
dpkg-query -L oxv+ >"$work/files"

for path in /usr/bin/oxv+ /usr/lib/oxv+/oxv+ /usr/lib/oxv+/libReelcast_FFmpeg.so /usr/lib/oxv+/ffmpeg /usr/lib/oxv+/manual.html \
            /usr/share/applications/oxv+.desktop /usr/share/mime/packages/oxv+.xml \
            /usr/share/metainfo/org.oxvplus.oxvplus.metainfo.xml /usr/share/icons/hicolor/scalable/apps/oxv+.svg \
            /usr/share/icons/hicolor/16x16/apps/oxv+.png /usr/share/icons/hicolor/256x256/apps/oxv+.png \
            /usr/share/doc/oxv+/copyright; do
  [[ -e $path ]] || fail "$path is not installed"
done

# The installed program, as a user without a display runs it; what it writes
# goes to this user's data folder, here a folder of the test.
home="$work/home"
mkdir -p "$home" "$work/out"
cp "$source_dir/packaging/test/title.oxvan" "$work/title.oxvan"
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$home" "$@"
}
run /usr/bin/oxv+ --info "$work/title.oxvan" >"$work/info.json" 2>"$work/info.err" ||
  { cat "$work/info.err" >&2; fail "oxv+ --info"; }
grep -q '"Our holiday"' "$work/info.json" || { cat "$work/info.json" >&2; fail "--info does not show the title"; }
run /usr/bin/oxv+ --export "$work/title.oxvan" --to "$work/out" --name holiday --type mp4 >"$work/export.log" 2>&1 ||
  { cat "$work/export.log" >&2; fail "oxv+ --export"; }
movie="$work/out/holiday.mp4"
[[ -s $movie ]] || { ls -la "$work/out" >&2; fail "--export wrote no movie"; }
echo "test-package: the installed oxv+ read the project and made $(stat -c %s "$movie") bytes of movie"

apt-get purge -y oxv+ >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "apt-get purge"; }
installed=0
dpkg-query -W -f='${Status}' oxv+ 2>/dev/null | grep -q 'not-installed' ||
  [[ -z $(dpkg-query -W -f='${Status}' oxv+ 2>/dev/null || true) ]] || fail "dpkg still knows oxv+ after the purge"

# Every file and link of the package is gone; a folder may stay only while
# another package owns it.
left=0
while IFS= read -r path; do
  [[ -n $path && $path != /. ]] || continue
  if [[ -L $path || ( -e $path && ! -d $path ) ]]; then
    echo "test-package: left behind: $path" >&2
    left=1
  elif [[ -d $path ]] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
    echo "test-package: folder left behind: $path" >&2
    left=1
  fi
done <"$work/files"
[[ $left -eq 0 ]] || fail "files of the package are left after apt-get purge"
echo "test-package: installed, ran, purged; nothing of the package is left ($(wc -l <"$work/files") paths checked)"
