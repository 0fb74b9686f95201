#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A SOCKS5 proxy that pools are reached through. UTF-8 texts.
struct ProxyAddress {
    std::string host = {};  // empty: there is none
    std::uint32_t port = 1080;
    std::string user = {};  // empty: it is not told who connects
    std::string password = {};
    std::string reason = {};  // why the text names no proxy, for the user; empty: it does, or is empty

    // Whether pools are to be reached through one; that it cannot be used does not make a direct connection of it.
    bool IsWanted() const { return !host.empty() || !reason.empty(); }
    bool operator==(const ProxyAddress&) const = default;
};

// "socks5://host:port", "socks5://user:password@host:port"; the scheme and the port may be left out. An '@' in user or
// password is taken as it is, a ':' ends the user.
ProxyAddress ParseProxyAddress(std::string_view text);
