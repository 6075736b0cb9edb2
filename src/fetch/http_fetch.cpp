#include "fetch/http_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace corvaly {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)";
// A redirect loop must end somewhere; no site we read needs more hops.
constexpr long kMaxRedirects = 15;

void initCurlOnce() {
  // curl_global_init is not thread-safe; a function-local static runs it once,
  // before the first of any number of concurrent callers gets a handle.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) throw FetchError(std::string("libcurl: ") + curl_easy_strerror(initialised));
}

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
  explicit Transfer(const FetchLimits& l) : limits(l) {}

  const FetchLimits& limits;
  std::string body;
  bool overCap = false;
  // The stall clock runs from the moment the connection stands; before that the
  // connect timeout is in charge.
  std::optional<SteadyClock::time_point> lastByte;

  void touch() { lastByte = SteadyClock::now(); }
  long msSinceLastByte() const {
    if (!lastByte) return 0;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - *lastByte).count());
  }
  bool stalled() const { return lastByte && msSinceLastByte() >= limits.readTimeoutMs; }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  t->touch();
  if (length > t->limits.maxBodyBytes - t->body.size()) {
    t->overCap = true;
    return 0;  // anything short of length makes libcurl abort the transfer
  }
  t->body.append(data, length);
  return length;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->touch();
  return size * count;
}

int onConnected(void* user, char*, char*, int, int) {
  static_cast<Transfer*>(user)->touch();
  return CURL_PREREQFUNC_OK;
}

// How a finished request came out, before each fetch function decides what
// that means for its caller.
struct Outcome {
  CURLcode code = CURLE_OK;
  bool stalled = false;
  long status = 0;  // the last response's status line, 0 if none arrived
  std::string message;
};

template <typename T>
void setOption(CURL* easy, CURLoption option, T value) {
  const CURLcode code = curl_easy_setopt(easy, option, value);
  if (code != CURLE_OK) throw FetchError(std::string("libcurl option: ") + curl_easy_strerror(code));
}

// Options both fetch functions share: http and https only, also after a
// redirect; no proxy, whatever the environment says; HTTP/1.1; no compression
// (libcurl sends no Accept-Encoding unless asked); the size cap.
void setCommonOptions(CURL* easy, const std::string& address, Transfer& transfer, char* errorText) {
  setOption(easy, CURLOPT_URL, address.c_str());
  setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  setOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
  setOption(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  setOption(easy, CURLOPT_PROXY, "");
  setOption(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  setOption(easy, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
  setOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limits.maxBodyBytes));
  if (transfer.limits.connectTimeoutMs > 0)
    setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.limits.connectTimeoutMs);
  setOption(easy, CURLOPT_ERRORBUFFER, errorText);
  setOption(easy, CURLOPT_WRITEFUNCTION, onBody);
  setOption(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  setOption(easy, CURLOPT_HEADERFUNCTION, onHeader);
  setOption(easy, CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
  setOption(easy, CURLOPT_PREREQFUNCTION, onConnected);
  setOption(easy, CURLOPT_PREREQDATA, static_cast<void*>(&transfer));
}

// Runs the request on a private multi handle so that the stall limit can be
// kept to the millisecond (libcurl's own low-speed check counts whole seconds).
Outcome perform(CURL* easy, Transfer& transfer, const char* errorText) {
  const MultiHandle multi(curl_multi_init());
  if (!multi) throw FetchError("libcurl: out of memory");
  curl_multi_add_handle(multi.get(), easy);

  Outcome outcome;
  int running = 1;
  while (running) {
    const CURLMcode mc = curl_multi_perform(multi.get(), &running);
    if (mc != CURLM_OK) {
      curl_multi_remove_handle(multi.get(), easy);
      throw FetchError(std::string("libcurl: ") + curl_multi_strerror(mc));
    }
    if (!running) break;
    if (transfer.stalled()) {
      outcome.stalled = true;
      break;
    }
    const long untilStall = transfer.limits.readTimeoutMs - transfer.msSinceLastByte();
    curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::clamp(untilStall, 1L, 1000L)), nullptr);
  }

  if (!outcome.stalled) {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
      if (msg->msg == CURLMSG_DONE) outcome.code = msg->data.result;
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.status);
  curl_multi_remove_handle(multi.get(), easy);

  if (transfer.overCap || outcome.code == CURLE_FILESIZE_EXCEEDED)
    outcome.message = "body larger than " + std::to_string(transfer.limits.maxBodyBytes) + " bytes";
  else if (outcome.stalled)
    outcome.message = "nothing received for " + std::to_string(transfer.limits.readTimeoutMs) + " ms";
  else if (outcome.code != CURLE_OK)
    outcome.message = errorText[0] ? errorText : curl_easy_strerror(outcome.code);
  return outcome;
}

FetchError failure(const std::string& address, const std::string& reason) {
  return FetchError(address + ": " + reason);
}

EasyHandle newEasy(const std::string& address) {
  // libcurl reads the address up to its first zero byte; a longer one would be
  // fetched as a different address.
  // The message leaves the address out: it would end at that byte.
  if (address.find('\0') != std::string::npos) throw FetchError("address holds a zero byte");
  initCurlOnce();
  EasyHandle easy(curl_easy_init());
  if (!easy) throw failure(address, "libcurl: out of memory");
  return easy;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char c) { return p == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
}

// Ways a transfer breaks once the response is under way: the connection drops
// or closes before the announced end.
bool isBrokenTransfer(CURLcode code) { return code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR; }

}  // namespace

std::string normalizeDownloadAddress(const std::string& address) {
  if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) return address;
  return "http://" + address;
}

std::string httpGet(const std::string& address, const std::string& /*hostName: never sent*/,
                    const FetchLimits& limits) {
  const EasyHandle easy = newEasy(address);
  Transfer transfer(limits);
  char errorText[CURL_ERROR_SIZE] = {};
  setCommonOptions(easy.get(), address, transfer, errorText);
  setOption(easy.get(), CURLOPT_USERAGENT, kUserAgent);
  setOption(easy.get(), CURLOPT_FAILONERROR, 1L);  // a status of 400 or more is a failure
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, "Cache-Control: no-cache"), curl_slist_free_all);
  if (!headers) throw failure(address, "libcurl: out of memory");
  setOption(easy.get(), CURLOPT_HTTPHEADER, headers.get());

  const Outcome outcome = perform(easy.get(), transfer, errorText);
  if (!outcome.message.empty()) throw failure(address, outcome.message);
  return std::move(transfer.body);
}

std::string downloadText(const std::string& address, const FetchLimits& limits) {
  if (address.empty()) return {};
  const std::string target = normalizeDownloadAddress(address);
  const EasyHandle easy = newEasy(target);
  Transfer transfer(limits);
  char errorText[CURL_ERROR_SIZE] = {};
  setCommonOptions(easy.get(), target, transfer, errorText);

  const Outcome outcome = perform(easy.get(), transfer, errorText);
  if (outcome.message.empty()) return std::move(transfer.body);
  if (transfer.overCap || outcome.code == CURLE_FILESIZE_EXCEEDED) throw failure(target, outcome.message);
  // Once bytes of the body flow, a stall or a broken connection ends the
  // download quietly with what arrived.
  if (outcome.stalled && !transfer.body.empty()) return std::move(transfer.body);
  if (!outcome.stalled && outcome.status > 0 && isBrokenTransfer(outcome.code))
    return std::move(transfer.body);
  throw failure(target, outcome.message);
}

}  // namespace corvaly
