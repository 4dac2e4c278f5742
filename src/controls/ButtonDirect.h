#pragma once
#include <cstdint>

namespace Controls {

// The zone of a three-zone action button: the top button, both (the middle), the bottom
// button; None while it is not touched.
enum class ButtonDirect : int32_t {
  None = -1,
  Top = 0,
  Center = 1,
  Bottom = 2,
};

}  // namespace Controls
