#pragma once
// A UI text: one string drawn inside its RectTransform's rectangle.
// `size` is the font's pixel height in canvas units. Lines break at "\n"
// only (no word wrap). Texts never catch the pointer.

#include <algorithm>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/field_codec.h"

namespace mb {

enum class TextAlignment { Left, Center, Right };

template <>
struct FieldCodec<TextAlignment> {
  static std::string type_name() { return "text alignment (\"left\", \"center\", \"right\")"; }
  static bool read(TextAlignment& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const TextAlignment& value, nlohmann::json& out);
};

template <class T> class ClassBuilder;

class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  // Keeps the storage: a text changing in a frame makes no new string.
  void set_text(std::string_view text) { text_.assign(text); }
  float size() const { return size_; }
  void set_size(float size) { size_ = size; }
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  float alpha() const { return color_.a; }
  void set_alpha(float alpha) { color_.a = alpha; }
  // Horizontal placement in the rectangle; lines are centred vertically.
  TextAlignment alignment() const { return alignment_; }
  void set_alignment(TextAlignment alignment) { alignment_ = alignment; }

  // Room for the text to change in play (a number gaining a digit, a line
  // written in): a frame setting a text allocates nothing.
  void on_load() override { text_.reserve(std::max(text_.size() + kGrowthRoom, kLineRoom)); }

  static void describe(ClassBuilder<Text>& c);

 private:
  static constexpr size_t kGrowthRoom = 16;
  static constexpr size_t kLineRoom = 64;
  std::string text_;
  float size_ = 48.0f;
  Color color_{0.0f, 0.0f, 0.0f, 1.0f};
  TextAlignment alignment_ = TextAlignment::Center;
};

}  // namespace mb
