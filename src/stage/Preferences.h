#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Stage {

// Integer values by key, kept in "preferences.json" (a JSON object) in the data folder. Every
// change is written through at once, atomically (temporary file in the same folder, flush,
// rename). A missing, damaged or partly written file reads as no values.
class Preferences {
 public:
  static constexpr const char* FILE_NAME = "preferences.json";

  explicit Preferences(std::string aFolder);

  std::optional<int> Get(const std::string& aKey) const;
  int GetInt(const std::string& aKey, int aDefault = 0) const;
  bool Has(const std::string& aKey) const { return Get(aKey).has_value(); }
  // Stores and writes the file; false when the file could not be written (the value is kept
  // for this run all the same).
  bool SetInt(const std::string& aKey, int aValue);
  bool Remove(const std::string& aKey);
  const std::string& Path() const { return _path; }

 private:
  bool Write() const;

  std::string _path;
  mutable std::mutex _mutex;
  std::map<std::string, int> _values;
};

}  // namespace Stage
