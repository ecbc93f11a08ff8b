#pragma once

// The ways reading entry-schema JSON fails. A failed read yields no value; the
// error travels to whoever asked for the record.

#include <stdexcept>

namespace korvane::schema {

// A value of the wrong JSON kind (text where a number is declared, an object
// where a list is declared ...).
class SchemaTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A date-time text that is not ISO-8601.
class SchemaFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An enumeration value that is no member's code (or name), or a missing value
// where one is required.
class SchemaValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace korvane::schema
