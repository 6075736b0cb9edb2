// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/release_download.h"

#include <curl/curl.h>

#include <QCryptographicHash>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/atomic_file.h"
#include "fetch/curl_failure.h"
#include "fetch/curl_options.h"
#include "fetch/http_fetch.h"
#include "update/release_target.h"

namespace corvaly {

namespace {

// One transfer's state, shared by streamGet and the two libcurl callbacks. The callbacks only
// record why they stopped; streamGet turns that into an exception after curl_easy_perform returns.
// The sinks are held by reference, so they must outlive the transfer.
struct Transfer {
  CURL* easy = nullptr;
  const BodySink& body;
  const ProgressSink& progress;
  const FetchCancel& cancelled;
  std::int64_t received = 0;
  long refusedStatus = 0;  // a status other than 2xx stopped the body
  bool sinkRefused = false;
};

bool isSuccess(long status) { return status >= 200 && status < 300; }

// The status is looked up before each piece is passed on, so an error page never reaches the sink.
// A 404, for instance, sets refusedStatus to 404 and ends the transfer at its first piece.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  if (!isSuccess(status)) {
    t->refusedStatus = status;
    return 0;  // anything short of length makes libcurl abort the transfer
  }
  if (!t->body(std::string_view(data, length))) {
    t->sinkRefused = true;
    return 0;
  }
  t->received += static_cast<std::int64_t>(length);
  // libcurl reports -1 when the server gave no length; the sink then gets 0, for which
  // progressPercent returns nothing.
  curl_off_t announced = -1;
  curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  t->progress(announced > 0 ? announced : 0, t->received);
  return length;
}

// The default FetchCancel is empty, so it is tested before it is called. The byte counts are
// ignored because onBody reports progress itself.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<const Transfer*>(user);
  return t->cancelled && t->cancelled() ? 1 : 0;  // non-zero aborts the transfer
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

}  // namespace

void streamGet(const std::string& address, const StreamLimits& limits, const BodySink& body,
               const ProgressSink& progress, const FetchCancel& cancelled) {
  // libcurl would read the address only up to a zero byte.
  if (address.find('\0') != std::string::npos)
    throw FetchError(FetchFailureKind::CouldNotConnect, "address holds a zero byte");
  // Frees the handle on each throw below as well as on return.
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw FetchError(FetchFailureKind::LocalFailure, address + ": libcurl: out of memory");

  Transfer transfer{easy.get(), body, progress, cancelled};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* e = easy.get();
  setTransferBasics(e, address, limits.proxy, limits.lowSpeedBytesPerSecond, limits.lowSpeedSeconds,
                    errorText, onBody, onProgress, &transfer);
  // Set after setTransferBasics, so these values hold whatever it chose. A redirect ends with its
  // 3xx status and is thrown as RefusedBySite below.
  setOption(e, CURLOPT_FOLLOWLOCATION, 0L);
  setOption(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);

  const CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  // The callbacks' own reasons come first: both stops also make code a write error, which would
  // otherwise hide the status or the failed write behind a general transfer failure.
  if (transfer.refusedStatus != 0)
    throw FetchError(FetchFailureKind::RefusedBySite,
                     address + ": status " + std::to_string(transfer.refusedStatus),
                     static_cast<int>(transfer.refusedStatus));
  if (transfer.sinkRefused)
    throw FetchError(FetchFailureKind::LocalFailure, address + ": the file could not be written");
  // An answer without a body (a redirect, say) never met the sink's check.
  if (code == CURLE_OK && !isSuccess(status))
    throw FetchError(FetchFailureKind::RefusedBySite, address + ": status " + std::to_string(status),
                     static_cast<int>(status));
  // A cancelled transfer ends here too, since onProgress records nothing. When libcurl left no
  // detail in errorText, its general text for the code is used.
  if (code != CURLE_OK)
    throw FetchError(curlFailure(e, code).kind,
                     address + ": " + (errorText[0] ? errorText : curl_easy_strerror(code)));
}

// Rounding up shows 1 of 1000 bytes as 1 and 999 of 1000 as 100, so 100 does not prove the end.
// The clamp keeps 1200 of 1000 at 100.
std::optional<int> progressPercent(std::int64_t total, std::int64_t received) {
  if (total <= 0) return std::nullopt;
  const double percent = std::ceil(static_cast<double>(received) / static_cast<double>(total) * 100.0);
  return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

QString saveRelease(const std::string& address, const QString& folder, const QString& fileName,
                    const std::string& sha256, const StreamLimits& limits,
                    const std::function<void(int percent)>& onPercent, const FetchCancel& cancelled) {
  const QDir dir(folder);
  try {
    // Hidden until complete, and removed when anything fails. Its mode is
    // set, not inherited: a downloaded file is never made executable.
    AtomicFile file(dir.filePath(fileName), 0644);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::string writeFault;
    try {
      streamGet(
          address, limits,
          [&](std::string_view piece) {
            hash.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
            try {
              file.write(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
              return true;
            } catch (const FileWriteError& e) {
              writeFault = e.what();
              return false;
            }
          },
          [&](std::int64_t total, std::int64_t received) {
            if (const std::optional<int> percent = progressPercent(total, received)) onPercent(*percent);
          },
          cancelled);
    } catch (const FetchError&) {
      if (!writeFault.empty()) throw FileWriteError(writeFault);  // says why, where the transfer cannot
      throw;
    }
    file.finish();
    if (!sha256.empty() && hash.result().toHex().toStdString() != sha256)
      throw ReleaseChecksumMismatch(FetchFailureKind::LocalFailure,
                                    address + ": the file does not match its SHA-256 checksum");

    for (int n = 0;; ++n) {
      const QString saved = dir.absoluteFilePath(numberedFileName(fileName, n));
      // A taken name is never replaced, so neither is the running program's own file.
      if (file.placeAsNew(saved)) return saved;
    }
  } catch (const FileWriteError& e) {
    throw FetchError(FetchFailureKind::LocalFailure, e.what());
  }
}

}  // namespace corvaly
