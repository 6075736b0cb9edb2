// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/fetched_release.h"

#include <QDir>
#include <QFile>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/atomic_file.h"

namespace corvaly {

namespace {

// A state file is a few hundred bytes; anything far larger is not ours.
constexpr qint64 kMaxStateBytes = 64 * 1024;

}  // namespace

QString fetchedReleaseStateFile() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
  return base + QStringLiteral("/corvaly/fetched-release.json");
}

std::int64_t fetchedVersionDate(const QString& stateFile) {
  QFile file(stateFile);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxStateBytes) return 0;
  const QByteArray bytes = file.readAll();
  const nlohmann::json state = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(),
                                                     nullptr, /*allow_exceptions=*/false);
  if (!state.is_object()) return 0;
  const auto date = state.find("versionDate");
  if (date == state.end() || !date->is_number_integer()) return 0;
  if (date->is_number_unsigned() &&
      date->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return 0;
  return date->get<std::int64_t>();
}

bool rememberFetchedRelease(const QString& stateFile, const ReleaseDescription& release,
                            const QString& savedFile) {
  const nlohmann::json state = {
      {"versionDate", release.versionDate},
      {"url", release.url},
      {"file", savedFile.toStdString()},
  };
  // The address comes from the server and need not be UTF-8: dump replaces
  // what it cannot write rather than throwing.
  const std::string text = state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  try {
    writeFileAtomically(stateFile, QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return true;
  } catch (const FileWriteError&) {
    return false;
  }
}

}  // namespace corvaly
