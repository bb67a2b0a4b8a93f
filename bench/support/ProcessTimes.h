// Processor time and memory of the benchmark process and of the programs it ran, for the
// counters that compare our work with another program's.
#pragma once

#include <QByteArray>
#include <QFile>
#include <cstring>
#include <sys/resource.h>

// Processor time (user and system) in seconds, of this process (RUSAGE_SELF) or of its
// finished children (RUSAGE_CHILDREN).
inline double ProcessorSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The largest resident size this process has had, in kilobytes.
inline long PeakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A size line of /proc/self/status ("VmRSS:", "RssAnon:"...) in MiB; 0 when it cannot be read.
inline double StatusMiB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
