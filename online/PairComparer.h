// Orders pairs by their first value, then by their second.
#pragma once

#include "online/Pair.h"

template <class T>
struct PairComparer {
  // -1, 0 or 1 as x comes before, with or after y: by First, and by Second when the firsts are equal.
  int Compare(const Pair<T>& x, const Pair<T>& y) const {
    if (x.First < y.First) return -1;
    if (y.First < x.First) return 1;
    if (x.Second < y.Second) return -1;
    if (y.Second < x.Second) return 1;
    return 0;
  }
  // Whether x comes before y, for sorted containers and searches.
  bool operator()(const Pair<T>& x, const Pair<T>& y) const { return Compare(x, y) < 0; }
};
