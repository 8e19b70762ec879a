// Counts heap allocations in this test binary: after the build, the audio
// path must allocate nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#if defined(_WIN32)
#include <malloc.h>
#endif

#include "engine_test_support.hpp"
#include "support/sanitizer_build.hpp"

namespace {
// Counts every call through the replaced operator new forms below, whoever makes it: gtest, the
// engine or the test itself. Deletes are not counted.
std::atomic<std::size_t> allocation_count{0};

// Over-aligned blocks: Windows' C runtime has no aligned_alloc, and its
// aligned blocks go back through _aligned_free.
#if defined(_WIN32)
void* aligned_block(std::size_t align, std::size_t size) { return _aligned_malloc(size, align); }
void free_aligned_block(void* p) { _aligned_free(p); }
#else
void* aligned_block(std::size_t align, std::size_t size) {
  // aligned_alloc takes a size that is a multiple of the alignment, so the size is rounded up:
  // align 64 and size 100 give (163 / 64) * 64 = 128.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}
void free_aligned_block(void* p) { std::free(p); }
#endif

void* counted_alloc(std::size_t size, std::size_t align) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request must still return a distinct non-null pointer. malloc(0) may return null,
  // which the check below would turn into bad_alloc.
  if (size == 0) size = 1;
  // Plain new passes align 0. malloc already meets any alignment up to max_align_t, so only larger
  // alignments take the aligned path.
  void* p = align > alignof(std::max_align_t) ? aligned_block(align, size) : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

// Applies the same threshold as counted_alloc, so each block goes back through the free function
// that matches how it was obtained.
void release(void* p, std::align_val_t align) noexcept {
  if (static_cast<std::size_t>(align) > alignof(std::max_align_t))
    free_aligned_block(p);
  else
    std::free(p);
}
}  // namespace

// Replacing the global forms means every scalar, array and over-aligned new in the binary passes
// through counted_alloc.
void* operator new(std::size_t n) { return counted_alloc(n, 0); }
void* operator new[](std::size_t n) { return counted_alloc(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return counted_alloc(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return counted_alloc(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t a) noexcept { release(p, a); }
void operator delete[](void* p, std::align_val_t a) noexcept { release(p, a); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { release(p, a); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { release(p, a); }

namespace morvane {
namespace {

TEST(AudioPath, LongRenderAllocatesNothing) {
  MORVANE_SKIP_COUNTING_UNDER_SANITIZER();
  for (std::size_t channels : {2u, 5u, 64u}) {
    auto engine = build_sound_engine(
        48000.0f, {testing::synth_sample(48000, 48000.0, 1), testing::synth_sample(7000, 44100.0, 2)},
        testing::default_grids(), std::make_shared<VoiceCounter>(0), channels, testing::fixed_seeds(5));
    GrainSettings& s = engine->settings();
    s = testing::playing_settings();
    s.density = 400.0f;
    // Read after the engine is built and its settings are assigned, so only allocations made while
    // stepping are compared.
    const std::size_t before = allocation_count.load();
    std::size_t most_voices = 0;
    for (int i = 0; i < 48000 * 10; ++i) {
      // Vary what a host would vary: pitch modes, ranges, notes, stops, resets.
      s.quant = 1 + static_cast<std::uint32_t>((i / 24000) % 11);
      s.transpose = static_cast<float>((i / 4800) % 25 - 12);
      s.note_trigger = (i % 3001 == 0);
      s.reset_voices = (i % 100003 == 0);
      s.transport_stopped = ((i / 50000) % 2) == 1;
      engine->step();
      most_voices = std::max(most_voices, engine->scheduler().node().voice_count());
    }
    EXPECT_EQ(allocation_count.load(), before) << channels << " channels";
    // Guards against a trivial pass: the pool must have held more than 20 voices at some point,
    // and no grain may have been dropped.
    EXPECT_GT(most_voices, 20u);
    EXPECT_EQ(engine->scheduler().node().dropped_grains(), 0u);
  }
}

}  // namespace
}  // namespace morvane
