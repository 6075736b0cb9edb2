// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A mail server on 127.0.0.1 that speaks just enough SMTP for one client at a
// time: it offers AUTH PLAIN and LOGIN (no STARTTLS), checks the login, and
// keeps what it was given; told to, it refuses the recipients.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvaly::test {

struct ReceivedMail {
  std::string user, password;   // as the client logged in, empty without
  std::string from;             // MAIL FROM:<...>
  std::vector<std::string> to;  // RCPT TO:<...>
  std::string data;             // the message, without the final "."
};

class FakeSmtpServer {
 public:
  FakeSmtpServer(std::string user, std::string password);
  ~FakeSmtpServer();
  FakeSmtpServer(const FakeSmtpServer&) = delete;
  FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

  std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
  void refuseRecipients() { refuseRecipients_ = true; }
  std::vector<ReceivedMail> mails() const;

 private:
  void acceptLoop();
  void serve(int fd);

  std::string user_, password_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> refuseRecipients_{false};
  mutable std::mutex lock_;
  std::vector<ReceivedMail> mails_;
  std::thread acceptor_;
};

}  // namespace corvaly::test
