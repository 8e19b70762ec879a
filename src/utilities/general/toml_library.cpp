// The one translation unit that holds toml++'s implementation.
#define TOML_IMPLEMENTATION
#include "utilities/general/toml_library.hpp"
