/*
 * Turns the text of a play script into a list of checked commands. Parse strips comments line by
 * line, splits each line into words and fills one Command according to the first word, with the
 * small helpers checking numbers and targets. Any mistake throws with its line number, so a caller
 * gets either the whole script or none of it. Load reads a file and passes its text to Parse.
 */
#include "app/PlayScript.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "util/SaveUtils.h"

namespace Pelinor {

namespace {

// Taking \r as a blank lets scripts with Windows line ends parse like others.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be a number: "3s" leaves text behind and is refused, "1e999" sets errno, and
// "inf" or "nan" fails the finite check. Negative values pass, so callers that need a time check
// the sign themselves.
std::optional<double> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> integer(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  // A long can be wider than an int, so the range is checked before the cast.
  if (errno || *end || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// NAME, NAME#N, PARENT/NAME (any depth), each part non-empty, N a number from 0.
bool validTarget(const std::string& t) {
  if (t.empty() || t.front() == '/' || t.back() == '/' || t.find("//") != std::string::npos) return false;
  const size_t hash = t.rfind('#');
  if (hash != std::string::npos) {
    // The number belongs to the last part of a path, so "List/Item#2" is valid while "List#2/Item"
    // and "#2" are not.
    if (hash == 0 || t.find('/', hash) != std::string::npos) return false;
    const auto n = integer(t.substr(hash + 1));
    if (!n || *n < 0) return false;
  }
  return true;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    // Only the pair \n is replaced. Other backslashes, and one at the end of the text, stay as
    // written.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out.push_back('\n');
      i++;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

[[noreturn]] void bad(int aLine, const std::string& aWhy) {
  throw std::invalid_argument("line " + std::to_string(aLine) + ": " + aWhy);
}

}  // namespace

PlayScript PlayScript::Parse(const std::string& aText) {
  PlayScript script;
  std::istringstream in(aText);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    lineNo++;
    const size_t hash = raw.find('#');
    // '#' starts a comment unless it is part of a NAME#N target (no blank before it).
    std::string line = raw;
    // In "tap Slot#2 # third one" the first '#' follows a letter and is kept, the second follows a
    // blank and cuts the line there.
    for (size_t p = hash; p != std::string::npos; p = line.find('#', p + 1)) {
      if (p == 0 || line[p - 1] == ' ' || line[p - 1] == '\t') {
        line = line.substr(0, p);
        break;
      }
    }
    line = trim(line);
    // Skipped lines were already counted, so line numbers in messages match the file.
    if (line.empty()) continue;
    const auto w = words(line);
    const std::string& cmd = w[0];
    // The text after the command keeps its inner spacing, which key names, file names and expected
    // texts need; the word list would lose it.
    const std::string rest = trim(line.substr(cmd.size()));
    Command c{};
    c.line = lineNo;
    c.source = line;
    if (cmd == "wait") {
      c.kind = Kind::Wait;
      if (w.size() != 2) bad(lineNo, "wait needs SECONDS");
      auto s = number(w[1]);
      if (!s || *s < 0) bad(lineNo, "wait needs a number of seconds");
      c.seconds = *s;
    } else if (cmd == "tap") {
      c.kind = Kind::Tap;
      if (w.size() != 2 || !validTarget(w[1])) bad(lineNo, "tap needs NAME, NAME#N or PARENT/NAME");
      c.target = w[1];
    } else if (cmd == "drag") {
      c.kind = Kind::Drag;
      if (w.size() != 4 || !validTarget(w[1])) bad(lineNo, "drag needs NAME DX DY");
      auto dx = number(w[2]), dy = number(w[3]);
      if (!dx || !dy) bad(lineNo, "drag needs numbers DX DY");
      c.target = w[1];
      c.dx = static_cast<float>(*dx);
      c.dy = static_cast<float>(*dy);
    } else if (cmd == "key") {
      c.kind = Kind::Key;
      std::string name = rest;
      // At least three words are required, so in "key down" the word is the key itself, the arrow.
      // "key Left Shift down" gives the name "Left Shift" with the action Down.
      if (w.size() >= 3 && (w.back() == "down" || w.back() == "up")) {
        c.keyAction = w.back() == "down" ? KeyAction::Down : KeyAction::Up;
        name = trim(rest.substr(0, rest.size() - w.back().size()));
      }
      if (name.empty()) bad(lineNo, "key needs KEY [down|up]");
      // Checked while parsing, so that a misspelt key is found before the app starts and not
      // halfway through a run.
      if (SDL_GetKeyFromName(name.c_str()) == SDLK_UNKNOWN) bad(lineNo, "unknown key name '" + name + "'");
      c.key = name;
    } else if (cmd == "focus") {
      if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) bad(lineNo, "focus needs lost or gained");
      c.kind = w[1] == "lost" ? Kind::FocusLost : Kind::FocusGained;
    } else if (cmd == "pause" || cmd == "resume" || cmd == "quit") {
      if (w.size() != 1) bad(lineNo, cmd + " takes nothing");
      c.kind = cmd == "pause" ? Kind::Pause : (cmd == "resume" ? Kind::Resume : Kind::Quit);
    } else if (cmd == "pref") {
      c.kind = Kind::Pref;
      if (w.size() != 3) bad(lineNo, "pref needs KEY VALUE");
      auto v = integer(w[2]);
      if (!v) bad(lineNo, "pref needs a whole number VALUE");
      c.key = w[1];
      c.value = *v;
    } else if (cmd == "screenshot") {
      c.kind = Kind::Screenshot;
      if (rest.empty()) bad(lineNo, "screenshot needs FILE");
      c.text = rest;
    } else if (cmd == "expect-text" || cmd == "expect-no-text") {
      c.kind = cmd == "expect-text" ? Kind::ExpectText : Kind::ExpectNoText;
      std::string text = rest;
      c.seconds = DEFAULT_TIMEOUT;
      bool timed = false;
      if (w.size() >= 3) {
        // A last word that is a number from 0 up is taken as the timeout: "expect-text Level 3"
        // looks for "Level" for 3 seconds, and "expect-text Level 3 5" looks for "Level 3" for 5.
        // With a single word, as in "expect-text 42", the number is the text.
        if (auto s = number(w.back()); s && *s >= 0) {
          c.seconds = *s;
          text = trim(rest.substr(0, rest.size() - w.back().size()));
          timed = true;
        }
      }
      if (text.empty()) bad(lineNo, cmd + " needs TEXT");
      // The time must be written out here, since the command always waits all of it before it
      // succeeds.
      if (c.kind == Kind::ExpectNoText && !timed) bad(lineNo, "expect-no-text needs TEXT SECONDS");
      c.text = unescape(text);
    } else if (cmd == "drop") {
      c.kind = Kind::Drop;
      if (rest.empty()) bad(lineNo, "drop needs FILE");
      c.text = rest;
    } else if (cmd == "expect-no-object") {
      c.kind = Kind::ExpectNoObject;
      if (w.size() != 3 || !validTarget(w[1])) bad(lineNo, "expect-no-object needs NAME[#N] SECONDS");
      auto s = number(w[2]);
      if (!s || *s < 0) bad(lineNo, "expect-no-object needs a number of seconds");
      c.target = w[1];
      c.seconds = *s;
    } else if (cmd == "expect-object") {
      c.kind = Kind::ExpectObject;
      if (w.size() < 2 || w.size() > 3 || !validTarget(w[1])) bad(lineNo, "expect-object needs NAME[#N] [SECONDS]");
      c.target = w[1];
      c.seconds = DEFAULT_TIMEOUT;
      if (w.size() == 3) {
        auto s = number(w[2]);
        if (!s || *s < 0) bad(lineNo, "expect-object needs a number of seconds");
        c.seconds = *s;
      }
    } else {
      bad(lineNo, "unknown command '" + cmd + "'");
    }
    script._commands.push_back(std::move(c));
  }
  return script;
}

PlayScript PlayScript::Load(const std::string& aPath) {
  auto data = KIROCore::SaveUtils::LoadFile(aPath);
  // Thrown as the same type as a parse error, so callers handle both with one catch.
  if (!data) throw std::invalid_argument("cannot read the script " + aPath);
  return Parse(std::string(data->begin(), data->end()));
}

}  // namespace Pelinor
