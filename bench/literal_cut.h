// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The marker-cutting helpers written the plain way, as a baseline for the
// benchmarks: every text is taken and returned by value, each round rebuilds
// the text by cutting from its front, and literalCountMarks always runs its
// 100 rounds. They give the same bytes as the helpers in fetch/text_cut.h.

#include <string>

namespace corvaly {

namespace literal_detail {

// An empty marker never occurs, as in the real helpers.
inline size_t find(std::string text, std::string marker) {
  if (marker.empty()) return std::string::npos;
  return text.find(marker);
}

// The text without its first `count` bytes, as a new text.
inline std::string dropFront(std::string text, long long count) {
  if (count <= 0) return text;
  if (static_cast<unsigned long long>(count) >= text.size()) return std::string();
  return text.substr(static_cast<size_t>(count));
}

// Every occurrence of `what` removed, left to right, cutting the rest from
// the front after each one.
inline std::string removeAll(std::string text, std::string what) {
  std::string out;
  for (;;) {
    const size_t at = find(text, what);
    if (at == std::string::npos) return out + text;
    out = out + text.substr(0, at);
    text = dropFront(text, static_cast<long long>(at + what.size()));
  }
}

inline std::string trim(std::string text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

}  // namespace literal_detail

inline std::string literalGetBetween(std::string text, std::string start, std::string end) {
  const size_t at = literal_detail::find(text, start);
  if (at == std::string::npos) return std::string();
  const std::string rest = text.substr(at);
  const size_t stop = literal_detail::find(rest, end);
  if (stop == std::string::npos) return std::string();
  std::string piece = rest.substr(0, stop);
  piece = literal_detail::removeAll(piece, start);
  piece = literal_detail::removeAll(piece, "&nbsp;");
  return literal_detail::trim(piece);
}

inline int literalCountMarks(std::string text, std::string marker) {
  int count = 0;
  for (int round = 0; round < 100; ++round) {
    const size_t at = literal_detail::find(text, marker);
    if (at == std::string::npos) continue;
    text = literal_detail::dropFront(text, static_cast<long long>(at + marker.size() + 1));
    ++count;
  }
  return count;
}

inline std::string literalCutToMark(std::string text, std::string marker) {
  const size_t at = literal_detail::find(text, marker);
  if (at == std::string::npos) return text;
  return text.substr(at);
}

inline std::string literalSkipMarks(std::string text, std::string marker, int n, int extra) {
  if (n <= 0) return text;
  for (int round = 0; round < n; ++round) {
    const size_t at = literal_detail::find(text, marker);
    if (at == std::string::npos) continue;
    text = literal_detail::dropFront(text, static_cast<long long>(at) + extra + 1);
  }
  return text;
}

}  // namespace corvaly
