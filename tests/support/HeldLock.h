// Another workstation's hold on a database, for the tests of two instances sharing one file: a
// connection of its own that takes a read or a write lock at once and lets it go from another
// thread after a while, as a second program would. ShortBusyTimeout makes the connections opened
// while it lives give up sooner, so that a lock held past the wait costs the test little time.
#pragma once

#include <QString>
#include <chrono>
#include <sqlite3.h>
#include <thread>

#include "catalogue/SqliteAccess.h"

class HeldLock {
public:
    enum Kind {
        Read, // a read transaction: others may read and write, but no writer may commit
        Write // an exclusive transaction: nobody else may read or write
    };

    // Takes the lock before it returns; lets it go after heldFor.
    HeldLock(const QString& path, Kind kind, std::chrono::milliseconds heldFor)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        const char* take = kind == Read ? "begin; select count(*) from sqlite_master;" : "begin exclusive;";
        taken_ = sqlite3_exec(db_, take, nullptr, nullptr, nullptr) == SQLITE_OK;
        thread_ = std::thread([this, heldFor] {
            std::this_thread::sleep_for(heldFor);
            sqlite3_exec(db_, "rollback;", nullptr, nullptr, nullptr);
        });
    }
    ~HeldLock()
    {
        thread_.join();
        sqlite3_close_v2(db_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool taken() const { return taken_; }

private:
    sqlite3* db_ = nullptr;
    bool taken_ = false;
    std::thread thread_;
};

class ShortBusyTimeout {
public:
    explicit ShortBusyTimeout(int milliseconds = 200) : kept_(BusyTimeoutMs()) { SetBusyTimeoutMs(milliseconds); }
    ~ShortBusyTimeout() { SetBusyTimeoutMs(kept_); }
    ShortBusyTimeout(const ShortBusyTimeout&) = delete;
    ShortBusyTimeout& operator=(const ShortBusyTimeout&) = delete;

private:
    int kept_;
};
