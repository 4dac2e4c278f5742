#pragma once
#include "util/base/Bytes.h"

namespace KIROCore {

// A snapshot component: its record as bytes, and applying such a record.
class ISerializable {
 public:
  virtual ~ISerializable() = default;
  // The component's record; empty when it could not be made.
  virtual Bytes ToBytes() = 0;
  // Whether the record was applied.
  virtual bool FromBytes(const Bytes& aData) = 0;
};

}  // namespace KIROCore
