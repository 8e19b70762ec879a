# Unity (jumbo) builds (the tests in every tree; every target of the
# sanitizer, fuzz and Windows trees) put a batch of a target's sources into
# one translation unit. The
# files below hold a file-local name (anonymous namespace or static) that
# another file of their target also defines: they are compiled on their own.
# A new clash in a unity tree: add the later file here.
set(morvane_unity_excluded
  # Not a clash: toml++'s implementation is only compiled where its header is
  # first included with TOML_IMPLEMENTATION defined.
  src/utilities/general/toml_library.cpp
  src/framework/wrapper/clap_wrapper.cpp
  src/framework/wrapper/vst3_component.cpp
  src/framework/wrapper/vst3_factory.cpp
  src/framework/wrapper/vst3_view.cpp
  src/ui/editor/modals.cpp
  src/ui/editor/preset_handlers.cpp
  src/ui/file_pool/pool_dialogs.cpp
  src/ui/file_pool/pool_editor.cpp
  src/ui/parameter_panel/parameter_area.cpp
  src/ui/preset_bar/preset_bar_row.cpp
  src/ui/runtime/editor_window_view.cpp
  src/ui/runtime/toolkit_input.cpp
  src/ui/settings/crash_log_opening.cpp
  src/ui/settings/settings_window.cpp
  src/ui/snapshot_manager/snapshot_manager.cpp
  src/ui/toml_editor/quant_drawing.cpp
  src/ui/toml_editor/quant_text_loading.cpp
  src/ui/toolkit/stock_widgets.cpp
  src/ui/widgets/curves.cpp
  src/utilities/audio_loading/wav_file.cpp
  src/utilities/configuration/config_folder.cpp
  src/utilities/text/number_reading.cpp
  tests/ui/preset_commands_test.cpp
  tests/ui/quant_file_test.cpp
  tests/ui/sliders_test.cpp
  tests/ui/snapshot_manager_test.cpp
  tests/utilities/pool_samples_test.cpp
)

# Marks the files in every directory that defines targets (a source file's
# properties are per directory).
function(morvane_exclude_from_unity_builds)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    list(APPEND pending ${subdirs})
  endwhile()
  list(TRANSFORM morvane_unity_excluded PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
morvane_exclude_from_unity_builds()
