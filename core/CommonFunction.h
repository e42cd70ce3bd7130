// Shared helpers: weighted draws over effect rows, growing list rows, tween restarts, logs, texts and conversions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/EffectData.h"
#include "engine/Grid.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Vector.h"

class CommonFunction {
 public:
  // Draws a row index with weights ParmC over r from 0 to the total, both included; -1 for an empty list.
  static int RandEffectIndex(const std::vector<EffectData>& lists);
  // Draws a row index with the random-forging weights over r from 0 to the total minus 1; -1 for an empty list.
  static int RandEffectIndexByRF(const std::vector<EffectData>& lists, const std::array<int, 3>& matTypes);

  // Makes sure items holds at least size rows, cloning the grid's first child for each missing one.
  template <class T>
  static void CommonInitSize(int size, std::vector<T*>& _items, engine::Grid* _grid);
  // Restarts a tween from its beginning and plays it forward.
  static void CommonPlayTweener(engine::Tween* tween);

  // Log lines at information, error and warning level.
  static void DebugMsg(std::string_view msg) { engine::Log::Info(msg); }
  static void DebugError(std::string_view errorMsg) { engine::Log::Error(errorMsg); }
  static void DebugWarning(std::string_view msg) { engine::Log::Warning(msg); }

  // Whether the whole text is one or more ASCII letters or digits.
  static bool IsNatural_Number(std::string_view str);
  // Parses the decimal number after the last '_' of a name; false when there is none.
  static bool TryGetIDFromName(std::string_view name, int& id);

  // The colour whose channels are the arguments divided by 255.
  static engine::Color Color256Bit(float r, float g, float b, float a);
  // Whether two floats differ by less than 0.00001.
  static bool ValueEqual(float val, float val2);
  // XORs every byte of buf with code.
  static void XORByteArray(std::span<uint8_t> buf, uint8_t code);
  // XORs the first size bytes of buf with code; a size beyond the buffer is logged and cut to it.
  static void XORByteArray(std::span<uint8_t> buf, uint8_t code, int size);
  // Sorts a[start..end] (both included) ascending in place; a range outside the array is logged and cut to it.
  static void QuickSort(std::span<uint16_t> a, int start, int end);
  // Shuffles by swapping element 0 with a random element, n - 1 times.
  template <class T>
  static void randArray(std::vector<T>& result);
  // As randArray, but the partner is never element 0 itself.
  template <class T>
  static void randList(std::vector<T>& result);
  // The integer list's shuffle, which draws its partner as randArray does.
  static void randList(std::vector<int>& result) { randArray(result); }

  // Float to integer, truncated toward zero; beyond the range it saturates, NaN gives 0.
  static int64_t FloatToInt64(double value);
  static int32_t FloatToInt32(double value);
};

template <class T>
void CommonFunction::CommonInitSize(int size, std::vector<T*>& _items, engine::Grid* _grid) {
  int have = static_cast<int>(_items.size());
  if (have >= size) return;
  if (_grid == nullptr || _grid->GetNode() == nullptr || _grid->GetNode()->ChildCount() == 0) {
    engine::Log::Error("list has no template row to grow from");
    return;
  }
  engine::Node* gridNode = _grid->GetNode();
  engine::Node* templateRow = gridNode->Child(0);
  for (int i = have; i < size; ++i) {
    engine::Node* clone = templateRow->Clone(gridNode);
    T* row = clone->GetComponent<T>();
    if (row == nullptr) {
      engine::Log::Error("template row " + templateRow->Name() + " lacks the row component");
      clone->Destroy();
      return;
    }
    _items.push_back(row);
  }
}

template <class T>
void CommonFunction::randArray(std::vector<T>& result) {
  int n = static_cast<int>(result.size());
  if (n < 2) return;
  for (int i = 0; i < n - 1; ++i) std::swap(result[0], result[engine::Random::Range(0, n)]);
}

template <class T>
void CommonFunction::randList(std::vector<T>& result) {
  int n = static_cast<int>(result.size());
  if (n < 2) return;
  for (int i = 0; i < n - 1; ++i) std::swap(result[0], result[engine::Random::Range(1, n)]);
}
