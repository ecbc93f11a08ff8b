#pragma once

// Reading entry texts into records at the speed of the JSON scanner.
//
// simdjson checks the whole text into its tape and the reader walks the tape
// once, filling the member slots by the reading rules of record.h: the
// upper-/lower-case key lookup, the kinds and their errors, values kept as
// decoded, the nesting bound. A text simdjson refuses goes to the reference
// reader, so malformed texts fail with the errors they always have. A text is
// read where it lies when `recordTextPadding` bytes after it may be read
// (their content does not matter); otherwise it is copied once into the
// reader's own buffer. The parser's tape and that buffer are reused from text
// to text: read a batch of entries through one reader.
//
// A reader belongs to one thread at a time; records read by it do not refer
// to it.

#include "shared/core/models/schema/record.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace korvane::schema {

// Readable bytes the reader needs after a text to read it in place.
inline constexpr std::size_t recordTextPadding = 64;

// How many bytes from text.data() may be read: a std::string's buffer holds
// capacity() characters and its terminator.
inline std::size_t readableBytes(const std::string& text) {
    return text.capacity() + 1;
}

class RecordTextReader {
public:
    RecordTextReader();
    RecordTextReader(const RecordTextReader&) = delete;
    RecordTextReader& operator=(const RecordTextReader&) = delete;
    RecordTextReader(RecordTextReader&&) noexcept;
    RecordTextReader& operator=(RecordTextReader&&) noexcept;
    ~RecordTextReader();

    // Fills `target`, which must hold no member yet, from `text`. `readable`
    // is how many bytes from text.data() may be read (0 when unknown). Throws
    // SchemaTypeError, SchemaFormatError or SchemaValueError on bad input; the
    // target is then unspecified and must be dropped.
    void read(Record& target, std::string_view text, std::size_t readable = 0);

    template <typename R>
    R read(std::string_view text, std::size_t readable = 0) {
        R record;
        read(record, text, readable);
        return record;
    }
    template <typename R>
    R read(const std::string& text) {
        return read<R>(std::string_view(text), readableBytes(text));
    }

private:
    friend class TapeReader;
    struct State;
    std::unique_ptr<State> state;
};

// The reader on nlohmann's SAX parser that reads decoded values
// (readRecordJson) applied to text. It is the reference the differential test
// holds the text reader to; production code reads text with RecordTextReader.
void readRecordTextReference(Record& target, std::string_view text);

}  // namespace korvane::schema
