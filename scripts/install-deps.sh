#!/usr/bin/env bash
# Installs the Debian packages that building and testing the clock need,
# only those missing; safe to run again. Uses sudo when not root.
#
#   scripts/install-deps.sh build    what building the clock needs
#   scripts/install-deps.sh test     that, and what the tests and the
#                                    Windows build need
#
# chronyd, the tests' NTP server, is unpacked into .deps/ rather than
# installed: the package would also start it as the machine's time service.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-test}

# The third line: Wayland's presentation feedback, which the build leaves out
# where they are missing.
build_packages=(build-essential cmake qt6-base-dev qt6-l10n-tools qt6-wayland libgl-dev libxcb1-dev
                libgnutls28-dev
                qt6-base-private-dev libwayland-dev libwayland-bin wayland-protocols pkg-config
                libxcb-render0-dev libfontconfig-dev libsdl2-dev fonts-ipafont-gothic tzdata)
test_packages=(googletest libgtest-dev libbenchmark-dev iproute2 util-linux python3
               xvfb openbox xdotool x11-utils x11-apps python3-xlib imagemagick clang
               weston desktop-file-utils appstream file libfaketime lintian fonts-wqy-zenhei
               libclang-rt-14-dev locales openssl
               libcap2 libedit2 libgnutls30 libnettle8 libseccomp2)

# The Windows build and its tests: mingw-w64, and 32-bit wine.
windows_packages=(mingw-w64 python3 wine wine32:i386)

packages=("${build_packages[@]}")
[ "$what" = test ] && packages+=("${test_packages[@]}" "${windows_packages[@]}")

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ "$what" = test ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # Waits for another apt or dpkg (unattended upgrades) to let go of the lock.
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install \
    -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run the clocks of both platforms under a Japanese and an
# English locale (wine takes its Windows' language from the locale).
if [ "$what" = test ]; then
  generate=()
  for locale in ja_JP en_US; do
    locale -a | grep -qx "$locale.utf8" || generate+=("$locale")
  done
  if [ ${#generate[@]} -gt 0 ]; then
    for locale in "${generate[@]}"; do
      grep -q "^$locale.UTF-8 UTF-8" /etc/locale.gen \
        || echo "$locale.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    done
    as_root locale-gen >/dev/null
  fi
fi

if [ "$what" = test ] && [ ! -x "$root/.deps/chrony/usr/sbin/chronyd" ]; then
  mkdir -p "$root/.deps"
  (
    cd "$root/.deps"
    apt-get download -qq chrony 2>/dev/null || { as_root apt-get update -qq && apt-get download -qq chrony; }
    dpkg-deb -x chrony_*.deb chrony
    rm -f chrony_*.deb
  )
fi

# ntpdig, which bench/sync_accuracy.py runs beside the clock: unpacked as
# chronyd is, with the library its Python module loads put beside it.
if [ "$what" = test ] && [ ! -x "$root/.deps/ntpdig/usr/bin/ntpdig" ]; then
  mkdir -p "$root/.deps"
  (
    cd "$root/.deps"
    apt-get download -qq ntpsec-ntpdig python3-ntp 2>/dev/null \
      || { as_root apt-get update -qq && apt-get download -qq ntpsec-ntpdig python3-ntp; }
    for deb in ntpsec-ntpdig_*.deb python3-ntp_*.deb; do dpkg-deb -x "$deb" ntpdig; done
    rm -f ntpsec-ntpdig_*.deb python3-ntp_*.deb
    cp ntpdig/usr/lib/*/ntp/libntpc.so.1 ntpdig/usr/lib/python3/dist-packages/ntp/libntpc.so
  )
fi
