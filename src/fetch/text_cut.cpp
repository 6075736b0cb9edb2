#include "fetch/text_cut.h"

namespace corvaly {

namespace {

// An empty marker never occurs: the cutting rules are defined only for real
// markers, and treating "" as found at 0 would make them loop in place.
size_t findMark(std::string_view text, std::string_view marker) {
  if (marker.empty()) return std::string_view::npos;
  return text.find(marker);
}

std::string_view dropFront(std::string_view text, long long count) {
  if (count <= 0) return text;
  if (static_cast<unsigned long long>(count) >= text.size()) return {};
  return text.substr(static_cast<size_t>(count));
}

bool isTrimmed(unsigned char c) { return c <= 32; }

}  // namespace

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(what, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(with);
    pos = hit + what.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string getBetween(std::string_view text, std::string_view start, std::string_view end) {
  const size_t at = findMark(text, start);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = text.substr(at);
  const size_t stop = findMark(rest, end);
  if (stop == std::string_view::npos) return {};
  const std::string piece = replaceAll(replaceAll(rest.substr(0, stop), start, ""), "&nbsp;", "");
  size_t first = 0;
  size_t last = piece.size();
  while (first < last && isTrimmed(static_cast<unsigned char>(piece[first]))) ++first;
  while (last > first && isTrimmed(static_cast<unsigned char>(piece[last - 1]))) --last;
  return piece.substr(first, last - first);
}

int countMarks(std::string_view text, std::string_view marker) {
  int count = 0;
  for (int round = 0; round < 100; ++round) {
    const size_t at = findMark(text, marker);
    if (at == std::string_view::npos) break;  // later rounds cannot find it either
    text = dropFront(text, static_cast<long long>(at + marker.size() + 1));
    ++count;
  }
  return count;
}

std::string_view cutToMark(std::string_view text, std::string_view marker) {
  const size_t at = findMark(text, marker);
  return at == std::string_view::npos ? text : text.substr(at);
}

std::string_view skipMarks(std::string_view text, std::string_view marker, int n, int extra) {
  for (int round = 0; round < n; ++round) {
    const size_t at = findMark(text, marker);
    if (at == std::string_view::npos) break;
    const long long drop = static_cast<long long>(at) + extra + 1;
    if (drop <= 0) break;  // nothing would ever be removed again
    text = dropFront(text, drop);
  }
  return text;
}

std::string normalizeDateText(std::string_view text) {
  // GBK: 年 C4EA, 月 D4C2, 日 C8D5.
  return replaceAll(replaceAll(replaceAll(text, "\xC4\xEA", "-"), "\xD4\xC2", "-"), "\xC8\xD5", "");
}

}  // namespace corvaly
