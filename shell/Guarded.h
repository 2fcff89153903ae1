#pragma once

namespace subkarn::clap
{
// Every host call goes through one of these: an exception must never unwind
// into the host, and a failed call answers with the given fallback.
template <typename Result, typename Fn>
Result guarded (Result fallback, Fn&& fn) noexcept
{
    try
    {
        return fn();
    }
    catch (...)
    {
        return fallback;
    }
}

template <typename Fn>
void guardedVoid (Fn&& fn) noexcept
{
    try
    {
        fn();
    }
    catch (...)
    {
    }
}
} // namespace subkarn::clap
