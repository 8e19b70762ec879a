#include "ui/runtime/placeholder_content.hpp"

#include "imgui.h"
#include "ui/runtime/imgui_scopes.hpp"

namespace morvane::ui {
namespace {

constexpr ImU32 rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

class PlaceholderContent final : public EditorContent {
 public:
  explicit PlaceholderContent(GrainParamsHandle params) : params_(std::move(params)) {}

  void window_opening(HostStateHandlePtr handle) override { host_ = std::move(handle); }

  // The default font is added here because the runner builds the font atlas right after this call,
  // before the first frame.
  void build_context(DrawingContext&) override { ImGui::GetIO().Fonts->AddFontDefault(); }

  void update(DrawingContext&, WindowControls& window) override {
    // The capture list is set again every frame.
    KeyCapture capture;
    capture.characters = U".ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    window.set_key_capture(std::move(capture));

    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    // The style pushes come before the window so it uses them, and they are destroyed after it, so
    // End runs before both pops.
    StyleVarScope padding(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    StyleVarScope border(ImGuiStyleVar_WindowBorderSize, 0.0f);
    WindowScope panel("##placeholder", nullptr,
                      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                          ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(0, 0), size, rgb(52, 56, 64));

    using L = PlaceholderLayout;
    const bool on = params_->on.value();
    const ImVec2 p0(L::power_x, L::power_y);
    const ImVec2 p1(L::power_x + L::power_size, L::power_y + L::power_size);
    draw->AddRectFilled(p0, p1, on ? rgb(235, 125, 35) : rgb(28, 28, 31));
    ImGui::SetCursorScreenPos(p0);
    // Nothing is sent before window_opening has given a host handle. The value sent is the
    // opposite of the value read this frame, as 0 or 1.
    if (ImGui::InvisibleButton("power", ImVec2(L::power_size, L::power_size)) && host_) {
      host_->begin_parameter_gesture("on");
      host_->set_parameter_normalized("on", on ? 0.0f : 1.0f);
      host_->end_parameter_gesture("on");
    }

    const ImVec2 h0(L::hints_x, L::hints_y);
    draw->AddRectFilled(h0, ImVec2(L::hints_x + L::hints_w, L::hints_y + L::hints_h),
                        hints_mode_ ? rgb(250, 248, 242) : rgb(70, 74, 82));
    ImGui::SetCursorScreenPos(h0);
    if (ImGui::InvisibleButton("hints", ImVec2(L::hints_w, L::hints_h))) hints_mode_ = !hints_mode_;
  }

  // Gestures here begin and end within one click: none is ever left open.
  void frame_failed(std::string_view) override {}
  void window_closed() override {}

 private:
  GrainParamsHandle params_;
  HostStateHandlePtr host_;
  bool hints_mode_ = true;
};

}  // namespace

std::unique_ptr<EditorContent> new_placeholder_content(GrainParamsHandle params) {
  return std::make_unique<PlaceholderContent>(std::move(params));
}

}  // namespace morvane::ui
