#include "pages/demo_sites.h"

namespace corvaly::demo {

void registerTimetableSite(httplib::Server&, const DemoOptions&) {}

}  // namespace corvaly::demo
