// Work done ahead, on a thread of its own, while the program starts: what it makes is taken at
// most once, by the first caller of its kind that wants it, who waits for the thread if need be.
// Without a thread to spare nothing is pending and that caller does the work itself.
#pragma once

#include <future>
#include <optional>
#include <system_error>
#include <utility>

// Key says what the work is for (a file's path, say): a caller asking for another key does not
// take it. One work of each kind is pending at a time; the destructor waits for the thread.
template <class Result, class Key>
class ReadAhead {
public:
    template <class Work>
    ReadAhead(Key key, Work&& work) : key_(std::move(key))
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

    // What the pending work made, when it was for this key (any key when none is given).
    static std::optional<Result> take(const std::optional<Key>& key = std::nullopt)
    {
        ReadAhead* work = pending();
        if (!work || (key && !(*key == work->key_)))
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

    Key key_;
    std::future<Result> result_;
};
