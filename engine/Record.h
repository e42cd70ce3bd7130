// Describes a record's saved fields once, in declaration order; JSON, XML and table mapping walk that list.
//
// Usage, inside a plain struct:
//   struct PlayerAbility {
//     uint16_t Lv = 1;
//     uint16_t Job = 1;
//     ENGINE_RECORD(Lv, Job)
//   };
// Only the listed fields are saved; a record may hold other, private working fields.
// A visitor is called as v("Lv", Lv) for each listed field, in the listed order.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A for-each over up to 256 arguments: each rescan level multiplies the expansion depth.
#define ENGINE_PP_PARENS ()
#define ENGINE_PP_EXPAND(...) ENGINE_PP_EXPAND4(ENGINE_PP_EXPAND4(ENGINE_PP_EXPAND4(ENGINE_PP_EXPAND4(__VA_ARGS__))))
#define ENGINE_PP_EXPAND4(...) ENGINE_PP_EXPAND3(ENGINE_PP_EXPAND3(ENGINE_PP_EXPAND3(ENGINE_PP_EXPAND3(__VA_ARGS__))))
#define ENGINE_PP_EXPAND3(...) ENGINE_PP_EXPAND2(ENGINE_PP_EXPAND2(ENGINE_PP_EXPAND2(ENGINE_PP_EXPAND2(__VA_ARGS__))))
#define ENGINE_PP_EXPAND2(...) ENGINE_PP_EXPAND1(ENGINE_PP_EXPAND1(ENGINE_PP_EXPAND1(ENGINE_PP_EXPAND1(__VA_ARGS__))))
#define ENGINE_PP_EXPAND1(...) __VA_ARGS__
#define ENGINE_PP_FOR_EACH(macro, ...) __VA_OPT__(ENGINE_PP_EXPAND(ENGINE_PP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define ENGINE_PP_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(ENGINE_PP_FOR_EACH_AGAIN ENGINE_PP_PARENS(macro, __VA_ARGS__))
#define ENGINE_PP_FOR_EACH_AGAIN() ENGINE_PP_FOR_EACH_HELPER

#define ENGINE_RECORD_FIELD(f) visitor(#f, f);

// Lists a record's saved fields in declaration order.
#define ENGINE_RECORD(...)                                                \
  template <class Visitor>                                                \
  void VisitFields(Visitor&& visitor) {                                   \
    ENGINE_PP_FOR_EACH(ENGINE_RECORD_FIELD, __VA_ARGS__)                  \
  }                                                                       \
  template <class Visitor>                                                \
  void VisitFields(Visitor&& visitor) const {                             \
    ENGINE_PP_FOR_EACH(ENGINE_RECORD_FIELD, __VA_ARGS__)                  \
  }

namespace engine {

namespace record_detail {
struct AnyFieldVisitor {
  template <class T>
  void operator()(const char*, T&) const {}
};
}  // namespace record_detail

// A record is a struct that lists its fields with ENGINE_RECORD.
template <class T>
concept Record = requires(T& t) { t.VisitFields(record_detail::AnyFieldVisitor{}); };

// Where a value sits inside a record ("playerAB.Lv", "ItemPackAbility[3].Count"), for log lines.
// Each level lives on the reader's or writer's stack, so building a path costs nothing until it is printed.
struct FieldPath {
  const FieldPath* parent = nullptr;
  std::string_view name;  // empty for an array element
  size_t index = 0;

  // The dotted path from the outermost record down to this value.
  std::string ToString() const {
    std::string text = parent != nullptr ? parent->ToString() : std::string();
    if (name.empty()) {
      text += '[';
      text += std::to_string(index);
      text += ']';
    } else {
      if (!text.empty()) text += '.';
      text += name;
    }
    return text;
  }
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// An integer field type (bool is a flag, not an integer).
template <class T>
concept IntegerField = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// What a field of this type holds, in words, for log lines ("unsigned 16-bit integer").
template <class T>
std::string FieldTypeName() {
  if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (IntegerField<T>) {
    return std::string(std::is_signed_v<T> ? "signed " : "unsigned ") + std::to_string(sizeof(T) * 8) + "-bit integer";
  } else if constexpr (std::is_floating_point_v<T>) {
    return sizeof(T) == 4 ? "float" : "double";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (IsVector<T>::value) {
    return "array";
  } else {
    return "object";
  }
}

}  // namespace engine
