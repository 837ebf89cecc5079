#!/usr/bin/env bash
# Prepares build/wine32/: Debian's own i386 Wine, run by qemu-i386 beside the native wine64, so
# that the 32-bit Tarquel.exe (the release) can be tested on machines whose kernel runs no 32-bit
# code and whose wine64 cannot run it itself (its WoW64 mode crashes at the first system call).
# Nothing i386 is installed on the system: the packages are fetched into the build tree and
# unpacked into a private sysroot. Done once; done again when the installed wine64 changes
# version, or this script or the shim changes. About a minute and 150 MB of downloads.
#   build/wine32/sysroot/usr/lib/wine/wine64   start Windows programs of either kind with this
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
top=$repo_root/build/wine32
sysroot=$top/sysroot
loaders=$sysroot/usr/lib/wine
shim=$repo_root/tools/wine32-qemu-shim.c

# The i386 Wine has to be exactly the installed wine64's version: both talk to one wineserver.
version=$(dpkg-query -W -f='${Version}' wine64)
stamp="wine64 $version; $(cat "${BASH_SOURCE[0]}" "$shim" | sha256sum | cut -c1-16)"
[ "$(cat "$top/ready" 2>/dev/null)" = "$stamp" ] && exit 0
echo "wine32-setup: preparing the i386 Wine $version under qemu-i386 in $top"
mkdir -p "$top"
rm -f "$top/ready"

# A private apt for i386 alone: its own package lists, download folder and an empty list of
# installed packages, so that it fetches the whole i386 closure and nothing for the host
# (no dpkg --add-architecture, no upgrades of the host's amd64 libraries).
apt_dir=$top/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
rm -f "$apt_dir"/archives/*.deb  # every .deb here gets unpacked: none of an earlier run
: >"$apt_dir/status"
cat >"$apt_dir/apt.conf" <<CONF
APT::Architecture "i386";
APT::Architectures { "i386"; };
APT::Sandbox::User "root";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir";
Dir::Cache::archives "$apt_dir/archives";
Debug::NoLocking "true";
CONF
export APT_CONFIG=$apt_dir/apt.conf
apt-get update -qq
# Wine itself, and the X libraries that libwine only recommends but winex11 needs for a window.
apt-get install -qq -y --download-only --no-install-recommends \
  "wine32=$version" "libwine=$version" \
  libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3 libxinerama1 libxcomposite1 >/dev/null

# Unpack into a new sysroot, then put it in place: an interrupted run leaves no half sysroot.
rm -rf "$sysroot.new" "$sysroot"
mkdir -p "$sysroot.new"
for deb in "$apt_dir"/archives/*.deb; do dpkg-deb -x "$deb" "$sysroot.new"; done
mv "$sysroot.new" "$sysroot"
rm -f "$apt_dir"/archives/*.deb  # the sysroot is what is kept

# Debian 12 has merged /usr; its packages still ship /lib, which the loaders look for under /usr.
for dir in lib bin sbin; do
  [ -d "$sysroot/$dir" ] && [ ! -L "$sysroot/$dir" ] || continue
  mkdir -p "$sysroot/usr/$dir"
  cp -a "$sysroot/$dir/." "$sysroot/usr/$dir/"
  rm -rf "${sysroot:?}/$dir"
  ln -s "usr/$dir" "$sysroot/$dir"
done

# The emulated loader reads /etc/ld.so.cache, which qemu takes from the sysroot when there is one
# there; without it, it would find the host's cache and the host's 32-bit (multilib) libraries.
echo 'include /etc/ld.so.conf.d/*.conf' >"$sysroot/etc/ld.so.conf"
ldconfig -r "$sysroot"

# What libwine's install script does: zlib1.dll from the MinGW package, marked as a Wine builtin.
zlib=$sysroot/usr/i686-w64-mingw32/lib/zlib1.dll
{ head -c 64 "$zlib"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$zlib"; } \
  >"$sysroot/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"

# Both loaders in one folder: Wine starts a 64-bit child as "<its own name>64" and a 32-bit child
# as its name without "64", and finds its libraries from its own path. So the folder holds a copy
# of the host's wine64 (its libraries are found through a link to the host's), and "wine" is a
# script that has qemu-i386 run Debian's i386 loader, with the sysroot for every path it opens
# and the shim preloaded. One wineserver, the host's, serves both.
mv "$loaders/wine" "$loaders/wine-i386"
cp /usr/lib/wine/wine64 "$loaders/wine64"
ln -sfn /usr/lib/wine/wineserver64 "$loaders/wineserver"
mkdir -p "$sysroot/usr/lib/x86_64-linux-gnu"
ln -sfn /usr/lib/x86_64-linux-gnu/wine "$sysroot/usr/lib/x86_64-linux-gnu/wine"
gcc -m32 -shared -fPIC -O2 -Wall -Wextra -Werror -o "$loaders/wine32-qemu-shim.so" "$shim"
cat >"$loaders/wine" <<'SCRIPT'
#!/bin/sh
# The i386 Wine loader, emulated; see tools/wine32-setup.sh.
here=$(dirname "$(readlink -f "$0")")
sysroot=$(cd "$here/../../.." && pwd)
exec qemu-i386 -L "$sysroot" -0 "$here/wine" -E LD_PRELOAD="$here/wine32-qemu-shim.so" "$here/wine-i386" "$@"
SCRIPT
chmod +x "$loaders/wine"

echo "$stamp" >"$top/ready"
echo "wine32-setup: ready ($(du -sh "$sysroot" | cut -f1) unpacked)"
