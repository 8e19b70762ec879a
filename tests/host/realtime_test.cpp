// Processing after activation allocates nothing and takes no locks: this
// executable puts its own malloc family and pthread_mutex_lock in front of
// the C library's (the plug-in library resolves to them too) and counts the
// calls made on the thread inside the plug-in's process call.
#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "plugin_fixture.hpp"
#include "support/sanitizer_build.hpp"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local long locks = 0;

using MutexLock = int (*)(pthread_mutex_t*);
MutexLock real_mutex_lock() {
  static const MutexLock real = reinterpret_cast<MutexLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  return real;
}
const MutexLock resolved_at_start = real_mutex_lock();
}  // namespace

#if !MORVANE_SANITIZER_BUILD
extern "C" {
void* malloc(std::size_t n) {
  if (counting) ++allocations;
  return __libc_malloc(n);
}
void* calloc(std::size_t a, std::size_t b) {
  if (counting) ++allocations;
  return __libc_calloc(a, b);
}
void* realloc(void* p, std::size_t n) {
  if (counting) ++allocations;
  return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
  if (counting) ++allocations;
  return __libc_memalign(align, n);
}
void* memalign(std::size_t align, std::size_t n) {
  if (counting) ++allocations;
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  if (counting) ++allocations;
  *out = __libc_memalign(align, n);
  return *out ? 0 : ENOMEM;
}
void free(void* p) {
  if (counting && p) ++allocations;  // freeing on the audio thread counts too
  __libc_free(p);
}
int pthread_mutex_lock(pthread_mutex_t* m) {
  if (counting) ++locks;
  return real_mutex_lock()(m);
}
}
#endif

namespace morvane::testing {
namespace {

struct Counter final : mvhost::ProcessObserver {
  void enter() override { counting = true; }
  void leave() override { counting = false; }
};

TEST(RealtimeProbe, CountsWhatItShould) {
  MORVANE_SKIP_COUNTING_UNDER_SANITIZER();
  Counter counter;
  counter.enter();
  void* p = std::malloc(16);
  std::free(p);
  pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&m);
  pthread_mutex_unlock(&m);
  counter.leave();
  EXPECT_EQ(allocations, 2);
  EXPECT_EQ(locks, 1);

  // The plug-in library's calls come here too: its activation builds an engine.
  auto plugin = create_plugin(mvhost::Format::Clap);
  ASSERT_TRUE(plugin);
  allocations = 0;
  counter.enter();
  ASSERT_TRUE(plugin->activate(48000.0, 256));
  counter.leave();
  EXPECT_GT(allocations, 10);
  allocations = locks = 0;
}

TEST_P(BothFormats, ProcessingAllocatesNothingAndTakesNoLocks) {
  MORVANE_SKIP_COUNTING_UNDER_SANITIZER();
  RunningPlugin running(GetParam(), 2, 256);
  ASSERT_TRUE(running.plugin);
  const std::uint32_t density = running.param_id("Density");
  const std::uint32_t gain = running.param_id("Gain");
  const std::uint32_t transpose = running.param_id("Transpose");
  // Room for every grain: a full voice pool is the engine's one allowed
  // allocation (the text of its drop warning).
  running.run({param_change(0, running.param_id("Max Voices"), 1.0)});
  Counter counter;
  running.plugin->observe_process(&counter);
  allocations = locks = 0;
  long sounding_blocks = 0;
  // Two seconds with chords, releases, automation and dense grains.
  for (int block = 0; block < 375; ++block) {
    std::vector<mvhost::ScheduledEvent> events;
    if (block % 50 == 0) {
      events = {note_on(3, 60), note_on(3, 64), note_on(100, 67), param_change(0, density, 0.4)};
    }
    if (block % 50 == 40) events = {note_off(10, 60), note_off(20, 64), note_off(255, 67)};
    events.push_back(param_change(17, gain, (block % 7) / 7.0));
    events.push_back(param_change(200, transpose, (block % 5) / 5.0));
    events.push_back(param_mod(90, gain, ((block % 3) - 1) * 0.2));  // CLAP modulation, smoothed
    if (!silent(running.run(events))) ++sounding_blocks;
  }
  running.plugin->observe_process(nullptr);
  EXPECT_GT(sounding_blocks, 100);
  EXPECT_EQ(allocations, 0) << "allocations and frees inside process";
  EXPECT_EQ(locks, 0) << "mutex locks inside process";
}

TEST_P(BothFormats, ARestoreDuringProcessingIsSwappedInWithoutAllocating) {
  MORVANE_SKIP_COUNTING_UNDER_SANITIZER();
  RunningPlugin running(GetParam(), 2, 256);
  ASSERT_TRUE(running.plugin);
  running.run({param_change(0, running.param_id("Density"), 0.4), note_on(0, 60)});
  auto state = running.plugin->save_state();
  ASSERT_TRUE(state);
  Counter counter;
  running.plugin->observe_process(&counter);
  // Decoding the state and building the new engine happen here, on this
  // (the host's main) thread; the audio thread only swaps it in.
  ASSERT_TRUE(running.plugin->load_state(*state));
  allocations = locks = 0;
  running.run();  // applies the restore at its end
  running.plugin->observe_process(nullptr);
  EXPECT_EQ(allocations, 0) << "allocations and frees inside the block that swapped the engine in";
  EXPECT_EQ(locks, 0);
  EXPECT_TRUE(silent(running.run()));  // reset: the held note and the old voices are gone
}

}  // namespace
}  // namespace morvane::testing
