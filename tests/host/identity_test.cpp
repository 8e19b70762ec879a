// What hosts see of Morvane before creating it, and what they cannot create.
#include <dlfcn.h>

#include <cstring>

#include "framework/clap/clap_abi.hpp"
#include "framework/vst3/vst3_abi.hpp"
#include "plugin_fixture.hpp"

namespace morvane::testing {
namespace {

using mvhost::Format;

TEST(ClapIdentity, DescriptorAndFactory) {
  auto module = open_plugin_module(Format::Clap);
  ASSERT_TRUE(module);
  const auto infos = module->plugins();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].id, "com.brenvolt.morvane");
  EXPECT_EQ(infos[0].name, "Morvane");
  EXPECT_EQ(infos[0].vendor, "Brenvolt");
  EXPECT_EQ(infos[0].version, "1.3.1");
  EXPECT_EQ(infos[0].description, "Advanced file-based sound particles");
  EXPECT_EQ(infos[0].features, (std::vector<std::string>{"instrument", "stereo", "granular"}));
}

TEST(ClapIdentity, UnknownIdsIndicesAndFactoriesGiveNothing) {
  void* lib = dlopen(MORVANE_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(lib, "clap_entry"));
  ASSERT_NE(entry, nullptr);
  // The entry reports CLAP version 1.2.2.
  EXPECT_EQ(entry->clap_version.major, 1u);
  EXPECT_EQ(entry->clap_version.minor, 2u);
  EXPECT_EQ(entry->clap_version.revision, 2u);
  // init must succeed before get_factory is asked.
  ASSERT_TRUE(entry->init(MORVANE_CLAP_PATH));
  EXPECT_EQ(entry->get_factory("clap.plugin-factory2"), nullptr);
  // The factory id must match in full: a longer or a shorter id gives null.
  EXPECT_EQ(entry->get_factory("clap.plugin-factor"), nullptr);
  auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory("clap.plugin-factory"));
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
  // Index 1 is past the single plugin, so there is no descriptor.
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
  const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->support_url, nullptr);
  // Both URL fields point at equal text, and the support URL is left null.
  EXPECT_STREQ(d->url, d->manual_url);
  clap_host_t host{};
  host.clap_version = kClapVersion;
  host.get_extension = [](const clap_host_t*, const char*) -> const void* { return nullptr; };
  // Changes in case, a trailing space, a missing character and the empty id all fail. Creation
  // needs the exact id.
  for (const char* id : {"com.brenvolt.morvanE", "com.brenvolt.morvane ", "com.brenvolt.morvan", ""}) {
    EXPECT_EQ(factory->create_plugin(factory, &host, id), nullptr) << id;
  }
  const clap_plugin_t* plugin = factory->create_plugin(factory, &host, "com.brenvolt.morvane");
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(plugin->get_extension(plugin, "clap.gui"), nullptr);  // the editor window
  // Only the embedded GUI extension is offered, not a floating one.
  EXPECT_EQ(plugin->get_extension(plugin, "clap.gui.floating"), nullptr);
  auto* render = static_cast<const clap_plugin_render_t*>(plugin->get_extension(plugin, kClapExtRender));
  ASSERT_NE(render, nullptr);
  // Rendering makes no hard realtime demand.
  EXPECT_FALSE(render->has_hard_realtime_requirement(plugin));
  // The plugin is destroyed before deinit, and deinit runs before dlclose.
  plugin->destroy(plugin);
  entry->deinit();
  dlclose(lib);
}

TEST(Vst3Identity, FactoryAndClassInformation) {
  auto module = open_plugin_module(Format::Vst3);
  ASSERT_TRUE(module);
  const auto infos = module->plugins();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].id, kVst3Id);  // the text "morvane_vst_plug"
  EXPECT_EQ(infos[0].name, "Morvane");
  EXPECT_EQ(infos[0].vendor, "Brenvolt");
  EXPECT_EQ(infos[0].version, "1.3.1");
  EXPECT_EQ(infos[0].category, "Audio Module Class");
  EXPECT_EQ(infos[0].sdk_version, "VST 3.6.14");
  // The class flags and cardinality are exact values: 2, and the largest int32.
  EXPECT_EQ(infos[0].class_flags, 2u);
  EXPECT_EQ(infos[0].cardinality, 2147483647);
  EXPECT_EQ(infos[0].features, (std::vector<std::string>{"Instrument", "Stereo", "Granular"}));
}

TEST(Vst3Identity, EachFactoryCallGivesANewFactoryAndUnknownClassesGiveNothing) {
  using namespace morvane::vst3;
  const std::string so = std::string(MORVANE_VST3_BUNDLE) + "/Contents/x86_64-linux/Morvane.so";
  void* lib = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto get = reinterpret_cast<GetFactoryProc>(dlsym(lib, "GetPluginFactory"));
  ASSERT_NE(get, nullptr);
  // The module exports entry and exit functions under all four names.
  for (const char* name : {"ModuleEntry", "ModuleExit", "InitDll", "ExitDll"}) {
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  }
  IPluginFactory* a = get();
  IPluginFactory* b = get();
  ASSERT_NE(a, nullptr);
  // Each call returns a different factory object.
  EXPECT_NE(a, b);
  PFactoryInfo info{};
  ASSERT_EQ(a->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Brenvolt");
  // Only the Unicode flag is set.
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
  PClassInfo ci{};
  // Class index 1 is past the single class.
  EXPECT_NE(a->getClassInfo(1, &ci), kResultOk);
  ASSERT_EQ(a->getClassInfo(0, &ci), kResultOk);
  // The class id's bytes are the 16 characters of the text itself, with no byte swapping.
  EXPECT_EQ(std::memcmp(ci.cid, "morvane_vst_plug", 16), 0);
  void* obj = nullptr;
  // An id differing only in its last byte is refused, and obj stays null.
  EXPECT_NE(a->createInstance("morvane_vst_pluh", iid::IComponent.bytes, &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);
  void* f3 = nullptr;
  // Unicode class info comes through IPluginFactory3. The query adds a reference, which is
  // released after use.
  ASSERT_EQ(a->queryInterface(iid::IPluginFactory3.bytes, &f3), kResultOk);
  PClassInfoW w{};
  ASSERT_EQ(static_cast<IPluginFactory3*>(f3)->getClassInfoUnicode(0, &w), kResultOk);
  EXPECT_EQ(std::u16string(w.name), u"Morvane");
  static_cast<IPluginFactory3*>(f3)->release();
  // Each factory holds its own single reference, so releasing it returns 0.
  EXPECT_EQ(a->release(), 0u);
  EXPECT_EQ(b->release(), 0u);
  dlclose(lib);
}

TEST_P(BothFormats, OneNoteInputNoAudioInputAStereoDefault) {
  auto plugin = create_plugin(GetParam());
  ASSERT_TRUE(plugin);
  // The plugin has no audio input and one note input with stereo output.
  EXPECT_EQ(plugin->audio_inputs(), 0u);
  EXPECT_EQ(plugin->output_channels(), 2u);
  EXPECT_EQ(plugin->note_inputs(), 1u);
  EXPECT_EQ(plugin->note_input_name(), "Note Input");
}

}  // namespace
}  // namespace morvane::testing

namespace morvane::testing {
namespace {

// Only clap_entry is visible in the library. The internal C++ symbols listed below are not
// exported.
TEST(Library, ExportsOnlyTheEntryPointsAndStaysResident) {
  void* lib = dlopen(MORVANE_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_NE(dlsym(lib, "clap_entry"), nullptr);
  for (const char* hidden : {"_ZN7morvane16new_grain_pluginEv", "_ZN7morvane3log3getESt17basic_string_viewIcSt11char_traitsIcEE",
                             "_ZN7morvane7wrapper15clap_entry_initEPKc"}) {
    EXPECT_EQ(dlsym(lib, hidden), nullptr) << hidden;
  }
  dlclose(lib);
  // Linked with -z nodelete: still mapped after the last dlclose.
  void* again = dlopen(MORVANE_CLAP_PATH, RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD returns a handle only for a library that is still loaded.
  EXPECT_NE(again, nullptr);
  // The NOLOAD open added a reference, which is dropped here.
  if (again) dlclose(again);
}

}  // namespace
}  // namespace morvane::testing
