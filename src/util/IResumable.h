#pragma once

namespace KIROCore {

// Something that can be paused and resumed: the frame timer, the sound output.
class IResumable {
 public:
  virtual ~IResumable() = default;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

}  // namespace KIROCore
