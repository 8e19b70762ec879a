#pragma once
// Records of the editor's windows and panels that the shell keeps in the
// EditorState; each lives with the module that works on it.
#include "ui/file_pool/pool_drawing.hpp"
#include "ui/morph_fader/morph_fader_exclusions.hpp"
#include "ui/preset_bar/preset_bar_row.hpp"
#include "ui/settings/settings_drawing.hpp"
#include "ui/snapshot_manager/snapshot_panel.hpp"
#include "ui/toml_editor/quant_drawing.hpp"
