// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/text_cut.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvaly {

namespace {

// The first `marker` in `text`. Markers mostly begin with "<", which stands
// every few bytes in a page, so a search that stops at each first byte spends
// its time there; with SSE2 sixteen positions at a time are checked on the
// marker's first and last byte before the bytes between are compared.
size_t findBytes(std::string_view text, std::string_view marker) {
  size_t at = 0;
#if defined(__SSE2__)
  const size_t n = marker.size();
  if (n >= 2) {
    const __m128i first = _mm_set1_epi8(marker.front());
    const __m128i last = _mm_set1_epi8(marker.back());
    for (; n + 15 + at <= text.size(); at += 16) {
      const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + n - 1));
      unsigned both = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
      for (; both != 0; both &= both - 1) {
        const size_t hit = at + static_cast<size_t>(__builtin_ctz(both));
        size_t k = 1;  // the bytes between, compared in place: most markers are short
        while (k < n - 1 && text[hit + k] == marker[k]) ++k;
        if (k == n - 1) return hit;
      }
    }
  }
#endif
  const size_t hit = text.substr(at).find(marker);
  return hit == std::string_view::npos ? hit : hit + at;
}

// An empty marker never occurs: the cutting rules are defined only for real
// markers, and treating "" as found at 0 would make them loop in place.
size_t findMark(std::string_view text, std::string_view marker, size_t from = 0) {
  if (marker.empty() || from > text.size()) return std::string_view::npos;
  const size_t hit = findBytes(text.substr(from), marker);
  return hit == std::string_view::npos ? hit : hit + from;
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
    const size_t hit = findMark(text, what, pos);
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
  std::string piece = replaceAll(rest.substr(0, stop), start, "");
  if (findMark(piece, "&nbsp;") != std::string_view::npos) piece = replaceAll(piece, "&nbsp;", "");
  size_t first = 0;
  size_t last = piece.size();
  while (first < last && isTrimmed(static_cast<unsigned char>(piece[first]))) ++first;
  while (last > first && isTrimmed(static_cast<unsigned char>(piece[last - 1]))) --last;
  piece.erase(last);
  piece.erase(0, first);
  return piece;
}

int countMarks(std::string_view text, std::string_view marker, int cap) {
  int count = 0;
  for (int round = 0; round < cap; ++round) {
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
