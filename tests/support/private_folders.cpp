// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/private_folders.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace corvaly::test {

// Must run before anything looks these variables up, as a path read earlier would still lead to
// the user's folders.
PrivateFolders::PrivateFolders() {
  const struct {
    const char* variable;
    const char* folder;
  } folders[] = {
      {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
      {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"},
  };
  for (const auto& f : folders) {
    const QString path = root_.filePath(QLatin1String(f.folder));
    // An invalid root is caught here too, before any variable is changed. mkdir also fails for a
    // folder that already exists, which a fresh root rules out.
    if (!root_.isValid() || !QDir().mkdir(path)) {
      std::fprintf(stderr, "cannot make the test's own %s folder %s\n", f.variable, qPrintable(path));
      std::exit(EXIT_FAILURE);
    }
    // The 1 replaces a value already set; programs started later inherit it.
    setenv(f.variable, QFile::encodeName(path).constData(), 1);
  }
  // Qt refuses a runtime folder that others may enter.
  QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace corvaly::test
