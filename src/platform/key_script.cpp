/*
 * Turns the text of a key script into batches of key codes plus a separate list of mouse events.
 * The parser walks the text once from left to right, and each pass of its loop consumes one item:
 * white space, a brace, a quoted string, a mouse word or a key word. Names are matched through two
 * constant tables, regardless of case. The first item that cannot be read ends the parse with a
 * message, and the batches gathered before it stay in the result, so a caller has to look at the
 * error first.
 */
#include "platform/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/surface.h"

namespace wb {
namespace {

// The array's length has to follow its entries: too small does not compile, too large leaves
// entries with an empty name and code 0. Space and Quote are here because white space separates
// words and a quoted string cannot contain its own delimiter.
constexpr std::array<std::pair<std::string_view, KeyCode>, 35> kKeyNames = {{
    {"Enter", key::kEnter},
    {"Esc", key::kEsc},
    {"Tab", key::kTab},
    {"Backspace", key::kBackspace},
    {"Up", key::kUp},
    {"Down", key::kDown},
    {"Left", key::kLeft},
    {"Right", key::kRight},
    {"Home", key::kHome},
    {"End", key::kEnd},
    {"PgUp", key::kPgUp},
    {"PgDn", key::kPgDn},
    {"Ins", key::kIns},
    {"Del", key::kDel},
    {"F1", key::kF1},
    {"F2", key::kF2},
    {"F3", key::kF3},
    {"F4", key::kF4},
    {"F5", key::kF5},
    {"F6", key::kF6},
    {"F7", key::kF7},
    {"F8", key::kF8},
    {"F9", key::kF9},
    {"F10", key::kF10},
    {"Space", KeyCode{' '}},
    {"Quote", KeyCode{'"'}},
    // Undo and redo, named as the keys are pressed.
    {"Ctrl+Z", key::kUndo},
    {"Ctrl+Y", key::kRedo},
    {"Ctrl+Shift+Z", key::kRedo},
    // The cursor keys with Shift.
    {"Shift+Up", key::kShiftUp},
    {"Shift+Down", key::kShiftDown},
    {"Shift+Left", key::kShiftLeft},
    {"Shift+Right", key::kShiftRight},
    {"Shift+PgUp", key::kShiftPgUp},
    {"Shift+PgDn", key::kShiftPgDn},
}};

// Beyond any coordinate: a larger number is refused before it could overflow.
constexpr int kPointerLimit = 99999;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The sizes are compared first because std::equal reads b for as long as a lasts. The cast to
// unsigned char matters for characters above 127, since std::tolower is undefined for negative
// values other than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The mouse's words: a name, then its numbers in parentheses.
struct PointerWord {
  std::string_view name;
  PointerEvent::Kind kind;
  int numbers;  // 2: x and y; 1: notches
};
constexpr PointerWord kPointerWords[] = {
    {"Click", PointerEvent::Kind::kClick, 2},
    {"DoubleClick", PointerEvent::Kind::kDoubleClick, 2},
    {"Wheel", PointerEvent::Kind::kWheel, 1},
};

// The mouse word whose name (in any case) and "(" start text.
const PointerWord* PointerWordAt(std::string_view text) {
  for (const PointerWord& word : kPointerWords) {
    // The size must be strictly greater so that the character after the name exists. Without its
    // "(" a mouse word is not recognised here and is looked up as a key name instead.
    if (text.size() > word.name.size() && text[word.name.size()] == '(' &&
        SameLetters(text.substr(0, word.name.size()), word.name)) {
      return &word;
    }
  }
  return nullptr;
}

// A whole number with an optional sign, within -limit..limit.
std::optional<int> WholeNumber(std::string_view text, int limit) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Six digits at most keep the sum below 1000000, so the loop cannot overflow an int. Leading
  // zeros count too: "0000001" is refused. A lone sign is empty by now and is refused as well.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > limit) return std::nullopt;
  return negative ? -value : value;
}

// The event of a mouse word's numbers ("12, 34" or "+1"), or nothing when they are not
// numbers of the surface (x 0..639, y 0..479) or a wheel turn of 1 to 100 notches.
std::optional<PointerEvent> PointerEventOf(const PointerWord& word, std::string_view numbers) {
  PointerEvent event;
  event.kind = word.kind;
  if (word.numbers == 1) {
    const std::optional<int> notches = WholeNumber(numbers, 100);
    if (!notches || *notches == 0) return std::nullopt;
    event.notches = static_cast<int16_t>(*notches);
    return event;
  }
  const std::size_t comma = numbers.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> x = WholeNumber(numbers.substr(0, comma), kPointerLimit);
  const std::optional<int> y = WholeNumber(numbers.substr(comma + 1), kPointerLimit);
  // The range is checked while the values are still ints, because a number up to kPointerLimit may
  // not fit the int16_t fields. A second comma, as in "1,2,3", has already failed, since "2,3" is
  // not a number.
  if (!x || !y || *x < 0 || *y < 0 || *x >= kScreenWidth || *y >= kScreenHeight) {
    return std::nullopt;
  }
  event.x = static_cast<int16_t>(*x);
  event.y = static_cast<int16_t>(*y);
  return event;
}

}  // namespace

std::optional<KeyCode> KeyCodeOfName(std::string_view name) {
  for (const auto& [keyName, code] : kKeyNames) {
    if (SameLetters(keyName, name)) return code;
  }
  return std::nullopt;
}

std::string KeyNameList() {
  std::string list;
  for (const auto& entry : kKeyNames) {
    if (!list.empty()) list += ' ';
    list += entry.first;
  }
  return list;
}

KeyScript ParseKeyScript(std::string_view script) {
  KeyScript result;
  bool inGroup = false;
  KeyBatch group;
  // Inside braces a code joins the open group; outside, it becomes a batch of its own.
  auto emit = [&](KeyCode code) {
    if (inGroup) {
      group.push_back(code);
    } else {
      result.batches.push_back({code});
    }
  };
  std::size_t i = 0;
  while (i < script.size()) {
    const char c = script[i];
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    if (c == '{' && !inGroup) {
      inGroup = true;
      group.clear();
      ++i;
      continue;
    }
    if (c == '}') {
      if (!inGroup) {
        result.error = "a } without its { in the key script (type it as \"}\")";
        return result;
      }
      inGroup = false;
      // An empty group adds nothing, so no batch is ever empty.
      if (!group.empty()) result.batches.push_back(group);
      ++i;
      continue;
    }
    if (c == '"') {
      const std::size_t close = script.find('"', i + 1);
      if (close == std::string_view::npos) {
        result.error = "unterminated quoted string in the key script";
        return result;
      }
      // Going through uint8_t keeps characters above 127 in 128..255; a negative char would widen
      // to a code such as 0xFF82 instead of 0x82.
      for (std::size_t j = i + 1; j < close; ++j) emit(static_cast<uint8_t>(script[j]));
      i = close + 1;
      continue;
    }
    // Mouse words are tried before plain words because their parentheses may hold spaces:
    // "Click(12, 34)" would otherwise be split at the space.
    if (const PointerWord* word = PointerWordAt(script.substr(i))) {
      const std::size_t open = i + word->name.size();
      const std::size_t close = script.find(')', open);
      // For "Click(12,34)" at i = 0, open is 5 and close is 11, so the five characters "12,34" are
      // passed on.
      const std::optional<PointerEvent> event =
          close == std::string_view::npos
              ? std::nullopt
              : PointerEventOf(*word, script.substr(open + 1, close - open - 1));
      if (!event) {
        result.error =
            "a mouse word the key script cannot read: " +
            std::string(script.substr(
                i, close == std::string_view::npos ? std::string_view::npos : close + 1 - i)) +
            " (Click(x,y) and DoubleClick(x,y) with x 0 to 639 and y 0 to 479, "
            "Wheel(+n) or Wheel(-n))";
        return result;
      }
      // The event and its key::kPointer are added together, which keeps the nth kPointer of the
      // batches matched to the nth entry of pointers, inside a group too.
      result.pointers.push_back(*event);
      emit(key::kPointer);
      i = close + 1;
      continue;
    }
    // A word also ends at "}", so the last key of a group needs no space before the brace. It has
    // at least one character here, so the loop always advances.
    std::size_t end = i;
    while (end < script.size() && !IsSpace(script[end]) && script[end] != '}') ++end;
    const std::string_view word = script.substr(i, end - i);
    if (word.size() == 1) {
      emit(static_cast<uint8_t>(word[0]));
    } else if (auto code = KeyCodeOfName(word)) {
      emit(*code);
    } else {
      result.error = "unknown key name in the key script: " + std::string(word) +
                     " (the key names are " + KeyNameList() + ")";
      return result;
    }
    i = end;
  }
  // The keys of a group left open are not in the batches.
  if (inGroup) result.error = "unterminated { group in the key script";
  return result;
}

}  // namespace wb
