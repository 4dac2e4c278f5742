#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Pelinor {

// The commands of a `pelinor play --script` file: one per line, '#' starts a comment.
class PlayScript {
 public:
  enum class Kind {
    Wait, Tap, Drag, Key, FocusLost, FocusGained, Pause, Resume, Pref, Screenshot,
    ExpectText, ExpectNoText, ExpectObject, ExpectNoObject, Drop, Quit,
  };
  enum class KeyAction { Both, Down, Up };

  struct Command {
    Kind kind;
    int line = 0;         // 1-based line in the file
    std::string source;   // the line as written (without comment)
    double seconds = 0;   // wait; expectation timeouts
    std::string target;   // tap, drag, expect-object: NAME, NAME#N, PARENT/NAME
    float dx = 0, dy = 0; // drag, canvas units, y up
    std::string key;      // key: SDL key name; pref: key
    KeyAction keyAction = KeyAction::Both;
    int value = 0;        // pref
    std::string text;     // expect-text / expect-no-text (\n already a line break); screenshot and drop file
  };

  static constexpr double DEFAULT_TIMEOUT = 3;

  // Throws std::invalid_argument "line N: why" for an unknown command or a malformed line.
  static PlayScript Parse(const std::string& aText);
  // Reads and parses a file; throws std::invalid_argument when it cannot be read too.
  static PlayScript Load(const std::string& aPath);

  const std::vector<Command>& Commands() const { return _commands; }

 private:
  std::vector<Command> _commands;
};

}  // namespace Pelinor
