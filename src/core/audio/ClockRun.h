#pragma once
#include "core/audio/Recip.h"

namespace NesCore {

// A run of the sound unit's clock calls: count calls whose cycles are the entries of a
// pattern in turn, from entry first on and round again, then, when there is one, a last call
// of its own (the queued calls: the pattern is the queue, taken once; a wait loop: the cycles
// of its instructions, taken many times, and the call that makes the next output pair with
// the cycles it keeps).
class ClockRun {
 public:
  ClockRun(const int* aPattern, int aLength, int aFirst, int aCount)
      : pattern(aPattern), length(aLength), first(aFirst), count(aCount) {}
  ClockRun(const int* aPattern, int aLength, int aFirst, int aCount, int aLast)
      : pattern(aPattern), length(aLength), first(aFirst), count(aCount), last(aLast), hasLast(true) {}

  // Of aLeft equal calls of aCycles each, how many in a row leave a timer at aTimer, counted
  // down by them, above 0.
  static int callsAbove(int aTimer, int aCycles, int aLeft) {
    if (aCycles <= 0 || aTimer <= aCycles) return 0;
    const int q = Recip::divide(aTimer - 1, aCycles);
    return q < aLeft ? q : aLeft;
  }
  // Whether the run is of equal calls (one pattern entry, more than one call of it), with
  // the last call, if any, apart.
  bool equalCalls() const { return length == 1 && count > 1 && pattern[0] > 0; }

  // The number of calls.
  int calls() const { return count + (hasLast ? 1 : 0); }
  // Calls f(cycles) for each call, in order.
  template <class F>
  void forEach(F f) const {
    if (length == 1) {
      const int n = pattern[0];
      for (int i = 0; i < count; i++) f(n);
    } else {
      // Stretches of the pattern without a turn.
      int j = first;
      for (int left = count; left > 0;) {
        const int stretch = left < length - j ? left : length - j;
        for (int i = 0; i < stretch; i++) f(pattern[j + i]);
        left -= stretch;
        j = 0;
      }
    }
    if (hasLast) f(last);
  }
  // The cycles of all calls.
  int total() const {
    int sum = hasLast ? last : 0;
    if (length == 1) return sum + count * pattern[0];
    if (count > 2 * length) {
      // Whole passes, then the rest.
      int pass = 0;
      for (int j = 0; j < length; j++) pass += pattern[j];
      sum += (count / length) * pass;
      ClockRun(pattern, length, first, count % length).forEach([&sum](int n) { sum += n; });
      return sum;
    }
    ClockRun(pattern, length, first, count).forEach([&sum](int n) { sum += n; });
    return sum;
  }
  // The fewest cycles of a call of the pattern (there is one at least).
  int least() const {
    int m = pattern[first];
    ClockRun(pattern, length, first, count < length ? count : length).forEach([&m](int n) { m = n < m ? n : m; });
    return m;
  }

  const int* pattern;
  int length;
  int first;
  int count;
  int last = 0;
  bool hasLast = false;
};

}  // namespace NesCore
