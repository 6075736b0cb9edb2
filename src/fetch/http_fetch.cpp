// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/http_fetch.h"

#include <curl/curl.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "fetch/ascii_case.h"
#include "fetch/body_blocks.h"
#include "fetch/curl_failure.h"
#include "fetch/curl_options.h"

namespace corvaly {

namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)";
// A redirect loop must end somewhere; no site we read needs more hops.
constexpr long kMaxRedirects = 15;
// How long a transfer may sit without libcurl looking at it: a cancelled
// fetch ends within this.
constexpr int kPollMs = 100;
// How often a transfer waiting for the large-body turn looks for it.
constexpr int kTurnPollMs = 5;
// Blocks from this size up bypass the allocator's arenas (see CurlGlobal).
constexpr int kLargeBlockBytes = static_cast<int>(kBodyBlockBytes);

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

// One request's state, seen by libcurl's callbacks.
struct Transfer {
  Transfer(const FetchLimits& l, const FetchCancel& c) : limits(l), cancelled(c) {}

  const FetchLimits& limits;
  const FetchCancel& cancelled;
  LargeBodyTurn turn;  // given back after the body is freed
  BodyBlocks body;
  bool waitingForTurn = false;  // paused until the turn is free
  bool overCap = false;
  bool aborted = false;
};

// The body grows as it arrives, never reserved ahead: a length the site
// announces is only a promise, and a body that never comes must not hold
// memory. An announced length over the cap ends the transfer before any byte
// is taken (CURLOPT_MAXFILESIZE_LARGE). Past kFreeBodyBytes a body grows
// only while it holds the large-body turn; without it the transfer pauses
// (libcurl keeps the piece and hands it again once perform resumes it).
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (length > t->limits.maxBodyBytes - t->body.size()) {
    t->overCap = true;
    return 0;  // anything short of length makes libcurl abort the transfer
  }
  if (t->body.size() + length > kFreeBodyBytes && !t->turn.tryTake()) {
    t->waitingForTurn = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  t->body.append(data, length);
  return length;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancelled && t->cancelled()) t->aborted = true;
  return t->aborted ? 1 : 0;  // non-zero aborts the transfer
}

// Options both fetch functions share: those of every transfer; redirects
// followed up to a limit; no compression (libcurl sends no Accept-Encoding
// unless asked); the limits.
void setCommonOptions(CURL* easy, const std::string& address, Transfer& transfer, char* errorText) {
  const FetchLimits& limits = transfer.limits;
  setTransferBasics(easy, address, limits.proxy, limits.lowSpeedBytesPerSecond, limits.lowSpeedSeconds,
                    errorText, onBody, onProgress, &transfer);
  setOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
  setOption(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  setOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  setOption(easy, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
  setOption(easy, CURLOPT_TIMEOUT, limits.pageTimeoutSeconds);
}

FetchError failure(const std::string& address, FetchFailure why, const std::string& reason) {
  return FetchError(why.kind, address + ": " + reason, why.status);
}

// Runs the request on a private multi handle, waking at least every kPollMs
// so that a cancelled transfer is noticed at once, not at libcurl's next
// once-a-second look; a transfer paused for the large-body turn is resumed
// as soon as the turn is free, or ends when cancelled meanwhile (a paused
// transfer makes no progress calls). Throws FetchError when it did not
// complete.
void perform(CURL* easy, const std::string& address, Transfer& transfer, const char* errorText) {
  const MultiHandle multi(curl_multi_init());
  if (!multi) throw failure(address, {FetchFailureKind::LocalFailure, 0}, "libcurl: out of memory");
  curl_multi_add_handle(multi.get(), easy);

  CURLcode code = CURLE_OK;
  int running = 1;
  while (running) {
    if (transfer.waitingForTurn) {
      if (transfer.cancelled && transfer.cancelled()) {
        transfer.aborted = true;
        break;
      }
      if (transfer.turn.tryTake()) {
        transfer.waitingForTurn = false;
        curl_easy_pause(easy, CURLPAUSE_CONT);
      }
    }
    const CURLMcode mc = curl_multi_perform(multi.get(), &running);
    if (mc != CURLM_OK) {
      curl_multi_remove_handle(multi.get(), easy);
      throw failure(address, {FetchFailureKind::LocalFailure, 0},
                    std::string("libcurl: ") + curl_multi_strerror(mc));
    }
    if (running)
      curl_multi_poll(multi.get(), nullptr, 0, transfer.waitingForTurn ? kTurnPollMs : kPollMs, nullptr);
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
    if (msg->msg == CURLMSG_DONE) code = msg->data.result;
  curl_multi_remove_handle(multi.get(), easy);

  if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED)
    throw failure(address, {FetchFailureKind::TooLarge, 0},
                  "body larger than " + std::to_string(transfer.limits.maxBodyBytes) + " bytes");
  if (transfer.aborted) throw failure(address, {FetchFailureKind::Cancelled, 0}, "cancelled");
  if (code != CURLE_OK)
    throw failure(address, curlFailure(easy, code), errorText[0] ? errorText : curl_easy_strerror(code));
}

EasyHandle newEasy(const std::string& address) {
  // libcurl reads the address up to its first zero byte; a longer one would be
  // fetched as a different address.
  // The message leaves the address out: it would end at that byte.
  if (address.find('\0') != std::string::npos)
    throw FetchError(FetchFailureKind::CouldNotConnect, "address holds a zero byte");
  EasyHandle easy(curl_easy_init());
  if (!easy) throw failure(address, {FetchFailureKind::LocalFailure, 0}, "libcurl: out of memory");
  return easy;
}

// The transfer of one fetch, from set-up to its body; throws FetchError for
// anything short of a complete transfer.
template <typename Configure>
std::string fetch(const std::string& address, const FetchLimits& limits, const FetchCancel& cancelled,
                  Configure&& configure) {
  const EasyHandle easy = newEasy(address);
  Transfer transfer(limits, cancelled);
  char errorText[CURL_ERROR_SIZE] = {};
  setCommonOptions(easy.get(), address, transfer, errorText);
  configure(easy.get());
  perform(easy.get(), address, transfer, errorText);
  return transfer.body.take();
}

}  // namespace

CurlGlobal::CurlGlobal() {
  // A fixed threshold: every block this large is mapped on its own and given
  // back to the system when freed. Left to itself the allocator raises the
  // threshold after the first large free and keeps later bodies of up to
  // the cap in its per-thread arenas, where a site sending huge pages could
  // hold hundreds of MB of the user's memory for good.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK)
    throw FetchError(FetchFailureKind::LocalFailure, std::string("libcurl: ") + curl_easy_strerror(code));
}

CurlGlobal::~CurlGlobal() { curl_global_cleanup(); }

std::string normalizeDownloadAddress(const std::string& address) {
  if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) return address;
  return "http://" + address;
}

namespace {

// Keeps the Date header of the latest answer: a status line begins the next one.
size_t onDateHeader(char* data, size_t size, size_t count, void* user) {
  std::string_view line(data, size * count);
  auto* date = static_cast<std::string*>(user);
  if (line.substr(0, 5) == "HTTP/") date->clear();
  if (line.size() > 5 && startsWithNoCase(line, "date:")) {
    line.remove_prefix(5);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
      line.remove_suffix(1);
    date->assign(line);
  }
  return size * count;
}

}  // namespace

std::string httpGet(const std::string& address, const std::string& /*hostName: never sent*/,
                    const FetchLimits& limits, const FetchCancel& cancelled, std::string* dateHeader) {
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, "Cache-Control: no-cache"), curl_slist_free_all);
  if (!headers) throw failure(address, {FetchFailureKind::LocalFailure, 0}, "libcurl: out of memory");
  return fetch(address, limits, cancelled, [&](CURL* easy) {
    setOption(easy, CURLOPT_USERAGENT, kUserAgent);
    setOption(easy, CURLOPT_FAILONERROR, 1L);  // a status of 400 or more is a failure
    setOption(easy, CURLOPT_HTTPHEADER, headers.get());
    if (dateHeader) {
      dateHeader->clear();
      setOption(easy, CURLOPT_HEADERFUNCTION, onDateHeader);
      setOption(easy, CURLOPT_HEADERDATA, static_cast<void*>(dateHeader));
    }
  });
}

std::string downloadText(const std::string& address, const FetchLimits& limits,
                         const FetchCancel& cancelled) {
  if (address.empty()) return {};
  return fetch(normalizeDownloadAddress(address), limits, cancelled, [](CURL*) {});
}

namespace {

// Takes the status of each answer's status line; the last one is the answer's.
size_t onAnswerHeader(char* data, size_t size, size_t count, void* user) {
  const std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") {
    const size_t blank = line.find(' ');
    if (blank != std::string_view::npos)
      *static_cast<long*>(user) = std::atol(std::string(line.substr(blank + 1, 3)).c_str());
  }
  return size * count;
}

}  // namespace

HttpAnswer httpSend(const HttpRequest& request, const FetchLimits& limits, const FetchCancel& cancelled) {
  curl_slist* list = nullptr;
  for (const std::string& header : request.headers) {
    curl_slist* longer = curl_slist_append(list, header.c_str());
    if (!longer) {
      curl_slist_free_all(list);
      throw failure(request.address, {FetchFailureKind::LocalFailure, 0}, "libcurl: out of memory");
    }
    list = longer;
  }
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, curl_slist_free_all);
  HttpAnswer answer;
  answer.body = fetch(request.address, limits, cancelled, [&](CURL* easy) {
    setOption(easy, CURLOPT_FOLLOWLOCATION, 0L);
    setOption(easy, CURLOPT_HTTPHEADER, headers.get());
    setOption(easy, CURLOPT_HEADERFUNCTION, onAnswerHeader);
    setOption(easy, CURLOPT_HEADERDATA, static_cast<void*>(&answer.status));
    if (request.method == "GET") return;
    setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    setOption(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    if (request.method != "POST") setOption(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  });
  return answer;
}

}  // namespace corvaly
