// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_smtp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <stdexcept>

namespace corvaly::test {

namespace {

// Reads one CRLF-ended line (without it); false when the client has gone.
bool readLine(int fd, std::string& pending, std::string& line, const std::atomic<bool>& stopping) {
  // Bytes past the first CRLF stay in pending, so lines a client sends together are handed out one
  // per call without another recv.
  while (pending.find("\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (stopping) return false;
    // Waiting in slices of 50 ms lets a silent client's connection end soon after the stop flag is
    // set, and recv runs only once there is something to read.
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // Zero is the client's close, a negative value an error; either way an unfinished line in
    // pending is given up.
    if (n <= 0) return false;
    pending.append(buffer, static_cast<size_t>(n));
  }
  const size_t end = pending.find("\r\n");
  line = pending.substr(0, end);
  // The 2 skips the CRLF itself: "EHLO a\r\nQUIT\r\n" yields "EHLO a" and leaves "QUIT\r\n" for
  // the next call.
  pending.erase(0, end + 2);
  return true;
}

// MSG_NOSIGNAL keeps a client that has gone from ending the test program with SIGPIPE. The result
// is dropped, as serve() learns of a lost client from its next read.
void say(int fd, const std::string& text) {
  const std::string line = text + "\r\n";
  (void)send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

std::string decoded(const std::string& base64) {
  return QByteArray::fromBase64(QByteArray::fromStdString(base64)).toStdString();
}

std::string between(const std::string& line, char open, char close) {
  const size_t a = line.find(open), b = line.rfind(close);
  return a == std::string::npos || b == std::string::npos || b < a ? "" : line.substr(a + 1, b - a - 1);
}

}  // namespace

// The zeroed address asks for port 0, so the kernel picks a free one and getsockname tells which.
// The socket listens before the thread starts, so a client may connect as soon as the constructor
// returns.
FakeSmtpServer::FakeSmtpServer(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free port on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// The listener is closed only after the join, because acceptLoop() polls it until it sees the
// flag.
FakeSmtpServer::~FakeSmtpServer() {
  stopping_ = true;
  acceptor_.join();
  close(listener_);
}

// A copy made under the lock, since the acceptor thread may be adding a mail meanwhile.
std::vector<ReceivedMail> FakeSmtpServer::mails() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mails_;
}

std::vector<std::string> FakeSmtpServer::verbs() const {
  std::lock_guard<std::mutex> hold(lock_);
  return verbs_;
}

void FakeSmtpServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    // Served on the acceptor's own thread, so a second client waits in the listen queue until this
    // one quits or leaves.
    serve(fd);
    close(fd);
  }
}

void FakeSmtpServer::serve(int fd) {
  std::string pending, line;
  ReceivedMail mail;
  const auto next = [&] { return readLine(fd, pending, line, stopping_); };
  say(fd, "220 fake.example ESMTP");
  while (next()) {
    // Without a space, find gives npos and the whole line is the verb, as for "DATA".
    const std::string verb = line.substr(0, line.find(' '));
    {
      std::lock_guard<std::mutex> hold(lock_);
      verbs_.push_back(verb);
    }
    if (verb == "EHLO") {
      // A hyphen after the code says more lines follow; the 8BITMIME line has a space there and
      // ends the reply, so it must stay last.
      say(fd, "250-fake.example");
      if (offerStartTls_) say(fd, "250-STARTTLS");
      say(fd, "250-AUTH PLAIN LOGIN");
      say(fd, "250 8BITMIME");
    } else if (verb == "AUTH") {
      std::string user, password;
      if (line.rfind("AUTH PLAIN", 0) == 0) {
        // "AUTH PLAIN " is 11 characters, and what follows is the login sent along with the
        // command. Without it, the empty 334 asks for it on a line of its own.
        std::string response = line.size() > 11 ? line.substr(11) : "";
        if (response.empty()) {
          say(fd, "334 ");
          if (!next()) return;
          response = line;
        }
        const std::string plain = decoded(response);  // authzid \0 user \0 password
        // For "\0bob\0pw" first is 0 and second is 4, so the user is the 3 characters from 1 and
        // the password starts at 5. With fewer than two zero bytes both stay empty.
        const size_t first = plain.find('\0'), second = plain.find('\0', first + 1);
        if (first != std::string::npos && second != std::string::npos) {
          user = plain.substr(first + 1, second - first - 1);
          password = plain.substr(second + 1);
        }
      } else {
        // Whatever is not PLAIN is taken as LOGIN: two prompts, each answered by one base64 line,
        // the user first.
        say(fd, "334 VXNlcm5hbWU6");
        if (!next()) return;
        user = decoded(line);
        say(fd, "334 UGFzc3dvcmQ6");
        if (!next()) return;
        password = decoded(line);
      }
      mail.user = user;
      mail.password = password;
      say(fd,
          user == user_ && password == password_ ? "235 2.7.0 accepted" : "535 5.7.8 credentials invalid");
    } else if (verb == "MAIL") {
      mail.from = between(line, '<', '>');
      say(fd, "250 2.1.0 ok");
    } else if (verb == "RCPT") {
      if (refuseRecipients_) {
        say(fd, "550 5.1.1 no such mailbox");
        continue;
      }
      mail.to.push_back(between(line, '<', '>'));
      say(fd, "250 2.1.5 ok");
    } else if (verb == "DATA") {
      say(fd, "354 go ahead");
      while (next() && line != ".") mail.data += line + "\r\n";
      {
        // Stored before the reply, so a client that has read "queued" can rely on mails() holding
        // its message.
        std::lock_guard<std::mutex> hold(lock_);
        mails_.push_back(mail);
      }
      say(fd, "250 2.0.0 queued");
    } else if (verb == "STARTTLS") {
      say(fd, "454 4.7.0 TLS not available");
    } else if (verb == "QUIT") {
      say(fd, "221 bye");
      return;
    } else {
      say(fd, "250 ok");
    }
  }
}

}  // namespace corvaly::test
