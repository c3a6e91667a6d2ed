#pragma once
// Network settings of the Redir Irorodavev: IPv4 addressing and the login to the maker's server.
// The server password is kept as entered and stored in the project file as the file format
// demands; it is never logged or shown.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Object.h"

using Ipv4Address = std::array<std::uint8_t, 4>;  // in dotted order

class CBasicController : public CObject {
    ZK_DECLARE_SERIAL(CBasicController)
public:
    void CopyFrom(const CBasicController& other);
    bool operator==(const CBasicController&) const = default;
    void Serialize(CArchive& ar) override;

    void SetIpAddress(const Ipv4Address& address) { ipAddress = address; }
    void SetSubnetMask(const Ipv4Address& mask) { subnetMask = mask; }
    void SetGateway(const Ipv4Address& address) { gateway = address; }
    void SetDhcp(std::int32_t on) { useDhcp = on != 0; }
    void SetServerLogin(std::int32_t on) { serverLogin = on != 0; }
    std::string GetUserName() const { return userName; }
    void SetUserName(std::string name) { userName = std::move(name); }
    std::string GetPassword() const { return password; }
    void SetPassword(std::string secret) { password = std::move(secret); }

    Ipv4Address ipAddress{10, 0, 0, 140};
    Ipv4Address subnetMask{255, 255, 255, 0};
    Ipv4Address gateway{10, 0, 0, 138};
    std::int32_t useDhcp = 0;
    std::int32_t serverLogin = 0;  // log in to the server with user name and password
    std::string userName;
    std::string password;
};

// Writes or reads the four bytes of an address in dotted order.
void ExchangeIpv4(CArchive& ar, Ipv4Address& address);
