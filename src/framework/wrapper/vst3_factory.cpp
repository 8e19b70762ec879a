#include <atomic>
#include <cstring>
#include <string>

#include "framework/wrapper/text_fields.hpp"
#include "framework/wrapper/vst3_component.hpp"
#include "framework/wrapper/vst3_wrapper.hpp"
#include "utilities/crash_log/guard.hpp"
#include "utilities/logging.hpp"

namespace morvane::wrapper {

using namespace vst3;

namespace {

constexpr const char* kCategory = "Audio Module Class";
constexpr const char* kSdkVersion = "VST 3.6.14";

std::string joined_subcategories(const char* const* names) {
  std::string out;
  for (const char* const* n = names; n && *n; ++n) {
    if (!out.empty()) out += '|';
    out += *n;
  }
  return out;
}

class Vst3Factory final : public IPluginFactory3 {
 public:
  explicit Vst3Factory(const PluginDefinition& def) : def_(def) {}
  virtual ~Vst3Factory() = default;

  tresult queryInterface(const TUID iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    if (iid::FUnknown.equals(iid) || iid::IPluginFactory.equals(iid) ||
        iid::IPluginFactory2.equals(iid) || iid::IPluginFactory3.equals(iid)) {
      *obj = this;
      addRef();
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  std::uint32_t addRef() override { return ++refs_; }
  std::uint32_t release() override {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  tresult getFactoryInfo(PFactoryInfo* info) override {
    if (!info) return kInvalidArgument;
    std::memset(info, 0, sizeof(*info));
    copy_text(info->vendor, sizeof(info->vendor), def_.identity.vendor);
    copy_text(info->url, sizeof(info->url), def_.identity.url);
    copy_text(info->email, sizeof(info->email), def_.identity.email);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
  }

  std::int32_t countClasses() override { return 1; }

  tresult getClassInfo(std::int32_t index, PClassInfo* info) override {
    if (index != 0 || !info) return kInvalidArgument;
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, def_.identity.vst3_class_id, 16);
    info->cardinality = PClassInfo::kManyInstances;
    copy_text(info->category, sizeof(info->category), kCategory);
    copy_text(info->name, sizeof(info->name), def_.identity.name);
    return kResultOk;
  }

  tresult createInstance(FIDString cid, FIDString iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || std::memcmp(cid, def_.identity.vst3_class_id, 16) != 0) return kInvalidArgument;
    // No exception crosses into the host; it is reported as a panic.
    return crash_log::guarded(tresult{kInternalError}, [&]() -> tresult {
      auto* component = new Vst3Component(def_);
      const tresult r = component->queryInterface(iid, obj);
      component->release();  // the reference from construction
      return r;
    });
  }

  tresult getClassInfo2(std::int32_t index, PClassInfo2* info) override {
    if (index != 0 || !info) return kInvalidArgument;
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, def_.identity.vst3_class_id, 16);
    info->cardinality = PClassInfo::kManyInstances;
    copy_text(info->category, sizeof(info->category), kCategory);
    copy_text(info->name, sizeof(info->name), def_.identity.name);
    info->classFlags = kComponentFlagSimpleModeSupported;
    copy_text(info->subCategories, sizeof(info->subCategories),
              joined_subcategories(def_.identity.vst3_subcategories));
    copy_text(info->vendor, sizeof(info->vendor), def_.identity.vendor);
    copy_text(info->version, sizeof(info->version), def_.identity.version);
    copy_text(info->sdkVersion, sizeof(info->sdkVersion), kSdkVersion);
    return kResultOk;
  }

  tresult getClassInfoUnicode(std::int32_t index, PClassInfoW* info) override {
    if (index != 0 || !info) return kInvalidArgument;
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, def_.identity.vst3_class_id, 16);
    info->cardinality = PClassInfo::kManyInstances;
    copy_text(info->category, sizeof(info->category), kCategory);
    copy_text_utf16(info->name, 64, def_.identity.name);
    info->classFlags = kComponentFlagSimpleModeSupported;
    copy_text(info->subCategories, sizeof(info->subCategories),
              joined_subcategories(def_.identity.vst3_subcategories));
    copy_text_utf16(info->vendor, 64, def_.identity.vendor);
    copy_text_utf16(info->version, 64, def_.identity.version);
    copy_text_utf16(info->sdkVersion, 64, kSdkVersion);
    return kResultOk;
  }

  tresult setHostContext(FUnknown*) override { return kResultOk; }

 private:
  const PluginDefinition& def_;
  std::atomic<std::uint32_t> refs_{1};
};

}  // namespace

bool vst3_module_init() {
  log::get("morvane");
  return true;
}

IPluginFactory* vst3_new_factory(const PluginDefinition& definition) {
  return new Vst3Factory(definition);
}

}  // namespace morvane::wrapper
