#pragma once
// The window system this mvhost embeds the editor with: CLAP's window API
// and VST3's platform type.
#include "framework/clap/clap_abi.hpp"
#include "framework/vst3/vst3_abi.hpp"

namespace mvhost {

#if defined(_WIN32)
inline constexpr const char* kWindowApi = kClapWindowApiWin32;
inline constexpr const char* kPlatformType = morvane::vst3::kPlatformTypeHWND;
#else
inline constexpr const char* kWindowApi = kClapWindowApiX11;
inline constexpr const char* kPlatformType = morvane::vst3::kPlatformTypeX11EmbedWindowID;
#endif

}  // namespace mvhost
