#include "platform/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace wb {
namespace {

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

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool SameLetters(std::string_view a, std::string_view b) {
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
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
      for (std::size_t j = i + 1; j < close; ++j) emit(static_cast<uint8_t>(script[j]));
      i = close + 1;
      continue;
    }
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
  if (inGroup) result.error = "unterminated { group in the key script";
  return result;
}

}  // namespace wb
