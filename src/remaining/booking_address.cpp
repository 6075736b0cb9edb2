// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/booking_address.h"

#include <QUrl>
#include <utility>

#include "core/gbk.h"
#include "remaining/remaining_source.h"
#include "stations/pinyin.h"

namespace corvaly {

// Makes the address of a purchase page and gives it out only if it parses strictly as http or
// https with a host. trainBookingAddress chooses the source, the user's template or a ready query
// address, and sends both through bookingAddress, so the check is the same for each.
std::optional<std::string> bookingAddress(std::string_view addressTemplate, const BookingValues& values) {
  const std::pair<std::string_view, const std::string*> fields[] = {
      {"{from}", &values.from}, {"{to}", &values.to}, {"{date}", &values.date}, {"{train}", &values.train}};
  std::string address;
  for (std::size_t i = 0; i < addressTemplate.size();) {
    bool filled = false;
    for (const auto& [name, value] : fields) {
      // Only the template is searched, not what has been filled in, so a value that holds "{to}"
      // is not replaced again. A name not in the list is copied character by character.
      if (addressTemplate.substr(i, name.size()) == name) {
        address += percentEncode(*value);
        i += name.size();
        filled = true;
        break;
      }
    }
    if (!filled) address += addressTemplate[i++];
  }
  // Latin-1 maps each byte to one character, so the check sees every byte of the address; strict
  // mode refuses malformed ones instead of repairing them.
  const QUrl url(QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size())),
                 QUrl::StrictMode);
  const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
  if (!url.isValid() || !web || url.host().isEmpty()) return std::nullopt;
  return address;
}

std::optional<std::string> trainBookingAddress(std::string_view addressTemplate,
                                               std::string_view remainingHost, std::string_view from,
                                               std::string_view to, const std::string& date,
                                               const std::string& train) {
  if (!addressTemplate.empty())
    return bookingAddress(addressTemplate, {stationPinyin(from), stationPinyin(to), date, train});
  try {
    // Checked as any other: the host is a setting of its own.
    return bookingAddress(buildRemainingUrl(remainingHost, from, to, date, train), {});
  } catch (const RemainingDateError&) {
    // A date that buildRemainingUrl refuses gives no address, the same answer as a bad host.
    return std::nullopt;
  }
}

}  // namespace corvaly
