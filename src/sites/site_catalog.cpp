// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/site_catalog.h"

#include <yaml-cpp/yaml.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <map>
#include <set>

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

namespace {

// Every description of the user's folder that loads, and what is wrong with
// those that do not, each by the id it is (or means to be) about.
struct UserSites {
  std::map<std::string, SiteDescriptionPtr> loaded;
  std::map<std::string, std::string> problems;
};

UserSites readUserSites(const std::string& folder) {
  UserSites found;
  if (folder.empty()) return found;
  const QDir dir(QString::fromStdString(folder));
  for (const QFileInfo& file : dir.entryInfoList({"*.yaml"}, QDir::Files | QDir::Readable, QDir::Name)) {
    QFile in(file.filePath());
    if (!in.open(QIODevice::ReadOnly)) continue;
    const std::string text = in.readAll().toStdString();
    try {
      SiteDescription d = loadSiteDescription(text, file.filePath().toStdString());
      const std::string id = d.id;
      found.loaded.emplace(id, std::make_shared<const SiteDescription>(std::move(d)));
    } catch (const SiteLoadError& e) {
      found.problems.emplace(intendedId(text, file), e.what());
    }
  }
  return found;
}

SiteChoice choiceOf(const std::string& id, const UserSites& user) {
  if (const auto mine = user.loaded.find(id); mine != user.loaded.end()) return {mine->second, {}};
  SiteChoice choice{builtInSite(id), {}};
  if (const auto problem = user.problems.find(id); problem != user.problems.end())
    choice.problem = problem->second + " (using the built-in description of " + id + ")";
  return choice;
}

}  // namespace

SiteChoice chooseSite(std::string_view id, const std::string& folder) {
  return choiceOf(std::string(id), readUserSites(folder));
}

std::vector<SiteChoice> sitesInEffect(const std::string& folder) {
  const UserSites user = readUserSites(folder);
  std::set<std::string> ids;
  for (const auto& [id, site] : builtIns()) ids.insert(id);
  for (const auto& [id, site] : user.loaded) ids.insert(id);
  std::vector<SiteChoice> sites;
  for (const std::string& id : ids) sites.push_back(choiceOf(id, user));
  return sites;
}

SiteChoice chooseSite(std::string_view id) { return chooseSite(id, userSitesFolder()); }

}  // namespace corvaly
