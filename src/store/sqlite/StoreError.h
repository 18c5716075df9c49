#pragma once
// The error type of the store layer and the small result type every store operation returns:
// store code never throws across a queue, it hands the failure back to its caller.
#include <QString>

#include <utility>
#include <variant>

struct StoreError {
    // The SQLite result code, or one of the codes below for failures found by our own checks.
    int code = 0;
    QString message;

    static constexpr int notADatabase = 26; // SQLITE_NOTADB
    static constexpr int corrupt = 11; // SQLITE_CORRUPT
    // The file or its folder cannot be written: found at open rather than at the first save.
    static constexpr int readOnly = 8; // SQLITE_READONLY
    static constexpr int newerSchema = 1001; // written by a newer program version
    static constexpr int unknownEntity = 1002;
    static constexpr int fileAccess = 1003;
    // A record's place, category or currency id finds no row ("LWNullBundleRecordException").
    static constexpr int nullBundleRecord = 1004;
    // A further connection found a schema other than the current one (not migrated yet).
    static constexpr int schemaMismatch = 1005;
    // A write named a row that is not (or no longer) in the store: a record, link or user.
    static constexpr int missingObject = 1006;
    // A record the store refuses as it stands: an amount of 0 or not finite, or no valid date.
    static constexpr int invalidRecord = 1007;
    // A SQLite file of another program: it never gets our tables or our journal mode.
    static constexpr int foreignFile = 1008;
    // The connection was closed for the program's exit; it is never opened again.
    static constexpr int closed = 1009;

    // The text of the store's error alert: "Error", ": code" unless the code is 0, then the
    // description on a line of its own and, for a file that cannot be used (not a database,
    // damaged, read-only, of a newer version, another program's), the reason in the user's
    // language.
    QString alertMessage() const;
};

template <typename T> class [[nodiscard]] StoreResult {
public:
    StoreResult(T value)
        : state_(std::move(value))
    {
    }
    StoreResult(StoreError error)
        : state_(std::move(error))
    {
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const StoreError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, StoreError> state_;
};

template <> class [[nodiscard]] StoreResult<void> {
public:
    StoreResult() = default;
    StoreResult(StoreError error)
        : error_(std::move(error))
        , failed_(true)
    {
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const StoreError& error() const { return error_; }

private:
    StoreError error_;
    bool failed_ = false;
};

using StoreStatus = StoreResult<void>;
