#pragma once

// The payload of a JSON Web Token read as claims. The signature is not checked:
// the token came straight from the identity service over the sign-in's own
// connection, and only the claims meant for this client are read.

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

class InvalidTokenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JwtClaims {
public:
    JwtClaims() = delete;

    // The payload object. Raises InvalidTokenError when the token is not three
    // dot-separated parts or its payload is no JSON object.
    static nlohmann::json decode(std::string_view token);

    // The claim as text; none when absent, null or not a text.
    static std::optional<std::string> text(const nlohmann::json& claims, std::string_view name);
};

}  // namespace korvane
