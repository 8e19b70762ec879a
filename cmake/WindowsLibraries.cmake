# The Windows build's libraries, under the same target names the Linux build
# gets from Debian's packages: FFmpeg static, spdlog and fmt header-only,
# nlohmann-json and toml++ headers, all from MORVANE_WIN_DEPS_PREFIX.
if(NOT MORVANE_WIN_DEPS_PREFIX OR NOT EXISTS ${MORVANE_WIN_DEPS_PREFIX}/include)
  message(FATAL_ERROR "MORVANE_WIN_DEPS_PREFIX must name the prefix scripts/windows_deps.sh built")
endif()
set(win_include ${MORVANE_WIN_DEPS_PREFIX}/include)
set(win_lib ${MORVANE_WIN_DEPS_PREFIX}/lib)
# The prefix's headers stand where /usr/include does on Linux (stb, ...).
include_directories(SYSTEM ${win_include})

add_library(fmt::fmt-header-only INTERFACE IMPORTED)
set_target_properties(fmt::fmt-header-only PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${win_include}
  INTERFACE_COMPILE_DEFINITIONS "FMT_HEADER_ONLY=1")
add_library(spdlog::spdlog_header_only INTERFACE IMPORTED)
set_target_properties(spdlog::spdlog_header_only PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${win_include}
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL"
  INTERFACE_LINK_LIBRARIES "Threads::Threads;fmt::fmt-header-only")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${win_include})

# The decoders: static, in link order, with the system libraries they call.
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
set_target_properties(PkgConfig::FFMPEG PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${win_include}
  INTERFACE_LINK_LIBRARIES "${win_lib}/libavformat.a;${win_lib}/libavcodec.a;${win_lib}/libavutil.a;bcrypt")
