// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/mail_send.h"

#include <curl/curl.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <memory>

#include "fetch/curl_failure.h"
#include "fetch/curl_options.h"
#include "notify/header_text.h"

namespace corvaly {

namespace {

// Base64 lines no longer than mail allows.
constexpr int kBase64LineLength = 76;
// The line length mail asks for.
constexpr size_t kHeaderLineLength = 78;

// What libcurl's callbacks share during one transfer: onRead moves sent forward through payload,
// onProgress asks cancelled. The caller's cancel function is held by reference, and libcurl holds
// a pointer to this struct, so both must stay in place until curl_easy_perform returns.
struct MailTransfer {
  std::string payload;
  size_t sent = 0;
  const FetchCancel& cancelled;
};

// Hands libcurl the next piece of the payload, at most size * count bytes. With 100 bytes left and
// a buffer of 64, the calls return 64, then 36, then 0, which libcurl takes as the end of the
// mail.
size_t onRead(char* buffer, size_t size, size_t count, void* user) {
  auto* t = static_cast<MailTransfer*>(user);
  const size_t n = std::min(size * count, t->payload.size() - t->sent);
  std::memcpy(buffer, t->payload.data() + t->sent, n);
  t->sent += n;
  return n;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which sendMail turns into a
// Cancelled failure. An unset cancel function lets the transfer run on.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<MailTransfer*>(user);
  return t->cancelled && t->cancelled() ? 1 : 0;
}

// The recipients, a new line begun wherever one would pass 78 characters.
std::string foldedAddressList(const QStringList& addresses) {
  std::string out;
  // mailText writes "To: " ahead of this list, so the first line starts with 4 characters used.
  size_t lineLength = std::strlen("To: ");
  for (const QString& address : addresses) {
    const std::string text = address.toStdString();
    if (!out.empty()) {
      // Room kept for the comma that would end the line.
      const bool fits = lineLength + 2 + text.size() + 1 <= kHeaderLineLength;
      // With 40 characters used, an address of 35 still fits (40 + 2 + 35 + 1 = 78), while one of
      // 36 moves to a new line. That line begins with a space, which marks it as a continuation of
      // the header and counts as its first character.
      out += fits ? ", " : ",\r\n ";
      lineLength = fits ? lineLength + 2 : 1;
    }
    out += text;
    lineLength += text.size();
  }
  return out;
}

// A Message-ID no other message has: the time and 64 random bits, at the
// sender's domain, as mail filters expect of a sender that is not spam.
std::string messageId(const QString& from, const QDateTime& now) {
  // Takes what follows the last @. Without an @ this is the whole text, which the check below
  // replaces by localhost. Characters outside the set, such as > or a line break, are dropped
  // because they would end the ID or the header early.
  QString domain = from.section(QLatin1Char('@'), -1);
  domain.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
  if (!from.contains(QLatin1Char('@')) || domain.isEmpty()) domain = QStringLiteral("localhost");
  return "<" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "." +
         QString::number(QRandomGenerator::system()->generate64(), 16).toStdString() + "@" +
         domain.toStdString() + ">";
}

}  // namespace

std::string mailText(const Channel& channel, const AlertMessage& message, const QDateTime& now) {
  // Base64 turns the text into plain ASCII without line breaks of its own, so it can be cut at any
  // character and no body line can start with a dot.
  const QByteArray body = (message.text + QLatin1Char('\n')).toUtf8().toBase64();
  // oneLine runs before the encoding, so a line break in a title becomes a space instead of being
  // carried into the decoded subject. The empty line at the end parts the headers from the body.
  std::string out = "Date: " + now.toString(Qt::RFC2822Date).toStdString() + "\r\n" +
                    "From: " + channel.value("from").toStdString() + "\r\n" +
                    "To: " + foldedAddressList(channel.values.at("to")) + "\r\n" +
                    "Subject: " + foldedEncodedWords(oneLine(message.title)) + "\r\n" +
                    "Message-ID: " + messageId(channel.value("from"), now) + "\r\n" +
                    "MIME-Version: 1.0\r\n"
                    "Content-Type: text/plain; charset=UTF-8\r\n"
                    "Content-Transfer-Encoding: base64\r\n"
                    "\r\n";
  // A body of 100 Base64 characters leaves as lines of 76 and 24; mid returns what is left when
  // fewer remain.
  for (qsizetype i = 0; i < body.size(); i += kBase64LineLength)
    out += body.mid(i, kBase64LineLength).toStdString() + "\r\n";
  return out;
}

// Builds the whole mail in memory, then blocks in a single libcurl transfer. Cancelling takes
// effect only during that transfer, through onProgress.
void sendMail(const Channel& channel, const AlertMessage& message, const QDateTime& now,
              const FetchLimits& limits, const FetchCancel& cancelled) {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) throw FetchError(FetchFailureKind::LocalFailure, "libcurl: out of memory");
  curl_slist* list = nullptr;
  // These addresses make the SMTP envelope and decide who gets the mail; the To: header inside the
  // payload is only shown to the reader.
  for (const QString& to : channel.values.at("to"))
    list = curl_slist_append(list, ("<" + to.toStdString() + ">").c_str());
  // libcurl keeps the pointer to this list and does not copy it, so the list is owned here until
  // the transfer is over.
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(list, curl_slist_free_all);
  if (!recipients) throw FetchError(FetchFailureKind::LocalFailure, "libcurl: out of memory");

  MailTransfer transfer{mailText(channel, message, now), 0, cancelled};
  // libcurl writes its detailed reason here. It starts zeroed, so an empty first character means
  // that there is none and a general text is used.
  char errorText[CURL_ERROR_SIZE] = {};
  const std::string server = channel.value("server").toStdString();
  const std::string user = channel.value("user").toStdString();
  const std::string password = channel.value("password").toStdString();
  const std::string from = "<" + channel.value("from").toStdString() + ">";
  CURL* e = easy.get();
  setOption(e, CURLOPT_URL, server.c_str());
  setOption(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Over smtp:// the login and the mail wait for STARTTLS: a server that
  // does not offer it, or a go-between that strips the offer, gets neither.
  const bool plainAllowed = channel.value("tls") == QLatin1String("off");
  // CURLUSESSL_ALL ends the transfer with CURLE_USE_SSL_FAILED when STARTTLS cannot be had. Every
  // tls value other than exactly "off" asks for it.
  setOption(e, CURLOPT_USE_SSL, static_cast<long>(plainAllowed ? CURLUSESSL_NONE : CURLUSESSL_ALL));
  if (!user.empty()) setOption(e, CURLOPT_USERNAME, user.c_str());
  if (!password.empty()) setOption(e, CURLOPT_PASSWORD, password.c_str());
  if (!limits.proxy.empty()) {
    setOption(e, CURLOPT_PROXY, limits.proxy.c_str());
    setOption(e, CURLOPT_HTTPPROXYTUNNEL, 1L);  // an HTTP proxy carries SMTP only through a tunnel
  }
  setOption(e, CURLOPT_MAIL_FROM, from.c_str());
  setOption(e, CURLOPT_MAIL_RCPT, recipients.get());
  // For SMTP, upload mode is what makes libcurl send a mail, read through onRead.
  setOption(e, CURLOPT_UPLOAD, 1L);
  setOption(e, CURLOPT_READFUNCTION, onRead);
  setOption(e, CURLOPT_READDATA, static_cast<void*>(&transfer));
  // Without this, libcurl may use signals to time out name lookups, which does not suit a program
  // with several threads.
  setOption(e, CURLOPT_NOSIGNAL, 1L);
  setOption(e, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
  // This limit covers the whole transfer, connecting included; the low-speed pair ends a stalled
  // one sooner.
  setOption(e, CURLOPT_TIMEOUT, limits.pageTimeoutSeconds);
  setOption(e, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  setOption(e, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  setOption(e, CURLOPT_ERRORBUFFER, errorText);
  // libcurl calls the progress callback only with NOPROGRESS at 0, and its default is 1;
  // cancelling would not work without this line.
  setOption(e, CURLOPT_NOPROGRESS, 0L);
  setOption(e, CURLOPT_XFERINFOFUNCTION, onProgress);
  setOption(e, CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));
  const CURLcode code = curl_easy_perform(e);
  if (code == CURLE_ABORTED_BY_CALLBACK) throw FetchError(FetchFailureKind::Cancelled, "cancelled");
  if (code == CURLE_USE_SSL_FAILED) {
    // More text is joined on with a colon, so a closing period or space goes first: "failed."
    // becomes "failed: the login and the mail...".
    std::string why = errorText[0] ? errorText : "STARTTLS failed";
    while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
    throw FetchError(curlFailure(e, code).kind,
                     why +
                         ": the login and the mail are not sent unencrypted; use smtps://, or tls=off "
                         "for a mail server on this machine");
  }
  // The error buffer is preferred because it tells more than the general text for the code.
  if (code != CURLE_OK) {
    const FetchFailure why = curlFailure(e, code);
    throw FetchError(why.kind, errorText[0] ? errorText : curl_easy_strerror(code), why.status);
  }
}

}  // namespace corvaly
