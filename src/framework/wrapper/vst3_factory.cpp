/*
 * Gives a host the plugin's single VST3 class: an IPluginFactory3 that describes that class from
 * the PluginDefinition's identity and makes Vst3Component instances of it. Every factory method
 * and both module entry points run their work through host_entry, each with its own failure value,
 * so hosts may call from any thread. The factory keeps the latest host context under a mutex and
 * hands it to each component it creates. Every context it was given stays counted until the
 * factory's destructor releases it.
 */
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "framework/wrapper/scripted_file_dialogs.hpp"
#include "framework/wrapper/text_fields.hpp"
#include "framework/wrapper/vst3_component.hpp"
#include "framework/wrapper/vst3_wrapper.hpp"
#include "framework/wrapper/host_entry.hpp"
#include "framework/wrapper/vst3_ref_count.hpp"
#include "base/logging.hpp"

namespace morvane::wrapper {

using namespace vst3;

namespace {

// Hosts may scan factories from any thread; every method runs through
// host_entry (host_entry.hpp).
constexpr EntryThread kAnyThread = EntryThread::Any;
constexpr const char* kCategory = "Audio Module Class";
constexpr const char* kSdkVersion = "VST 3.6.14";

// Joins a null-terminated list of names with '|'; for example {"Fx", "Delay", nullptr} gives
// "Fx|Delay", and a null or empty list gives "".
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
  virtual ~Vst3Factory() {
    // One release per entry, matching the addRef setHostContext made for each context it stored,
    // including contexts replaced since.
    for (FUnknown* context : held_contexts_) context->release();
  }

  tresult queryInterface(const TUID iid, void** obj) override {
    return host_entry("FUnknown::queryInterface", kAnyThread, tresult{kNoInterface}, [&]() -> tresult {
      if (!obj) return kInvalidArgument;
      // The factory answers only for its own interfaces, and the same pointer serves all four
      // because IPluginFactory3 derives from the other three.
      if (iid::FUnknown.equals(iid) || iid::IPluginFactory.equals(iid) ||
          iid::IPluginFactory2.equals(iid) || iid::IPluginFactory3.equals(iid)) {
        *obj = this;
        addRef();
        return kResultOk;
      }
      *obj = nullptr;
      return kNoInterface;
    });
  }
  std::uint32_t addRef() override { return refs_.add(); }
  std::uint32_t release() override { return refs_.release(this); }

  tresult getFactoryInfo(PFactoryInfo* info) override {
    return host_entry("IPluginFactory::getFactoryInfo", kAnyThread, tresult{kInternalError}, [&]() -> tresult {
      if (!info) return kInvalidArgument;
      // Zeroing first leaves the unused tail of every fixed-size text field zero.
      std::memset(info, 0, sizeof(*info));
      copy_text(info->vendor, sizeof(info->vendor), def_.identity.vendor);
      copy_text(info->url, sizeof(info->url), def_.identity.url);
      copy_text(info->email, sizeof(info->email), def_.identity.email);
      info->flags = PFactoryInfo::kUnicode;
      return kResultOk;
    });
  }

  std::int32_t countClasses() override {
    // Always exactly one class, which is why the class-info methods accept only index 0.
    return host_entry("IPluginFactory::countClasses", kAnyThread, std::int32_t{0}, [] { return std::int32_t{1}; });
  }

  tresult getClassInfo(std::int32_t index, PClassInfo* info) override {
    return host_entry("IPluginFactory::getClassInfo", kAnyThread, tresult{kInternalError}, [&]() -> tresult {
      if (index != 0 || !info) return kInvalidArgument;
      fill_class_identity(*info);
      copy_text(info->name, sizeof(info->name), def_.identity.name);
      return kResultOk;
    });
  }

  tresult createInstance(FIDString cid, FIDString iid, void** obj) override {
    return host_entry("IPluginFactory::createInstance", kAnyThread, tresult{kInternalError}, [&]() -> tresult {
      if (!obj) return kInvalidArgument;
      *obj = nullptr;
      // The requested class id is compared as 16 raw bytes, and any other id is refused before
      // anything is allocated.
      if (!cid || std::memcmp(cid, def_.identity.vst3_class_id, 16) != 0) return kInvalidArgument;
      FUnknown* context = nullptr;
      {
        // Only the pointer is copied under the lock; the context stays alive because
        // held_contexts_ keeps it counted until the factory goes.
        std::lock_guard lock(context_mutex_);
        context = host_context_;
      }
      auto* component = new Vst3Component(def_, context);
      // A successful query adds the reference handed back through obj; a failed one leaves obj
      // null.
      const tresult r = component->queryInterface(iid, obj);
      // After this release, the reference added by the query is the one the host holds.
      component->release();  // the reference from construction
      return r;
    });
  }

  tresult getClassInfo2(std::int32_t index, PClassInfo2* info) override {
    return host_entry("IPluginFactory2::getClassInfo2", kAnyThread, tresult{kInternalError}, [&]() -> tresult {
      if (index != 0 || !info) return kInvalidArgument;
      fill_class_identity(*info);
      copy_text(info->name, sizeof(info->name), def_.identity.name);
      // Both extended records advertise simple-mode support for the class.
      info->classFlags = kComponentFlagSimpleModeSupported;
      copy_text(info->subCategories, sizeof(info->subCategories),
                joined_subcategories(def_.identity.vst3_subcategories));
      copy_text(info->vendor, sizeof(info->vendor), def_.identity.vendor);
      copy_text(info->version, sizeof(info->version), def_.identity.version);
      copy_text(info->sdkVersion, sizeof(info->sdkVersion), kSdkVersion);
      return kResultOk;
    });
  }

  tresult getClassInfoUnicode(std::int32_t index, PClassInfoW* info) override {
    return host_entry("IPluginFactory3::getClassInfoUnicode", kAnyThread, tresult{kInternalError}, [&]() -> tresult {
      if (index != 0 || !info) return kInvalidArgument;
      fill_class_identity(*info);
      // Each 64 is the length of the matching PClassInfoW field in char16 units, not in bytes.
      copy_text_utf16(info->name, 64, def_.identity.name);
      info->classFlags = kComponentFlagSimpleModeSupported;
      // In the Unicode record the subcategory string is still 8-bit, so the same joined text is
      // copied.
      copy_text(info->subCategories, sizeof(info->subCategories),
                joined_subcategories(def_.identity.vst3_subcategories));
      copy_text_utf16(info->vendor, 64, def_.identity.vendor);
      copy_text_utf16(info->version, 64, def_.identity.version);
      copy_text_utf16(info->sdkVersion, 64, kSdkVersion);
      return kResultOk;
    });
  }

  // Given to the instances made from now on (their run loop, if it offers
  // one). Every context given is held until the factory goes, so an
  // instance being made never sees one released under it.
  tresult setHostContext(FUnknown* context) override {
    return host_entry("IPluginFactory3::setHostContext", kAnyThread, tresult{kInternalError}, [&] {
      // The context is counted before the lock is taken, and it is stored again each time it is
      // given. Giving the same context twice therefore holds it twice and releases it twice.
      if (context) context->addRef();
      std::lock_guard lock(context_mutex_);
      if (context) held_contexts_.push_back(context);
      // A null context stops passing any context to later instances, but contexts held already
      // stay counted.
      host_context_ = context;
      return kResultOk;
    });
  }

 private:
  // What every class record starts with: the id, any number of instances,
  // the category.
  template <class Info>
  void fill_class_identity(Info& info) const {
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.cid, def_.identity.vst3_class_id, 16);
    // Many instances may be created from this one class.
    info.cardinality = PClassInfo::kManyInstances;
    copy_text(info.category, sizeof(info.category), kCategory);
  }

  const PluginDefinition& def_;
  Vst3RefCount refs_;
  std::mutex context_mutex_;
  FUnknown* host_context_ = nullptr;
  std::vector<FUnknown*> held_contexts_;  // counted
};

}  // namespace

bool vst3_module_init() {
  return host_entry("InitDll", kAnyThread, false, [] {
    log::get("morvane");
    install_scripted_file_dialogs();
    return true;
  });
}

IPluginFactory* vst3_new_factory(const PluginDefinition& definition) {
  // If creating the factory fails inside host_entry, the host gets a null factory.
  return host_entry("GetPluginFactory", kAnyThread, static_cast<IPluginFactory*>(nullptr),
                    [&]() -> IPluginFactory* { return new Vst3Factory(definition); });
}

}  // namespace morvane::wrapper
