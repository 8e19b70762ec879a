// The VST3 ids and result codes as each system's hosts expect them: on
// Windows the COM GUIDs and HRESULTs, on Linux the ids' words big-endian.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/vst3/vst3_abi.hpp"
#include "plugin/plugin_identity.hpp"

namespace morvane::vst3 {
namespace {

std::string bytes_of(const Uid& id) { return std::string(id.bytes, 16); }

// Ids written the way their makers publish them, and their 16 bytes as a
// host of this system hands them over.
struct IdCase {
  const char* name;
  Uid id;
  unsigned char guid_order[16];  // Windows
  unsigned char word_order[16];  // Linux: the words big-endian
};

const IdCase id_cases[] = {
    // {00000000-0000-0000-C000-000000000046}: COM's IUnknown.
    {"FUnknown", iid::FUnknown,
     {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46},
     {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
    // {7A4D811C-5211-4A1F-AED9-D2EE0B43BF9F}
    {"IPluginFactory", iid::IPluginFactory,
     {0x1C, 0x81, 0x4D, 0x7A, 0x11, 0x52, 0x1F, 0x4A, 0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F},
     {0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F, 0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F}},
    // {4555A2AB-C123-4E57-9B12-291036878931}
    {"IPluginFactory3", iid::IPluginFactory3,
     {0xAB, 0xA2, 0x55, 0x45, 0x23, 0xC1, 0x57, 0x4E, 0x9B, 0x12, 0x29, 0x10, 0x36, 0x87, 0x89, 0x31},
     {0x45, 0x55, 0xA2, 0xAB, 0xC1, 0x23, 0x4E, 0x57, 0x9B, 0x12, 0x29, 0x10, 0x36, 0x87, 0x89, 0x31}},
};

TEST(Vst3Abi, InterfaceIdsInThisSystemsByteOrder) {
  for (const auto& c : id_cases) {
    SCOPED_TRACE(c.name);
#if defined(_WIN32)
    const unsigned char* want = c.guid_order;
#else
    const unsigned char* want = c.word_order;
#endif
    EXPECT_EQ(bytes_of(c.id), std::string(reinterpret_cast<const char*>(want), 16));
    EXPECT_EQ(bytes_of(c.id.swapped_guid_fields().swapped_guid_fields()), bytes_of(c.id));
  }
}

TEST(Vst3Abi, ClassIdIsTheTextInThisSystemsByteOrder) {
  const Uid id = Uid::from_word_bytes(plugin_vst3_class_text);
#if defined(_WIN32)
  // The first four bytes reversed, the next two pairs swapped.
  EXPECT_EQ(bytes_of(id), "vromna_evst_plug");
#else
  EXPECT_EQ(bytes_of(id), "morvane_vst_plug");
#endif
  EXPECT_EQ(std::memcmp(plugin_definition().identity.vst3_class_id, id.bytes, 16), 0);
}

TEST(Vst3Abi, ResultCodesOfThisSystem) {
#if defined(_WIN32)
  // COM's HRESULTs.
  EXPECT_EQ(static_cast<std::uint32_t>(kNoInterface), 0x80004002u);
  EXPECT_EQ(static_cast<std::uint32_t>(kInvalidArgument), 0x80070057u);
  EXPECT_EQ(static_cast<std::uint32_t>(kNotImplemented), 0x80004001u);
  EXPECT_EQ(static_cast<std::uint32_t>(kInternalError), 0x80004005u);
  EXPECT_EQ(static_cast<std::uint32_t>(kNotInitialized), 0x8000FFFFu);
  EXPECT_EQ(static_cast<std::uint32_t>(kOutOfMemory), 0x8007000Eu);
#else
  EXPECT_EQ(kNoInterface, -1);
  EXPECT_EQ(kInvalidArgument, 2);
  EXPECT_EQ(kNotImplemented, 3);
  EXPECT_EQ(kInternalError, 4);
  EXPECT_EQ(kNotInitialized, 5);
  EXPECT_EQ(kOutOfMemory, 6);
#endif
  EXPECT_EQ(kResultOk, 0);
  EXPECT_EQ(kResultTrue, 0);
  EXPECT_EQ(kResultFalse, 1);
}

}  // namespace
}  // namespace morvane::vst3
