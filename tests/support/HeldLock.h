// Another workstation's hold on a database, for the tests of two instances sharing one file: a
// connection of its own that takes a read or a write lock at once and lets it go from another
// thread after a while, as a second program would. ShortBusyTimeout makes the connections opened
// while it lives give up sooner, so that a lock held past the wait costs the test little time.
#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sqlite3.h>
#include <thread>

#include "catalogue/SqliteAccess.h"

class HeldLock {
public:
    enum Kind {
        Read, // a read transaction: others may read and write, but no writer may commit
        Write // an exclusive transaction: nobody else may read or write
    };

    // Takes the lock before it returns; lets it go after heldFor, or when the object goes if that
    // comes first (so a lock meant to outlast every wait costs the test no more than it uses).
    HeldLock(const QString& path, Kind kind, std::chrono::milliseconds heldFor)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        const char* take = kind == Read ? "begin; select count(*) from sqlite_master;" : "begin exclusive;";
        taken_ = sqlite3_exec(db_, take, nullptr, nullptr, nullptr) == SQLITE_OK;
        thread_ = std::thread([this, heldFor] {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, heldFor, [this] { return releasing_; });
            sqlite3_exec(db_, "rollback;", nullptr, nullptr, nullptr);
        });
    }
    ~HeldLock()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            releasing_ = true;
        }
        released_.notify_one();
        thread_.join();
        sqlite3_close_v2(db_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool taken() const { return taken_; }

private:
    sqlite3* db_ = nullptr;
    bool taken_ = false;
    std::mutex mutex_;
    std::condition_variable released_;
    bool releasing_ = false;
    std::thread thread_;
};

// What another workstation can do on the database at this moment, on a connection of its own
// that waits no longer than a short busy timeout: "" when it could, else the engine's text. The
// write stores the version number the file already holds, so the file keeps its content.
inline QString ReadFromAnotherConnection(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 200);
    const int rc = sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
    const QString text = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return text;
}

inline QString WriteFromAnotherConnection(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 200);
    sqlite3_stmt* version = nullptr;
    int rc = sqlite3_prepare_v2(db, "pragma user_version;", -1, &version, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(version);
    const int kept = rc == SQLITE_ROW ? sqlite3_column_int(version, 0) : 0;
    sqlite3_finalize(version);
    if (rc == SQLITE_ROW)
        rc = sqlite3_exec(db, ("pragma user_version = " + std::to_string(kept) + ";").c_str(), nullptr, nullptr,
                          nullptr);
    const QString text = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return text;
}

class ShortBusyTimeout {
public:
    explicit ShortBusyTimeout(int milliseconds = 200) : kept_(BusyTimeoutMs()) { SetBusyTimeoutMs(milliseconds); }
    ~ShortBusyTimeout() { SetBusyTimeoutMs(kept_); }
    ShortBusyTimeout(const ShortBusyTimeout&) = delete;
    ShortBusyTimeout& operator=(const ShortBusyTimeout&) = delete;

private:
    int kept_;
};
