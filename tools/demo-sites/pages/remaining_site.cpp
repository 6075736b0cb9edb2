#include "pages/demo_sites.h"

namespace corvaly::demo {

void registerRemainingSite(httplib::Server&, const DemoOptions&) {}

}  // namespace corvaly::demo
