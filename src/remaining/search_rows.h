// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of the longer-ticket and transfer searches as corvaly-cli prints
// them and their windows show them. Texts are GBK.

#include <string>
#include <vector>

#include "remaining/longer_ticket_search.h"
#include "remaining/transfer_plans.h"

namespace corvaly {

// "买 北京南→南京南" and "乘 天津南→南京南".
std::string longerBuyText(const LongerTicketResult& result);
std::string longerRideText(const LongerTicketResult& result);
// The note of a ticket that ends short of the ride: 需上车补票.
std::string payOnBoardNote();

// The classes a row sells, each with what it offers: "硬座 12 软座 有".
std::string seatsText(const RemainingTicketRow& row);
// The day `days` after a travel day, both yyyy-MM-dd.
std::string travelDayAfter(const std::string& date, int days);
// "2小时05分", "37分".
std::string minutesText(int minutes);

std::vector<std::string> transferPlanFieldNames();
// The plan's fields in the order of the names; `date` is the travel day.
std::vector<std::string> transferPlanFields(const TransferPlan& plan, const std::string& date);

}  // namespace corvaly
