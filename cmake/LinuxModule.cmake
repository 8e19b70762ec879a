# The plug-in: one shared library, bundled for CLAP (Morvane.clap) and VST3
# (Morvane.vst3/Contents/x86_64-linux/Morvane.so). Only the entry symbols
# leave it: hidden visibility, a version script, and no symbols re-exported
# from the static libraries. It stays resident once loaded (-z nodelete), so
# a thread of ours that outlives the last instance (an error dialog, a file
# operation) never runs code of an unloaded library.
# morvane_plugin_module(TARGET WRAPPER DIR EDITOR_VIEW LIB): the module over
# one wrapper build and the editor view built alike, written to DIR.
function(morvane_plugin_module target wrapper dir)
  cmake_parse_arguments(ARG "" "EDITOR_VIEW" "" ${ARGN})
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/module/entry_points.cpp)
  target_link_libraries(${target} PRIVATE ${wrapper} ${ARG_EDITOR_VIEW} mv_ui mv_preset mv_plugin mv_framework
    mv_engine mv_engine_types mv_utilities mv_platform mv_base)
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/module/exports.map
    -Wl,--exclude-libs,ALL -Wl,-z,nodelete
    # The toolkit's failed checks become exceptions its frame catches.
    -Wl,--wrap=__assert_fail)
  # clang's sanitizer runtimes live in the executable that loads the module.
  if(NOT MORVANE_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-z,defs)
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME Morvane PREFIX "" SUFFIX ".clap"
    LIBRARY_OUTPUT_DIRECTORY ${dir}
    LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/module/exports.map)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/Morvane.vst3/Contents/x86_64-linux
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${dir}/Morvane.vst3/Contents/x86_64-linux/Morvane.so
    VERBATIM)
endfunction()
