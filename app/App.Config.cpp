/*
 * Gathers the build's address macros into one TAboutAddresses, matched to its fields by position.
 */
#include "App.Config.h"

namespace app {

TAboutAddresses BuiltInAddresses() {
  return {RV_UPDATE_SERVER, RV_PRODUCT_URL, RV_MAKER_SITE, RV_MAKER_GROUP_SITE,
          RV_SUPPORT_MAIL,  RV_CONTACT_LINES, RV_COPYRIGHT_HOLDER};
}

}  // namespace app
