# The plug-in on Windows: one DLL, Morvane.clap, and the same file in the
# VST3 bundle as Morvane.vst3/Contents/x86_64-win/Morvane.vst3. The .def file
# names its only exports (without one, ld exports every symbol); the C++
# runtime, libgcc and winpthread are linked in, so it imports system DLLs
# only. There is no link-time counterpart of Linux's -z nodelete: the module
# pins itself once it starts a thread that may outlive an instance
# (src/platform/module_residence.hpp).
# morvane_plugin_module(TARGET WRAPPER DIR EDITOR_VIEW LIB): the module over
# one wrapper build and the editor view built alike, written to DIR.
function(morvane_plugin_module target wrapper dir)
  cmake_parse_arguments(MODULE "" "EDITOR_VIEW" "" ${ARGN})
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/module/entry_points.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/module/exports.def)
  target_link_libraries(${target} PRIVATE ${wrapper} ${MODULE_EDITOR_VIEW} mv_ui mv_preset mv_plugin mv_framework mv_engine
    mv_engine_types mv_utilities mv_platform mv_base)
  # The toolkit's failed checks become exceptions its frame catches
  # (frame_runner.cpp): its calls of the C runtime's _assert go through
  # the import slot wrapped here.
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--wrap=__imp__assert)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME Morvane PREFIX "" SUFFIX ".clap"
    LIBRARY_OUTPUT_DIRECTORY ${dir}
    RUNTIME_OUTPUT_DIRECTORY ${dir})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/Morvane.vst3/Contents/x86_64-win
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${dir}/Morvane.vst3/Contents/x86_64-win/Morvane.vst3
    VERBATIM)
endfunction()
