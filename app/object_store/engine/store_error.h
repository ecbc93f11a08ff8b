// The errors of the object store. They derive from QException so that a write
// run on the worker connection hands them back through its QFuture unchanged.
#pragma once

#include <QException>

#include <string>

namespace korvane::store {

class StoreError : public QException {
public:
    explicit StoreError(std::string message, int code = 0);

    const char* what() const noexcept override { return text.c_str(); }
    // The storage error code: 10101 for a full database, the SQLite result
    // code for other storage failures, 0 for errors of the store layer itself.
    int code() const noexcept { return errorCode; }

    void raise() const override { throw *this; }
    StoreError* clone() const override { return new StoreError(*this); }

private:
    std::string text;
    int errorCode = 0;
};

// The size limit of the store is reached (on a write, a commit or a checkpoint).
class DbFullError : public StoreError {
public:
    static constexpr int Code = 10101;
    explicit DbFullError(const std::string& detail);

    void raise() const override { throw *this; }
    DbFullError* clone() const override { return new DbFullError(*this); }
};

// The database in the folder was created with another model. The message holds
// one of "last entity ID", "last index ID", "last property ID" or "does not
// match existing UID", which the store service recognises to reset the store.
class SchemaMismatchError : public StoreError {
public:
    explicit SchemaMismatchError(const std::string& message);

    void raise() const override { throw *this; }
    SchemaMismatchError* clone() const override { return new SchemaMismatchError(*this); }
};

}  // namespace korvane::store
