#pragma once
// A VST3 instance of the plug-in as a module definition builds it (the core
// and, with the module's view factory, its editor), driven in-process the
// way a host does.
#include <map>
#include <string>

#include "framework/wrapper/vst3_wrapper.hpp"
#include "wrapper/recording_host.hpp"

namespace morvane::wrapper::testing {

// Every parameter off its default: a stepped one a step away, any other a
// quarter of its range away.
inline void move_every_value_off_its_default(IEditController& controller) {
  for (std::int32_t i = 0; i < controller.getParameterCount(); ++i) {
    ParameterInfo info{};
    controller.getParameterInfo(i, info);
    const double d = info.defaultNormalizedValue;
    double v = d < 0.5 ? d + 0.25 : d - 0.25;
    if (info.stepCount > 0) {
      const double step = 1.0 / info.stepCount;
      v = d + step <= 1.0 + 1e-9 ? d + step : d - step;
    }
    controller.setParamNormalized(info.id, v);
  }
}

struct ModuleVst3 {
  explicit ModuleVst3(const PluginDefinition& definition) {
    factory = vst3_new_factory(definition);
    void* obj = nullptr;
    factory->createInstance(definition.identity.vst3_class_id, iid::IComponent.bytes, &obj);
    component = static_cast<IComponent*>(obj);
    component->queryInterface(iid::IEditController.bytes, reinterpret_cast<void**>(&controller));
  }
  ~ModuleVst3() {
    if (view) view->release();
    controller->setComponentHandler(nullptr);
    controller->release();
    component->terminate();
    component->release();
    factory->release();
  }
  ModuleVst3(const ModuleVst3&) = delete;
  ModuleVst3& operator=(const ModuleVst3&) = delete;

  std::string state() {
    WrittenStream out;
    EXPECT_EQ(component->getState(&out), kResultOk);
    return out.bytes;
  }
  // Every parameter's value, by its host id.
  std::map<ParamID, double> values() {
    std::map<ParamID, double> out;
    for (std::int32_t i = 0; i < controller->getParameterCount(); ++i) {
      ParameterInfo info{};
      controller->getParameterInfo(i, info);
      out[info.id] = controller->getParamNormalized(info.id);
    }
    return out;
  }

  IPluginFactory* factory = nullptr;
  IComponent* component = nullptr;
  IEditController* controller = nullptr;
  IPlugView* view = nullptr;  // released first, when a test made one
};

}  // namespace morvane::wrapper::testing
