#include "runtime/standard_codec.h"

#include "runtime/utf8.h"

#include <QtEndian>

#include <bit>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace korvane {
namespace {

enum Type : std::uint8_t {
    NullType = 0,
    TrueType = 1,
    FalseType = 2,
    Int32Type = 3,
    Int64Type = 4,
    Float64Type = 6,
    StringType = 7,
    ListType = 12,
    MapType = 13,
};

class Writer {
public:
    explicit Writer(QByteArray& target) : buffer(target) {}

    void writeByte(std::uint8_t byte) { buffer.append(static_cast<char>(byte)); }

    template <typename T>
    void writeLittleEndian(T value) {
        const T wire = qToLittleEndian(value);
        buffer.append(reinterpret_cast<const char*>(&wire), sizeof wire);
    }

    void writeSize(std::size_t size) {
        if (size < 254) {
            writeByte(static_cast<std::uint8_t>(size));
        } else if (size <= 0xFFFF) {
            writeByte(254);
            writeLittleEndian(static_cast<std::uint16_t>(size));
        } else if (size <= std::numeric_limits<std::uint32_t>::max()) {
            writeByte(255);
            writeLittleEndian(static_cast<std::uint32_t>(size));
        } else {
            throw std::length_error("StandardMessageCodec: size above 4 GiB");
        }
    }

    void writeString(const std::string& text) {
        // Encoding never fails: malformed bytes go out as U+FFFD.
        if (utf8::isValid(text)) {
            writeSize(text.size());
            buffer.append(text.data(), static_cast<qsizetype>(text.size()));
        } else {
            const auto clean = utf8::toValid(text);
            writeSize(clean.size());
            buffer.append(clean.data(), static_cast<qsizetype>(clean.size()));
        }
    }

    void writeValue(const ChannelValue& value) {
        if (value.isNull()) {
            writeByte(NullType);
        } else if (const auto flag = value.asBool()) {
            writeByte(*flag ? TrueType : FalseType);
        } else if (const auto number = value.asInt()) {
            if (*number >= std::numeric_limits<std::int32_t>::min() &&
                *number <= std::numeric_limits<std::int32_t>::max()) {
                writeByte(Int32Type);
                writeLittleEndian(static_cast<std::int32_t>(*number));
            } else {
                writeByte(Int64Type);
                writeLittleEndian(static_cast<std::int64_t>(*number));
            }
        } else if (const auto real = value.asDouble()) {
            writeByte(Float64Type);
            while (buffer.size() % 8 != 0) {
                writeByte(0);
            }
            writeLittleEndian(std::bit_cast<std::uint64_t>(*real));
        } else if (const auto* text = value.asString()) {
            writeByte(StringType);
            writeString(*text);
        } else if (const auto* list = value.asList()) {
            writeByte(ListType);
            writeSize(list->size());
            for (const auto& item : *list) {
                writeValue(item);
            }
        } else if (const auto* map = value.asMap()) {
            writeByte(MapType);
            writeSize(map->size());
            for (const auto& [key, item] : *map) {
                writeByte(StringType);
                writeString(key);
                writeValue(item);
            }
        }
    }

private:
    QByteArray& buffer;
};

class Reader {
public:
    explicit Reader(const QByteArray& message)
        : data(reinterpret_cast<const unsigned char*>(message.constData())),
          size(static_cast<std::size_t>(message.size())) {}

    std::size_t remaining() const { return size - pos; }
    bool atEnd() const { return pos == size; }

    bool fail(const char* reason) {
        if (error.empty()) {
            error = std::string(reason) + " at offset " + std::to_string(pos);
        }
        return false;
    }

    bool readByte(std::uint8_t& out) {
        if (remaining() < 1) {
            return fail("truncated message");
        }
        out = data[pos++];
        return true;
    }

    template <typename T>
    bool readLittleEndian(T& out) {
        if (remaining() < sizeof(T)) {
            return fail("truncated message");
        }
        T wire;
        std::memcpy(&wire, data + pos, sizeof wire);
        out = qFromLittleEndian(wire);
        pos += sizeof(T);
        return true;
    }

    bool readSize(std::size_t& out) {
        std::uint8_t first = 0;
        if (!readByte(first)) {
            return false;
        }
        if (first < 254) {
            out = first;
        } else if (first == 254) {
            std::uint16_t value = 0;
            if (!readLittleEndian(value)) {
                return false;
            }
            out = value;
        } else {
            std::uint32_t value = 0;
            if (!readLittleEndian(value)) {
                return false;
            }
            out = value;
        }
        return true;
    }

    bool readString(std::string& out) {
        std::size_t length = 0;
        if (!readSize(length)) {
            return false;
        }
        if (length > remaining()) {
            return fail("string longer than the message");
        }
        if (!utf8::isValid(std::string_view(reinterpret_cast<const char*>(data + pos), length))) {
            return fail("string is not valid UTF-8");
        }
        out.assign(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        return true;
    }

    bool readValue(ChannelValue& out, int depth) {
        std::uint8_t type = 0;
        if (!readByte(type)) {
            return false;
        }
        switch (type) {
            case NullType:
                out = ChannelValue();
                return true;
            case TrueType:
                out = ChannelValue(true);
                return true;
            case FalseType:
                out = ChannelValue(false);
                return true;
            case Int32Type: {
                std::int32_t value = 0;
                if (!readLittleEndian(value)) {
                    return false;
                }
                out = ChannelValue(value);
                return true;
            }
            case Int64Type: {
                std::int64_t value = 0;
                if (!readLittleEndian(value)) {
                    return false;
                }
                out = ChannelValue(value);
                return true;
            }
            case Float64Type: {
                // The padding is skipped whatever it holds, as other readers of
                // this format do.
                const std::size_t padding = (8 - pos % 8) % 8;
                if (remaining() < padding) {
                    return fail("truncated message");
                }
                pos += padding;
                std::uint64_t bits = 0;
                if (!readLittleEndian(bits)) {
                    return false;
                }
                out = ChannelValue(std::bit_cast<double>(bits));
                return true;
            }
            case StringType: {
                std::string text;
                if (!readString(text)) {
                    return false;
                }
                out = ChannelValue(std::move(text));
                return true;
            }
            case ListType:
                return readList(out, depth);
            case MapType:
                return readMap(out, depth);
            default:
                --pos;
                return fail("unsupported value type");
        }
    }

    std::string error;

private:
    bool readList(ChannelValue& out, int depth) {
        if (depth >= StandardMessageCodec::maxDepth) {
            return fail("nesting too deep");
        }
        std::size_t count = 0;
        if (!readSize(count)) {
            return false;
        }
        // Every value takes at least one byte.
        if (count > remaining()) {
            return fail("list longer than the message");
        }
        ChannelValue::List list;
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            ChannelValue item;
            if (!readValue(item, depth + 1)) {
                return false;
            }
            list.push_back(std::move(item));
        }
        out = ChannelValue(std::move(list));
        return true;
    }

    bool readMap(ChannelValue& out, int depth) {
        if (depth >= StandardMessageCodec::maxDepth) {
            return fail("nesting too deep");
        }
        std::size_t count = 0;
        if (!readSize(count)) {
            return false;
        }
        // Every entry takes at least three bytes: key type, key size, value type.
        if (count > remaining() / 3) {
            return fail("map longer than the message");
        }
        ChannelValue::Map map;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t keyType = 0;
            if (!readByte(keyType)) {
                return false;
            }
            if (keyType != StringType) {
                --pos;
                return fail("map key is not a string");
            }
            const auto keyStart = pos;
            std::string key;
            if (!readString(key)) {
                return false;
            }
            ChannelValue item;
            if (!readValue(item, depth + 1)) {
                return false;
            }
            if (!map.emplace(std::move(key), std::move(item)).second) {
                pos = keyStart;
                return fail("map key repeated");
            }
        }
        out = ChannelValue(std::move(map));
        return true;
    }

    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
};

bool finish(Reader& reader, std::string* error) {
    if (reader.error.empty() && !reader.atEnd()) {
        reader.fail("trailing bytes");
    }
    if (!reader.error.empty()) {
        if (error) {
            *error = reader.error;
        }
        return false;
    }
    return true;
}

}  // namespace

// --- StandardMessageCodec ----------------------------------------------------

QByteArray StandardMessageCodec::encode(const ChannelValue& value) {
    QByteArray out;
    Writer(out).writeValue(value);
    return out;
}

std::optional<ChannelValue> StandardMessageCodec::decode(const QByteArray& message, std::string* error) {
    Reader reader(message);
    ChannelValue value;
    reader.readValue(value, 0);
    if (!finish(reader, error)) {
        return std::nullopt;
    }
    return value;
}

// --- MethodResponse ----------------------------------------------------------

MethodResponse MethodResponse::success(ChannelValue value) {
    MethodResponse response;
    response.kind = Kind::Success;
    response.successValue = std::move(value);
    return response;
}

MethodResponse MethodResponse::error(std::string code, std::optional<std::string> message, ChannelValue details) {
    MethodResponse response;
    response.kind = Kind::Error;
    response.failure = MethodError{std::move(code), std::move(message), std::move(details)};
    return response;
}

MethodResponse MethodResponse::notImplemented() {
    return MethodResponse();
}

std::string MethodResponse::toDebugString() const {
    switch (kind) {
        case Kind::Success:
            return "success(" + successValue.toDebugString() + ")";
        case Kind::Error:
            return "error(" + ChannelValue(failure.code).toDebugString() + ", " +
                   (failure.message ? ChannelValue(*failure.message) : ChannelValue()).toDebugString() + ", " +
                   failure.details.toDebugString() + ")";
        case Kind::NotImplemented:
            break;
    }
    return "notImplemented";
}

std::ostream& operator<<(std::ostream& out, const MethodResponse& response) {
    return out << response.toDebugString();
}

// --- StandardMethodCodec -----------------------------------------------------

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    QByteArray out;
    Writer writer(out);
    writer.writeByte(StringType);
    writer.writeString(call.method);
    writer.writeValue(call.arguments);
    return out;
}

std::optional<MethodCall> StandardMethodCodec::decodeMethodCall(const QByteArray& message, std::string* error) {
    Reader reader(message);
    ChannelValue method;
    MethodCall call;
    if (reader.readValue(method, 0)) {
        if (const auto* name = method.asString()) {
            call.method = *name;
            reader.readValue(call.arguments, 0);
        } else {
            reader.fail("method name is not a string");
        }
    }
    if (!finish(reader, error)) {
        return std::nullopt;
    }
    return call;
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const ChannelValue& value) {
    QByteArray out;
    Writer writer(out);
    writer.writeByte(0);
    writer.writeValue(value);
    return out;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const std::string& code, const std::optional<std::string>& message,
                                                    const ChannelValue& details) {
    QByteArray out;
    Writer writer(out);
    writer.writeByte(1);
    writer.writeByte(StringType);
    writer.writeString(code);
    if (message) {
        writer.writeByte(StringType);
        writer.writeString(*message);
    } else {
        writer.writeByte(NullType);
    }
    writer.writeValue(details);
    return out;
}

QByteArray StandardMethodCodec::encodeResponse(const MethodResponse& response) {
    if (response.isSuccess()) {
        return encodeSuccessEnvelope(response.value());
    }
    if (const auto* failure = response.error()) {
        return encodeErrorEnvelope(failure->code, failure->message, failure->details);
    }
    return {};
}

std::optional<MethodResponse> StandardMethodCodec::decodeEnvelope(const QByteArray& reply, std::string* error) {
    if (reply.isEmpty()) {
        return MethodResponse::notImplemented();
    }
    Reader reader(reply);
    std::uint8_t kind = 0;
    reader.readByte(kind);
    std::optional<MethodResponse> response;
    if (kind == 0) {
        ChannelValue value;
        if (reader.readValue(value, 0)) {
            response = MethodResponse::success(std::move(value));
        }
    } else if (kind == 1) {
        ChannelValue code;
        ChannelValue message;
        ChannelValue details;
        if (reader.readValue(code, 0) && (code.isString() || reader.fail("error code is not a string")) &&
            reader.readValue(message, 0) &&
            (message.isString() || message.isNull() || reader.fail("error message is neither string nor null")) &&
            reader.readValue(details, 0)) {
            std::optional<std::string> text;
            if (const auto* messageText = message.asString()) {
                text = *messageText;
            }
            response = MethodResponse::error(*code.asString(), std::move(text), std::move(details));
        }
    } else {
        reader.fail("unknown envelope kind");
    }
    if (!finish(reader, error)) {
        return std::nullopt;
    }
    return response;
}

}  // namespace korvane
