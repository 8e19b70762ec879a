#!/usr/bin/env bash
# Builds the libraries the Windows DLL and its tests link, from Debian's own
# sources, into a prefix outside the clone: FFmpeg (static, only the formats
# the sample pool reads), Dear ImGui, GoogleTest, plus the header-only
# libraries. The prefix is named by the sources' versions, the compiler's
# and this script's hash, so a kept machine builds them once.
# Prints the prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
jobs=${JOBS:-3}
cache=${MORVANE_WIN_DEPS:-/var/cache/morvane-win-deps}
triple=x86_64-w64-mingw32

newest_source() { apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1; }
ffmpeg_version=$(newest_source ffmpeg)
imgui_version=$(newest_source imgui)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
gcc_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
script_hash=$(cat "$here/windows_deps.sh" "$root/cmake/toolchain-mingw64.cmake" | sha256sum | cut -c1-12)
key="ffmpeg-${ffmpeg_version}_imgui-${imgui_version}_gtest-${gtest_version}_gcc-${gcc_version}_${script_hash}"
key=${key//[^A-Za-z0-9._+-]/_}
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/build.XXXXXX")
chmod 755 "$work"  # apt-get source hands the download to its own user
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage/include" "$stage/lib"
cd "$work"
echo "Building the Windows dependencies into $prefix" >&2

# FFmpeg: the demuxers, parsers and decoders of the pool's formats, nothing
# found on the build machine (--disable-autodetect).
apt-get source --only-source -qq "ffmpeg=$ffmpeg_version" >/dev/null
pcm_decoders=$(echo pcm_{alaw,mulaw,f32be,f32le,f64be,f64le,s8,u8,s16be,s16le,u16be,u16le,s24be,s24le,u24be,u24le,s32be,s32le,u32be,u32le} | tr ' ' ',')
(
  mkdir ffmpeg-build && cd ffmpeg-build
  ../ffmpeg-*/configure --prefix="$stage" --target-os=mingw32 --arch=x86_64 \
    --cross-prefix=$triple- --enable-cross-compile --pkg-config=false \
    --enable-static --disable-shared --disable-programs --disable-doc --disable-network \
    --disable-autodetect --disable-everything --disable-avdevice --disable-avfilter \
    --disable-swscale --disable-swresample --disable-postproc \
    --enable-demuxer=wav,aiff,flac,mp3,mov --enable-parser=flac,mpegaudio,aac \
    --enable-decoder="$pcm_decoders,adpcm_ms,adpcm_ima_wav,adpcm_ima_qt,flac,mp1,mp1float,mp2,mp2float,mp3,mp3float,aac,aac_fixed,alac" \
    --enable-protocol=file >/dev/null
  make -j"$jobs" >/dev/null
  make install >/dev/null
)

# GoogleTest from the sources the googletest package installs.
cmake -S /usr/src/googletest -B gtest-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$stage" -Dgtest_disable_pthreads=OFF >/dev/null
cmake --build gtest-build -j "$jobs" >/dev/null
cmake --install gtest-build >/dev/null

# stb's implementations (images, fonts, rectangle packing), as Debian's
# libstb.a carries them.
cp -r /usr/include/stb "$stage/include/"
mkdir -p stb-build
cat > stb-build/stb.c <<'STB'
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
STB
$triple-gcc-posix -O2 -I"$stage/include" -c stb-build/stb.c -o stb-build/stb.o
$triple-gcc-ar-posix rcs "$stage/lib/libstb.a" stb-build/stb.o

# Dear ImGui as Debian builds it (stb's fonts and packing from libstb): the
# core, the C++ string helpers, the Win32 and OpenGL back-ends, as one
# static library.
apt-get source --only-source -qq "imgui=$imgui_version" >/dev/null
imgui_src=$(ls -d "$work"/imgui-*/ | head -n 1)
mkdir -p imgui-build "$stage/include/imgui"
imgui_sources=("$imgui_src"/imgui{,_draw,_tables,_widgets,_demo}.cpp "$imgui_src"/misc/cpp/imgui_stdlib.cpp
               "$imgui_src"/backends/imgui_impl_{win32,opengl3,opengl2}.cpp)
printf '%s\n' "${imgui_sources[@]}" | xargs -P "$jobs" -I{} sh -c \
  '$0-g++-posix -std=c++20 -O2 -I"$1" -I"$1/backends" -I"$2/include" \
     -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION -DIMGUI_STB_RECT_PACK_FILENAME="<stb/stb_rect_pack.h>" \
     -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION -DIMGUI_STB_TRUETYPE_FILENAME="<stb/stb_truetype.h>" \
     -c "{}" -o "$3/$(basename "{}" .cpp).o"' \
  "$triple" "$imgui_src" "$stage" "$work/imgui-build"
$triple-gcc-ar-posix rcs "$stage/lib/libimgui.a" imgui-build/*.o
cp "$imgui_src"/*.h "$imgui_src"/misc/cpp/imgui_stdlib.h "$imgui_src"/backends/imgui_impl_{win32,opengl3,opengl2}.h \
   "$stage/include/imgui/"
if [ -f "$imgui_src/backends/imgui_impl_opengl3_loader.h" ]; then
  cp "$imgui_src/backends/imgui_impl_opengl3_loader.h" "$stage/include/imgui/"
fi

# Header-only libraries: Debian's headers serve any target.
for dir in nlohmann toml++ spdlog fmt; do
  cp -r "/usr/include/$dir" "$stage/include/"
done

rm -rf "$prefix"
mv "$stage" "$prefix"
touch "$prefix/.complete"
echo "$prefix"
