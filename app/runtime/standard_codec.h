#pragma once

// The "standard message codec" of platform channels, as used between the host
// and the App, and the method codec built on it.
//
// Wire format (little-endian): one type byte, then the payload.
//   0 null   1 true   2 false   3 int32   4 int64   6 float64
//   7 string (size, UTF-8 bytes)   12 list (size, values)   13 map (size, key/value pairs)
// A size below 254 is one byte; up to 0xFFFF it is 254 followed by a uint16; above,
// 255 followed by a uint32. A float64 is preceded by zero bytes that align it to 8
// bytes from the start of the whole message (envelope included). Ints are written
// as int32 when they fit, else int64; both read back as int64.
//
// Decoding is strict, because the bytes come from the other side:
//   - every size is checked against the bytes that remain before anything is reserved;
//   - lists and maps nest at most maxDepth deep;
//   - bytes left over after the value are an error;
//   - strings must be well-formed UTF-8 (no overlong forms, surrogates or code
//     points above U+10FFFF), otherwise the message is rejected;
//   - map keys must be strings and appear once;
//   - the typed-array types (8-11, 14) and the large-int type (5) are not part of
//     our value model and are rejected.
// Encoding never fails for values made in this process: an invalid UTF-8
// sequence in a string is written as U+FFFD. Values nested deeper than maxDepth
// are written but the other side will reject them.

#include "runtime/channel_value.h"
#include "runtime/host_api.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace korvane {

class StandardMessageCodec {
public:
    static constexpr int maxDepth = 64;

    static QByteArray encode(const ChannelValue& value);
    // The value, or nothing when the bytes are not exactly one well-formed
    // value; `error` (if given) then receives a short reason with the offset.
    static std::optional<ChannelValue> decode(const QByteArray& message, std::string* error = nullptr);
};

struct MethodCall {
    std::string method;
    ChannelValue arguments;

    friend bool operator==(const MethodCall&, const MethodCall&) = default;
};

struct MethodError {
    std::string code;
    std::optional<std::string> message;
    ChannelValue details;

    friend bool operator==(const MethodError&, const MethodError&) = default;
};

// The answer to a method call: success with a value, an error, or "not
// implemented" (no handler, or the handler does not know the method).
class KORVANE_HOST_API MethodResponse {
public:
    // notImplemented.
    MethodResponse() = default;

    static MethodResponse success(ChannelValue value = {});
    static MethodResponse error(std::string code, std::optional<std::string> message = std::nullopt,
                                ChannelValue details = {});
    static MethodResponse notImplemented();

    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    bool isNotImplemented() const { return kind == Kind::NotImplemented; }

    // The success value; null for the other kinds.
    const ChannelValue& value() const { return successValue; }
    // The error; null for the other kinds.
    const MethodError* error() const { return isError() ? &failure : nullptr; }

    std::string toDebugString() const;

    friend bool operator==(const MethodResponse&, const MethodResponse&) = default;

private:
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::NotImplemented;
    ChannelValue successValue;
    MethodError failure;
};

KORVANE_HOST_API std::ostream& operator<<(std::ostream& out, const MethodResponse& response);

// Method calls and reply envelopes over the standard message codec.
//   call:    <method name as string value><arguments value>
//   success: byte 0, <value>
//   error:   byte 1, <code string>, <message string or null>, <details value>
//   an empty reply: not implemented.
class StandardMethodCodec {
public:
    static QByteArray encodeMethodCall(const MethodCall& call);
    static std::optional<MethodCall> decodeMethodCall(const QByteArray& message, std::string* error = nullptr);

    static QByteArray encodeSuccessEnvelope(const ChannelValue& value);
    static QByteArray encodeErrorEnvelope(const std::string& code, const std::optional<std::string>& message,
                                          const ChannelValue& details);
    // The envelope for any response; empty for notImplemented.
    static QByteArray encodeResponse(const MethodResponse& response);
    // An empty reply decodes as notImplemented; malformed bytes as nothing.
    static std::optional<MethodResponse> decodeEnvelope(const QByteArray& reply, std::string* error = nullptr);
};

}  // namespace korvane
