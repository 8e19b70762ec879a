# Dear ImGui from Debian (libimgui-dev, static, its stb_truetype and
# stb_rect_pack from libstb-dev, linked statically too), so the plug-in does
# not depend on those libraries at run time. Their symbols stay hidden in the
# plug-in (--exclude-libs).
find_library(IMGUI_STATIC_LIBRARY NAMES libimgui.a REQUIRED)
find_library(STB_STATIC_LIBRARY NAMES libstb.a REQUIRED)
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
add_library(mv_imgui INTERFACE)
target_include_directories(mv_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
target_link_libraries(mv_imgui INTERFACE ${IMGUI_STATIC_LIBRARY} ${STB_STATIC_LIBRARY} ${CMAKE_DL_LIBS})
# Windows: its OpenGL 2 back-end calls opengl32 directly, so the import
# library comes after it on the link line.
if(WIN32)
  target_link_libraries(mv_imgui INTERFACE opengl32)
endif()
