// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/site_catalog.h"

#include <yaml-cpp/yaml.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <map>

#include "sites/built_in_sites.h"
#include "sites/site_loader.h"

namespace corvaly {

namespace {

// The id a file that did not load means to describe: its id member when the
// YAML reads that far, else its name without ".yaml".
std::string intendedId(const std::string& text, const QFileInfo& file) {
  try {
    const YAML::Node root = YAML::Load(text);
    if (root.IsMap() && root["id"] && root["id"].IsScalar()) return root["id"].Scalar();
  } catch (const YAML::Exception&) {
  }
  return file.completeBaseName().toStdString();
}

// The built-in descriptions, read once: they are part of the program.
const std::map<std::string, SiteDescriptionPtr, std::less<>>& builtIns() {
  static const auto sites = [] {
    std::map<std::string, SiteDescriptionPtr, std::less<>> byId;
    for (const BuiltInSite& site : builtInSites()) {
      SiteDescription d = loadSiteDescription(site.text, std::string(site.file));
      d.source = "built in";
      const std::string id = d.id;
      byId.emplace(id, std::make_shared<const SiteDescription>(std::move(d)));
    }
    return byId;
  }();
  return sites;
}

}  // namespace

std::string userSitesFolder() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return config.isEmpty() ? std::string() : (config + "/corvaly/sites").toStdString();
}

SiteDescriptionPtr builtInSite(std::string_view id) {
  const auto& sites = builtIns();
  const auto found = sites.find(id);
  return found == sites.end() ? nullptr : found->second;
}

SiteChoice chooseSite(std::string_view id, const std::string& folder) {
  SiteChoice choice{builtInSite(id), {}};
  if (folder.empty()) return choice;
  const QDir dir(QString::fromStdString(folder));
  for (const QFileInfo& file : dir.entryInfoList({"*.yaml"}, QDir::Files | QDir::Readable, QDir::Name)) {
    QFile in(file.filePath());
    if (!in.open(QIODevice::ReadOnly)) continue;
    const std::string text = in.readAll().toStdString();
    const std::string path = file.filePath().toStdString();
    try {
      SiteDescription d = loadSiteDescription(text, path);
      if (d.id != id) continue;
      choice.site = std::make_shared<const SiteDescription>(std::move(d));
      choice.problem.clear();
      return choice;
    } catch (const SiteLoadError& e) {
      if (intendedId(text, file) == id && choice.problem.empty())
        choice.problem = std::string(e.what()) + " (using the built-in description of " + std::string(id) + ")";
    }
  }
  return choice;
}

SiteChoice chooseSite(std::string_view id) { return chooseSite(id, userSitesFolder()); }

}  // namespace corvaly
