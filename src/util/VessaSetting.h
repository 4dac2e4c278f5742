#pragma once
#include <functional>
#include <optional>
#include <string>

namespace VessaCore {

// The application's persistent data folder and the directory separator, and the size and
// scale of the main UI canvas as the first screen with a "Canvas" object found them.
class VessaSetting {
 public:
  // What the canvas looks like now, as the UI layer reports it.
  struct CanvasMetrics {
    float scale = 0;   // device pixels per canvas unit
    float width = 0;   // canvas units
    float height = 0;  // canvas units
  };
  struct Point {
    float x = 0, y = 0;
  };

  // The data folder given with SetDataPath when there is one, else $PELINOR_DATA when set,
  // else $XDG_DATA_HOME/pelinor, else ~/.local/share/pelinor.
  static void LoadAppSetting();
  // Fixes the data folder for the run (the app's --data-dir, the headless runner, tests);
  // LoadAppSetting keeps it from then on.
  static void SetDataPath(const std::string& aPath);
  // Forgets a folder given with SetDataPath.
  static void ClearDataPathOverride();
  // The folder LoadAppSetting picks without an override.
  static std::string DefaultDataPath();

  static const std::string& DataPath() { return _dataPath; }
  static const std::string& Separator() { return _separator; }
  static std::string DataPathWithSeparator() { return _dataPath + _separator; }

  // Canvas metrics. LoadScreenSetting asks the installed source for the "Canvas" object's
  // values; while there is none (or no source) it sets nothing and tries again next time;
  // once set, the values stay for the run.
  static void SetCanvasSource(std::function<std::optional<CanvasMetrics>()> aSource);
  static void LoadScreenSetting();
  // Back to nothing loaded (tests, and a new engine in the same process).
  static void ResetScreenSetting();
  static bool ScreenSettingLoaded() { return _screenSettingLoaded; }
  static float CanvasScale() { return _canvasScale; }
  static float CanvasWidth() { return _canvasWidth; }
  static float CanvasHeight() { return _canvasHeight; }
  // Device pixels to canvas units: (x / CanvasScale, y / CanvasScale).
  static Point PointToCanvas(Point aPoint);

 private:
  static std::string _dataPath;
  static std::string _separator;
  static bool _dataPathFixed;
  static float _canvasScale;
  static float _canvasWidth;
  static float _canvasHeight;
  static bool _screenSettingLoaded;
  static std::function<std::optional<CanvasMetrics>()> _canvasSource;
};

}  // namespace VessaCore
