// Two values of one type, compared and hashed by both.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

template <class T>
struct Pair {
  T First;
  T Second;

  // A pair of the two values.
  Pair(T first, T second) : First(std::move(first)), Second(std::move(second)) {}

  // Equal when both firsts and both seconds are equal.
  friend bool operator==(const Pair& x, const Pair& y) { return x.First == y.First && x.Second == y.Second; }
};

// The hash of First XOR the hash of Second.
template <class T>
struct std::hash<Pair<T>> {
  size_t operator()(const Pair<T>& pair) const { return std::hash<T>{}(pair.First) ^ std::hash<T>{}(pair.Second); }
};
