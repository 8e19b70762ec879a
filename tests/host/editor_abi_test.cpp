// The editor window as both formats offer it, before any window exists
// (no X server needed): embedded X11 only, 840 x 700, not resizable, scale
// taken while closed. Opening it is tested under Xvfb (tests/editor_x11).
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstring>

#include "framework/clap/clap_abi.hpp"
#include "framework/vst3/vst3_abi.hpp"

namespace morvane::testing {
namespace {

using namespace vst3;

// Loads the CLAP library and inits its entry with the library path. It then creates and inits the
// plugin for a host whose get_extension always returns null and whose callback requests do
// nothing. The destructor destroys only the plugin.
struct ClapPlugin {
  void* lib = dlopen(MORVANE_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
  const clap_plugin_t* plugin = nullptr;
  clap_host_t host{};
  ClapPlugin() {
    auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(lib, "clap_entry"));
    entry->init(MORVANE_CLAP_PATH);
    auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(kClapPluginFactoryId));
    host.clap_version = kClapVersion;
    host.get_extension = [](const clap_host_t*, const char*) -> const void* { return nullptr; };
    host.request_callback = [](const clap_host_t*) {};
    // The id must match the descriptor exactly.
    plugin = factory->create_plugin(factory, &host, "com.brenvolt.morvane");
    plugin->init(plugin);
  }
  ~ClapPlugin() { plugin->destroy(plugin); }
};

TEST(ClapEditor, EmbeddedX11OnlyFixedSizeScaleWhileClosed) {
  ClapPlugin p;
  auto* gui = static_cast<const clap_plugin_gui_t*>(p.plugin->get_extension(p.plugin, kClapExtGui));
  ASSERT_NE(gui, nullptr);
  EXPECT_NE(p.plugin->get_extension(p.plugin, kClapExtTimerSupport), nullptr);
  EXPECT_NE(p.plugin->get_extension(p.plugin, kClapExtPosixFdSupport), nullptr);
  EXPECT_TRUE(gui->is_api_supported(p.plugin, "x11", false));
  EXPECT_FALSE(gui->is_api_supported(p.plugin, "x11", true));
  EXPECT_FALSE(gui->is_api_supported(p.plugin, "wayland", false));
  // Floating windows are refused, so create with is_floating true fails.
  EXPECT_FALSE(gui->create(p.plugin, "x11", true));
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->get_preferred_api(p.plugin, &api, &floating));
  EXPECT_STREQ(api, "x11");
  EXPECT_FALSE(floating);
  // A window must be created before the size calls.
  ASSERT_TRUE(gui->create(p.plugin, "x11", false));
  EXPECT_FALSE(gui->can_resize(p.plugin));
  std::uint32_t w = 0, h = 0;
  ASSERT_TRUE(gui->get_size(p.plugin, &w, &h));
  EXPECT_EQ(w, 840u);
  EXPECT_EQ(h, 700u);
  // Any size other than 840 x 700 is refused, and the same size is accepted.
  EXPECT_FALSE(gui->set_size(p.plugin, 900, 700));
  EXPECT_TRUE(gui->set_size(p.plugin, 840, 700));
  std::uint32_t aw = 1000, ah = 10;
  // adjust_size overwrites any request with the fixed size.
  gui->adjust_size(p.plugin, &aw, &ah);
  EXPECT_EQ(aw, 840u);
  EXPECT_EQ(ah, 700u);
  EXPECT_TRUE(gui->set_scale(p.plugin, 2.0));
  ASSERT_TRUE(gui->get_size(p.plugin, &w, &h));
  EXPECT_EQ(w, 1680u);
  // Scale 2 doubles the reported size: 840 * 2 = 1680 and 700 * 2 = 1400.
  EXPECT_EQ(h, 1400u);
  clap_window_t floating_parent{};
  floating_parent.api = "win32";
  // Only an x11 parent is accepted. A transient parent of another API is refused as well.
  EXPECT_FALSE(gui->set_parent(p.plugin, &floating_parent));
  EXPECT_FALSE(gui->set_transient(p.plugin, &floating_parent));
  gui->destroy(p.plugin);
}

TEST(Vst3Editor, X11EmbedWindowIdOnlyFixedSize) {
  void* lib = dlopen((std::string(MORVANE_VST3_BUNDLE) + "/Contents/x86_64-linux/Morvane.so").c_str(),
                     RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto get = reinterpret_cast<GetFactoryProc>(dlsym(lib, "GetPluginFactory"));
  IPluginFactory* factory = get();
  PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  void* obj = nullptr;
  // The controller is created directly from the class id the factory lists first.
  ASSERT_EQ(factory->createInstance(info.cid, iid::IEditController.bytes, &obj), kResultOk);
  auto* controller = static_cast<IEditController*>(obj);
  // Only the view named "editor" exists.
  EXPECT_EQ(controller->createView("other"), nullptr);
  IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
  EXPECT_EQ(view->canResize(), kResultFalse);
  ViewRect r{};
  ASSERT_EQ(view->getSize(&r), kResultOk);
  EXPECT_EQ(r.right - r.left, 840);
  EXPECT_EQ(r.bottom - r.top, 700);
  ViewRect asked{10, 10, 500, 500};
  // checkSizeConstraint rewrites any asked rectangle to 840 x 700.
  view->checkSizeConstraint(&asked);
  EXPECT_EQ(asked.right - asked.left, 840);
  EXPECT_EQ(asked.bottom - asked.top, 700);
  // A non-X11 platform type fails to attach whatever handle is given.
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(std::uintptr_t{1}), "HWND"), kResultFalse);
  void* scaling = nullptr;
  ASSERT_EQ(view->queryInterface(iid::IPlugViewContentScaleSupport.bytes, &scaling), kResultOk);
  EXPECT_EQ(static_cast<IPlugViewContentScaleSupport*>(scaling)->setContentScaleFactor(1.5f), kResultOk);
  // The query added a reference, which is released here.
  static_cast<IPlugViewContentScaleSupport*>(scaling)->release();
  ASSERT_EQ(view->getSize(&r), kResultOk);
  // The rectangle starts at 0, so right is 840 * 1.5 = 1260.
  EXPECT_EQ(r.right, 1260);
  // Keys go to the host while no window is open.
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
  // References go back view first, then controller, then factory.
  view->release();
  controller->release();
  factory->release();
}

}  // namespace
}  // namespace morvane::testing
