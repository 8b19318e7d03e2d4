// Addresses of the maker's services, set when the program is built (all empty by default).
#pragma once

#include <string>

namespace app {

struct TAboutAddresses {
  std::string UpdateServer;     // "https://host[:port]"; empty: no update check
  std::string ProductUrl;       // the product's web page
  std::string MakerSite;        // the maker's web site
  std::string MakerGroupSite;   // the web site of the maker's group
  std::string SupportMail;      // the support e-mail address
  std::string ContactLines;     // the maker's contact lines, one per line
  std::string CopyrightHolder;  // the holder named in the about box
};

// The addresses this program was built with.
TAboutAddresses BuiltInAddresses();

}  // namespace app
