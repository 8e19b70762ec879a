#pragma once
// Records of the editor's windows and panels that the shell keeps in the
// EditorState; each lives with the module that works on it.
#include "ui/file_pool/pool_apply.hpp"
#include "ui/file_pool/pool_editor.hpp"
#include "ui/morph_fader/morph_fader_exclusions.hpp"
#include "ui/preset_bar/preset_bar.hpp"
#include "ui/settings/settings_window.hpp"
#include "ui/snapshot_manager/snapshot_manager.hpp"
#include "ui/toml_editor/quant_editor.hpp"
