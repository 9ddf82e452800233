#!/usr/bin/env bash
# Builds the show for a web browser into build/web/site (static files only).
#
# libxmp, zlib and libpng are built with emcc from Debian's source packages, fetched with
# apt-get source into build/web/src (a deb-src entry for the machine's own mirror is added
# when none is there). The show's data files come from the native build (build/release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=$root/build/web
site=$web/site
mkdir -p "$web/src" "$web/deps"

# Debian's emscripten needs Debian's node modules; its cache stays inside the build tree.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE=$web/emcache
# emcc's own temporary files stay in the build tree too.
export TMPDIR=$web/tmp
mkdir -p "$TMPDIR"
debian_cache=/usr/share/emscripten/cache
if [ ! -e "$EM_CACHE/sysroot_install.stamp" ]; then
  mkdir -p "$EM_CACHE"
  ln -sfn "$debian_cache/sysroot" "$EM_CACHE/sysroot"
  ln -sfn "$debian_cache/build" "$EM_CACHE/build"
  cp "$debian_cache/sysroot_install.stamp" "$EM_CACHE/"
fi
command -v emcc >/dev/null || { echo "web.sh: emcc missing (scripts/setup.sh installs emscripten)" >&2; exit 1; }

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
source_entry=/etc/apt/sources.list.d/korvelta-debian-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  # The same mirror and suites as the machine's own Debian entry, for sources.
  mirror=$(grep -h '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | awk '{print $2}')
  suites=$(grep -h '^Suites:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | cut -d' ' -f2-)
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "${mirror:-http://deb.debian.org/debian}" "${suites:-bookworm}" | "${sudo_cmd[@]}" tee "$source_entry" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
fi

# fetch PACKAGE: unpacks Debian's source of PACKAGE under build/web/src; prints its directory.
fetch() {
  local dir
  dir=$(find "$web/src" -maxdepth 1 -type d -name "$2-*" | head -1)
  if [ -z "$dir" ]; then
    (cd "$web/src" && apt-get source -qq "$1" >/dev/null 2>&1 || apt-get source -qq --download-only "$1" >/dev/null)
    dir=$(find "$web/src" -maxdepth 1 -type d -name "$2-*" | head -1)
    if [ -z "$dir" ]; then
      (cd "$web/src" && dpkg-source -x "$(ls "$1"_*.dsc | head -1)" >/dev/null)
      dir=$(find "$web/src" -maxdepth 1 -type d -name "$2-*" | head -1)
    fi
  fi
  echo "$dir"
}

deps=$web/deps
if [ ! -e "$deps/lib/libz.a" ]; then
  dir=$(fetch zlib zlib)
  (cd "$dir" && CFLAGS="-O2 -pthread" emconfigure ./configure --static --prefix="$deps" >/dev/null &&
    emmake make -j8 libz.a >/dev/null && emmake make install >/dev/null)
fi
if [ ! -e "$deps/lib/libpng16.a" ]; then
  dir=$(fetch libpng1.6 libpng1.6)
  (cd "$dir" && emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared \
    --enable-static --prefix="$deps" CFLAGS="-O2 -pthread" CPPFLAGS="-I$deps/include" \
    LDFLAGS="-L$deps/lib" >/dev/null && emmake make -j8 libpng16.la >/dev/null &&
    emmake make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS >/dev/null)
fi
if [ ! -e "$deps/lib/libxmp.a" ]; then
  dir=$(fetch libxmp libxmp)
  (cd "$dir" && emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared \
    --enable-static --prefix="$deps" CFLAGS="-O2 -pthread" >/dev/null &&
    emmake make -j8 >/dev/null && emmake make install >/dev/null)
fi

# The native build makes the show's data files and the page's tables (its keys, the list of
# those files).
native=$root/build/release
if [ ! -e "$native/show/KORVELT1.DAT" ] || [ ! -e "$native/page/tables.js" ]; then
  (cd "$root" && cmake --preset release >/dev/null &&
    cmake --build --preset release --parallel 8 --target show page_tables_js)
fi

emcmake cmake -S "$root/web" -B "$web/module" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKORVELTA_WEB_DEPS="$deps" -DKORVELTA_WEB_SITE="$site" >/dev/null
cmake --build "$web/module" --parallel 8

mkdir -p "$site/show" "$site/fonts"
cp "$root"/web/index.html "$root"/web/host.js "$root"/web/sound_worklet.js "$site/"
cp "$native/page/tables.js" "$site/"
while read -r f; do
  cp "$native/show/$f" "$site/show/$f"
done < "$native/page/show_files.txt"
for f in FullGreek-VGA16 Uni2-VGA16 FullGreek-VGA8 Uni2-VGA8; do
  cp "/usr/share/consolefonts/$f.psf.gz" "$site/fonts/"
done
echo "web.sh: the page is in $site"
