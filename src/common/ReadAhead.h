// Work done ahead, on a thread of its own, while the program starts: what it makes is taken at
// most once, by the first caller of its kind that wants it, who waits for the thread if need be.
// Without a thread to spare nothing is pending and that caller does the work itself.
#pragma once

#include <future>
#include <optional>
#include <system_error>
#include <utility>

// One work of each kind is pending at a time; the destructor waits for the thread. A result says
// itself what it was made from, for a caller that must check it is what it wants.
template <class Result>
class ReadAhead {
public:
    template <class Work>
    explicit ReadAhead(Work&& work)
    {
        try {
            result_ = std::async(std::launch::async, std::forward<Work>(work));
        } catch (const std::system_error&) {
            return;
        }
        if (!pending())
            pending() = this;
    }
    ~ReadAhead()
    {
        if (pending() == this)
            pending() = nullptr;
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // What the pending work made; nothing when none is pending.
    static std::optional<Result> take()
    {
        ReadAhead* work = pending();
        if (!work)
            return std::nullopt;
        pending() = nullptr;
        return work->result_.get();
    }

private:
    static ReadAhead*& pending()
    {
        static ReadAhead* work = nullptr;
        return work;
    }

    std::future<Result> result_;
};
