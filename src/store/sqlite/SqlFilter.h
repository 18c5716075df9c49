#pragma once
// The tail of a query after "FROM <table>" ("WHERE ... ORDER BY ..."), with values only as
// parameters (?1, ?2, ...). The constructor accepts nothing but a string literal, so text that
// comes from outside can never become SQL through a filter.
#include <QString>

#include <cstddef>

class SqlFilter {
public:
    template <std::size_t N>
    consteval SqlFilter(const char (&text)[N])
        : text_(text)
    {
    }

    QString text() const { return QString::fromLatin1(text_); }

private:
    const char* text_;
};
