#pragma once

// The answer both request wrappers hand to their callers: status, body bytes
// and headers, one entry per header name.

#include "shared/core/http/http_client.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

namespace korvane::http {

struct PlainResponse {
    int statusCode = 200;
    QByteArray body;
    // One entry per name (compared case-insensitively, first spelling kept);
    // several values of one header are joined with ", ".
    HttpHeaders headers;

    std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }

    // A local answer with an empty body and no headers (418 offline, 500 no
    // response, 504 time limit).
    static PlainResponse empty(int status);
};

// Joins repeated header fields into one entry per name, values in order of
// arrival separated by ", ". Values that the network layer already folded onto
// several lines (Set-Cookie) are joined the same way.
HttpHeaders joinHeaders(const HttpHeaders& headers);

// The client's response as a plain response: status (200 when none arrived),
// joined headers, the body bytes as received.
PlainResponse convertResponse(const HttpResponse& response);

// The standard reason phrase of a status ("Not Found"), empty for unknown ones.
std::string reasonPhrase(int status);

}  // namespace korvane::http
