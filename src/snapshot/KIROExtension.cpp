/*
 * Parses integers strictly and counts characters in UTF-16 units over UTF-8 text. CountChar relies
 * on forEachUtf16Unit, which decodes, validates and splits each character before passing it on.
 */
#include "snapshot/KIROExtension.h"

#include <cstdint>

namespace KIROCore {

namespace {
bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Calls aUnit for each UTF-16 code unit of a UTF-8 text; a malformed sequence gives U+FFFD.
template <class F>
void forEachUtf16Unit(const std::string& aText, F&& aUnit) {
  const auto* p = reinterpret_cast<const unsigned char*>(aText.data());
  const size_t n = aText.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    uint32_t cp;
    size_t len;
    if (b < 0x80) {
      cp = b;
      // Leads C0 and C1 could only start overlong two-byte forms, so they fall to the malformed
      // case.
      len = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      cp = b & 0x1F;
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      cp = b & 0x0F;
      len = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      cp = b & 0x07;
      len = 4;
    } else {
      aUnit(0xFFFD);
      i++;
      continue;
    }
    size_t k = 1;
    for (; k < len && i + k < n && (p[i + k] & 0xC0) == 0x80; k++) cp = cp << 6 | (p[i + k] & 0x3F);
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (k < len || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      aUnit(0xFFFD);
      // Only the bytes consumed are skipped, so the byte that broke a sequence is decoded afresh:
      // E2 82 41 gives U+FFFD, then 'A'.
      i += k;
      continue;
    }
    if (cp >= 0x10000) {
      // Above U+FFFF a character counts as two units: U+1F600 becomes D83D and DE00.
      cp -= 0x10000;
      aUnit(0xD800 + (cp >> 10));
      aUnit(0xDC00 + (cp & 0x3FF));
    } else {
      aUnit(cp);
    }
    i += len;
  }
}
}  // namespace

int KIROExtension::ToInt(const std::string& aStringValue, int aDefaultValue) {
  size_t i = 0, end = aStringValue.size();
  while (i < end && isWhite(aStringValue[i])) i++;
  while (end > i && isWhite(aStringValue[end - 1])) end--;
  bool negative = false;
  if (i < end && (aStringValue[i] == '+' || aStringValue[i] == '-')) negative = aStringValue[i++] == '-';
  // Empty text, white space alone and a lone sign all end here.
  if (i == end) return aDefaultValue;
  int64_t value = 0;
  for (; i < end; i++) {
    const char c = aStringValue[i];
    if (c < '0' || c > '9') return aDefaultValue;
    value = value * 10 + (c - '0');
    // One past INT32_MAX is let through because "-2147483648" needs it; the check after the sign
    // rejects it when positive. Stopping here also keeps long digit strings from overflowing the
    // 64-bit value.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return aDefaultValue;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return aDefaultValue;
  return static_cast<int>(value);
}

int KIROExtension::CountChar(const std::string& aStringValue, int aCode) {
  int count = 0;
  forEachUtf16Unit(aStringValue, [&](uint32_t u) {
    if (static_cast<int64_t>(u) == aCode) count++;
  });
  return count;
}

}  // namespace KIROCore
