# The editor's fonts and pictures are made at build time and embedded into
# the library (src/ui/editor/setup_resources.cpp pulls them in):
#  - fonts from the Debian font packages, cut down to the characters the
#    editor shows, CFF outlines converted to TrueType (python3-fonttools);
#  - the background, the settings gear and the curve icons, drawn by our own
#    generator (the icons from the engine's curve_shape).
# Included from src/CMakeLists.txt, so the outputs live in the same directory
# scope as the library that embeds them.
find_program(MORVANE_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(editor_resource_dir ${CMAKE_BINARY_DIR}/resources/editor)
set(editor_resource_script_dir ${PROJECT_SOURCE_DIR}/resources/editor)

set(editor_fonts)
foreach(font goodtimes neuropolitical roboto dejavu_sans dejavu_sans_mono fontaudio)
  list(APPEND editor_fonts ${editor_resource_dir}/${font}.ttf)
endforeach()
add_custom_command(
  OUTPUT ${editor_fonts}
  COMMAND ${MORVANE_DEBIAN_PYTHON} ${editor_resource_script_dir}/make_fonts.py ${editor_resource_dir}
  DEPENDS ${editor_resource_script_dir}/make_fonts.py
  COMMENT "Building the editor's fonts"
  VERBATIM)

add_executable(mv_make_pictures ${editor_resource_script_dir}/make_pictures.cpp
                                ${PROJECT_SOURCE_DIR}/src/utilities/general/curve_shape.cpp)
target_include_directories(mv_make_pictures PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(mv_make_pictures PRIVATE ${STB_STATIC_LIBRARY} m)
set(editor_pictures ${editor_resource_dir}/background.png ${editor_resource_dir}/settings_gear.png)
foreach(shape RANGE 1 10)
  list(APPEND editor_pictures ${editor_resource_dir}/curve_${shape}.png)
endforeach()
add_custom_command(
  OUTPUT ${editor_pictures}
  COMMAND mv_make_pictures ${editor_resource_dir} ${editor_resource_dir}/goodtimes.ttf
  DEPENDS mv_make_pictures ${editor_resource_dir}/goodtimes.ttf
  COMMENT "Drawing the editor's pictures"
  VERBATIM)

add_custom_target(mv_editor_resources DEPENDS ${editor_fonts} ${editor_pictures})
add_dependencies(mv_ui mv_editor_resources)
set(editor_resource_source ${PROJECT_SOURCE_DIR}/src/ui/editor/setup_resources.cpp)
set_property(SOURCE ${editor_resource_source} APPEND PROPERTY
  COMPILE_DEFINITIONS MORVANE_EDITOR_RESOURCE_DIR="${editor_resource_dir}")
set_property(SOURCE ${editor_resource_source} APPEND PROPERTY OBJECT_DEPENDS ${editor_fonts} ${editor_pictures})

# The update notice's links go to the same server as the update check.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/ui/editor/modals.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS MORVANE_UPDATE_HOST="${MORVANE_UPDATE_HOST}")
