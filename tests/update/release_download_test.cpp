// Saving the release: the percentages, where the file goes, and that only a
// complete, successful body ever stands under the release's name.

#include "update/release_download.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "fetch/http_fetch.h"
#include "support/env_guard.h"
#include "support/local_server.h"
#include "support/recording_proxy.h"
#include "update/release_target.h"

namespace corvaly {
namespace {

TEST(ProgressPercent, RoundsUpAndNeedsAnAnnouncedLength) {
  struct Case {
    std::int64_t total, received;
    std::optional<int> percent;
  };
  const Case cases[] = {
      {1000, 500, 50}, {1000, 991, 100}, {1000, 1000, 100}, {1000, 1, 1},
      {3, 1, 34},      {1000, 0, 0},     {0, 500, std::nullopt},
      {10'000'000'000LL, 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(progressPercent(c.total, c.received), c.percent) << c.received << "/" << c.total;
}

TEST(ReleaseTarget, ReplacesEveryExeOrPutsTheVersionAfterTheName) {
  struct Case {
    const char* program;
    const char* saved;
  };
  const Case cases[] = {
      {R"(C:\tools\app.exe)", R"(C:\tools\appv0.5 bate.exe)"},
      {R"(C:\TOOLS\APP.EXE)", R"(C:\TOOLS\APPv0.5 bate.exe)"},
      {R"(C:\old.exe.d\app.exe)", R"(C:\oldv0.5 bate.exe.d\appv0.5 bate.exe)"},
      {"/opt/corvaly/corvaly", "/opt/corvaly/corvalyv0.5 bate"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(updateFileNameFor(QString::fromUtf8(c.program), QStringLiteral("v0.5 bate")), QString::fromUtf8(c.saved));
}

TEST(ReleaseTarget, AFolderThatCannotTakeTheFileSendsItToTheDownloads) {
  QTemporaryDir program;
  QTemporaryDir downloads;
  const QString version = QStringLiteral("v0.5 bate");
  EXPECT_EQ(releaseTarget(program.filePath("corvaly"), version, downloads.path()),
            program.filePath("corvalyv0.5 bate"));
  EXPECT_EQ(releaseTarget(program.filePath("gone/corvaly.exe"), version, downloads.path()),
            downloads.filePath("corvalyv0.5 bate.exe"));
}

// A release body that tells its own bytes apart.
std::string bodyOf(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

std::string contentOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

class SaveRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    target_ = folder_.filePath("corvalyv0.5 bate");
  }

  // Saves from path on the test server; the percentages reported go to percents_.
  void save(const std::string& path) {
    saveRelease(server_.url(path), target_, StreamLimits{}, [this](int p) { percents_.push_back(p); });
  }
  QStringList folderEntries() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden); }

  test::LocalServer server_;
  QTemporaryDir folder_;
  QString target_;
  std::vector<int> percents_;
};

TEST_F(SaveRelease, AnnouncedLengthGivesRisingPercentagesAndAPlainFile) {
  const std::string body = bodyOf(300'000);
  server_.server().Get("/release", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server_.start();
  // A file it replaces was executable; the release is not.
  {
    QFile old(target_);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.setPermissions(old.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
  }

  save("/release");
  EXPECT_EQ(contentOf(target_), body);
  ASSERT_FALSE(percents_.empty());
  EXPECT_EQ(percents_.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents_.begin(), percents_.end()));
  const QFileDevice::Permissions permissions = QFile(target_).permissions();
  EXPECT_FALSE(permissions & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
  EXPECT_TRUE(permissions & QFileDevice::ReadOther);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("corvalyv0.5 bate")});
}

TEST_F(SaveRelease, NoLengthGivesNoPercentagesButTheWholeFile) {
  const std::string body = bodyOf(50'000);
  server_.server().Get("/release", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
      if (offset < body.size()) sink.write(body.data() + offset, std::min<size_t>(4096, body.size() - offset));
      else sink.done();
      return true;
    });
  });
  server_.start();
  save("/release");
  EXPECT_EQ(contentOf(target_), body);
  EXPECT_TRUE(percents_.empty());
}

TEST_F(SaveRelease, FailuresLeaveTheOldFileAndNoTemporaryOne) {
  server_.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html>not found</html>", "text/html");
  });
  server_.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/elsewhere");
  });
  server_.server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
    // Announces 1000 bytes and breaks off after 500.
    res.set_content_provider(1000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset > 0) return false;
      return sink.write(std::string(500, 'x').data(), 500);
    });
  });
  server_.start();
  {
    QFile old(target_);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old release");
  }

  for (const char* path : {"/missing", "/moved", "/cut"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(save(path), FetchError);
    EXPECT_EQ(contentOf(target_), "old release");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("corvalyv0.5 bate")});
  }
}

TEST_F(SaveRelease, OnlyHttpAndHttpsAreFetched) {
  QFile source(folder_.filePath("source"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write("local bytes");
  source.close();
  for (const std::string& address :
       {"file://" + source.fileName().toStdString(), std::string("ftp://127.0.0.1/release"),
        std::string("dict://127.0.0.1/")}) {
    SCOPED_TRACE(address);
    EXPECT_THROW(saveRelease(address, target_, StreamLimits{}, [](int) {}), FetchError);
    EXPECT_FALSE(QFile::exists(target_));
  }
}

TEST_F(SaveRelease, GoesThroughTheProxyOfThePageFetches) {
  test::RecordingProxy proxy;
  test::EnvGuard env;
  env.unset("http_proxy");
  env.unset("all_proxy");
  FetchLimits pages;
  pages.proxy = proxy.address();
  saveRelease("http://updates.test/release.bin", target_, StreamLimits::of(pages), [](int) {});
  EXPECT_EQ(contentOf(target_), "proxied");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(test::firstLine(proxy.requests()[0]), "GET http://updates.test/release.bin HTTP/1.1");
}

}  // namespace
}  // namespace corvaly
