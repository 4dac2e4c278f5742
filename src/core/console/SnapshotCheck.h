#pragma once
#include <span>
#include <vector>

namespace NesCore {

class NES;

// The ranges a running console keeps its state in, checked on a console that a snapshot
// has just been applied to: a snapshot whose values lie outside them (damaged or forged)
// would index past a table, overflow a counter, or never finish a frame.
class SnapshotCheck {
 public:
  // A single value and its range.
  struct Field {
    const char* name;
    int& (*ref)(NES&);
    int lo, hi;
  };
  // Every element of an array and its range.
  struct ArrayField {
    const char* name;
    std::span<int> (*ref)(NES&);
    int lo, hi;
  };

  static const std::vector<Field>& Fields();
  static const std::vector<ArrayField>& ArrayFields();

  // Throws std::runtime_error naming the first value that is out of range.
  static void Check(NES& aNes);
};

}  // namespace NesCore
