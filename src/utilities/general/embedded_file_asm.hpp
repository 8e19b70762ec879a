#pragma once
// Assembler text for files pulled into the library with .incbin, written for
// the object format at hand: ELF's read-only section with its symbols hidden
// from the dynamic table, or PE/COFF's read-only data section, whose labels
// never leave the object unless declared global.
// MORVANE_EMBED_END goes back to the section the compiler was in: COFF's
// assembler has no .previous, and top-level asm comes first, in .text.
#if defined(_WIN32)
#define MORVANE_EMBED_SECTION(name) ".section .rdata$" name ", \"dr\"\n"
#define MORVANE_EMBED_LOCAL(symbol) ""
#define MORVANE_EMBED_END ".text\n"
#else
#define MORVANE_EMBED_SECTION(name) ".section .rodata." name ", \"a\"\n"
#define MORVANE_EMBED_LOCAL(symbol) ".hidden " symbol "\n"
#define MORVANE_EMBED_END ".previous\n"
#endif

// One file between the labels <symbol>_begin and <symbol>_end.
#define MORVANE_EMBED_FILE(symbol, path)        \
  ".balign 16\n"                                \
  MORVANE_EMBED_LOCAL(symbol "_begin")          \
  MORVANE_EMBED_LOCAL(symbol "_end")            \
  symbol "_begin:\n"                            \
  ".incbin \"" path "\"\n"                      \
  symbol "_end:\n"
