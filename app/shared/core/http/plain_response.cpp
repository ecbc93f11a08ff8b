#include "shared/core/http/plain_response.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <utility>

namespace korvane::http {

namespace {

// Qt folds repeated Set-Cookie fields into one value with "\n" between them.
std::string unfold(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 8);
    for (const char c : value) {
        if (c == '\n') {
            out += ", ";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

PlainResponse PlainResponse::empty(int status) {
    PlainResponse response;
    response.statusCode = status;
    return response;
}

HttpHeaders joinHeaders(const HttpHeaders& headers) {
    HttpHeaders joined;
    for (const auto& field : headers) {
        const std::string& name = field.first;
        const std::string& value = field.second;
        auto text = value.find('\n') == std::string::npos ? value : unfold(value);
        const auto found = std::find_if(joined.begin(), joined.end(),
                                        [&](const auto& seen) { return headerNamesEqual(seen.first, name); });
        if (found == joined.end()) {
            joined.emplace_back(name, std::move(text));
        } else {
            found->second += ", ";
            found->second += text;
        }
    }
    return joined;
}

PlainResponse convertResponse(const HttpResponse& response) {
    PlainResponse plain;
    plain.statusCode = response.statusCode == 0 ? 200 : response.statusCode;
    plain.headers = joinHeaders(response.headers);
    plain.body = response.body;
    return plain;
}

std::string reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 412:
            return "Precondition Failed";
        case 418:
            return "I'm a teapot";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return {};
    }
}

}  // namespace korvane::http
