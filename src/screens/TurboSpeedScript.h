#pragma once
#include <string>
#include <vector>

#include "stage/Handle.h"
#include "stage/Script.h"

namespace Stage {
class Button;
class Node;
}  // namespace Stage

namespace VessaCore {

// The settings screen's "TurboSpeed" control: five steps, one button child each in the order
// of Keypad1Script::TURBO_PERIODS (33, 50, 67, 100, 150 ms), labelled by the presses per
// second a held turbo button gives ("15/s" ... "3/s"). A tap stores the step's period as the
// preference "turbo_ms" at once; the play screen applies it when it resumes. The chosen step
// is drawn in the accent colour.
class TurboSpeedScript : public Stage::Script {
 public:
  // "15/s" for 33 ms: a turbo press and its release take two repeat periods.
  static std::string Label(int aPeriodMs);
  // The step of the stored preference (the default period when none or an unknown value).
  static int CurrentStep();

  void OnCreated() override;
  // Chooses a step as a tap does.
  void Choose(int aStep);

 private:
  void Show(int aStep);

  std::vector<Stage::Handle<Stage::Node>> _steps;
};

}  // namespace VessaCore
