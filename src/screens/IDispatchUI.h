#pragma once

namespace VessaCore {

// Work that other threads request and the UI thread carries out at its fixed steps.
class IDispatchUI {
 public:
  virtual ~IDispatchUI() = default;
  // Carries out the pending request; whether one was pending.
  virtual bool FixedUpdateDispatchTask() = 0;
};

}  // namespace VessaCore
