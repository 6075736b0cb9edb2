// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/site_host.h"

#include "fetch/text_cut.h"

namespace corvaly {

namespace {

// Fills the host into a copy of a site description, so that the one passed in keeps its
// placeholders and can be bound again to another host. bindSiteHost() picks the members to fill,
// and the overloads here work down to single texts.
class HostFiller {
 public:
  // Host "abc" gives the tail "bc"; an empty host is kept as it is, since substr(1) would throw on
  // it.
  explicit HostFiller(std::string_view host) : host_(host), tail_(host.empty() ? host : host.substr(1)) {}

  void fill(std::string& text) const {
    if (text.find('{') == std::string::npos) return;
    // The closing brace keeps the first replacement from touching "{host.tail}".
    text = replaceAll(replaceAll(text, kHostPlaceholder, host_), kHostTailPlaceholder, tail_);
  }

  void fill(std::vector<std::string>& texts) const {
    for (std::string& text : texts) fill(text);
  }

  void fill(std::vector<SiteStep>& steps) const {
    for (SiteStep& step : steps) {
      fill(step.text);
      fill(step.until);
      fill(step.with);
      fill(step.texts);
      // Steps nest, so this recurses until the inner lists are empty.
      fill(step.test);
      fill(step.then);
      fill(step.otherwise);
    }
  }

 private:
  // Views only: the caller's host text must outlive the filler.
  std::string_view host_;
  std::string_view tail_;
};

}  // namespace

SiteDescription bindSiteHost(const SiteDescription& site, std::string_view host) {
  SiteDescription bound = site;
  const HostFiller filler(host);
  filler.fill(bound.frame);
  filler.fill(bound.empty);
  filler.fill(bound.rowMarker);
  filler.fill(bound.pageCount.from);
  filler.fill(bound.pageCount.until);
  filler.fill(bound.pageCount.mark);
  for (SiteField& field : bound.fields) {
    filler.fill(field.steps);
    for (std::vector<SiteStep>& part : field.parts) filler.fill(part);
  }
  return bound;
}

}  // namespace corvaly
