#pragma once

#include <string>
#include <string_view>

namespace veltrap {

// The value of the proxy key: nothing for a direct connection, "system" for
// the environment's http_proxy, https_proxy and no_proxy, or the address of
// one proxy such as http://host:3128 or socks5h://user:password@host:1080.
class ProxyAddress {
public:
    static constexpr std::string_view kSystem = "system";

    // Whether value is one of the three forms above.
    static bool IsValid(std::string_view value);
    // value with the password of an address replaced by mask, so that it can
    // be printed; anything else unchanged.
    static std::string Masked(std::string_view value, std::string_view mask);
};

}  // namespace veltrap
