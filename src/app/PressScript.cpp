/*
 * Turns a press script into frame ranges with button masks, then answers which buttons are held at
 * a given frame. Parse splits the text at commas, each item at its colon and the button part at
 * each plus sign, and throws at the first malformed piece, so no partly read script is returned.
 * ButtonsAt only reads the parsed items, which stay in script order.
 */
#include "app/PressScript.h"

#include <cctype>
#include <stdexcept>

#include "core/console/CONTROLLER.h"

namespace Pelinor {

using NesCore::CONTROLLER;

namespace {
long parseFrame(const std::string& s, const std::string& item) {
  // At most nine digits, so the largest value is 999999999 and fits even a 32-bit long; std::stol
  // below cannot overflow. An empty side of a range, as in "5-", is refused here too.
  if (s.empty() || s.size() > 9) throw std::invalid_argument("bad frame number in press item '" + item + "'");
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)))
      throw std::invalid_argument("bad frame number in press item '" + item + "'");
  return std::stol(s);
}

int parseButton(const std::string& name, const std::string& item) {
  static const std::pair<const char*, int> names[] = {
      {"a", CONTROLLER::BUTTON_A},          {"b", CONTROLLER::BUTTON_B},       {"select", CONTROLLER::BUTTON_SELECT},
      {"start", CONTROLLER::BUTTON_START},  {"up", CONTROLLER::BUTTON_UP},     {"down", CONTROLLER::BUTTON_DOWN},
      {"left", CONTROLLER::BUTTON_LEFT},    {"right", CONTROLLER::BUTTON_RIGHT},
  };
  for (const auto& [n, code] : names)
    if (name == n) return code;
  throw std::invalid_argument("unknown button '" + name + "' in press item '" + item + "'");
}
}  // namespace

PressScript PressScript::Parse(const std::string& aText) {
  PressScript script;
  size_t start = 0;
  // The <= lets an empty text or a trailing comma yield one empty item, which fails for want of a
  // colon. After the last item start is size + 1, which ends the loop.
  while (start <= aText.size()) {
    size_t end = aText.find(',', start);
    if (end == std::string::npos) end = aText.size();
    const std::string item = aText.substr(start, end - start);
    const size_t colon = item.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("press item '" + item + "' lacks FRAME:BUTTONS");
    const std::string frames = item.substr(0, colon);
    const size_t dash = frames.find('-');
    Item it{};
    if (dash == std::string::npos) {
      it.from = it.to = parseFrame(frames, item);
    } else {
      it.from = parseFrame(frames.substr(0, dash), item);
      it.to = parseFrame(frames.substr(dash + 1), item);
      if (it.to < it.from) throw std::invalid_argument("frame range runs backwards in press item '" + item + "'");
    }
    const std::string buttons = item.substr(colon + 1);
    size_t b = 0;
    while (true) {
      size_t e = buttons.find('+', b);
      if (e == std::string::npos) e = buttons.size();
      // Sets the bit of the button's code, so naming a button twice changes nothing. An empty
      // name, as in "5:" or "5:a+", is thrown out as unknown.
      it.buttons |= 1 << parseButton(buttons.substr(b, e - b), item);
      if (e == buttons.size()) break;
      b = e + 1;
    }
    script._items.push_back(it);
    start = end + 1;
  }
  return script;
}

int PressScript::ButtonsAt(long aFrame) const {
  int bits = 0;
  // Both ends of a range count, and overlapping items add up: with "1-5:a,3:b" frame 3 gives both
  // bits and frame 4 only that of a.
  for (const Item& it : _items)
    if (aFrame >= it.from && aFrame <= it.to) bits |= it.buttons;
  return bits;
}

}  // namespace Pelinor
