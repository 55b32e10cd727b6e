#pragma once

#include "iostatus.h"

#include <QtGlobal>

#include <optional>
#include <utility>

// The value of a read, a write, a removal or a parse, or the IoStatus that says why there is
// none. An operation with no value to give returns IoStatus itself. Either way the caller has
// to look: a result cannot be dropped unread without the compiler saying so.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }

    // A failure; a status of success here would be a result with neither value nor cause.
    Result(IoStatus failure)
        : m_status(std::move(failure))
    {
        Q_ASSERT(!m_status);
    }

    bool hasValue() const { return m_value.has_value(); }
    explicit operator bool() const { return hasValue(); }

    // Success when there is a value.
    const IoStatus &status() const { return m_status; }

    const T &value() const &
    {
        Q_ASSERT(hasValue());
        return *m_value;
    }
    T &value() &
    {
        Q_ASSERT(hasValue());
        return *m_value;
    }
    T &&value() &&
    {
        Q_ASSERT(hasValue());
        return std::move(*m_value);
    }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    T valueOr(T fallback) const & { return hasValue() ? *m_value : std::move(fallback); }
    T valueOr(T fallback) && { return hasValue() ? std::move(*m_value) : std::move(fallback); }

private:
    std::optional<T> m_value;
    IoStatus m_status;
};
