// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A mail server on 127.0.0.1 that speaks just enough SMTP for one client at a
// time: it offers AUTH PLAIN and LOGIN, checks the login, and keeps what it
// was given and the commands' verbs; told to, it refuses the recipients, or
// offers STARTTLS (which it cannot speak, so it turns the command down).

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
  void offerStartTls() { offerStartTls_ = true; }
  std::vector<ReceivedMail> mails() const;
  // EHLO, AUTH, ... as they came, of every client.
  std::vector<std::string> verbs() const;

 private:
  void acceptLoop();
  void serve(int fd);

  std::string user_, password_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> refuseRecipients_{false};
  std::atomic<bool> offerStartTls_{false};
  mutable std::mutex lock_;
  std::vector<ReceivedMail> mails_;
  std::vector<std::string> verbs_;
  std::thread acceptor_;
};

}  // namespace corvaly::test
